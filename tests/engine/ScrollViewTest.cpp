#include "engine/widgets/ScrollView.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "InputFixture.hpp"
#include "engine/widgets/Button.hpp"

namespace eng::test {
namespace {

using Type = Button::TouchEventType;

class ScrollViewTest : public InputTest {
protected:
    // A 400 x 300 view at (100, 50) onto a 400 x 1000 (or 1200 x 300) container.
    ScrollView* makeView(ScrollView::Direction direction, bool bounce = true) {
        ScrollView* v = ScrollView::create();
        v->setDirection(direction);
        v->setContentSize(Size(400, 300));
        v->setInnerContainerSize(direction == ScrollView::Direction::Vertical ? Size(400, 1000)
                                                                              : Size(1200, 300));
        v->setPosition(Vec2(100, 50));
        v->setBounceEnabled(bounce);
        v->setScrollBarEnabled(false);
        scene()->addChild(v, 10);
        return v;
    }
    // An 80 x 80 button at centre in the container.
    Button* addButton(ScrollView* v, const Vec2& centre, const std::string& tag) {
        Button* b = Button::create("");
        b->setContentSize(Size(80, 80));
        b->setPosition(centre);
        b->setZoomScale(0.f);
        b->addTouchEventListener([this, tag](Ref*, Type t) {
            static const char* names[] = {"began", "moved", "ended", "canceled"};
            calls().push_back(tag + ":" + names[static_cast<int>(t)]);
        });
        v->addChild(b);
        return b;
    }
    float y(ScrollView* v) const { return v->getInnerContainerPosition().y; }
};

TEST_F(ScrollViewTest, ContainerStartsAtTheTopAndIsNeverSmallerThanTheView) {
    ScrollView* v = makeView(ScrollView::Direction::Vertical);
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, 300 - 1000));
    EXPECT_EQ(v->getAnchorPoint(), Vec2(0, 0));
    v->setInnerContainerSize(Size(100, 120));
    EXPECT_EQ(v->getInnerContainerSize(), Size(400, 300));
    Node* child = Node::create();
    v->addChild(child, 0, 7);
    EXPECT_EQ(child->getParent(), v->getInnerContainer());
    EXPECT_EQ(v->getChildByTag(7), child);
}

TEST_F(ScrollViewTest, TakesOverADragFromAButtonInside) {
    ScrollView* v = makeView(ScrollView::Direction::Vertical);
    v->jumpToBottom();
    // Container (0, 0): the button's world centre is (100 + 200, 50 + 150).
    addButton(v, Vec2(200, 150), "icon");
    const Vec2 p(300, 200);

    // A small wobble stays with the button, and the release opens it.
    events().touchBegan(0, p);
    events().touchMoved(0, p + Vec2(3, -6));
    events().touchEnded(0, p + Vec2(3, -6));
    EXPECT_EQ(takeCalls(), (Calls{"icon:began", "icon:moved", "icon:ended"}));
    EXPECT_EQ(y(v), 0.f);

    // Dragging down past the threshold: the view scrolls, the button is cancelled
    // and never ends. The content follows the finger from where it went down.
    events().touchBegan(0, p);
    events().touchMoved(0, p + Vec2(0, -8));
    events().touchMoved(0, p + Vec2(0, -30));
    events().touchMoved(0, p + Vec2(0, -50));
    EXPECT_EQ(takeCalls(), (Calls{"icon:began", "icon:moved", "icon:canceled"}));
    EXPECT_TRUE(v->isDragging());
    EXPECT_FLOAT_EQ(y(v), -50.f);
    events().touchEnded(0, p + Vec2(0, -50));
    EXPECT_TRUE(calls().empty());
    EXPECT_FLOAT_EQ(y(v), -50.f);
    EXPECT_FALSE(v->isDragging());
}

TEST_F(ScrollViewTest, MovesAcrossTheDirectionStayWithTheButton) {
    ScrollView* v = makeView(ScrollView::Direction::Horizontal);
    addButton(v, Vec2(200, 150), "emoji");
    const Vec2 p(300, 200);
    drag(p, p + Vec2(0, 30));
    EXPECT_EQ(calls().front(), "emoji:began");
    EXPECT_EQ(calls().back(), "emoji:ended");
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, 0));
    takeCalls();

    drag(p, p + Vec2(-100, 0));
    EXPECT_EQ(takeCalls().back(), "emoji:canceled");
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().x, -100.f);
}

TEST_F(ScrollViewTest, ClaimsTouchesInsideItsViewOnly) {
    Node* back = box(scene(), Rect(0, 0, 768, 1024), -1);
    spy(back, "back");
    ScrollView* v = makeView(ScrollView::Direction::Vertical);
    v->jumpToBottom();
    // Outside the view rectangle the touch goes to whoever is behind.
    drag(Vec2(50, 200), Vec2(50, 100));
    EXPECT_EQ(calls().front(), "back:began");
    takeCalls();
    EXPECT_EQ(y(v), 0.f);
    // Inside, on empty content, the view swallows it and scrolls.
    drag(Vec2(200, 300), Vec2(200, 200));
    EXPECT_TRUE(calls().empty());
    EXPECT_FLOAT_EQ(y(v), -100.f);
    // Touch disabled, it lets the touch through.
    v->setTouchEnabled(false);
    tap(Vec2(200, 300));
    EXPECT_EQ(takeCalls(), (Calls{"back:began", "back:ended"}));
}

TEST_F(ScrollViewTest, ClippedButtonsCannotBeHit) {
    ScrollView* v = makeView(ScrollView::Direction::Vertical);
    v->jumpToBottom();
    // Content y 400 lies above the 300-unit view: world y 450 is outside it.
    addButton(v, Vec2(200, 400), "hidden");
    tap(Vec2(300, 450));
    EXPECT_TRUE(calls().empty());
    v->setInnerContainerPosition(Vec2(0, -200));  // content 200..500 in view
    tap(Vec2(300, 250));
    EXPECT_EQ(takeCalls(), (Calls{"hidden:began", "hidden:ended"}));
}

TEST_F(ScrollViewTest, ScrollsToAnEndOverTime) {
    ScrollView* v = makeView(ScrollView::Direction::Vertical);
    v->scrollToBottom(0.f, false);
    EXPECT_EQ(y(v), 0.f);
    // Linear: halfway after half the time, exactly at the top at the end.
    v->scrollToTop(0.5f, false);
    EXPECT_TRUE(v->isAutoScrolling());
    run(0.25f);
    EXPECT_NEAR(y(v), -350.f, 1.f);
    run(0.3f);
    EXPECT_FLOAT_EQ(y(v), -700.f);
    EXPECT_FALSE(v->isAutoScrolling());
    // Attenuated: ahead of linear at the half, same end point.
    v->scrollToBottom(1.f, true);
    run(0.5f);
    EXPECT_GT(y(v), -350.f);
    run(0.6f);
    EXPECT_FLOAT_EQ(y(v), 0.f);

    ScrollView* h = makeView(ScrollView::Direction::Horizontal);
    h->scrollToRight(0.f, false);
    EXPECT_EQ(h->getInnerContainerPosition(), Vec2(400 - 1200, 0));
    h->jumpToLeft();
    EXPECT_EQ(h->getInnerContainerPosition(), Vec2(0, 0));
}

// A scroll the screen asked for is its own motion: a finger holds it while
// it rests, a tap presses what it is on, and the scroll ends where it was
// going; a drag takes the view over.
TEST_F(ScrollViewTest, AFingerHoldsAnAskedScrollAndPressesWhatItIsOn) {
    ScrollView* v = makeView(ScrollView::Direction::Vertical);
    v->jumpToBottom();
    for (int i = 0; i < 12; ++i) addButton(v, Vec2(200, 40.f + 80.f * i), "b" + std::to_string(i));
    v->scrollToTop(1.f, false);
    run(0.5f);
    const float held = y(v);
    EXPECT_FALSE(v->isMoving());
    // Halfway, content (200, 550) lies under world (300, 250): button b6.
    events().touchBegan(0, Vec2(300, 250));
    run(0.3f);
    EXPECT_EQ(y(v), held);
    events().touchEnded(0, Vec2(300, 250));
    EXPECT_EQ(takeCalls(), (Calls{"b6:began", "b6:ended"}));
    run(0.6f);
    EXPECT_FLOAT_EQ(y(v), -700.f) << "the scroll stopped part-way";

    v->scrollToBottom(1.f, false);
    run(0.5f);
    events().touchBegan(0, Vec2(300, 250));
    events().touchMoved(0, Vec2(300, 200));
    events().touchEnded(0, Vec2(300, 200));
    const float dragged = y(v);
    run(1.f);
    EXPECT_EQ(y(v), dragged) << "a drag did not take the view over";
    EXPECT_EQ(takeCalls(), (Calls{"b6:began", "b6:canceled"}));
}

TEST_F(ScrollViewTest, AFlickGlidesOnSlowsDownAndStopsAtTheEnd) {
    ScrollView* v = makeView(ScrollView::Direction::Vertical);
    // Pulls the content down at speed units per frame for 10 frames, rests, lifts.
    auto flick = [&](float speed, float rest) {
        v->jumpToBottom();
        events().touchBegan(0, Vec2(200, 340));
        for (int i = 1; i <= 10; ++i) {
            step(1.f / 60.f);
            events().touchMoved(0, Vec2(200, 340 - speed * i));
        }
        run(rest);
        events().touchEnded(0, Vec2(200, 340 - speed * 10));
    };

    flick(10.f, 0.f);
    EXPECT_FLOAT_EQ(y(v), -100.f);
    EXPECT_TRUE(v->isAutoScrolling());
    run(0.1f);
    EXPECT_LT(y(v), -130.f);  // about 600 units per second at first
    run(3.f);
    EXPECT_FALSE(v->isAutoScrolling());
    float stopped = y(v);
    EXPECT_GT(stopped, -700.f);
    run(0.5f);
    EXPECT_EQ(y(v), stopped);

    // A finger that rests before lifting throws nothing.
    flick(10.f, 0.3f);
    EXPECT_FALSE(v->isAutoScrolling());
    run(0.5f);
    EXPECT_FLOAT_EQ(y(v), -100.f);

    // A hard flick ends at the top end, bouncing back onto it.
    flick(30.f, 0.f);
    run(3.f);
    EXPECT_FLOAT_EQ(y(v), -700.f);
    v->setBounceEnabled(false);
    flick(30.f, 0.f);
    run(3.f);
    EXPECT_FLOAT_EQ(y(v), -700.f);
}

// On a moving list a tap only stops it: the button that happens to pass under
// the finger is not pressed. Once the list rests, the next tap presses.
TEST_F(ScrollViewTest, ATapOnAMovingListOnlyStopsIt) {
    const Vec2 p(300, 200);
    struct Case {
        const char* motion;
        std::function<void(ScrollView*)> start;
    };
    const Case cases[] = {
        {"gliding after a flick",
         [this](ScrollView*) {
             events().touchBegan(1, Vec2(150, 300));
             for (int i = 1; i <= 10; ++i) {
                 step(1.f / 60.f);
                 events().touchMoved(1, Vec2(150, 300 - 15.f * i));
             }
             events().touchEnded(1, Vec2(150, 150));
         }},
        {"dragged by another finger",
         [this](ScrollView*) {
             events().touchBegan(1, Vec2(150, 300));
             events().touchMoved(1, Vec2(150, 250));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        ScrollView* v = makeView(ScrollView::Direction::Vertical);
        v->jumpToBottom();
        // A column of buttons up the container, passing under the finger.
        for (int i = 0; i < 12; ++i) addButton(v, Vec2(200, 40.f + 80.f * i), "b" + std::to_string(i));
        c.start(v);
        ASSERT_TRUE(v->isMoving());
        tap(p);
        EXPECT_TRUE(takeCalls().empty());
        EXPECT_FALSE(v->isMoving());
        const float stopped = y(v);
        events().touchEnded(1, Vec2(150, 250));
        run(0.5f);
        EXPECT_EQ(y(v), stopped);
        tap(p);
        EXPECT_EQ(takeCalls().size(), 2u) << "a tap on the list at rest presses";
        v->removeFromParent();
    }
}

// A finger resting on a button while another finger scrolls the list has
// not tapped it, even where the button is still under the finger.
TEST_F(ScrollViewTest, APressIsCancelledWhenTheListSlidesUnderTheFinger) {
    ScrollView* v = makeView(ScrollView::Direction::Vertical);
    // Container y -400: the icon's world centre is (300, 200).
    v->setInnerContainerPosition(Vec2(0, -400));
    addButton(v, Vec2(200, 550), "icon");
    events().touchBegan(0, Vec2(300, 200));
    EXPECT_EQ(takeCalls(), (Calls{"icon:began"}));
    events().touchBegan(1, Vec2(150, 250));
    for (int i = 1; i <= 10; ++i) events().touchMoved(1, Vec2(150, 250 + 4.f * i));
    events().touchEnded(1, Vec2(150, 290));
    EXPECT_FLOAT_EQ(y(v), -360.f);
    events().touchEnded(0, Vec2(300, 200));
    EXPECT_EQ(takeCalls(), (Calls{"icon:canceled"}));
}

TEST_F(ScrollViewTest, DragPastTheEndBouncesBackOnlyWithBounce) {
    for (bool bounce : {true, false}) {
        SCOPED_TRACE(bounce ? "bounce" : "no bounce");
        ScrollView* v = makeView(ScrollView::Direction::Vertical, bounce);
        v->jumpToBottom();
        // Pull the content up by 100 from the bottom end.
        events().touchBegan(0, Vec2(200, 100));
        for (int i = 1; i <= 20; ++i) events().touchMoved(0, Vec2(200, 100 + 5.f * i));
        if (bounce) {
            EXPECT_GT(y(v), 20.f);  // follows, but lags behind the finger
            EXPECT_LT(y(v), 100.f);
        } else {
            EXPECT_EQ(y(v), 0.f);
        }
        events().touchEnded(0, Vec2(200, 200));
        run(0.5f);
        EXPECT_FLOAT_EQ(y(v), 0.f);
        v->removeFromParent();
    }
}

}  // namespace
}  // namespace eng::test
