// Timers: first delay, interval, repeat counts, catching up in long steps,
// rescheduling while pending, changes from inside callbacks, pausing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/time/Scheduler.hpp"

namespace eng::test {
namespace {

// A scheduler of its own, stepped by hand; targets are plain addresses.
class SchedulerTest : public ::testing::Test {
protected:
    void step(float dt) {
        m_now += dt;
        m_scheduler.update(dt);
    }
    // Records the time of every run under name.
    Scheduler::Callback recorder(const std::string& name) {
        return [this, name](float) { m_runs.push_back(name + "@" + std::to_string(m_now)); };
    }
    std::string at(const std::string& name, double t) { return name + "@" + std::to_string(t); }

    Scheduler m_scheduler;
    int m_a = 0, m_b = 0;
    double m_now = 0.0;
    std::vector<std::string> m_runs;
};

TEST_F(SchedulerTest, DelayIntervalAndRepeatDecideWhenItRuns) {
    const struct {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<double> times;  // within the first 3 s, stepped every 0.25 s
    } cases[] = {
        {"once after delay", 0.f, 0, 0.5f, {0.5}},
        {"delay then interval", 0.5f, 2, 1.f, {1.0, 1.5, 2.0}},
        {"no delay: first after one interval", 1.f, kRepeatForever, 0.f, {1.0, 2.0, 3.0}},
        {"interval 0 runs every step", 0.f, 3, 0.f, {0.25, 0.5, 0.75, 1.0}},
        {"endless repeat of a delayed timer", 1.f, kRepeatForever, 0.75f, {0.75, 1.75, 2.75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler scheduler;
        std::vector<double> times;
        double now = 0.0;
        scheduler.schedule([&](float) { times.push_back(now); }, &m_a, c.interval, c.repeat, c.delay, false, "k");
        for (int i = 0; i < 12; ++i) {
            now += 0.25;
            scheduler.update(0.25f);
        }
        EXPECT_EQ(times, c.times);
        EXPECT_EQ(scheduler.isScheduled("k", &m_a), c.repeat == kRepeatForever);
    }
}

TEST_F(SchedulerTest, SchedulingAPendingKeyAgainNeverAddsASecondRun) {
    m_scheduler.schedule(recorder("first"), &m_a, 0.f, 0, 0.2f, false, "go");
    step(0.1f);
    m_scheduler.schedule(recorder("second"), &m_a, 0.f, 0, 0.2f, false, "go");
    for (int i = 0; i < 10; ++i) step(0.1f);
    // One run, on the first clock, with the newest callback.
    EXPECT_EQ(m_runs, (std::vector<std::string>{at("second", 0.2)}));
    EXPECT_FALSE(m_scheduler.isScheduled("go", &m_a));
    // Same key on another target is another timer.
    m_scheduler.schedule(recorder("a"), &m_a, 0.f, 0, 0.1f, false, "k");
    m_scheduler.schedule(recorder("b"), &m_b, 0.f, 0, 0.1f, false, "k");
    step(0.1f);
    EXPECT_EQ(m_runs.size(), 3u);
}

TEST_F(SchedulerTest, ALongStepRunsOncePerIntervalInOrder) {
    std::vector<float> dts;
    m_scheduler.schedule([&](float dt) { dts.push_back(dt); }, &m_a, 1.f, kRepeatForever, 0.5f, false, "tick");
    step(3.75f);
    EXPECT_EQ(dts, (std::vector<float>{0.5f, 1.f, 1.f, 1.f}));
    step(0.75f);
    EXPECT_EQ(dts.size(), 5u);

    // A finite repeat stops at its count however long the step.
    int runs = 0;
    m_scheduler.schedule([&](float) { ++runs; }, &m_b, 0.1f, 2, 0.f, false, "few");
    step(10.f);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(m_scheduler.isScheduled("few", &m_b));
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleOrRescheduleThemselves) {
    // Cancels itself on its first run (an endless timer used as a one-shot).
    int selfCancel = 0;
    m_scheduler.schedule(
        [&](float) {
            ++selfCancel;
            m_scheduler.unschedule("call", &m_a);
        },
        &m_a, 3.f, kRepeatForever, 10.f, false, "call");
    // Re-arms itself each time: a new cycle, still one timer.
    int rearm = 0;
    std::function<void(float)> again = [&](float) {
        ++rearm;
        m_scheduler.schedule(again, &m_b, 0.f, 0, 1.f, false, "again");
    };
    m_scheduler.schedule(again, &m_b, 0.f, 0, 1.f, false, "again");
    // Removes every timer of another target, including one due in this same step.
    int victim = 0;
    m_scheduler.schedule([&](float) { m_scheduler.unscheduleAllForTarget(&m_a); }, &m_b, 0.f, 0, 20.f, false,
                         "killer");
    m_scheduler.schedule([&](float) { ++victim; }, &m_a, 0.f, 0, 20.f, false, "victim");
    for (int i = 0; i < 40; ++i) step(0.5f);
    EXPECT_EQ(selfCancel, 1);
    EXPECT_EQ(rearm, 20);
    EXPECT_TRUE(m_scheduler.isScheduled("again", &m_b));
    EXPECT_EQ(victim, 0);
}

TEST_F(SchedulerTest, APausedTargetsTimersStandStill) {
    m_scheduler.schedule(recorder("a"), &m_a, 1.f, kRepeatForever, 0.f, false, "k");
    m_scheduler.schedule(recorder("b"), &m_b, 1.f, kRepeatForever, 0.f, true, "k");
    EXPECT_TRUE(m_scheduler.isTargetPaused(&m_b));
    step(1.f);
    m_scheduler.pauseTarget(&m_a);
    step(5.f);
    m_scheduler.resumeTarget(&m_a);
    m_scheduler.resumeTarget(&m_b);
    step(1.f);
    EXPECT_EQ(m_runs, (std::vector<std::string>{at("a", 1.0), at("a", 7.0), at("b", 7.0)}));
}

TEST(SchedulerNodeTest, ANodesTimersFollowItsLifeInTheScene) {
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->step(0.f);

    int runs = 0;
    RefPtr<Node> node(Node::create());
    node->scheduleOnce([&](float) { ++runs; }, 0.5f, "once");
    director->step(1.f);
    EXPECT_EQ(runs, 0) << "not in the scene yet";
    scene->addChild(node.get());
    director->step(0.5f);
    EXPECT_EQ(runs, 1);

    node->schedule([&](float) { ++runs; }, 0.1f, "tick");
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled("tick"));
    director->step(1.f);
    EXPECT_EQ(runs, 1);

    // A timer may remove its own node (freed at once: only the scene held it);
    // the node's other timer due in the same step does not run.
    Node* doomed = Node::create();
    scene->addChild(doomed);
    director->step(0.f);
    doomed->scheduleOnce([doomed](float) { doomed->removeFromParent(); }, 0.5f, "leave");
    doomed->scheduleOnce([&](float) { ++runs; }, 0.5f, "after");
    director->step(1.f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(runs, 1);
    director->reset();
}

}  // namespace
}  // namespace eng::test
