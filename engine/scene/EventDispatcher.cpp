#include "engine/scene/EventDispatcher.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/base/Log.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Transition.hpp"

namespace eng {

Vec2 Touch::getLocationInView() const { return Director::getInstance()->convertToUI(location); }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

namespace {

// Where a node stands in the drawing order of the running scene, and whether
// it and all its ancestors are visible.
struct Rank {
    size_t order = 0;
    bool shown = true;
};
using RankMap = std::unordered_map<const Node*, Rank>;

void rankSubtree(Node* node, bool shown, RankMap& ranks, size_t& counter) {
    shown = shown && node->isVisible();
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        rankSubtree(children[i], shown, ranks, counter);
    ranks[node] = Rank{counter++, shown};
    for (; i < children.size(); ++i) rankSubtree(children[i], shown, ranks, counter);
}

// Walked afresh for every event, so the order always matches what is drawn.
RankMap rankScene(Scene* scene) {
    RankMap ranks;
    size_t counter = 0;
    if (scene) rankSubtree(scene, true, ranks, counter);
    return ranks;
}

// Keys go to the scene the player is heading for: during a fade, the one
// fading in, which already runs.
Scene* keyScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (auto* fade = dynamic_cast<TransitionFade*>(scene)) return fade->getInScene();
    return scene;
}

}  // namespace

struct EventDispatcher::Impl {
    // Registration order; ties in the drawing order keep it.
    std::vector<RefPtr<EventListener>> listeners;
    std::map<int, std::shared_ptr<Touch>> touches;
    // Keys that came while a scene change was pending: (released, code).
    std::vector<std::pair<bool, int>> heldKeys;

    // A listener held for the length of its callback, with its node.
    struct Target {
        RefPtr<EventListener> listener;
        RefPtr<Node> node;
        bool shown;
    };

    static bool live(const EventListener* l) {
        return l->m_registered && l->m_enabled && !l->m_paused && l->m_node && l->m_node->isRunning();
    }

    static bool hasClaim(const EventListenerTouchOneByOne* listener, int id) {
        return std::find(listener->m_claimed.begin(), listener->m_claimed.end(), id) !=
               listener->m_claimed.end();
    }

    // Live listeners of the running scene that pass keep(), front-most first.
    template <class Keep>
    std::vector<Target> targets(Scene* scene, bool needShown, Keep keep) const {
        RankMap ranks = rankScene(scene);
        std::vector<std::pair<size_t, Target>> found;
        for (const RefPtr<EventListener>& l : listeners) {
            // Only nodes found in the graph are touched: a listener may outlive its node.
            auto it = ranks.find(l->m_node);
            if (it == ranks.end() || (needShown && !it->second.shown)) continue;
            if (!live(l.get()) || !keep(l.get())) continue;
            found.push_back({it->second.order, Target{l, RefPtr<Node>(l->m_node), it->second.shown}});
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<Target> out;
        out.reserve(found.size());
        for (auto& f : found) out.push_back(std::move(f.second));
        return out;
    }

    // Hidden listeners are left out unless they claimed the touch (claimedId >= 0).
    std::vector<Target> touchTargets(int claimedId) const {
        return targets(Director::getInstance()->getRunningScene(), claimedId < 0, [claimedId](const EventListener* l) {
            auto* t = dynamic_cast<const EventListenerTouchOneByOne*>(l);
            return t && (claimedId < 0 || hasClaim(t, claimedId));
        });
    }

    // Removes the listeners matching pred. The references are dropped only
    // after the list is consistent again, since a listener's callbacks may
    // own nodes whose destruction calls back into the dispatcher.
    template <class Pred>
    void removeIf(Pred pred) {
        std::vector<RefPtr<EventListener>> dropped;
        for (auto it = listeners.begin(); it != listeners.end();) {
            if (pred(it->get())) {
                EventListener* l = it->get();
                l->m_registered = false;
                l->m_node = nullptr;
                if (auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l)) t->m_claimed.clear();
                dropped.push_back(std::move(*it));
                it = listeners.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Moves, ends or cancels a touch for the listeners that claimed it.
    void finishOrMove(int id, const Vec2& world, bool finish,
                      std::function<void(Touch*)> EventListenerTouchOneByOne::*handler) {
        auto found = touches.find(id);
        if (found == touches.end()) return;
        std::shared_ptr<Touch> touch = found->second;
        touch->previousLocation = touch->location;
        touch->location = world;
        std::vector<Target> claimers = touchTargets(id);
        if (finish) {
            touches.erase(id);
            for (const RefPtr<EventListener>& l : listeners)
                if (auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l.get()))
                    t->m_claimed.erase(std::remove(t->m_claimed.begin(), t->m_claimed.end(), id),
                                       t->m_claimed.end());
        }
        for (const Target& target : claimers) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(target.listener.get());
            if (!live(l)) continue;
            if (target.shown) {
                if (l->*handler) (l->*handler)(touch.get());
                continue;
            }
            // Hidden while holding the touch: it is cancelled once, so that the
            // widget lets go of its press, and hears no more of it.
            auto& claims = l->m_claimed;
            if (!finish) claims.erase(std::remove(claims.begin(), claims.end(), id), claims.end());
            if (l->onTouchCancelled) l->onTouchCancelled(touch.get());
        }
    }

    // Keys go to every key listener of their scene, shown or not; none is
    // lost between two scenes.
    bool sendingHeld = false;

    void sendKey(bool released, int keyCode) {
        if (Director::getInstance()->isSceneChangePending()) {
            const std::pair<bool, int> key(released, keyCode);
            if (std::find(heldKeys.begin(), heldKeys.end(), key) == heldKeys.end()) heldKeys.push_back(key);
            return;
        }
        auto handler = released ? &EventListenerKeyboard::onKeyReleased : &EventListenerKeyboard::onKeyPressed;
        std::vector<Target> receivers = targets(keyScene(), false, [](const EventListener* l) {
            return dynamic_cast<const EventListenerKeyboard*>(l) != nullptr;
        });
        for (const Target& target : receivers) {
            auto* l = static_cast<EventListenerKeyboard*>(target.listener.get());
            if (live(l) && l->*handler) (l->*handler)(keyCode);
        }
    }
};

EventDispatcher::EventDispatcher() : m_impl(std::make_unique<Impl>()) {}

EventDispatcher::~EventDispatcher() {
    m_impl->touches.clear();
    m_impl->removeIf([](EventListener*) { return true; });
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->m_registered) {
        log("EventDispatcher: a listener can be added only once");
        return;
    }
    listener->m_node = node;
    listener->m_paused = !node->isRunning();
    listener->m_registered = true;
    m_impl->listeners.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    m_impl->removeIf([listener](EventListener* l) { return l == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    m_impl->removeIf([node](EventListener* l) { return l->m_node == node; });
}

void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    for (const RefPtr<EventListener>& l : m_impl->listeners)
        if (l->m_node == node) l->m_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    for (const RefPtr<EventListener>& l : m_impl->listeners)
        if (l->m_node == node) l->m_paused = false;
}

namespace {
// A point at infinity or NaN would poison every position computed from it
// (a scroll offset, a dragged piece) for the rest of the scene.
bool finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

void EventDispatcher::touchBegan(int id, const Vec2& world) {
    if (!finite(world)) return;
    // A finger that goes down again without having been lifted ends the old touch first.
    if (m_impl->touches.count(id)) touchCancelled(id, m_impl->touches[id]->location);
    auto touch = std::make_shared<Touch>();
    touch->id = id;
    touch->location = touch->previousLocation = touch->startLocation = world;
    m_impl->touches[id] = touch;

    bool claimed = false;
    for (const Impl::Target& target : m_impl->touchTargets(-1)) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(target.listener.get());
        if (!Impl::live(l) || !l->onTouchBegan) continue;
        if (!l->onTouchBegan(touch.get())) continue;
        // The callback may have removed its own listener.
        if (l->m_registered && !Impl::hasClaim(l, id)) l->m_claimed.push_back(id);
        claimed = true;
        if (l->m_swallow) break;
    }
    if (!claimed) {
        auto it = m_impl->touches.find(id);
        if (it != m_impl->touches.end() && it->second == touch) m_impl->touches.erase(it);
    }
}

void EventDispatcher::touchMoved(int id, const Vec2& world) {
    if (!finite(world)) return;
    m_impl->finishOrMove(id, world, false, &EventListenerTouchOneByOne::onTouchMoved);
}

void EventDispatcher::touchEnded(int id, const Vec2& world) {
    // Lifted nowhere: the finger lets go where it was last seen, without acting.
    if (!finite(world)) return touchCancelled(id, world);
    m_impl->finishOrMove(id, world, true, &EventListenerTouchOneByOne::onTouchEnded);
}

void EventDispatcher::touchCancelled(int id, const Vec2& world) {
    auto found = m_impl->touches.find(id);
    if (found == m_impl->touches.end()) return;
    m_impl->finishOrMove(id, finite(world) ? world : found->second->location, true, &EventListenerTouchOneByOne::onTouchCancelled);
}

void EventDispatcher::touchCancelled(int id) {
    auto found = m_impl->touches.find(id);
    if (found != m_impl->touches.end()) touchCancelled(id, found->second->location);
}

size_t EventDispatcher::listenerCount() const { return m_impl->listeners.size(); }

void EventDispatcher::cancelAllTouches() {
    std::vector<std::pair<int, Vec2>> active;
    for (const auto& t : m_impl->touches) active.push_back({t.first, t.second->location});
    for (const auto& t : active) touchCancelled(t.first, t.second);
}

void EventDispatcher::keyPressed(int keyCode) { m_impl->sendKey(false, keyCode); }

void EventDispatcher::keyReleased(int keyCode) { m_impl->sendKey(true, keyCode); }

void EventDispatcher::releaseHeldKeys() {
    std::vector<std::pair<bool, int>> held;
    held.swap(m_impl->heldKeys);
    // A key that starts another scene change holds the rest back again.
    m_impl->sendingHeld = true;
    for (const auto& key : held) m_impl->sendKey(key.first, key.second);
    m_impl->sendingHeld = false;
}

bool EventDispatcher::sendingHeldKey() const { return m_impl->sendingHeld; }

bool EventDispatcher::hasHeldKeys() const { return !m_impl->heldKeys.empty(); }

void EventDispatcher::dropHeldKeys() { m_impl->heldKeys.clear(); }

}  // namespace eng
