/*
 * Checks which events a Button reports as a finger goes down, moves and lifts, and how hiding,
 * disabling, overlap and removal change that. The tests feed touches to the fixture's dispatcher,
 * which passes them to the button; the button's listener appends the event's name to calls().
 * takeCalls() returns that list and empties it, so each comparison covers only what happened since
 * the one before. Buttons have no picture, so their size is set by hand and the hit box is known
 * exactly.
 */
#include "engine/widgets/Button.hpp"

#include <gtest/gtest.h>

#include "InputFixture.hpp"

namespace eng::test {
namespace {

using Type = Button::TouchEventType;

const char* name(Type t) {
    switch (t) {
        case Type::Began: return "began";
        case Type::Moved: return "moved";
        case Type::Ended: return "ended";
        case Type::Canceled: return "canceled";
    }
    return "?";
}

class ButtonTest : public InputTest {
protected:
    // A 100 x 50 button centred at (200, 100) (no picture: the box is set by hand).
    Button* makeButton(Node* parent, const Vec2& centre = Vec2(200, 100)) {
        Button* b = Button::create("");
        b->setContentSize(Size(100, 50));
        b->setPosition(centre);
        b->addTouchEventListener([this](Ref* sender, Type t) {
            EXPECT_NE(sender, nullptr);
            calls().push_back(name(t));
        });
        parent->addChild(b);
        return b;
    }
};

TEST_F(ButtonTest, EndedOnlyWhenReleasedOnTheButton) {
    makeButton(scene());
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // down, moves..., up
        Calls expected;
    } cases[] = {
        {"tap", {{200, 100}, {200, 100}}, {"began", "ended"}},
        {"tap on the box edge", {{150, 75}, {150, 75}}, {"began", "ended"}},
        {"wiggle inside", {{200, 100}, {230, 110}, {190, 90}}, {"began", "moved", "ended"}},
        {"slide off", {{200, 100}, {260, 100}, {300, 100}}, {"began", "moved", "canceled"}},
        {"slide off and back", {{200, 100}, {300, 100}, {210, 100}}, {"began", "moved", "ended"}},
        {"down outside", {{300, 300}, {200, 100}}, {}},
    };
    // The first point is the press, the last the release, and those between are moves, so a path
    // of two points is a tap without a move. The box spans x 150..250 and y 75..125, edges
    // included. Only the release point decides: "slide off and back" moves to x 300 but lifts at
    // 210 and still ends normally.
    for (const Case& c : cases) {
        events().touchBegan(0, c.path.front());
        for (size_t i = 1; i + 1 < c.path.size(); ++i) events().touchMoved(0, c.path[i]);
        events().touchEnded(0, c.path.back());
        EXPECT_EQ(takeCalls(), c.expected) << c.what;
    }
}

TEST_F(ButtonTest, HighlightFollowsTheFinger) {
    Button* b = makeButton(scene());
    events().touchBegan(0, Vec2(200, 100));
    EXPECT_TRUE(b->isHighlighted());
    events().touchMoved(0, Vec2(400, 100));
    EXPECT_FALSE(b->isHighlighted());
    events().touchMoved(0, Vec2(200, 100));
    EXPECT_TRUE(b->isHighlighted());
    events().touchCancelled(0, Vec2(200, 100));
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(takeCalls(), (Calls{"began", "moved", "moved", "canceled"}));
}

TEST_F(ButtonTest, HiddenWhileHeldIsCanceledAndWorksWhenShownAgain) {
    Button* b = makeButton(scene());
    events().touchBegan(0, Vec2(200, 100));
    b->setVisible(false);
    // The hidden button hears of its cancellation with this next touch event; the release that
    // follows must not report a second one.
    events().touchMoved(0, Vec2(201, 100));
    events().touchEnded(0, Vec2(201, 100));
    b->setVisible(true);
    tap(Vec2(200, 100));
    EXPECT_EQ(takeCalls(), (Calls{"began", "canceled", "began", "ended"}));
}

TEST_F(ButtonTest, HitBoxIsInTheParentsCoordinates) {
    Node* holder = Node::create();
    holder->setPosition(Vec2(100, 100));
    holder->setScale(2.f);
    scene()->addChild(holder);
    // Box 150..250 x 75..125 in the holder: world 400..600 x 250..350.
    makeButton(holder);
    // In the holder's coordinates this is (390 - 100) / 2 = 145, just left of the box at 150; the
    // second tap gives (245, 120), inside it.
    tap(Vec2(390, 300));
    EXPECT_TRUE(calls().empty());
    tap(Vec2(590, 340));
    EXPECT_EQ(takeCalls(), (Calls{"began", "ended"}));
}

TEST_F(ButtonTest, DisabledOrTouchDisabledButtonLetsTheTouchThrough) {
    // A node behind the button that fills the scene, so a touch the button lets through leaves a
    // record.
    Node* back = box(scene(), Rect(0, 0, 768, 1024), -1);
    spy(back, "back");
    Button* b = makeButton(scene());
    b->setEnabled(false);
    tap(Vec2(200, 100));
    b->setEnabled(true);
    b->setTouchEnabled(false);
    tap(Vec2(200, 100));
    b->setTouchEnabled(true);
    tap(Vec2(200, 100));
    EXPECT_EQ(takeCalls(), (Calls{"back:began", "back:ended", "back:began", "back:ended", "began", "ended"}));
}

TEST_F(ButtonTest, FrontButtonSwallowsWhereButtonsOverlap) {
    makeButton(scene());
    Button* front = makeButton(scene(), Vec2(220, 100));
    // A button has one listener: this replaces the one from makeButton(), so no plain "began" is
    // recorded for the front button.
    front->addTouchEventListener([this](Ref*, Type t) { calls().push_back(std::string("front ") + name(t)); });
    // The front box spans x 170..270 and the other 150..250: x 210 lies in both and goes to the
    // front one alone, x 160 only in the one behind.
    tap(Vec2(210, 100));
    tap(Vec2(160, 100));
    EXPECT_EQ(takeCalls(), (Calls{"front began", "front ended", "began", "ended"}));
}

TEST_F(ButtonTest, CallbackMayRemoveTheButton) {
    Button* b = makeButton(scene());
    b->addTouchEventListener([this, b](Ref*, Type t) {
        calls().push_back(name(t));
        if (t == Type::Ended) b->removeFromParent();
    });
    tap(Vec2(200, 100));
    // Drains the pool, so the removed button is really gone before the second tap, which must
    // reach nothing.
    step(0.f);
    tap(Vec2(200, 100));
    EXPECT_EQ(takeCalls(), (Calls{"began", "ended"}));
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace eng::test
