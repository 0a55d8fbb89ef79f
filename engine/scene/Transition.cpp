/*
 * Fades the outgoing scene into a solid colour and the incoming scene out of it. start() enters
 * the incoming scene and schedules tick(), which advances m_elapsed; visit() reads that time to
 * choose the scene and the strength of the colour. At the end tick() hands the incoming scene to
 * the Director. m_finished marks that handover, after which onExit() and cleanup() leave the
 * incoming scene alone.
 */
#include "engine/scene/Transition.hpp"

#include <algorithm>

#include "engine/scene/Director.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {

TransitionFade* TransitionFade::create(float duration, Scene* incoming, const Color3B& color) {
    auto* t = new TransitionFade();
    if (t->initWithDuration(duration, incoming, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* incoming, const Color3B& color) {
    if (!incoming || !Scene::init()) return false;
    // A negative duration becomes 0, and the first tick then finishes the transition.
    m_duration = std::max(duration, 0.f);
    m_in = incoming;
    m_color = color;
    return true;
}

void TransitionFade::start(Scene* outgoing) {
    m_out = outgoing;
    m_in->onEnter();
    schedule([this](float dt) { tick(dt); }, 0.f, "transition");
}

void TransitionFade::tick(float dt) {
    if (m_finished) return;
    m_elapsed += dt;
    // With a duration of 1, a step from 0.4 to 0.6 releases the outgoing scene here. A step from
    // 0.4 to 1.2 skips this block and releases it below.
    if (m_out && m_elapsed >= m_duration * 0.5f && m_elapsed < m_duration) {
        // Past the middle only the incoming scene is shown: the outgoing one
        // goes now, with its pictures, rather than at the end.
        m_out->onExit();
        m_out->cleanup();
        m_out.reset();
        Director::getInstance()->sceneLetGo();
    }
    if (m_elapsed < m_duration) return;
    // Set before the Director is called, so that an exit or cleanup of this transition from there
    // on does not stop the incoming scene.
    m_finished = true;
    unschedule("transition");
    if (m_out) {
        m_out->onExit();
        m_out->cleanup();
        m_out.reset();
    }
    Director::getInstance()->finishTransition(m_in.get());
}

void TransitionFade::visit(Renderer& renderer, const Affine& parentToWorld) {
    float half = m_duration * 0.5f;
    // Without an outgoing scene the incoming one is shown from the start, fully covered until the
    // middle because t is clamped to 1.
    bool firstHalf = m_elapsed < half && m_out;
    Scene* shown = firstHalf ? m_out.get() : m_in.get();
    if (shown) shown->visit(renderer, parentToWorld);
    // Rises from 0 to 1 by the middle and falls back to 0. With a duration of 1, times 0.25, 0.5
    // and 0.75 give 0.5, 1 and 0.5. A zero duration avoids the division and gives no cover.
    float t = half > 0.f ? (firstHalf ? m_elapsed / half : 1.f - (m_elapsed - half) / half) : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    const uint8_t a = static_cast<uint8_t>(t * 255.f + 0.5f);
    if (a == 0) return;
    const Size win = Director::getInstance()->getWinSize();
    const uint8_t r = static_cast<uint8_t>(m_color.r * a / 255);
    const uint8_t g = static_cast<uint8_t>(m_color.g * a / 255);
    const uint8_t b = static_cast<uint8_t>(m_color.b * a / 255);
    Quad q;
    const Vec2 c[4] = {{0, 0}, {win.width, 0}, {0, win.height}, {win.width, win.height}};
    // The corners are used as they are, without parentToWorld, so the cover spans the window size
    // whatever transform the scene gets.
    for (int i = 0; i < 4; ++i) q.v[i] = QuadVertex{c[i].x, c[i].y, 0.f, 0.f, r, g, b, a};
    renderer.drawQuad(nullptr, q, BlendFunc::alphaPremultiplied());
}

void TransitionFade::onExit() {
    Scene::onExit();
    if (m_finished) return;
    if (m_out && m_out->isRunning()) m_out->onExit();
    if (m_in && m_in->isRunning()) m_in->onExit();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    // Replaced before it finished: both scenes go with it.
    if (m_out) {
        m_out->onExit();
        m_out->cleanup();
        m_out.reset();
    }
    if (!m_finished && m_in) {
        // onExit() may already have stopped the incoming scene, hence the check before stopping it
        // here.
        if (m_in->isRunning()) m_in->onExit();
        m_in->cleanup();
    }
}

}  // namespace eng
