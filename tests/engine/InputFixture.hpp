#pragma once
// A running empty scene and a spy that records what touch and key listeners
// hear, for the input tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/EventDispatcher.hpp"

namespace eng::test {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        step(0.f);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    Scene* scene() const { return m_scene; }
    EventDispatcher& events() const { return *Director::getInstance()->getEventDispatcher(); }
    void step(float dt) const { Director::getInstance()->step(dt); }
    // Advances in frames of 1/60 s.
    void run(float seconds) const {
        for (int i = 0, n = static_cast<int>(seconds * 60.f + 0.5f); i < n; ++i) step(1.f / 60.f);
    }

    // A plain node whose box is rect in its parent's coordinates.
    Node* box(Node* parent, const Rect& rect, int z = 0) const {
        Node* n = Node::create();
        n->setContentSize(rect.size);
        n->setPosition(rect.origin);
        parent->addChild(n, z);
        return n;
    }

    // Records "name:began", "name:moved", ... into calls(); began claims the
    // touch when claim is true.
    EventListenerTouchOneByOne* spy(Node* node, const std::string& name, bool claim = true,
                                    bool swallow = true) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*) {
            m_calls.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*) { m_calls.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*) { m_calls.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*) { m_calls.push_back(name + ":cancelled"); };
        events().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    void tap(const Vec2& p, int id = 0) {
        events().touchBegan(id, p);
        events().touchEnded(id, p);
    }
    // Down at from, moves in steps of at most 5 units, up at to.
    void drag(const Vec2& from, const Vec2& to, int id = 0) {
        events().touchBegan(id, from);
        float length = from.distance(to);
        int n = static_cast<int>(length / 5.f) + 1;
        for (int i = 1; i <= n; ++i) events().touchMoved(id, from + (to - from) * (float(i) / n));
        events().touchEnded(id, to);
    }

    std::vector<std::string>& calls() { return m_calls; }
    std::vector<std::string> takeCalls() {
        std::vector<std::string> out;
        out.swap(m_calls);
        return out;
    }

private:
    Scene* m_scene = nullptr;
    std::vector<std::string> m_calls;
};

using Calls = std::vector<std::string>;

}  // namespace eng::test
