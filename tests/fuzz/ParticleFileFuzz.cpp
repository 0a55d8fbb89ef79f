// libFuzzer entry: the bytes as a particle file, read, then the emitter run
// for two seconds and one long frame (no picture: nothing is drawn).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.hpp"
#include "engine/base/Ref.hpp"
#include "engine/scene/ParticleSystem.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using eng::ParticleSystem;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParticleSystem::Config config;
    std::string error, warning;
    if (!ParticleSystem::readConfig(text, config, error, warning)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(config.maxParticles >= 0 && config.maxParticles <= ParticleSystem::kMostParticles);
    FUZZ_CHECK(!config.textureFile.empty());
    {
        eng::RefPtr<ParticleSystem> ps(ParticleSystem::createWithConfig(config, nullptr));
        for (int i = 0; i < 120; ++i) ps->update(1.f / 60.f);
        ps->update(3.f);
        FUZZ_CHECK(ps->getParticleCount() <= static_cast<size_t>(config.maxParticles));
        ps->stopSystem();
        ps->update(1.f / 60.f);
    }
    eng::AutoreleasePool::drain();
    return 0;
}
