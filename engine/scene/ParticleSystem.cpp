/*
 * Reads an emitter's settings from a property list, then creates, ages and draws its particles as
 * quads of one texture. Settings pass through readConfig and load, or come straight from
 * createWithConfig, and reach start, which resets the running state. From onEnter to onExit a
 * schedule calls update, which ages the living particles, drops the dead and emits new ones. An
 * emitter with a duration of zero or more leaves its parent once it has stopped and its last
 * particle is gone. Positions stay in the node's coordinates until draw transforms them.
 */
#include "engine/scene/ParticleSystem.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>

#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"
#include "engine/scene/PropertyList.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/time/Scheduler.hpp"
#include "engine/render/TextureCache.hpp"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.f;
// onEnter, onExit and update must use the same key, or the schedule would not be found again.
const char* kUpdateKey = "particles.update";

// Particles draw from their own generator so the game's random sequence is
// the same with or without effects on screen.
std::minstd_rand& generator() {
    // The fixed seed gives the same sequence in every run. All emitters share this generator, so
    // the order in which they emit decides which values each one gets.
    static std::minstd_rand gen(20261222u);
    return gen;
}

// Uniform in [-1, 1].
float randomMinus1To1() {
    std::uniform_real_distribution<float> dist(-1.f, 1.f);
    return dist(generator());
}

float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }

using Config = ParticleSystem::Config;

// Numbers of the file on their way into the settings. Every conversion is
// checked here: a value that is not finite, or out of range for its field,
// makes the file bad.
class Reader {
public:
    explicit Reader(const PropertyList& d) : m_d(d) {}

    // A bad number is noted and the fallback returned, so reading goes on and readConfig refuses
    // the file at the end. The range is tested as a double, because 1e39 is finite there but does
    // not fit a float.
    float real(const std::string& key, float fallback) {
        double v = m_d.numberFor(key, fallback);
        if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return bad(key, "is not a finite number", fallback);
        return static_cast<float>(v);
    }

    // Whole numbers are cut towards zero, as a plain cast would.
    double whole(const std::string& key, double fallback) {
        // The result stays a double so that callers can check the range before casting to an
        // integer. 2.9 becomes 2 and -2.9 becomes -2.
        double v = m_d.numberFor(key, fallback);
        if (!std::isfinite(v)) return bad(key, "is not a finite number", fallback);
        return std::trunc(v);
    }

    uint32_t blendFactor(const std::string& key, uint32_t fallback) {
        double v = whole(key, fallback);
        // GLES2 knows zero, one, 0x300 to 0x308 and the constant factors 0x8001 to 0x8004.
        if (v == 0 || v == 1 || (v >= 0x300 && v <= 0x308) || (v >= 0x8001 && v <= 0x8004))
            return static_cast<uint32_t>(v);
        return bad(key, "is not a blend factor", fallback);
    }

    // Builds keys such as "startColorRed". The array is both default and destination: a channel
    // without a key keeps what it held.
    void color(const char* prefix, float out[4]) {
        static const char* channels[4] = {"Red", "Green", "Blue", "Alpha"};
        for (int i = 0; i < 4; ++i) out[i] = real(std::string(prefix) + channels[i], out[i]);
    }

    // The first problem found, or empty.
    const std::string& problem() const { return m_problem; }

private:
    template <class T>
    T bad(const std::string& key, const char* what, T fallback) {
        // Only the first problem is kept, as in "speed is not a finite number".
        if (m_problem.empty()) m_problem = key + " " + what;
        return fallback;
    }

    // Held by reference, so the dictionary must outlive the reader, as it does in readConfig.
    const PropertyList& m_d;
    std::string m_problem;
};

// The plain number keys of the file and where they go; absent keys keep the default.
const std::pair<const char*, float Config::*> kNumberKeys[] = {
    {"duration", &Config::duration},
    {"angle", &Config::angle},
    {"angleVariance", &Config::angleVar},
    {"particleLifespan", &Config::life},
    {"particleLifespanVariance", &Config::lifeVar},
    {"startParticleSize", &Config::startSize},
    {"startParticleSizeVariance", &Config::startSizeVar},
    {"finishParticleSize", &Config::endSize},
    {"finishParticleSizeVariance", &Config::endSizeVar},
    {"rotationStart", &Config::startSpin},
    {"rotationStartVariance", &Config::startSpinVar},
    {"rotationEnd", &Config::endSpin},
    {"rotationEndVariance", &Config::endSpinVar},
    {"speed", &Config::speed},
    {"speedVariance", &Config::speedVar},
    {"radialAcceleration", &Config::radialAccel},
    {"radialAccelVariance", &Config::radialAccelVar},
    {"tangentialAcceleration", &Config::tangentialAccel},
    {"tangentialAccelVariance", &Config::tangentialAccelVar},
    {"maxRadius", &Config::startRadius},
    {"maxRadiusVariance", &Config::startRadiusVar},
    {"minRadius", &Config::endRadius},
    {"rotatePerSecond", &Config::rotatePerSecond},
    {"rotatePerSecondVariance", &Config::rotatePerSecondVar},
};

}  // namespace

// Use c only when this returns true: a parse error leaves it untouched, but a bad value found
// later leaves it reset and partly filled. A warning does not make the file bad.
bool ParticleSystem::readConfig(const std::string& text, Config& c, std::string& error, std::string& warning) {
    PropertyList d;
    if (!PropertyList::parse(text, d, error)) return false;
    if (d.type != PropertyList::Type::Dict) {
        error = "not a dictionary";
        return false;
    }
    c = Config();
    Reader r(d);
    for (const auto& [key, field] : kNumberKeys) c.*field = r.real(key, c.*field);
    double most = r.whole("maxParticles", 0);
    if (most > kMostParticles) {
        // The limit of 1e18 keeps the conversion to long long in range, however large the number
        // in the file is.
        warning = "maxParticles " + std::to_string(static_cast<long long>(std::min(most, 1e18))) +
                  " cut down to " + std::to_string(kMostParticles);
    }
    // Clamped while still a double, so the cast cannot overflow. A negative count becomes 0, which
    // makes start set an emission rate of 0.
    c.maxParticles = static_cast<int>(std::clamp(most, 0.0, static_cast<double>(kMostParticles)));
    double type = r.whole("emitterType", 0);
    // Only 1 after cutting selects Radius; any other number falls back to Gravity.
    c.mode = type == 1 ? ParticleSystem::Mode::Radius : ParticleSystem::Mode::Gravity;
    r.color("startColor", c.startColor);
    r.color("startColorVariance", c.startColorVar);
    r.color("finishColor", c.endColor);
    r.color("finishColorVariance", c.endColorVar);
    c.positionVar = Vec2(r.real("sourcePositionVariancex", 0), r.real("sourcePositionVariancey", 0));
    c.gravity = Vec2(r.real("gravityx", 0), r.real("gravityy", 0));
    c.fileBlend.src = r.blendFactor("blendFuncSource", kGlSrcAlpha);
    c.fileBlend.dst = r.blendFactor("blendFuncDestination", kGlOneMinusSrcAlpha);
    c.textureFile = d.textFor("textureFileName");
    if (!r.problem().empty()) {
        error = r.problem();
        return false;
    }
    if (c.textureFile.empty()) {
        error = "no textureFileName";
        return false;
    }
    return true;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    ParticleSystem* ps = new ParticleSystem();
    if (!ps->init(plistFile)) {
        delete ps;
        return nullptr;
    }
    ps->autorelease();
    return ps;
}

bool ParticleSystem::init(const std::string& plistFile) {
    if (!Node::init()) return false;
    m_file = plistFile;
    // The result is not passed on: when the file or its texture cannot be loaded the emitter still
    // exists, but has nothing to draw.
    load(plistFile);
    return true;
}

// Settings and texture are both complete before start is called, so a failed load leaves the
// present state as it was.
bool ParticleSystem::load(const std::string& plistFile) {
    const std::string path = dataPath(plistFile);
    if (const char* odd = notAFile(path)) {
        log("cannot load particles \"%s\": %s", plistFile.c_str(), odd);
        return false;
    }
    std::string text;
    if (!readWholeFile(path, text)) {
        log("cannot load particles \"%s\": no such file", plistFile.c_str());
        return false;
    }
    Config config;
    std::string error, warning;
    if (!readConfig(text, config, error, warning)) {
        log("cannot load particles \"%s\": %s", plistFile.c_str(), error.c_str());
        return false;
    }
    if (!warning.empty()) log("particles \"%s\": %s", plistFile.c_str(), warning.c_str());
    // The cache reports a missing picture itself.
    Texture* texture = TextureCache::instance().get(config.textureFile);
    if (!texture) return false;
    start(config, texture);
    return true;
}

void ParticleSystem::start(const Config& config, Texture* texture) {
    m_config = config;
    // Settings given to createWithConfig have not been through readConfig, so the limit is applied
    // here as well.
    m_config.maxParticles = std::clamp(m_config.maxParticles, 0, kMostParticles);
    m_texture = texture;
    // Pictures are premultiplied, so "source alpha" becomes "one".
    m_blend = m_config.fileBlend;
    if (m_blend.src == kGlSrcAlpha) m_blend.src = kGlOne;
    // Spreads one full system over one mean life: 100 particles living 2 seconds give 50 a second,
    // enough to replace those that die. A life of zero or less gives a rate of 0, and update then
    // emits nothing.
    m_emitRate = m_config.life > 0.f ? static_cast<float>(m_config.maxParticles) / m_config.life : 0.f;
    m_particles.clear();
    m_particles.reserve(static_cast<size_t>(m_config.maxParticles));
    m_emitCounter = m_elapsed = 0.f;
    m_active = true;
    // A negative duration means endless, and such an emitter stays in its parent even after
    // stopSystem.
    m_autoRemove = m_config.duration >= 0.f;
}

ParticleSystem* ParticleSystem::createWithConfig(const Config& config, Texture* texture) {
    ParticleSystem* ps = new ParticleSystem();
    // Named with its class because init(const std::string&) hides the inherited init() here.
    if (!ps->Node::init()) {
        delete ps;
        return nullptr;
    }
    ps->start(config, texture);
    ps->autorelease();
    return ps;
}

void ParticleSystem::onEnter() {
    // Must come first: it sets m_running, which Node::schedule reads to decide whether the new
    // entry starts paused.
    Node::onEnter();
    schedule([this](float dt) { update(dt); }, 0.f, kUpdateKey);
    // Once emission has stopped and no particle is left, update has nothing to move. The cast
    // passes the same Node pointer that Node::schedule registered.
    Director::getInstance()->getScheduler()->setIdleWhile(kUpdateKey, static_cast<Node*>(this),
                                                          [this] { return !m_active && m_particles.empty(); });
}

void ParticleSystem::onExit() {
    // Removed rather than paused, since onEnter schedules afresh. Particles and counters are kept,
    // so an emitter that enters again goes on from where it was.
    unschedule(kUpdateKey);
    Node::onExit();
}

// Stops only the emission; living particles play out their time in update.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_emitCounter = 0.f;
}

// A value of 10 with variance 3 gives 7 to 13. One number is drawn even when the variance is 0, so
// the sequence does not shift when a variance is set to zero.
float ParticleSystem::spread(float value, float variance) { return value + variance * randomMinus1To1(); }

// Adds one particle born age seconds before the end of the current step. The order of the random
// draws below is part of the result: moving one changes every particle after it.
void ParticleSystem::emit(float age) {
    const Config& c = m_config;
    Particle p;
    p.timeToLive = std::max(0.f, spread(c.life, c.lifeVar));
    if (p.timeToLive <= age) return;
    // Cannot divide by zero: update passes a positive age, and a life no longer than that has just
    // returned. The rates below use the whole life, so a size going from 10 to 4 in 2 seconds
    // changes by -3 a second.
    const float inv = 1.f / p.timeToLive;
    // One draw at a time: compilers order a call's arguments as they like, and
    // every build must deal the same particles (y first, as the desktop's always has).
    const float offsetY = randomMinus1To1();
    const float offsetX = randomMinus1To1();
    p.pos = Vec2(c.positionVar.x * offsetX, c.positionVar.y * offsetY);
    for (int i = 0; i < 4; ++i) {
        p.color[i] = clamp01(spread(c.startColor[i], c.startColorVar[i]));
        float end = clamp01(spread(c.endColor[i], c.endColorVar[i]));
        p.deltaColor[i] = (end - p.color[i]) * inv;
    }
    p.size = std::max(0.f, spread(c.startSize, c.startSizeVar));
    // An end size of exactly -1 means the particle keeps its start size, and no random number is
    // drawn for it.
    float endSize = c.endSize == -1.f ? p.size : std::max(0.f, spread(c.endSize, c.endSizeVar));
    p.deltaSize = (endSize - p.size) * inv;
    p.spin = spread(c.startSpin, c.startSpinVar);
    p.deltaSpin = (spread(c.endSpin, c.endSpinVar) - p.spin) * inv;
    const float angle = spread(c.angle, c.angleVar) * kDegToRad;
    if (c.mode == Mode::Gravity) {
        const float speed = spread(c.speed, c.speedVar);
        p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = spread(c.radialAccel, c.radialAccelVar);
        p.tangentialAccel = spread(c.tangentialAccel, c.tangentialAccelVar);
    } else {
        p.radius = spread(c.startRadius, c.startRadiusVar);
        p.deltaRadius = (c.endRadius - p.radius) * inv;
        p.angle = angle;
        // Despite its name the field holds radians per second, which advance adds directly to the
        // angle in radians.
        p.degreesPerSecond = spread(c.rotatePerSecond, c.rotatePerSecondVar) * kDegToRad;
        // Replaces the random offset set above, which has no effect in this mode. Angle 0 lies to
        // the left of the centre, at (-radius, 0).
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    // Catches up with the part of the life already passed, so particles born within one long step
    // are spread along their paths instead of starting together.
    p.timeToLive -= age;
    advance(p, age);
    m_particles.push_back(p);
}

void ParticleSystem::advance(Particle& p, float dt) {
    if (m_config.mode == Mode::Gravity) {
        Vec2 radial;
        float len = p.pos.length();
        // A particle exactly at the origin has no outward direction; dividing by its length would
        // give values that are not numbers.
        if (len > 0.f) radial = p.pos * (1.f / len);
        // The outward direction turned a quarter counter-clockwise: position (3, 4) gives radial
        // (0.6, 0.8) and tangential (-0.8, 0.6).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_config.gravity;
        // Velocity changes first and the position uses the new value, so swapping these two lines
        // would alter every path.
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    for (int i = 0; i < 4; ++i) p.color[i] += p.deltaColor[i] * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.spin += p.deltaSpin * dt;
}

void ParticleSystem::update(float dt) {
    // Removing itself from the parent must not free the emitter mid-call.
    RefPtr<ParticleSystem> self(this);
    // Ageing comes before emission because emit has already advanced its particles to the end of
    // this step; the other order would move them twice.
    for (Particle& p : m_particles) {
        p.timeToLive -= dt;
        if (p.timeToLive > 0.f) advance(p, dt);
    }
    // Dropping the dead before emitting frees their places for new particles in the same step. The
    // survivors keep their order, which is also the drawing order.
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return p.timeToLive <= 0.f; }),
                      m_particles.end());
    if (m_active) {
        if (m_emitRate > 0.f) {
            const float interval = 1.f / m_emitRate;
            m_emitCounter += dt;
            // Each new particle has already lived from its emission moment to the end of this step.
            // At most one system's worth of attempts per step: particles whose life is shorter
            // than a step die at birth, and a tiny interval would never use up the counter.
            for (int tries = m_config.maxParticles; tries > 0 && m_emitCounter > interval &&
                                                    static_cast<int>(m_particles.size()) < m_config.maxParticles;
                 --tries) {
                // With an interval of 0.02 and a counter of 0.05, the first particle gets age 0.03
                // and the second 0.01; the remaining 0.01 waits for the next step.
                m_emitCounter -= interval;
                emit(m_emitCounter);
            }
            // A full system does not bank emissions for later.
            m_emitCounter = std::min(m_emitCounter, interval);
        }
        m_elapsed += dt;
        // Checked after emission, so even a duration of 0 gets one step in which particles can be
        // born.
        if (m_config.duration >= 0.f && m_elapsed >= m_config.duration) stopSystem();
    }
    if (!m_active && m_particles.empty() && m_autoRemove && getParent()) {
        unschedule(kUpdateKey);
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const Affine& nodeToWorld) {
    if (!m_texture || m_particles.empty()) return;
    const float opacity = getOpacity() / 255.f;
    // Corners bottom-left, bottom-right, top-left, top-right; v = 0 is the picture's top.
    const float cx[4] = {-0.5f, 0.5f, -0.5f, 0.5f};
    const float cy[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    const float us[4] = {0.f, 1.f, 0.f, 1.f};
    const float vs[4] = {1.f, 1.f, 0.f, 0.f};
    Quad quad;
    for (const Particle& p : m_particles) {
        // Colours are clamped here because adding up the rates in advance can carry them slightly
        // past 0 or 1.
        const float a = clamp01(p.color[3]) * opacity;
        const uint8_t a8 = static_cast<uint8_t>(std::lround(a * 255.f));
        // Colour is multiplied by alpha to match premultiplied blending: red 0.5 at alpha 0.5 and
        // full opacity gives 64, with an alpha byte of 128.
        const uint8_t r8 = static_cast<uint8_t>(std::lround(clamp01(p.color[0]) * a * 255.f));
        const uint8_t g8 = static_cast<uint8_t>(std::lround(clamp01(p.color[1]) * a * 255.f));
        const uint8_t b8 = static_cast<uint8_t>(std::lround(clamp01(p.color[2]) * a * 255.f));
        // Spin is clockwise in degrees, like node rotation.
        const float s = std::sin(p.spin * kDegToRad), co = std::cos(p.spin * kDegToRad);
        for (int i = 0; i < 4; ++i) {
            const float x = cx[i] * p.size, y = cy[i] * p.size;
            // Turns the corner about the particle's centre before the node's transform applies. At
            // spin 90 the top-left corner (-0.5, 0.5) goes to (0.5, 0.5), the top right.
            Vec2 local(p.pos.x + x * co + y * s, p.pos.y - x * s + y * co);
            Vec2 w = nodeToWorld.apply(local);
            quad.v[i] = QuadVertex{w.x, w.y, us[i], vs[i], r8, g8, b8, a8};
        }
        renderer.drawQuad(m_texture.get(), quad, m_blend);
    }
}

}  // namespace eng
