/*
 * Runs a particle emitter described by a property list file and draws each living particle as one
 * quad. load() turns the file into a Config, fetches the texture and derives the emission rate; if
 * it fails, init() still succeeds and leaves an emitter that draws nothing. While the node is
 * entered, update() ages the particles, drops the dead ones, adds new ones through emit() and
 * takes a finished emitter with a limited duration off its parent. advance() is the one motion
 * step, shared by update() and emit(). Positions are relative to the node, so living particles
 * move along with it.
 */
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Paths.hpp"
#include "engine/render/PropertyList.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/time/Scheduler.hpp"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.f;
// Scheduling, the idle condition and unscheduling all have to use this same key.
const char* kUpdateKey = "particles.update";

// Particles draw from their own generator so the game's random sequence is
// the same with or without effects on screen.
std::minstd_rand& generator() {
    // One generator with a fixed seed serves all emitters, so what one of them draws shifts the
    // numbers the others get.
    static std::minstd_rand gen(20261222u);
    return gen;
}

// Uniform in [-1, 1].
float randomMinus1To1() {
    std::uniform_real_distribution<float> dist(-1.f, 1.f);
    return dist(generator());
}

float clamp01(float v) { return std::min(1.f, std::max(0.f, v)); }

// The values already in out serve as fallbacks, so a missing channel keeps its default. The prefix
// "startColor" reads "startColorRed" and so on.
void readColor(const PropertyList& d, const char* prefix, float out[4]) {
    static const char* channels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<float>(d.numberFor(std::string(prefix) + channels[i], out[i]));
    }
}

using Config = ParticleSystem::Config;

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

Config readConfig(const PropertyList& d) {
    Config c;
    auto f = [&d](const char* key, float fallback = 0.f) {
        return static_cast<float>(d.numberFor(key, fallback));
    };
    for (const auto& [key, field] : kNumberKeys) c.*field = f(key, c.*field);
    // A negative count would become an enormous size_t in load()'s reserve(). As 0 it gives an
    // emission rate of 0, and nothing is emitted.
    c.maxParticles = std::max(0, static_cast<int>(f("maxParticles")));
    // Any number other than 1 means gravity mode, and so does a missing key.
    c.mode = static_cast<int>(f("emitterType")) == 1 ? ParticleSystem::Mode::Radius
                                                    : ParticleSystem::Mode::Gravity;
    readColor(d, "startColor", c.startColor);
    readColor(d, "startColorVariance", c.startColorVar);
    readColor(d, "finishColor", c.endColor);
    readColor(d, "finishColorVariance", c.endColorVar);
    c.positionVar = Vec2(f("sourcePositionVariancex"), f("sourcePositionVariancey"));
    c.gravity = Vec2(f("gravityx"), f("gravityy"));
    // The factors pass through float without loss, as it holds whole numbers exactly up to
    // 16777216.
    c.fileBlend.src = static_cast<uint32_t>(f("blendFuncSource", kGlSrcAlpha));
    c.fileBlend.dst = static_cast<uint32_t>(f("blendFuncDestination", kGlOneMinusSrcAlpha));
    c.textureFile = d.textFor("textureFileName");
    return c;
}

}  // namespace

// Null comes back only when the node itself cannot be set up; a broken particle file still yields
// a node, just an inactive one. The result is autoreleased, so a caller that wants to keep it must
// retain it.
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
    if (load(plistFile)) {
        m_active = true;
        // A negative duration means endless emission, and such an emitter is never removed by
        // itself; one with a duration of 0 or more is.
        m_autoRemove = m_config.duration >= 0.f;
    }
    return true;
}

bool ParticleSystem::load(const std::string& plistFile) {
    std::ifstream in(dataPath(plistFile), std::ios::binary);
    if (!in) {
        log("cannot load particles \"%s\": no such file", plistFile.c_str());
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    PropertyList root;
    std::string error;
    if (!PropertyList::parse(buffer.str(), root, error)) {
        log("cannot load particles \"%s\": %s", plistFile.c_str(), error.c_str());
        return false;
    }
    if (root.type != PropertyList::Type::Dict) {
        log("cannot load particles \"%s\": not a dictionary", plistFile.c_str());
        return false;
    }
    // From here on a failure leaves the new config in place without its texture, which is why
    // draw() and resetSystem() test m_texture.
    m_config = readConfig(root);
    if (m_config.textureFile.empty()) {
        log("cannot load particles \"%s\": no textureFileName", plistFile.c_str());
        return false;
    }
    // The cache reports a missing picture itself.
    m_texture = TextureCache::instance().get(m_config.textureFile);
    if (!m_texture) return false;

    // Pictures are premultiplied, so "source alpha" becomes "one".
    m_blend = m_config.fileBlend;
    // Left alone, the factor would apply alpha twice: white at half alpha is stored as 0.5 and
    // would be blended as 0.25.
    if (m_blend.src == kGlSrcAlpha) m_blend.src = kGlOne;
    // Sized so that births balance deaths at the full count: 100 particles living 2 seconds give
    // 50 a second. A life of 0 gives no emission instead of a division by zero.
    m_emitRate = m_config.life > 0.f ? static_cast<float>(m_config.maxParticles) / m_config.life : 0.f;
    // update() never emits beyond maxParticles, so the vector does not have to grow later.
    m_particles.reserve(static_cast<size_t>(m_config.maxParticles));
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { update(dt); }, 0.f, kUpdateKey);
    // The condition looks at the current state, so it stops holding once resetSystem() makes the
    // emitter active again.
    Director::getInstance()->getScheduler()->setIdleWhile(kUpdateKey, static_cast<Node*>(this),
                                                          [this] { return !m_active && m_particles.empty(); });
}

// The particles, the elapsed time and the emission counter are left alone, so an emitter entered
// again carries on where it was.
void ParticleSystem::onExit() {
    unschedule(kUpdateKey);
    Node::onExit();
}

// Ends emission only. Particles already out go on moving in update() until their time is up.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_emitCounter = 0.f;
}

// Starts the duration over and drops the living particles at once. Without a texture there is
// nothing to emit, so the emitter stays as it is.
void ParticleSystem::resetSystem() {
    if (!m_texture) return;
    m_active = true;
    m_elapsed = 0.f;
    m_emitCounter = 0.f;
    m_particles.clear();
}

// A value of 10 with a variance of 3 gives 7 to 13. A number is drawn even when the variance is 0,
// so zero variances do not shift the random sequence.
float ParticleSystem::spread(float value, float variance) { return value + variance * randomMinus1To1(); }

// Creates a particle born age seconds before the end of the current step. Adding, removing or
// reordering the random draws here changes this particle and those after it.
void ParticleSystem::emit(float age) {
    const Config& c = m_config;
    Particle p;
    p.timeToLive = std::max(0.f, spread(c.life, c.lifeVar));
    // Such a particle would have died before the step ended. As update() passes no negative age,
    // whatever gets past this has a life above 0 and can be divided by.
    if (p.timeToLive <= age) return;
    const float inv = 1.f / p.timeToLive;
    // One draw at a time: compilers order a call's arguments as they like, and
    // every build must deal the same particles (y first, as the desktop's always has).
    const float offsetY = randomMinus1To1();
    const float offsetX = randomMinus1To1();
    p.pos = Vec2(c.positionVar.x * offsetX, c.positionVar.y * offsetY);
    for (int i = 0; i < 4; ++i) {
        p.color[i] = clamp01(spread(c.startColor[i], c.startColorVar[i]));
        float end = clamp01(spread(c.endColor[i], c.endColorVar[i]));
        // Change per second: going from 1.0 to 0.2 over a life of 4 seconds gives -0.2.
        p.deltaColor[i] = (end - p.color[i]) * inv;
    }
    p.size = std::max(0.f, spread(c.startSize, c.startSizeVar));
    // An end size of exactly -1 means "same as the start size": deltaSize becomes 0 and no random
    // number is used.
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
        p.degreesPerSecond = spread(c.rotatePerSecond, c.rotatePerSecondVar) * kDegToRad;
        // Replaces the random offset set above, so the position variance has an effect only in
        // gravity mode. An angle of 0 and a radius of 50 put the particle at (-50, 0).
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    // The age comes off only after the rates were worked out from the whole life. Moving the
    // particle by the same age spreads out those born within one step, which would otherwise start
    // in a clump.
    p.timeToLive -= age;
    advance(p, age);
    m_particles.push_back(p);
}

void ParticleSystem::advance(Particle& p, float dt) {
    if (m_config.mode == Mode::Gravity) {
        Vec2 radial;
        float len = p.pos.length();
        // A particle right on the emitter's origin has no outward direction, and dividing by its
        // length would spoil the position with NaN.
        if (len > 0.f) radial = p.pos * (1.f / len);
        // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_config.gravity;
        // Velocity changes before position, so the new speed already counts in this step: from
        // rest, an acceleration of 10 over 0.1 s gives speed 1 and a move of 0.1. Swapping the two
        // lines would alter the paths.
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Worked out afresh from angle and radius, so rounding errors do not build up in the
        // position itself.
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    for (int i = 0; i < 4; ++i) p.color[i] += p.deltaColor[i] * dt;
    // A size below 0 would turn the quad inside out in draw().
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.spin += p.deltaSpin * dt;
}

void ParticleSystem::update(float dt) {
    // Removing itself from the parent must not free the emitter mid-call.
    RefPtr<ParticleSystem> self(this);
    // Living particles are moved before new ones are added, because emit() already advances a new
    // particle by its own age; the other order would move it twice.
    for (Particle& p : m_particles) {
        p.timeToLive -= dt;
        if (p.timeToLive > 0.f) advance(p, dt);
    }
    // Done before emission, so the freed places can be filled in this same step. remove_if keeps
    // the order of the rest, so older particles go on being drawn beneath newer ones.
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return p.timeToLive <= 0.f; }),
                      m_particles.end());
    if (m_active) {
        if (m_emitRate > 0.f) {
            // At 50 a second the interval is 0.02. A step of 0.05 from a counter of 0 emits
            // particles aged 0.03 and 0.01 and leaves 0.01 for the next step.
            const float interval = 1.f / m_emitRate;
            m_emitCounter += dt;
            // Each new particle has already lived from its emission moment to the end of this step.
            while (m_emitCounter > interval && static_cast<int>(m_particles.size()) < m_config.maxParticles) {
                m_emitCounter -= interval;
                emit(m_emitCounter);
            }
            // A full system does not bank emissions for later.
            m_emitCounter = std::min(m_emitCounter, interval);
        }
        m_elapsed += dt;
        // Checked after emitting, so the step that reaches the end still emits, and a duration of
        // 0 lasts for one step.
        if (m_config.duration >= 0.f && m_elapsed >= m_config.duration) stopSystem();
    }
    // Removal waits for the last particle to die, so an effect fades out in full after its
    // emission has ended.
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
        // Colours are multiplied by alpha to suit the premultiplied picture: full red at alpha 0.5
        // under full opacity gives r8 = 128 and a8 = 128. Clamping is needed because the steps in
        // advance() can carry a channel slightly past 0 or 1.
        const float a = clamp01(p.color[3]) * opacity;
        const uint8_t a8 = static_cast<uint8_t>(std::lround(a * 255.f));
        const uint8_t r8 = static_cast<uint8_t>(std::lround(clamp01(p.color[0]) * a * 255.f));
        const uint8_t g8 = static_cast<uint8_t>(std::lround(clamp01(p.color[1]) * a * 255.f));
        const uint8_t b8 = static_cast<uint8_t>(std::lround(clamp01(p.color[2]) * a * 255.f));
        // Spin is clockwise in degrees, like node rotation.
        const float s = std::sin(p.spin * kDegToRad), co = std::cos(p.spin * kDegToRad);
        for (int i = 0; i < 4; ++i) {
            const float x = cx[i] * p.size, y = cy[i] * p.size;
            // At a spin of 90 the point (1, 0) goes to (0, -1).
            Vec2 local(p.pos.x + x * co + y * s, p.pos.y - x * s + y * co);
            // The node's whole transform applies to the corners, so scaling or turning the node
            // also scales or turns each particle's quad.
            Vec2 w = nodeToWorld.apply(local);
            quad.v[i] = QuadVertex{w.x, w.y, us[i], vs[i], r8, g8, b8, a8};
        }
        renderer.drawQuad(m_texture.get(), quad, m_blend);
    }
}

}  // namespace eng
