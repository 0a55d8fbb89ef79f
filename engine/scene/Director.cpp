#include "engine/scene/Director.hpp"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/scene/Layer.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Random.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/scene/EventDispatcher.hpp"
#include "engine/render/FrameTarget.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/time/ActionManager.hpp"
#include "engine/time/Scheduler.hpp"

namespace eng {

Director* Director::getInstance() {
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actions(std::make_unique<ActionManager>()),
      m_events(std::make_unique<EventDispatcher>()) {
    setTraceClock([this] { return m_time; });
    setEngineClock([this] { return m_time; });
}

void Director::setTarget(FrameTarget* target) { m_target = target; }

Size Director::getWinSize() const { return m_target ? m_target->getLayoutSize() : Size(768, 1024); }

Rect Director::viewport() const {
    Size win = getWinSize();
    return m_target ? m_target->getViewport() : Rect(0, 0, win.width, win.height);
}

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    Size win = getWinSize();
    Rect vp = viewport();
    if (vp.size.width <= 0 || vp.size.height <= 0) return viewPoint;
    return Vec2((viewPoint.x - vp.origin.x) * win.width / vp.size.width,
                (vp.getMaxY() - viewPoint.y) * win.height / vp.size.height);
}

Vec2 Director::convertToUI(const Vec2& worldPoint) const {
    Size win = getWinSize();
    Rect vp = viewport();
    if (win.width <= 0 || win.height <= 0) return worldPoint;
    return Vec2(vp.origin.x + worldPoint.x * vp.size.width / win.width,
                vp.getMaxY() - worldPoint.y * vp.size.height / win.height);
}

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // A scene replaced before it ever ran goes with its actions and timers.
    if (m_next && m_next.get() != scene) m_next->cleanup();
    m_next = scene;
    // Replaced at once: nothing of the old scene may act again, not even in
    // the rest of this step (a timer falling due would start a sound after
    // the caller stopped them all). A fade keeps showing it running instead.
    if (m_running && m_running.get() != scene && !dynamic_cast<TransitionFade*>(scene)) m_running->onExit();
}

void Director::setNextScene() {
    RefPtr<Scene> next = m_next;
    m_next.reset();
    RefPtr<Scene> old = m_running;
    m_events->cancelAllTouches();
    auto* transition = dynamic_cast<TransitionFade*>(next.get());
    if (old && !transition) {
        old->onExit();
        old->cleanup();
    }
    m_running = next;
    m_sceneWent = m_sceneWent || old;
    if (transition) {
        transition->onEnter();
        transition->start(old.get());
        trace("scene %s", transition->getInScene()->screenName().c_str());
    } else {
        next->onEnter();
        trace("scene %s", next->screenName().c_str());
    }
}

void Director::finishTransition(Scene* incoming) {
    RefPtr<Scene> keep(incoming);
    RefPtr<Scene> transition = m_running;
    m_running = incoming;
    m_sceneWent = true;
    if (transition && transition.get() != incoming) {
        transition->onExit();
        transition->cleanup();
    }
}

void Director::step(float dt) {
    m_time += dt;
    ++m_frames;
    m_actions->update(dt);
    m_scheduler->update(dt);
    if (m_next) setNextScene();
    // Each round sends at least one held key, so this ends. A key's scene
    // change comes at once, not a frame of the old scene later.
    while (m_events->hasHeldKeys()) {
        m_events->releaseHeldKeys();
        if (!m_next) break;
        setNextScene();
    }
    AutoreleasePool::drain();
    if (m_sceneWent) {
        m_sceneWent = false;
        TextureCache::instance().removeUnusedTextures();
#ifdef __GLIBC__
        // What the old scene freed lies scattered among live blocks, where the
        // allocator would keep it; hand its pages back so that resident memory
        // follows what is in use, not its high-water mark.
        malloc_trim(0);
#endif
    }
}

void Director::drawScene() {
    Renderer& r = Renderer::instance();
    Size win = getWinSize();
    Rect vp = m_target ? m_target->getDrawableViewport() : Rect(0, 0, win.width, win.height);
    const Size drawable = m_target ? m_target->getDrawableSize() : vp.size;
    r.beginFrame(static_cast<int>(vp.origin.x), static_cast<int>(vp.origin.y), static_cast<int>(vp.size.width),
                 static_cast<int>(vp.size.height), win.width, win.height, Color4F(0, 0, 0, 1),
                 PixelRect{0, 0, static_cast<int>(drawable.width), static_cast<int>(drawable.height)});
    visitScene(r);
    r.endFrame();
}

void Director::visitScene(Renderer& renderer) {
    // Before the first step nothing runs yet: the scene about to run is what
    // the screen shows first (drawing changes no timing).
    Scene* shown = m_running ? m_running.get() : m_next.get();
    if (shown) shown->visit(renderer, Affine::identity());
}

double Director::quietTime() const {
    if (m_next) return 0.0;
    return std::min(m_actions->quietTime(), m_scheduler->quietTime());
}

void Director::reset() {
    m_events->cancelAllTouches();
    m_events->dropHeldKeys();
    if (m_running) {
        m_running->onExit();
        m_running->cleanup();
    }
    m_running.reset();
    m_next.reset();
    AutoreleasePool::drain();
    m_time = 0.0;
    m_frames = 0;
    m_animating = true;
}

}  // namespace eng
