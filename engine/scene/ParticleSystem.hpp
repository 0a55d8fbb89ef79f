#pragma once
// A particle emitter read from a particle-designer property list. Particles
// live in the emitter's own space, around its position. A finite emitter
// (duration >= 0) removes itself from its parent once it has stopped and its
// last particle has died.
#include <string>
#include <vector>

#include "engine/scene/Node.hpp"
#include "engine/render/Texture.hpp"

namespace eng {

class ParticleSystem : public Node {
public:
    enum class Mode { Gravity = 0, Radius = 1 };

    // The settings of the file; a variance v spreads a value over [x - v, x + v].
    // No system holds more particles than this, whatever its file says.
    static constexpr int kMostParticles = 2000;

    struct Config {
        int maxParticles = 0;  // 0 to kMostParticles
        float duration = -1.f;  // seconds; -1 emits forever
        Mode mode = Mode::Gravity;
        float angle = 0.f, angleVar = 0.f;  // degrees, counter-clockwise from +x
        float life = 0.f, lifeVar = 0.f;
        float startSize = 0.f, startSizeVar = 0.f;
        float endSize = -1.f, endSizeVar = 0.f;  // -1: keeps the start size
        float startSpin = 0.f, startSpinVar = 0.f, endSpin = 0.f, endSpinVar = 0.f;
        float startColor[4] = {1, 1, 1, 1}, startColorVar[4] = {0, 0, 0, 0};
        float endColor[4] = {1, 1, 1, 1}, endColorVar[4] = {0, 0, 0, 0};
        Vec2 positionVar;
        // Gravity mode.
        Vec2 gravity;
        float speed = 0.f, speedVar = 0.f;
        float radialAccel = 0.f, radialAccelVar = 0.f;
        float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
        // Radius mode.
        float startRadius = 0.f, startRadiusVar = 0.f, endRadius = 0.f;
        float rotatePerSecond = 0.f, rotatePerSecondVar = 0.f;
        // Blend as the file gives it (for straight-alpha colours).
        BlendFunc fileBlend{0x302, 0x303};
        std::string textureFile;
    };

    // A missing or broken file (or its texture) logs one line naming it and
    // gives an emitter that never emits.
    static ParticleSystem* create(const std::string& plistFile);
    using Node::init;
    bool init(const std::string& plistFile);
    // An emitter of those settings, drawn with texture (null: it runs but draws nothing).
    static ParticleSystem* createWithConfig(const Config& config, Texture* texture);

    // The settings in the text of a particle file. False with the reason in
    // error when the file is broken: malformed, not a dictionary, a number that
    // is not finite or not a blend factor, no picture. A maxParticles above
    // kMostParticles is cut down to it, with a note in warning.
    static bool readConfig(const std::string& text, Config& out, std::string& error, std::string& warning);

    // Advances emission and every particle; the schedule calls it each step.
    void update(float dt);
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

    // Stops emitting; live particles run out.
    void stopSystem();
    bool isActive() const { return m_active; }
    size_t getParticleCount() const { return m_particles.size(); }
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemove = autoRemove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }

    const Config& getConfig() const { return m_config; }
    // The property list it was made from.
    const std::string& getFileName() const { return m_file; }
    // The blend used with premultiplied pictures.
    const BlendFunc& getBlendFunc() const { return m_blend; }
    Texture* getTexture() const { return m_texture.get(); }

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 pos;
        Vec2 velocity;
        float radialAccel = 0.f, tangentialAccel = 0.f;
        float color[4] = {0, 0, 0, 0}, deltaColor[4] = {0, 0, 0, 0};
        float size = 0.f, deltaSize = 0.f;
        float spin = 0.f, deltaSpin = 0.f;
        float timeToLive = 0.f;
        float angle = 0.f, degreesPerSecond = 0.f;  // radius mode
        float radius = 0.f, deltaRadius = 0.f;
    };

    bool load(const std::string& plistFile);
    void start(const Config& config, Texture* texture);
    // A new particle that has already lived `age` seconds.
    void emit(float age);
    void advance(Particle& p, float dt);
    float spread(float value, float variance);

    std::string m_file;
    Config m_config;
    BlendFunc m_blend;
    RefPtr<Texture> m_texture;
    std::vector<Particle> m_particles;
    float m_emitRate = 0.f;
    float m_emitCounter = 0.f;
    float m_elapsed = 0.f;
    bool m_active = false;
    bool m_autoRemove = false;
};

}  // namespace eng
