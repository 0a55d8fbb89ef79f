/*
 * Sends touches and keys straight to the event dispatcher and compares who heard them, and in what
 * order. The fixture's spies write "name:phase" into a shared list, which takeCalls() hands over
 * for comparison and empties for the next step. A touch is offered from the front-most listener
 * backwards; those that claim it at its beginning get the moves and the end, and a claimer that
 * swallows hides it from the listeners behind. Keys are not claimed this way: they go to each key
 * listener of the running scene. Several tests change the scene from inside a callback or between
 * events, where step() performs scene changes and drains the pool.
 */
#include "engine/scene/EventDispatcher.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "InputFixture.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/widgets/Button.hpp"
#include "engine/widgets/Menu.hpp"
#include "engine/widgets/ScrollView.hpp"

namespace eng::test {
namespace {

using EventDispatcherTest = InputTest;

// Records "name down 6" and "name up 6" for the keys a listener on node hears.
void listenToKeys(Node* node, const std::string& name, std::vector<std::string>& heard) {
    // The name is captured by value but the list by reference, so the caller's vector must outlive
    // the last key sent to this listener.
    auto* k = EventListenerKeyboard::create();
    k->onKeyPressed = [&heard, name](int code) { heard.push_back(name + " down " + std::to_string(code)); };
    k->onKeyReleased = [&heard, name](int code) { heard.push_back(name + " up " + std::to_string(code)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(k, node);
}

// Listeners are called in the reverse of the drawing order, children before their parent and the
// scene's own listener after its children at z 0. None of them claims, so a tap leaves began calls
// and no ended.
TEST_F(EventDispatcherTest, BeganReachesListenersFrontMostFirst) {
    // Drawing order: back (z -1), the scene itself, a, a's child (z 5), b (added after a).
    Node* back = box(scene(), Rect(0, 0, 100, 100), -1);
    Node* a = box(scene(), Rect(0, 0, 100, 100));
    // The z of 5 ranks the child among a's children only: b, a later sibling of a, still comes
    // before it.
    Node* child = box(a, Rect(0, 0, 10, 10), 5);
    Node* b = box(scene(), Rect(0, 0, 100, 100));
    spy(back, "back", false);
    spy(scene(), "scene", false);
    spy(b, "b", false);
    spy(child, "child", false);
    spy(a, "a", false);
    // Two listeners on one node keep their registration order.
    spy(a, "a2", false);

    tap(Vec2(5, 5));
    EXPECT_EQ(takeCalls(), (Calls{"b:began", "child:began", "a:began", "a2:began", "scene:began",
                                  "back:began"}));

    // Raising a above b puts a's subtree in front.
    a->setLocalZOrder(1);
    // The same tap with a at z 1: the child moves ahead of b together with a, and a2 stays behind
    // a.
    tap(Vec2(5, 5));
    EXPECT_EQ(takeCalls(), (Calls{"child:began", "a:began", "a2:began", "b:began", "scene:began",
                                  "back:began"}));
}

// The two flags given to spy are whether it claims the touch and whether it swallows it. Claiming
// decides who hears the later phases; swallowing decides whether listeners further back are asked
// at all.
TEST_F(EventDispatcherTest, SwallowingStopsTheTouchAndOnlyClaimersHearTheRest) {
    Node* back = box(scene(), Rect(0, 0, 100, 100));
    Node* middle = box(scene(), Rect(0, 0, 100, 100));
    Node* front = box(scene(), Rect(0, 0, 100, 100));
    spy(back, "back", true, true);
    spy(middle, "middle", false);
    // Kept so that swallowing can be switched on later, between two touches on the same listener.
    auto* frontListener = spy(front, "front", true, false);

    // front claims without swallowing: the touch goes on; middle does not claim.
    events().touchBegan(1, Vec2(5, 5));
    events().touchMoved(1, Vec2(6, 6));
    events().touchEnded(1, Vec2(7, 7));
    EXPECT_EQ(takeCalls(), (Calls{"front:began", "middle:began", "back:began", "front:moved",
                                  "back:moved", "front:ended", "back:ended"}));

    // Swallowing: nobody behind sees the touch at all.
    frontListener->setSwallowTouches(true);
    // Finger 1 is used again: its first touch has ended, so this is a new touch with a new set of
    // claimers.
    events().touchBegan(1, Vec2(5, 5));
    events().touchMoved(1, Vec2(6, 6));
    events().touchCancelled(1, Vec2(6, 6));
    EXPECT_EQ(takeCalls(), (Calls{"front:began", "front:moved", "front:cancelled"}));

    // After the end nothing is claimed any more: a stray move reaches nobody.
    events().touchMoved(1, Vec2(8, 8));
    EXPECT_TRUE(calls().empty());
}

// Two fingers are down at once, each claimed by a different node. A move or an end goes to the
// claimers of that finger id and leaves the other touch alone.
TEST_F(EventDispatcherTest, TouchesAreTrackedPerFinger) {
    Node* left = box(scene(), Rect(0, 0, 50, 50));
    Node* right = box(scene(), Rect(50, 0, 50, 50));
    auto claimInside = [this](Node* n, const std::string& name) {
        auto* l = spy(n, name);
        // Replaces the spy's own began callback, which would claim a touch anywhere, with one that
        // looks at the node's box; moves, ends and cancels are still recorded by the spy.
        l->onTouchBegan = [this, n, name](Touch* t) {
            if (!n->getBoundingBox().containsPoint(t->getLocation())) return false;
            calls().push_back(name + ":began");
            return true;
        };
    };
    claimInside(left, "left");
    claimInside(right, "right");

    events().touchBegan(1, Vec2(10, 10));
    events().touchBegan(2, Vec2(60, 10));
    events().touchMoved(2, Vec2(61, 10));
    events().touchEnded(1, Vec2(10, 10));
    // Finger 1 is already up, so only right, which holds finger 2, is told.
    events().cancelAllTouches();
    EXPECT_EQ(takeCalls(), (Calls{"left:began", "right:began", "right:moved", "left:ended",
                                  "right:cancelled"}));
}

TEST_F(EventDispatcherTest, TouchRemembersItsPoints) {
    Node* n = box(scene(), Rect(0, 0, 100, 100));
    // Filled by copying the touch inside the callback, so its points can be checked after the
    // events are over.
    Touch seen;
    auto* l = spy(n, "n");
    l->onTouchMoved = [&seen](Touch* t) { seen = *t; };
    events().touchBegan(3, Vec2(10, 20));
    events().touchMoved(3, Vec2(15, 25));
    events().touchMoved(3, Vec2(18, 30));
    // After 10,20 then 15,25 then 18,30 the start stays at the first point, while the previous
    // location is that of the move before, not the start.
    EXPECT_EQ(seen.id, 3);
    EXPECT_EQ(seen.getStartLocation(), Vec2(10, 20));
    EXPECT_EQ(seen.getPreviousLocation(), Vec2(15, 25));
    EXPECT_EQ(seen.getLocation(), Vec2(18, 30));
    // View pixels: origin top left (no view set: 768 x 1024 window, one pixel per unit).
    EXPECT_EQ(seen.getLocationInView(), Vec2(18, 1024 - 30));
}

// A NaN or infinite coordinate must not reach a listener. A begin or a move with one is ignored,
// but an end cannot be, or the touch would stay claimed for good; it arrives as a cancel.
TEST_F(EventDispatcherTest, PointsThatAreNotFiniteAreDropped) {
    Node* n = box(scene(), Rect(0, 0, 100, 100));
    Touch seen;
    auto* l = spy(n, "n");
    // Takes the place of the spy's cancel callback, so it has to record the call itself besides
    // copying the touch.
    l->onTouchCancelled = [this, &seen](Touch* t) {
        seen = *t;
        calls().push_back("n:cancelled");
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One coordinate bad in x, one in y, and then both, so a check of a single axis would not be
    // enough.
    for (Vec2 bad : {Vec2(nan, 5), Vec2(5, inf), Vec2(-inf, -inf)}) {
        events().touchBegan(0, bad);
        EXPECT_TRUE(calls().empty()) << "a touch began at a point that is not finite";
        events().touchBegan(0, Vec2(10, 10));
        events().touchMoved(0, bad);
        events().touchMoved(0, Vec2(12, 10));
        // An end nowhere lets go at the last point seen, and the touch is over.
        events().touchEnded(0, bad);
        events().touchMoved(0, Vec2(14, 10));
        // One moved, for the move to (12, 10): the bad move before it and the one to (14, 10)
        // after the end leave no call.
        EXPECT_EQ(takeCalls(), (Calls{"n:began", "n:moved", "n:cancelled"}));
        EXPECT_EQ(seen.getLocation(), Vec2(12, 10));
    }
}

// Sets up four listeners that must be passed over, each for a different reason, in front of one
// that works. As spies claim and swallow by default, a single one of them hearing the tap would
// keep it from back.
TEST_F(EventDispatcherTest, HiddenPausedAndDisabledListenersGetNothing) {
    Node* hiddenParent = box(scene(), Rect(0, 0, 100, 100));
    Node* underHidden = box(hiddenParent, Rect(0, 0, 100, 100));
    // Hides the parent, not the node that listens: being visible depends on the ancestors too.
    hiddenParent->setVisible(false);
    spy(underHidden, "underHidden");

    Node* detached = box(scene(), Rect(0, 0, 100, 100));
    spy(detached, "detached");
    // Holds the node while it has no parent; without this reference nothing would keep it for the
    // addChild further down.
    RefPtr<Node> keep(detached);
    detached->removeFromParentAndCleanup(false);  // paused, listeners kept

    RefPtr<Node> neverAdded(Node::create());
    spy(neverAdded.get(), "neverAdded");

    Node* off = box(scene(), Rect(0, 0, 100, 100));
    spy(off, "off")->setEnabled(false);

    // At z -5 it lies behind all the others, so it hears the tap only if each of them was skipped.
    Node* back = box(scene(), Rect(0, 0, 100, 100), -5);
    spy(back, "back");

    tap(Vec2(1, 1));
    EXPECT_EQ(takeCalls(), (Calls{"back:began", "back:ended"}));

    // Back in the scene and shown again, they hear touches as before.
    scene()->addChild(detached, 10);
    // Both can hear again, but the calls show just detached: its z of 10 puts it in front of
    // underHidden, and it swallows the touch.
    hiddenParent->setVisible(true);
    tap(Vec2(1, 1));
    EXPECT_EQ(takeCalls(), (Calls{"detached:began", "detached:ended"}));
    detached->removeFromParent();
    scene()->removeChild(hiddenParent);
    tap(Vec2(1, 1));
    EXPECT_EQ(takeCalls(), (Calls{"back:began", "back:ended"}));
    // This node never had a parent whose removal would clean it up, so the test does it by hand.
    neverAdded->cleanup();
}

// A claimer that becomes invisible gets one cancel in place of the rest of its touch. In the first
// round the first move triggers it and the second move and the end stay silent; in the second
// round the end itself turns into the cancel.
TEST_F(EventDispatcherTest, ClaimerHiddenDuringTheTouchIsCancelledOnce) {
    Node* parent = box(scene(), Rect(0, 0, 100, 100));
    Node* n = box(parent, Rect(0, 0, 100, 100));
    spy(n, "n");
    for (bool finishWhileHidden : {false, true}) {
        events().touchBegan(0, Vec2(5, 5));
        parent->setVisible(false);
        if (!finishWhileHidden) {
            events().touchMoved(0, Vec2(6, 6));
            events().touchMoved(0, Vec2(7, 7));
        }
        events().touchEnded(0, Vec2(7, 7));
        EXPECT_EQ(takeCalls(), (Calls{"n:began", "n:cancelled"}));
        parent->setVisible(true);
    }
}

// Removal in the middle of a delivery: front claims the touch and is gone before the next phase.
// Its claim must then count for nothing, while back, which was still waiting for its turn, gets
// the whole touch.
TEST_F(EventDispatcherTest, CallbacksMayRemoveNodesAndListeners) {
    Node* back = box(scene(), Rect(0, 0, 100, 100));
    Node* front = box(scene(), Rect(0, 0, 100, 100));
    spy(back, "back", true);
    auto* l = spy(front, "front", true, false);
    // The front node takes itself out of the scene while being touched.
    l->onTouchBegan = [this, front](Touch*) {
        calls().push_back("front:began");
        front->removeFromParent();
        return true;
    };
    events().touchBegan(0, Vec2(5, 5));
    step(0.f);  // drains the pool: front would be freed now if anything held it wrongly
    events().touchMoved(0, Vec2(6, 6));
    events().touchEnded(0, Vec2(6, 6));
    EXPECT_EQ(takeCalls(), (Calls{"front:began", "back:began", "back:moved", "back:ended"}));
    EXPECT_EQ(scene()->getChildrenCount(), 1u);
}

TEST_F(EventDispatcherTest, ReplacingTheSceneContentInsideACallbackIsSafe) {
    Node* layer = box(scene(), Rect(0, 0, 100, 100));
    Node* back = box(layer, Rect(0, 0, 100, 100));
    Node* front = box(layer, Rect(0, 0, 100, 100));
    spy(back, "back", false);
    auto* l = spy(front, "front", false);
    l->onTouchBegan = [this](Touch*) {
        calls().push_back("front:began");
        // Takes away the node whose callback is running as well as back, which is next in line, so
        // the dispatcher cannot rely on the listeners it found when the touch began.
        scene()->removeAllChildren();
        Node* fresh = box(scene(), Rect(0, 0, 100, 100));
        spy(fresh, "fresh");
        return false;
    };
    events().touchBegan(0, Vec2(5, 5));
    // The removed back listener is not called; the new one waits for the next touch.
    EXPECT_EQ(takeCalls(), (Calls{"front:began"}));
    // Nobody claimed this touch, so its end reaches no one, the new listener included; only the
    // tap below is heard by fresh.
    events().touchEnded(0, Vec2(5, 5));
    step(0.f);
    tap(Vec2(5, 5));
    EXPECT_EQ(takeCalls(), (Calls{"fresh:began", "fresh:ended"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringItsTouchHearsNoMore) {
    Node* n = box(scene(), Rect(0, 0, 100, 100));
    auto* l = spy(n, "n");
    // The listener removes itself on the first move. The drag goes on, yet no second move, end or
    // cancel may follow.
    l->onTouchMoved = [this, l](Touch*) {
        calls().push_back("n:moved");
        events().removeEventListener(l);
    };
    drag(Vec2(0, 0), Vec2(20, 0));
    EXPECT_EQ(takeCalls(), (Calls{"n:began", "n:moved"}));
}

TEST_F(EventDispatcherTest, WidgetsFreedWithoutCleanupLeaveNoListenerBehind) {
    // Compared as a difference, so listeners already registered do not matter. Each of the three
    // widgets adds one when created and has to take it back when freed, even though cleanup() was
    // never called.
    size_t before = events().listenerCount();
    Button::create("");
    Menu::create();
    ScrollView::create();
    EXPECT_EQ(events().listenerCount(), before + 3);
    step(0.f);  // never added anywhere: the pool frees them
    EXPECT_EQ(events().listenerCount(), before);
}

// Unlike touches, keys also reach a hidden node, and hearing one does not keep it from the others.
// The order is front-most first, so hidden, added after a, comes before it; a node outside the
// running scene hears nothing.
TEST_F(EventDispatcherTest, KeysReachEveryKeyListenerOfTheRunningScene) {
    Node* a = box(scene(), Rect(0, 0, 1, 1));
    Node* hidden = box(scene(), Rect(0, 0, 1, 1));
    hidden->setVisible(false);
    RefPtr<Node> outside(Node::create());
    std::vector<std::string> heard;
    auto listen = [&](Node* n, const std::string& name) { listenToKeys(n, name, heard); };
    listen(a, "a");
    listen(hidden, "hidden");
    listen(outside.get(), "outside");
    events().keyPressed(kKeyBack);
    events().keyReleased(kKeyBack);
    EXPECT_EQ(heard, (std::vector<std::string>{"hidden down 6", "a down 6", "hidden up 6", "a up 6"}));
    outside->cleanup();
}

// Keys that come between two scenes wait for the next one; during a fade
// they go to the scene fading in.
TEST_F(EventDispatcherTest, KeysBetweenScenesReachTheNextSceneOnce) {
    std::vector<std::string> heard;
    auto listen = [&](Node* n, const std::string& name) { listenToKeys(n, name, heard); };
    listen(scene(), "old");
    Scene* next = Scene::create();
    listen(next, "next");
    // The change is carried out at the next step, so the keys sent in the loop fall between the
    // two scenes and neither hears them yet.
    Director::getInstance()->replaceScene(next);
    for (int i = 0; i < 2; ++i) {
        events().keyPressed(kKeyBack);
        events().keyReleased(kKeyBack);
    }
    EXPECT_TRUE(heard.empty());
    step(0.f);
    // Two presses and two releases went in, but one of each comes out: repeats of a waiting key
    // are delivered once. The old scene gets none of them.
    EXPECT_EQ(heard, (std::vector<std::string>{"next down 6", "next up 6"}));
    heard.clear();

    Scene* faded = Scene::create();
    listen(faded, "faded");
    Director::getInstance()->replaceScene(TransitionFade::create(1.f, faded));
    // A sixtieth of a second into a fade of one second, so both scenes are still involved when the
    // key comes. It goes to faded at once, and next, on its way out, does not hear it.
    step(1.f / 60.f);
    events().keyReleased(kKeyBack);
    EXPECT_EQ(heard, (std::vector<std::string>{"faded up 6"}));
}

}  // namespace
}  // namespace eng::test
