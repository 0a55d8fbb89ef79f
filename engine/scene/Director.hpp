#pragma once
// The director owns the running scene, engine time, the scheduler, the action
// manager and the event dispatcher. Time advances only through step(dt).
#include <memory>

#include "engine/base/Math.hpp"
#include "engine/base/Ref.hpp"

namespace eng {

class ActionManager;
class EventDispatcher;
class FrameTarget;
class Node;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();

    // What frames are drawn into, handed over by the program's loop (or a
    // test). Without one the game is laid out in 768 x 1024 and drawn there.
    void setTarget(FrameTarget* target);
    FrameTarget* getTarget() const { return m_target.get(); }

    // The size the game is laid out in, in design units (the target's).
    Size getWinSize() const;

    // View pixels (window coordinates, origin top left) <-> world (design
    // units, origin bottom left), through the letterboxed viewport.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& worldPoint) const;
    // Where the frame is shown in the window, in view pixels.
    Rect viewport() const;

    void runWithScene(Scene* scene);
    // Takes effect at the end of the current (or the next) step; the old
    // scene is released with its nodes, actions, schedules and listeners.
    // Its actions, timers and listeners stop at once, unless the new scene
    // is a transition (TransitionFade), which swaps at its end.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_running.get(); }
    // A replaced scene waits for the next step to go.
    bool isSceneChangePending() const { return static_cast<bool>(m_next); }

    // One frame: actions, timers, the pending scene swap, keys held back
    // meanwhile, then the pool drain.
    // After a scene has gone, the pictures no scene uses are let go.
    void step(float dt);
    // Draws the running scene into the current framebuffer (before the
    // first scene has run, the one about to run).
    void drawScene();
    // Hands the scene that drawScene shows to a renderer already in a frame.
    void visitScene(Renderer& renderer);
    // Engine time from now during which steps would change nothing that can
    // be seen or heard and call nothing: no timer falls due, no running
    // action of a shown node moves on (0: the next step may change something).
    double quietTime() const;

    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double getAnimationInterval() const { return m_interval; }
    void startAnimation() { m_animating = true; }
    void stopAnimation() { m_animating = false; }
    bool isAnimating() const { return m_animating; }

    // Seconds of engine time since start (sum of step dt).
    double getTime() const { return m_time; }
    unsigned long getFrames() const { return m_frames; }

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actions.get(); }
    EventDispatcher* getEventDispatcher() const { return m_events.get(); }

    // Ends the running scene and starts afresh (tests, shutdown).
    void reset();

    // Internal: a transition scene hands over to its incoming scene.
    void finishTransition(Scene* incoming);
    // Internal: a scene went outside a replacement (a fade past its middle);
    // the pictures no scene uses are let go after this step.
    void sceneLetGo() { m_sceneWent = true; }

private:
    Director();
    void setNextScene();

    RefPtr<FrameTarget> m_target;
    RefPtr<Scene> m_running;
    RefPtr<Scene> m_next;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actions;
    std::unique_ptr<EventDispatcher> m_events;
    double m_interval = 1.0 / 60.0;
    double m_time = 0.0;
    unsigned long m_frames = 0;
    bool m_animating = true;
    bool m_sceneWent = false;
};

}  // namespace eng
