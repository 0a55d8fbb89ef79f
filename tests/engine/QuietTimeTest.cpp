// How long a scene stays quiet (Director::quietTime): what each action and
// timer announces, and that nothing seen changes or runs meanwhile.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/base/Log.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/platform/FramePacer.hpp"
#include "engine/time/Actions.hpp"
#include "engine/time/Scheduler.hpp"

namespace eng::test {
namespace {

constexpr float kFrame = 1.f / 60.f;
// Stands for no announced end. The check below accepts any very large time for it, not just
// infinity.
constexpr double kForever = std::numeric_limits<double>::infinity();

// Starts each test with an empty running scene. SetUp can be called again within a test, as it
// resets the director and makes a new scene; two tests do so for each of their cases.
class QuietTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Frame animations name pictures that are not there; only the names matter.
        setLogSink([](const std::string&) {});
        Director* d = Director::getInstance();
        d->reset();
        m_scene = Scene::create();
        d->runWithScene(m_scene);
        d->step(0.f);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        setLogSink(nullptr);
    }

public:
    // For the cases, which set the scene up through the fixture.
    Sprite* sprite() {
        Sprite* s = Sprite::create();
        m_scene->addChild(s);
        return s;
    }
    // Everything of the scene that shows on screen, as text.
    std::string looks() {
        std::ostringstream out;
        // A std::function, because the walk has to call itself by name.
        std::function<void(Node*)> walk = [&](Node* n) {
            if (!n->isVisible()) {
                out << "hidden;";
                return;
            }
            out << n->getPosition().x << ',' << n->getPosition().y << ' ' << n->getScaleX() << ',' << n->getScaleY()
                << ' ' << n->getRotation() << ' ' << int(n->getOpacity());
            if (auto* s = dynamic_cast<Sprite*>(n)) out << ' ' << s->getFileName();
            out << ';';
            for (Node* c : n->getChildren()) walk(c);
        };
        walk(m_scene);
        return out.str();
    }
    double quiet() const { return Director::getInstance()->quietTime(); }

    Scene* m_scene = nullptr;
};

// Four names at delay seconds each, repeated without end, so one round at 0.25 s takes 1 s.
Animation* frames(float delay) {
    return Animation::create({"f1.png", "f2.png", "f3.png", "f4.png"}, delay, kRepeatForever);
}

TEST_F(QuietTimeTest, EachKindOfActionAndTimerAnnouncesHowLongItStaysQuiet) {
    // Expected times are what is left after one step of 0.1 s: a delay of 1 s leaves 0.9, a
    // picture shown for 0.25 s leaves 0.15.
    const struct {
        const char* name;
        std::function<void(QuietTimeTest&)> setup;
        double quiet;  // after the first 0.1 s
    } cases[] = {
        {"nothing runs", [](QuietTimeTest&) {}, kForever},
        {"a delay", [](QuietTimeTest& t) { t.sprite()->runAction(DelayTime::create(1.f)); }, 0.9},
        {"a move on a shown sprite", [](QuietTimeTest& t) { t.sprite()->runAction(MoveBy::create(1.f, Vec2(5, 0))); },
         0.0},
        {"a move on a hidden sprite runs unseen to its end",
         [](QuietTimeTest& t) {
             Sprite* s = t.sprite();
             // The movement cannot be seen, but its end still counts, so the time left is 0.9 and
             // not 0. The endless animation further down has no end and stays quiet forever.
             s->setVisible(false);
             s->runAction(MoveBy::create(1.f, Vec2(5, 0)));
         },
         0.9},
        {"a fade under a hidden parent",
         [](QuietTimeTest& t) {
             Node* parent = Node::create();
             // Hiding the parent is enough; the sprite itself stays marked visible.
             parent->setVisible(false);
             t.m_scene->addChild(parent);
             Sprite* s = Sprite::create();
             parent->addChild(s);
             s->runAction(FadeTo::create(2.f, 10));
         },
         1.9},
        {"a frame animation until its next picture",
         [](QuietTimeTest& t) { t.sprite()->runAction(Animate::create(frames(0.25f))); }, 0.15},
        {"a hidden frame animation forever",
         [](QuietTimeTest& t) {
             Sprite* s = t.sprite();
             s->setVisible(false);
             s->runAction(Animate::create(frames(0.25f)));
         },
         kForever},
        {"a sequence waits out its delay before the call",
         [](QuietTimeTest& t) {
             // A call may do anything, so the quiet time has to end when it is due: 0.5 - 0.1 =
             // 0.4.
             t.sprite()->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {})));
         },
         0.4},
        {"an endless blink: hidden, then shown",
         [](QuietTimeTest& t) {
             // Hide takes no time and is over in the first step. What remains is the 2 s delay
             // before Show, less 0.1.
             Sprite* s = t.sprite();
             s->runAction(RepeatForever::create(Sequence::create(
                 {Hide::create(), DelayTime::create(2.f), Show::create(), DelayTime::create(1.f)})));
         },
         1.9},
        {"side by side, the shorter one",
         [](QuietTimeTest& t) {
             // The shorter delay decides: 0.6 - 0.1 = 0.5, although nothing visible happens when
             // it ends.
             t.sprite()->runAction(Spawn::create(DelayTime::create(3.f), DelayTime::create(0.6f)));
         },
         0.5},
        {"a timer due later",
         [](QuietTimeTest& t) { t.m_scene->scheduleOnce([](float) {}, 2.f, "later"); }, 1.9},
        {"a repeating timer",
         [](QuietTimeTest& t) { t.m_scene->schedule([](float) {}, 0.25f, "tick"); }, 0.15},
        {"a timer that runs every step", [](QuietTimeTest& t) { t.m_scene->schedule([](float) {}, 0.f, "each"); },
         0.0},
        {"a timer at rest says so",
         [](QuietTimeTest& t) {
             t.m_scene->schedule([](float) {}, 0.f, "each");
             // A timer with interval 0 would otherwise hold the quiet time at 0, as the case
             // before shows. Name and target must match those given to schedule().
             Director::getInstance()->getScheduler()->setIdleWhile("each", t.m_scene, [] { return true; });
         },
         kForever},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setup(*this);
        Director::getInstance()->step(0.1f);
        if (c.quiet == kForever)
            EXPECT_GT(quiet(), 1e6);
        else
            EXPECT_NEAR(quiet(), c.quiet, 1e-4);
    }
}

TEST_F(QuietTimeTest, NothingSeenChangesAndNothingRunsWhileQuiet) {
    // A busy little scene: status-bar-like animations, a blink, a hidden
    // shaker, a delayed call and timers, stepped for 20 s frame by frame.
    int calls = 0;
    Sprite* battery = sprite();
    battery->runAction(Animate::create(frames(0.3f)));
    Sprite* signal = sprite();
    signal->runAction(Animate::create(frames(0.8f)));
    Sprite* eyes = sprite();
    eyes->runAction(RepeatForever::create(
        Sequence::create({Show::create(), DelayTime::create(0.2f), Hide::create(), DelayTime::create(3.f)})));
    Node* hidden = Node::create();
    hidden->setVisible(false);
    m_scene->addChild(hidden);
    Sprite* shaker = Sprite::create();
    hidden->addChild(shaker);
    // Endless, but out of sight until its parent is shown at 7 s. From then on the scale changes
    // with each frame and there are no quiet frames left.
    shaker->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(1.f, 0.7f, 0.72f), ScaleTo::create(1.f, 0.7f, 0.7f))));
    Sprite* mover = sprite();
    // Waits until 4 s, moves until 5 s and then makes its one call.
    mover->runAction(Sequence::create({DelayTime::create(4.f), MoveBy::create(1.f, Vec2(30, 0)),
                                       CallFunc::create([&calls] { ++calls; }), Show::create()}));
    m_scene->schedule([&calls](float) { ++calls; }, 3.f, kRepeatForever, 10.f, "call");
    m_scene->scheduleOnce([&calls, hidden](float) {
        ++calls;
        hidden->setVisible(true);
    }, 7.f, "reveal");

    FramePacer pacer(kFrame);
    int quietSteps = 0;
    // The header does not advance frame: the loop over the quiet frames does, and so does the
    // single step after it.
    for (int frame = 0; frame < 20 * 60;) {
        const long skip = pacer.quietFrames();
        const std::string before = looks();
        const int callsBefore = calls;
        // These are the frames a caller could skip. They are stepped all the same, to prove that
        // skipping would have missed nothing.
        for (long i = 0; i < skip; ++i, ++frame) Director::getInstance()->step(kFrame);
        EXPECT_EQ(looks(), before) << "changed within " << skip << " quiet frames before frame " << frame;
        EXPECT_EQ(calls, callsBefore) << "ran within " << skip << " quiet frames before frame " << frame;
        quietSteps += static_cast<int>(skip);
        // The first frame not promised to be quiet may change anything, so it is not compared. It
        // also keeps the loop going when skip is 0.
        Director::getInstance()->step(kFrame);
        ++frame;
    }
    EXPECT_EQ(calls, 1 + 1 + 4);  // the mover's call, the reveal, the calls at 10, 13, 16, 19 s
    // Most frames were known to be quiet until the shaker came into view at 7 s.
    EXPECT_GT(quietSteps, 5 * 60);
}

TEST_F(QuietTimeTest, QuietFramesEndJustBeforeTheStepThatChangesSomething) {
    const struct {
        double quiet;
        long frames;
    } cases[] = {{0.0, 0}, {kFrame * 0.5, 0}, {kFrame, 0}, {0.3, 17}, {0.3 + 1e-6, 17}, {kForever, 299}};
    for (const auto& c : cases) {
        SetUp();
        // For the endless case no timer is set, so the scene has nothing to announce.
        if (c.quiet != kForever) m_scene->scheduleOnce([](float) {}, static_cast<float>(c.quiet), "due");
        EXPECT_EQ(FramePacer(kFrame).quietFrames(), c.frames) << "quiet " << c.quiet;
    }
}

}  // namespace
}  // namespace eng::test
