#pragma once
// Touch and key dispatch. Listeners bound to a node receive events at
// scene-graph priority: the node drawn front-most first. A touch listener
// claims a touch by returning true from its began callback; with swallowing
// on, no listener behind it sees that touch. Moved, ended and cancelled go
// only to listeners that claimed the touch. Listeners of nodes that are not
// in the running scene are paused. A hidden node (or one under a hidden
// ancestor) gets no touches; hidden while holding one, it gets that touch
// cancelled. Keys reach every key listener of the running scene; during a
// fade, those of the scene fading in. A key that comes while a scene change
// is pending is held and reaches the next scene once it runs.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/base/Ref.hpp"

namespace eng {

class Node;

// One finger. Locations are in world coordinates (design units, y up).
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
    int getId() const { return id; }
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    // The same points in view pixels (origin top left) of the current frame.
    Vec2 getLocationInView() const;
};

constexpr int kKeyBack = 6;

class EventListener : public Ref {
public:
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

protected:
    friend class EventDispatcher;
    bool m_enabled = true;
    bool m_paused = true;
    bool m_registered = false;
    Node* m_node = nullptr;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { m_swallow = swallow; }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    bool m_swallow = false;
    std::vector<int> m_claimed;  // touch ids this listener claimed
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(int keyCode)> onKeyPressed;
    std::function<void(int keyCode)> onKeyReleased;
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    // Binds the listener to node; it receives events while node is running.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);

    // Input from the platform (world coordinates). Points that are not
    // finite are dropped; an end at such a point cancels the touch instead.
    void touchBegan(int id, const Vec2& world);
    void touchMoved(int id, const Vec2& world);
    void touchEnded(int id, const Vec2& world);
    void touchCancelled(int id, const Vec2& world);
    // The system took the touch away: it ends where it was last seen.
    void touchCancelled(int id);
    void keyPressed(int keyCode);
    void keyReleased(int keyCode);
    // Cancels every claimed touch (scene change, going to the background).
    void cancelAllTouches();
    // Keys held back while a scene change was pending go out (the director
    // calls this once the next scene runs). The same key pressed again or
    // released again meanwhile counts once.
    void releaseHeldKeys();
    bool hasHeldKeys() const;
    // True while a key held back that way reaches the listeners of the scene
    // that came after: pressed on the way to it, before it was ever seen.
    bool sendingHeldKey() const;
    void dropHeldKeys();
    // Registered listeners, paused ones included.
    size_t listenerCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng
