// Action timing and start/stop semantics, easing, long runs and frame
// animation, on real nodes in a running scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/base/Log.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/time/Actions.hpp"

namespace eng::test {
namespace {

using Calls = std::vector<std::string>;

// Records its start, stop and the last progress it was given.
class SpyAction : public ActionInterval {
public:
    // The spy keeps the raw pointer to the caller's list, so that list must outlive each action
    // that may still log to it.
    static SpyAction* create(Calls* calls, const std::string& name, float duration) {
        return createAndInit<SpyAction>(calls, name, duration);
    }
    bool init(Calls* calls, const std::string& name, float duration) {
        m_calls = calls;
        m_name = name;
        return initWithDuration(duration);
    }
    // The start is logged after the base class has taken the target, and the stop below before the
    // base class clears up, so a log entry falls while the action is set up.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        m_calls->push_back(m_name + ":start");
    }
    void stop() override {
        m_calls->push_back(m_name + ":stop");
        ActionInterval::stop();
    }
    void update(float t) override { m_lastT = t; }
    // A clone logs to the same list under the same name, so the expected logs hold whether a
    // container runs the spy itself or a copy. Its progress is its own, though: lastT() on the
    // original tells nothing about a clone.
    SpyAction* clone() const override { return create(m_calls, m_name, m_duration); }
    SpyAction* reverse() const override { return clone(); }
    float lastT() const { return m_lastT; }

private:
    Calls* m_calls = nullptr;
    std::string m_name;
    // Starts below the 0 to 1 progress range, so a spy that was never updated cannot be taken for
    // one standing at its beginning.
    float m_lastT = -1.f;
};

// Gives each test a freshly reset director, a running scene and one empty node in it. Time moves
// only through step() and run(), so the results do not depend on the real clock.
class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // A zero-length step gives the director a frame with the new scene before the test adds
        // nodes, without using up any action time.
        step(0.f);
        m_scene = scene;
        m_node = Node::create();
        m_scene->addChild(m_node);
    }
    // The reset comes before the fixture's members are destroyed, while m_calls, which spies and
    // callbacks point to, still exists.
    void TearDown() override { Director::getInstance()->reset(); }

    void step(float dt) { Director::getInstance()->step(dt); }
    void run(float seconds, float dt = 1.f / 60.f) {
        // Rounding the frame count keeps a quotient such as 53.9999 from losing a frame: 0.9 s at
        // 1/60 s gives 54 steps.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) step(dt);
    }
    SpyAction* spy(const std::string& name, float duration) { return SpyAction::create(&m_calls, name, duration); }
    // Logs the bare name once, without ":start" or ":stop", because a callback takes no time. The
    // name is captured by value, as the callback runs after this call has returned.
    CallFunc* mark(const std::string& name) {
        return CallFunc::create([this, name] { m_calls.push_back(name); });
    }

    Scene* m_scene = nullptr;
    Node* m_node = nullptr;
    Calls m_calls;
};

TEST_F(ActionsTest, SequenceInsideRepeatStartsAndStopsEveryStepInOrder) {
    m_node->runAction(Repeat::create(Sequence::create(spy("a", 0.2f), spy("b", 0.3f)), 2));
    run(0.9f);
    // One round lasts 0.5 s, so at 0.9 s the second round is 0.4 s old: its a ended at 0.2 s and b
    // is still running.
    EXPECT_EQ(m_calls.back(), "b:start");
    run(0.2f);
    EXPECT_EQ(m_calls, (Calls{"a:start", "a:stop", "b:start", "b:stop", "a:start", "a:stop", "b:start",
                              "b:stop"}));
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, OneLongFrameRunsEveryStepOnceInOrder) {
    // Hidden first, so that the visibility check at the end proves that Show ran between the timed
    // steps.
    m_node->setVisible(false);
    m_node->runAction(Sequence::create(
        {spy("a", 0.1f), mark("call1"), Show::create(), spy("b", 0.2f), mark("call2"), spy("c", 0.3f)}));
    // The steps last 0.6 s together, so this single frame passes every boundary; none may be
    // skipped or run twice.
    step(1.f);
    EXPECT_EQ(m_calls, (Calls{"a:start", "a:stop", "call1", "b:start", "b:stop", "call2", "c:start", "c:stop"}));
    EXPECT_TRUE(m_node->isVisible());
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, EachRepetitionStopsJustBeforeTheNextStarts) {
    // A 2 s step, then a 5 s step repeated without end, in 1 s frames.
    m_node->runAction(Sequence::create(spy("ring", 2.f), Repeat::create(spy("voice", 5.f), kRepeatForever)));
    // The first step starts inside runAction itself, before any time has passed.
    Calls expected{"ring:start"};
    EXPECT_EQ(m_calls, expected);
    for (int second = 1; second <= 12; ++second) {
        step(1.f);
        if (second == 2) expected.insert(expected.end(), {"ring:stop", "voice:start"});
        // The voice starts at 2 s and lasts 5 s, so its rounds end at 2 + 5 = 7 and 2 + 10 = 12.
        // Stop and new start fall in the same frame, with no silent frame between them.
        if (second == 7 || second == 12) expected.insert(expected.end(), {"voice:stop", "voice:start"});
        ASSERT_EQ(m_calls, expected) << "after " << second << " s";
    }
}

TEST_F(ActionsTest, FinishedStepHandsItsLeftoverTimeToTheNext) {
    SpyAction* b = spy("b", 0.5f);
    m_node->runAction(Sequence::create(spy("a", 0.5f), b));
    step(0.3f);
    step(0.3f);  // a ends 0.1 s into this step; b has run 0.2 s of its 0.5
    // Progress is a fraction of the duration: 0.6 s gone less the 0.5 s of a leaves 0.1 s, and 0.1
    // / 0.5 = 0.2.
    EXPECT_FLOAT_EQ(b->lastT(), 0.2f);
    step(0.4f);  // exactly at the end
    EXPECT_EQ(m_calls.back(), "b:stop");
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);

    // The same through a move: the whole sequence lasts exactly its total.
    m_node->setPosition(0, 0);
    m_node->runAction(Sequence::create(MoveTo::create(0.25f, Vec2(100, 0)), MoveTo::create(0.25f, Vec2(100, 100))));
    // The second move is 0.125 s into its 0.25 s, so y is halfway. An x of 100 also shows that it
    // set out from where the first move ended; from (0, 0) it would be at 50.
    step(0.375f);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 100.f);
    EXPECT_FLOAT_EQ(m_node->getPositionY(), 50.f);
}

TEST_F(ActionsTest, RemovalBeforeTheEndCallsNoStop) {
    struct Case {
        const char* name;
        void (*remove)(Node* node, Action* action);
    };
    const Case cases[] = {
        {"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }},
        {"stopAction", [](Node* n, Action* a) { n->stopAction(a); }},
        {"leaving the scene", [](Node* n, Action*) { n->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        // The reference keeps the node alive after removeFromParent, so that it can still be
        // queried below.
        RefPtr<Node> node(Node::create());
        m_scene->addChild(node.get());
        Action* action = node->runAction(Sequence::create(spy("a", 0.5f), spy("b", 0.5f)));
        run(0.25f);
        c.remove(node.get(), action);
        // Longer than the whole 1 s sequence, so an action that survived its removal would have
        // logged more by now.
        run(2.f);
        EXPECT_EQ(m_calls, (Calls{"a:start"}));
        EXPECT_EQ(node->getParent() ? node->getNumberOfRunningActions() : 0u, 0u);
    }
}

TEST_F(ActionsTest, CallbackMayStopOrRemoveItsOwnNodeMidSequence) {
    m_node->runAction(Sequence::create(
        {spy("a", 0.1f), CallFunc::create([this] { m_node->stopAllActions(); }), spy("b", 0.1f)}));
    // This one step would reach b as well, so the sequence must notice in mid-step that the
    // callback has stopped it. The stop of a is logged because a had already ended by itself.
    step(1.f);
    EXPECT_EQ(m_calls, (Calls{"a:start", "a:stop"}));

    // The node is held only by its parent; removing it from its own action must not free it mid-step.
    m_calls.clear();
    Node* doomed = Node::create();
    m_scene->addChild(doomed);
    step(0.f);
    doomed->runAction(Sequence::create(
        {mark("before"), CallFunc::create([doomed] { doomed->removeFromParent(); }), spy("after", 0.1f)}));
    // Due at 0.05 s, well inside the coming 1 s step, yet it must not fire, because the node has
    // left the scene by then.
    doomed->runAction(Sequence::create(DelayTime::create(0.05f), mark("sibling")));
    step(1.f);
    EXPECT_EQ(m_calls, (Calls{"before"}));
    // Only m_node is left.
    EXPECT_EQ(m_scene->getChildrenCount(), 1u);
}

TEST_F(ActionsTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    Node* node = Node::create();
    node->runAction(MoveTo::create(1.f, Vec2(100, 0)));
    run(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    m_scene->addChild(node);
    run(0.5f);
    // Only the 0.5 s spent in the scene counts; the time outside is not caught up, or x would be
    // 100.
    EXPECT_NEAR(node->getPositionX(), 50.f, 1e-3f);
}

TEST_F(ActionsTest, EasedProgress) {
    // Ease-out with rate 0.2 is t^5.
    m_node->setPosition(0, 0);
    // The exponent is 1 / rate = 1 / 0.2 = 5, so halfway in time x is only 100 * 0.5^5 = 3.125.
    m_node->runAction(EaseOut::create(MoveTo::create(1.f, Vec2(100, 0)), 0.2f));
    step(0.5f);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 100.f * std::pow(0.5f, 5.f));
    step(0.5f);
    EXPECT_FLOAT_EQ(m_node->getPositionX(), 100.f);

    // Back-out overshoots the end (overshoot 1.70158), then lands on it.
    const struct {
        float t;
        float eased;
    } backOut[] = {{0.f, 0.f}, {0.25f, 0.8174f}, {0.5f, 1.0877f}, {0.75f, 1.0641f}, {1.f, 1.f}};
    EaseBackOut* ease = EaseBackOut::create(ScaleTo::create(1.f, 2.f));
    for (const auto& row : backOut) EXPECT_NEAR(ease->ease(row.t), row.eased, 1e-4f) << "t=" << row.t;
    m_node->setScale(1.f);
    m_node->runAction(ease);
    step(0.5f);
    // Scaling from 1 to 2 adds the eased progress to 1, so 1.0877 gives 2.0877. The inner action
    // must accept progress above 1 for the overshoot to show.
    EXPECT_NEAR(m_node->getScaleX(), 2.0877f, 1e-4f);
    step(0.5f);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 2.f);
}

TEST_F(ActionsTest, EndlessRepeatKeepsItsPhaseOverDaysOfPlay) {
    // A 1 s back-and-forth, stepped in long steps of 100 + 1/64 s: after
    // about 11.6 days the phase must still be exact.
    m_node->setPosition(0, 0);
    Repeat* repeat = Repeat::create(
        Sequence::create(MoveTo::create(0.5f, Vec2(100, 0)), MoveTo::create(0.5f, Vec2(0, 0))), kRepeatForever);
    m_node->runAction(repeat);
    // 100 + 1/64 is exact in binary, so the totals computed here carry no rounding error. Near
    // 1,000,000 s a float can only hold steps of 1/16 s, so a clock summed in float would lose the
    // 1/64 s.
    const double dt = 100.015625;
    for (int i = 1; i <= 10000; ++i) {
        step(static_cast<float>(dt));
        if (i % 1000 != 0) continue;
        double total = dt * i;
        double phase = std::fmod(total, 1.0);
        // Out during the first half second and back during the second: after 1000 steps the total
        // is 100015.625 s, the phase 0.625 and x = 0.375 * 200 = 75.
        double x = phase < 0.5 ? phase * 200.0 : (1.0 - phase) * 200.0;
        ASSERT_NEAR(m_node->getPositionX(), x, 1e-3) << "after " << total << " s";
        // At step 8000 the total is exactly 800125 s, and the round ending at that instant must
        // already count as completed.
        ASSERT_EQ(repeat->getCompletedRepetitions(), static_cast<uint64_t>(total)) << "after " << total << " s";
    }
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, FrameAnimationShowsEachPictureForItsDelay) {
    setLogSink([](const std::string&) {});  // the pictures are not there; only the names matter
    Sprite* sprite = Sprite::create();
    m_scene->addChild(sprite);
    Animation* animation = Animation::create({"f1.png", "f2.png", "f3.png", "f4.png"}, 0.25f, kRepeatForever);
    sprite->runAction(Sequence::create(DelayTime::create(1.f), Animate::create(animation)));
    const struct {
        float at;
        const char* shown;
    } expected[] = {{0.5f, ""}, {1.f, "f1.png"}, {1.25f, "f2.png"}, {1.875f, "f4.png"}, {2.f, "f1.png"},
                    {2.5f, "f3.png"}};
    float now = 0.f;
    for (const auto& row : expected) {
        // The table holds absolute times in rising order, and each step covers the difference. The
        // animation begins at 1 s, so at 1.875 s it is 0.875 s in: 0.875 / 0.25 = 3.5, the fourth
        // picture.
        step(row.at - now);
        now = row.at;
        EXPECT_EQ(sprite->getFileName(), row.shown) << "at " << row.at << " s";
    }
    // Days later the rhythm still holds: 86400 s is a whole number of 1 s loops.
    step(86400.f);
    // The clock moved from 2.5 s by whole loops, so the picture is the one shown at 2.5 s.
    EXPECT_EQ(sprite->getFileName(), "f3.png");

    // A finite animation ends on its last picture.
    Sprite* once = Sprite::create();
    m_scene->addChild(once);
    once->runAction(Animate::create(Animation::create({"g1.png", "g2.png"}, 0.1f, 2)));
    step(0.05f);
    EXPECT_EQ(once->getFileName(), "g1.png");
    // Two rounds of two pictures at 0.1 s last 0.4 s, so this step runs far past the end, and the
    // last picture must stay without wrapping to the first.
    step(1.f);
    EXPECT_EQ(once->getFileName(), "g2.png");
    EXPECT_EQ(once->getNumberOfRunningActions(), 0u);
    setLogSink(nullptr);
}

TEST_F(ActionsTest, SpawnRunsStepsTogetherAndStopsEachAtItsOwnEnd) {
    m_node->setPosition(0, 0);
    // The spawn lasts as long as its longest part, 0.5 s, and only then does the sequence go on.
    // The jump has no travel of its own, so y is purely the height of the hop.
    m_node->runAction(Sequence::create(Spawn::create(spy("short", 0.2f), spy("long", 0.5f),
                                                     JumpBy::create(0.5f, Vec2(0, 0), 30.f, 1)),
                                       spy("next", 0.1f)));
    step(0.25f);
    EXPECT_EQ(m_calls, (Calls{"short:start", "long:start", "short:stop"}));
    EXPECT_NEAR(m_node->getPositionY(), 30.f, 1e-3f);  // top of the hop
    step(0.3f);
    // At 0.55 s, next has run 0.05 s of its 0.1 s, so it has started but not stopped.
    EXPECT_EQ(m_calls, (Calls{"short:start", "long:start", "short:stop", "long:stop", "next:start"}));
    EXPECT_FLOAT_EQ(m_node->getPositionY(), 0.f);
}

TEST_F(ActionsTest, RotateToTakesTheShorterWayAndFadeToReachesItsValue) {
    m_node->setRotation(350.f);
    m_node->runAction(RotateTo::create(1.f, 10.f));
    step(0.5f);
    // The way from 350 to 10 is 20 degrees forward, counted from -10, so the middle is 0; the long
    // way round would pass 180.
    EXPECT_NEAR(m_node->getRotation(), 0.f, 1e-3f);
    m_node->setOpacity(255);
    m_node->runAction(FadeTo::create(0.3f, 170));
    // Ends the rotation exactly at its 1 s and runs past the 0.3 s fade, which must stop at its
    // target value.
    step(0.5f);
    EXPECT_EQ(m_node->getOpacity(), 170);
    EXPECT_NEAR(m_node->getRotation(), 10.f, 1e-3f);
}

}  // namespace
}  // namespace eng::test
