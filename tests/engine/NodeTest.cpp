// Scene graph: z order, transforms and boxes, lifetime, scene replacement.
#include <gtest/gtest.h>

#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/scene/EventDispatcher.hpp"
#include "engine/time/Actions.hpp"

#include <typeinfo>

using namespace eng;

namespace {

// Scenes, timers and touch listeners hang on the one shared Director, so it is reset after the
// test and nothing of it reaches the next.
class NodeTest : public ::testing::Test {
protected:
    void TearDown() override { Director::getInstance()->reset(); }
    // The tolerance is for turned nodes: the sine and cosine of 90 degrees leave tiny remainders
    // in floats.
    static void expectNear(const Vec2& a, const Vec2& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
    }
};

// A node that counts itself in the test's own counter, up in create() and down in the destructor,
// so a test can see the moment it is destroyed. The destructor writes through the pointer, so the
// counter has to outlive the node.
class Probe : public Node {
public:
    static Probe* create(int* alive) {
        auto* p = new Probe();
        p->m_alive = alive;
        ++*alive;
        p->autorelease();
        return p;
    }
    ~Probe() override { --*m_alive; }

private:
    int* m_alive = nullptr;
};

// Nested, so that its full type name has a qualifier which className() must drop.
struct Outer {
    class Inner : public Node {};
};
template <int N>
class Numbered : public Node {};

// With the anchor in the middle, the position is the centre of the box, and turning or mirroring
// happens about it.
Node* sized(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    return n;
}

}  // namespace

TEST_F(NodeTest, ChildrenSortByZThenArrival) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 5);
    parent->addChild(b, -1);
    parent->addChild(c, 5);
    parent->addChild(d);
    // d was added without a z and lands between -1 and 5; a and c share z 5 and keep the order
    // they came in.
    const std::vector<Node*> expected = {b, d, a, c};
    EXPECT_EQ(parent->getChildren(), expected);
    a->setLocalZOrder(5);  // unchanged z keeps its place
    // From -1 to 9 takes b from the first place to the last, while the others keep their order.
    b->setLocalZOrder(9);
    const std::vector<Node*> after = {d, a, c, b};
    EXPECT_EQ(parent->getChildren(), after);
}

TEST_F(NodeTest, ClassNameIsTheClassOwnName) {
    int alive = 0;
    const RefPtr<Node> probe(Probe::create(&alive));
    EXPECT_EQ(probe->className(), "Probe");
    EXPECT_EQ(RefPtr<Node>(Scene::create())->className(), "Scene");
    EXPECT_EQ(Outer::Inner().className(), "Inner");
    const Numbered<2> numbered;
    // For a template the raw name from typeid is expected; comparing with typeid itself keeps the
    // check free of how a compiler spells it.
    EXPECT_EQ(numbered.className(), typeid(numbered).name());
}

TEST_F(NodeTest, TransformsBoxesAndConversions) {
    Node* parent = Node::create();
    Node* child = sized(100, 50);
    parent->addChild(child);
    child->setPosition(200, 300);
    // Half the size off the position: 200 - 50 and 300 - 25.
    EXPECT_EQ(child->getBoundingBox().origin, Vec2(150, 275));
    child->setScale(2.f, 0.5f);
    Rect box = child->getBoundingBox();
    EXPECT_FLOAT_EQ(box.size.width, 200);
    EXPECT_FLOAT_EQ(box.size.height, 25);
    child->setScale(1.f);
    // A quarter turn swaps the sides, 100 x 50 becoming 50 x 100.
    child->setRotation(90.f);  // clockwise: the box stands up
    box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
    // Clockwise turn sends the node's +x axis to the parent's -y.
    expectNear(child->convertToWorldSpace(Vec2(100, 25)), Vec2(200, 250));
    // The way back has to undo the turn: (100, 25) is the middle of the right edge, 50 from the
    // anchor, and so lands 50 below (200, 300).
    expectNear(child->convertToNodeSpace(Vec2(200, 250)), Vec2(100, 25));
    // A node scaled to nothing covers no point, not even its own position.
    child->setScale(0.f, 1.f);
    // Edges count as inside, so a box of no width at x = 200 would still hold this point if it
    // were not treated as empty.
    EXPECT_FALSE(child->getBoundingBox().containsPoint(Vec2(200, 300)));
    EXPECT_TRUE(Rect(0, 0, 10, 10).containsPoint(Vec2(10, 10)));  // edges count
    // Negative scale mirrors the box in place.
    child->setRotation(0.f);
    child->setScale(-1.f, 1.f);
    // The node's own corner (0, 0) now lies at x = 250, yet the origin must still be the lower
    // left corner of the box.
    EXPECT_EQ(child->getBoundingBox().origin, Vec2(150, 275));
}

TEST_F(NodeTest, LayerSitsOnItsCornerAndScalesAboutTheWindowCentre) {
    Layer* layer = Layer::create();
    Size win = Director::getInstance()->getWinSize();
    // A layer takes the window's size when created, which puts its centre on the window's centre.
    EXPECT_EQ(layer->getContentSize(), win);
    layer->setScaleX(1.2f);
    layer->setScaleY(0.95f);
    Vec2 centre(win.width / 2, win.height / 2);
    expectNear(layer->convertToWorldSpace(centre), centre);
    // A corner moves away from the centre by the scale: at 1.2 its x is -0.2 times the centre's x,
    // so outside the window.
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(centre.x - 1.2f * centre.x, centre.y - 0.95f * centre.y));
    layer->setScale(1.f);
    layer->setPosition(0, 210);
    // The position places the lower left corner, though scaling goes about the centre; counting
    // the anchor here would shift the layer by half a window.
    expectNear(layer->convertToWorldSpace(Vec2(10, 10)), Vec2(10, 220));
    // Rotation turns about the centre too.
    layer->setPosition(0, 0);
    layer->setRotation(5.f);
    expectNear(layer->convertToWorldSpace(centre), centre);
}

TEST_F(NodeTest, NodesLiveWhileHeldAndGoWithTheirParent) {
    int alive = 0;
    Node* parent = Node::create();
    // Our own reference carries the parent over the draining of the pool below.
    parent->retain();
    parent->addChild(Probe::create(&alive));
    Probe* removed = Probe::create(&alive);
    parent->addChild(removed);
    // From here the probes live by their parent's references alone, so removing one destroys it at
    // once.
    AutoreleasePool::drain();
    EXPECT_EQ(alive, 2);
    removed->removeFromParent();
    EXPECT_EQ(alive, 1);
    parent->release();
    EXPECT_EQ(alive, 0);
}

TEST_F(NodeTest, RemovingANodeFromItsOwnActionIsSafe) {
    int alive = 0;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->step(0.f);
    Probe* probe = Probe::create(&alive);
    scene->addChild(probe);
    // The second call is still to come when the node goes, so the sequence must bear losing its
    // target halfway through.
    probe->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([probe] { probe->removeFromParent(); }),
                                       CallFunc::create([] {})}));
    // 20 frames are a third of a second, well past the delay of 0.1 s.
    for (int i = 0; i < 20; ++i) Director::getInstance()->step(1.f / 60.f);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, ReplacingASceneReleasesTheOldOneWithItsTimers) {
    int alive = 0;
    int fired = 0;
    Director* d = Director::getInstance();
    Scene* first = Scene::create();
    Probe* probe = Probe::create(&alive);
    first->addChild(probe);
    // With an interval of 0 the timer fires on the steps of a running scene.
    probe->schedule([&fired](float) { ++fired; }, 0.f, "tick");
    d->runWithScene(first);
    d->step(1.f / 60.f);
    EXPECT_EQ(d->getRunningScene(), first);
    d->step(1.f / 60.f);
    EXPECT_GE(fired, 1);
    d->replaceScene(Scene::create());
    d->step(1.f / 60.f);
    // Counted after the step that swapped the scenes, so another step would show a timer left
    // behind.
    int before = fired;
    d->step(1.f / 60.f);
    EXPECT_EQ(fired, before);
    EXPECT_EQ(alive, 0);

    // Replaced twice in one frame: the scene that never ran goes too.
    Scene* never = Scene::create();
    never->addChild(Probe::create(&alive));
    // The running action must not keep a node alive whose scene was never shown.
    never->getChildren()[0]->runAction(RepeatForever::create(DelayTime::create(1.f)));
    d->replaceScene(never);
    d->replaceScene(Scene::create());
    d->step(1.f / 60.f);
    EXPECT_EQ(alive, 0);
}

TEST_F(NodeTest, AReplacedSceneStopsAtOnce) {
    Director* d = Director::getInstance();
    Scene* old = Scene::create();
    Node* node = Node::create();
    old->addChild(node);
    std::vector<std::string> heard;
    // The first timer replaces the scene; the second falls due in the same step.
    node->schedule([&](float) { d->replaceScene(Scene::create()); }, 0.f, 0, 0.5f, "leave");
    node->schedule([&](float) { heard.push_back("timer"); }, 0.f, 0, 0.5f, "late");
    // Due at 0.4 s, so it falls into the same step, from 0.25 to 0.5 s, as both timers.
    node->runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create([&] { heard.push_back("action"); })}));
    auto began = [&](Touch*) {
        heard.push_back("touch");
        return true;
    };
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = began;
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, node);
    d->runWithScene(old);
    d->step(0.f);
    d->step(0.25f);
    d->getEventDispatcher()->touchBegan(0, Vec2(1, 1));
    d->getEventDispatcher()->touchEnded(0, Vec2(1, 1));
    // Shows that the listener works while its scene runs; without this the silence tested below
    // would prove nothing.
    EXPECT_EQ(heard, std::vector<std::string>{"touch"});
    heard.clear();

    // Actions step before timers: only the timer after the replacement is held back.
    d->step(0.25f);
    EXPECT_EQ(heard, std::vector<std::string>{"action"});

    // Replaced from outside a step: nothing of it runs or hears a touch again.
    heard.clear();
    Scene* second = Scene::create();
    Node* n2 = Node::create();
    second->addChild(n2);
    n2->schedule([&](float) { heard.push_back("timer"); }, 0.f, "tick");
    // The delay is shorter than a frame of about 0.017 s, so the action would be heard in the
    // single step after the replacement.
    n2->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.01f), CallFunc::create([&] { heard.push_back("action"); })})));
    auto* touch2 = EventListenerTouchOneByOne::create();
    touch2->onTouchBegan = began;
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch2, n2);
    d->replaceScene(second);
    d->step(1.f / 60.f);
    d->step(1.f / 60.f);
    ASSERT_EQ(d->getRunningScene(), second);
    d->replaceScene(Scene::create());
    // Drops what the second scene noted while it was running; from here on the list must stay
    // empty.
    heard.clear();
    d->getEventDispatcher()->touchBegan(0, Vec2(1, 1));
    d->getEventDispatcher()->touchEnded(0, Vec2(1, 1));
    d->step(1.f / 60.f);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(heard.empty()) << heard.front();
}

TEST_F(NodeTest, FadeTransitionRunsTheNewSceneAtOnceAndSwapsAtItsEnd) {
    Director* d = Director::getInstance();
    // Held here because it is still asked about after the transition has let it go.
    RefPtr<Scene> out(Scene::create());
    d->runWithScene(out.get());
    d->step(1.f / 60.f);
    Scene* in = Scene::create();
    int ticks = 0;
    in->schedule([&ticks](float) { ++ticks; }, 0.f, "tick");
    d->replaceScene(TransitionFade::create(0.5f, in));
    d->step(1.f / 60.f);
    // During the fade the transition itself is the running scene, and the new one already runs
    // inside it.
    EXPECT_NE(d->getRunningScene(), in);
    EXPECT_TRUE(in->isRunning());
    // With the step above these make 32 frames, about 0.53 s, just past the fade of 0.5 s.
    for (int i = 0; i < 31; ++i) d->step(1.f / 60.f);
    EXPECT_EQ(d->getRunningScene(), in);
    EXPECT_GT(ticks, 25);
    EXPECT_FALSE(out->isRunning());
}
