// A layer that only moves is drawn from a picture of itself: one quad in
// the frame, the picture drawn once and redrawn only where something in it
// changed, and on screen what drawing its pictures one by one gives, but
// where two see-through edges meet inside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "GlFixture.hpp"
#include "engine/render/FrameComposer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/time/Actions.hpp"
#include "engine/widgets/ScrollView.hpp"

namespace eng::test {
namespace {

const Color4F kBlack(0, 0, 0, 1);

// A background and a layer holding three overlapping pictures, the layer
// turning about the middle of the screen when `moving`.
struct Stage {
    Node* root = nullptr;
    Node* layer = nullptr;
    Sprite* pictures[3] = {};

    static Stage make(Node* parent, bool moving) {
        Stage s;
        s.root = Node::create();
        parent->addChild(s.root);
        Sprite* back = Sprite::createWithTexture(softPicture(kScreen, 30));
        back->setPosition(kScreen / 2.f, kScreen / 2.f);
        s.root->addChild(back);
        s.layer = Node::create();
        s.layer->setContentSize(Size(kScreen, kScreen));
        s.layer->setAnchorPoint(Vec2(0.5f, 0.5f));
        s.layer->setPosition(kScreen / 2.f, kScreen / 2.f);
        s.root->addChild(s.layer);
        const Vec2 at[3] = {{100, 110}, {150, 130}, {124, 160}};
        for (int i = 0; i < 3; ++i) {
            s.pictures[i] = Sprite::createWithTexture(softPicture(80, static_cast<uint8_t>(60 * i)));
            s.pictures[i]->setPosition(at[i]);
            s.layer->addChild(s.pictures[i]);
        }
        if (moving) s.layer->runAction(RepeatForever::create(Sequence::create(
                        {RotateTo::create(0.5f, 7.f), ScaleTo::create(0.5f, 0.9f, 0.95f), RotateTo::create(0.5f, 0.f),
                         ScaleTo::create(0.5f, 1.f)})));
        return s;
    }
    // The same place and look as another stage's.
    void copy(const Stage& o) {
        layer->setRotation(o.layer->getRotation());
        layer->setScale(o.layer->getScaleX(), o.layer->getScaleY());
        for (int i = 0; i < 3; ++i) {
            pictures[i]->setVisible(o.pictures[i]->isVisible());
            pictures[i]->setOpacity(o.pictures[i]->getOpacity());
            pictures[i]->setPosition(o.pictures[i]->getPosition());
            pictures[i]->setTexture(o.pictures[i]->getTexture());
        }
    }
};

class LayerPictureTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        Director* d = Director::getInstance();
        d->reset();
        m_scene = Scene::create();
        d->runWithScene(m_scene);
        d->step(0.f);
        m_stillRoot = Node::create();
    }
    void TearDown() override {
        Director::getInstance()->reset();
        GlTest::TearDown();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->step(1.f / 60.f);
    }
    // What the renderer is handed for root in one frame.
    const FrameRecord& record(Node* root) {
        Renderer& r = Renderer::instance();
        r.beginRecording(0, 0, kScreen, kScreen, kScreen, kScreen, kBlack);
        root->visit(r, Affine::identity());
        return r.endRecording();
    }
    // root drawn completely onto the screen.
    Image shot(Node* root) {
        FrameComposer composer;
        composer.setFramebufferKeepsPixels(true);
        composer.compose(PixelRect{0, 0, kScreen, kScreen}, kScreen, kScreen, kScreen, kScreen, kBlack,
                         [root](Renderer& r) { root->visit(r, Affine::identity()); });
        return Renderer::instance().readPixels(kScreen, kScreen);
    }
    struct Difference {
        long pixels = 0;  // differing by more than one level
        int most = 0;     // the largest difference of a channel
    };
    static Difference compare(const Image& a, const Image& b) {
        Difference d;
        for (size_t i = 0; i < a.rgba.size(); i += 4) {
            int worst = 0;
            for (size_t k = 0; k < 4; ++k) worst = std::max(worst, std::abs(a.rgba[i + k] - b.rgba[i + k]));
            d.most = std::max(d.most, worst);
            d.pixels += worst > 1 ? 1 : 0;
        }
        return d;
    }
    // The moving stage against the same scene drawn picture by picture:
    // within a level but where see-through edges of two pictures meet.
    void expectLikeDirect(const Stage& moving) {
        Stage still = Stage::make(m_stillRoot.get(), false);
        still.copy(moving);
        const Difference d = compare(shot(moving.root), shot(still.root));
        EXPECT_LT(d.pixels, kScreen * kScreen / 200) << "most " << d.most;
        EXPECT_LE(d.most, 48);
        m_stillRoot->removeAllChildren();
    }
    // The picture the layer is drawn from in the frame (the quad after the background).
    static const Texture* pictureOf(const FrameRecord& r) { return r.items.size() == 2 ? r.items[1].texture : nullptr; }

    Scene* m_scene = nullptr;
    RefPtr<Node> m_stillRoot;
};

TEST_F(LayerPictureTest, ALayerThatOnlyMovesIsDrawnOnceAndThenShownAsOneQuad) {
    Stage s = Stage::make(m_scene, true);
    steps(5);
    const Texture* first = pictureOf(record(s.root));
    ASSERT_NE(first, nullptr);
    const uint64_t serial = first->serial();
    const uint32_t version = first->version();
    for (int frame = 0; frame < 80; frame += 16) {
        SCOPED_TRACE(frame);
        steps(16);
        const FrameRecord& r = record(s.root);
        ASSERT_EQ(r.items.size(), 2u);
        EXPECT_EQ(r.items[1].serial, serial);
        EXPECT_EQ(r.items[1].version, version);
        expectLikeDirect(s);
    }
}

TEST_F(LayerPictureTest, WhatChangesInsideIsRedrawnInThePicture) {
    Stage s = Stage::make(m_scene, true);
    steps(20);
    // A picture is new when it got other bounds.
    auto drawn = [](const Texture* t) { return std::make_pair(t->serial(), t->version()); };
    auto before = drawn(pictureOf(record(s.root)));
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"faded", [&] { s.pictures[1]->setOpacity(100); }},
        {"hidden", [&] { s.pictures[0]->setVisible(false); }},
        {"moved inside", [&] { s.pictures[2]->setPosition(130, 150); }},
        {"another picture", [&] { s.pictures[1]->setTexture(softPicture(80, 200)); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        change.second();
        steps(7);
        const Texture* t = pictureOf(record(s.root));
        ASSERT_NE(t, nullptr);
        EXPECT_NE(drawn(t), before);
        before = drawn(t);
        expectLikeDirect(s);
    }
}

TEST_F(LayerPictureTest, ANodeMovingInsideAMovingLayerStaysOutOfItsPicture) {
    Stage s = Stage::make(m_scene, true);
    // The middle picture breathes on its own and gets a child, so it is a layer of its own.
    Sprite* dot = Sprite::createWithTexture(softPicture(24, 90));
    dot->setPosition(40, 40);
    s.pictures[1]->addChild(dot);
    s.pictures[1]->runAction(
        RepeatForever::create(Sequence::create({ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 1.f)})));
    steps(5);
    // The outer picture below it, its own picture, the outer picture above it.
    const FrameRecord& r = record(s.root);
    ASSERT_EQ(r.items.size(), 4u);
    const uint32_t below = r.items[1].texture->version(), above = r.items[3].texture->version();
    for (int i = 0; i < 3; ++i) {
        steps(11);
        const FrameRecord& later = record(s.root);
        ASSERT_EQ(later.items.size(), 4u);
        EXPECT_EQ(later.items[1].version, below);
        EXPECT_EQ(later.items[3].version, above);
    }
    Node* still = Node::create();
    m_stillRoot->addChild(still);
    Stage twin = Stage::make(still, false);
    twin.copy(s);
    Sprite* twinDot = Sprite::createWithTexture(dot->getTexture());
    twinDot->setPosition(40, 40);
    twin.pictures[1]->addChild(twinDot);
    twin.pictures[1]->setScale(s.pictures[1]->getScaleX(), s.pictures[1]->getScaleY());
    const Difference d = compare(shot(s.root), shot(twin.root));
    EXPECT_LT(d.pixels, kScreen * kScreen / 200) << "most " << d.most;
}

TEST_F(LayerPictureTest, ALayerIsDrawnPictureByPictureWhenItCannotGainFromAPicture) {
    struct Case {
        const char* name;
        std::function<void(Stage&)> make;
        size_t items;  // quads in the frame
    };
    const Case cases[] = {
        {"nothing in the way: a picture", [](Stage&) {}, 2},
        {"it stands still", [](Stage& s) { s.layer->stopAllActions(); }, 4},
        {"a picture inside adds its light", [](Stage& s) { s.pictures[2]->setBlendFunc(BlendFunc::additive()); }, 4},
        {"a clip inside", [](Stage& s) {
             ScrollView* view = ScrollView::create();
             view->setContentSize(Size(60, 60));
             view->setInnerContainerSize(Size(60, 60));
             view->setPosition(Vec2(20, 20));
             view->addChild(Sprite::createWithTexture(softPicture(30, 10)));
             s.layer->addChild(view);
         }, 5},
        {"only one picture in it", [](Stage& s) {
             s.pictures[0]->removeFromParent();
             s.pictures[1]->removeFromParent();
         }, 2},
        {"none of them lands texel for texel", [](Stage& s) {
             s.pictures[0]->setScale(1.5f);
             s.pictures[1]->setRotation(10.f);
             s.pictures[2]->setPosition(124.5f, 160.f);
         }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s = Stage::make(m_scene, true);
        c.make(s);
        steps(9);
        EXPECT_EQ(record(s.root).items.size(), c.items);
        Stage twin = Stage::make(m_stillRoot.get(), false);
        c.make(twin);
        twin.layer->setRotation(s.layer->getRotation());
        twin.layer->setScale(s.layer->getScaleX(), s.layer->getScaleY());
        // Drawn as the still twin is: the same pixels.
        if (c.items > 2) {
            EXPECT_EQ(compare(shot(s.root), shot(twin.root)).most, 0);
        }
        m_stillRoot->removeAllChildren();
        s.root->removeFromParent();
    }
}

TEST_F(LayerPictureTest, APictureBroughtUpToDateFrameByFrameEqualsOneDrawnAfresh) {
    // Two equal stages, one looked at every frame, one only at the end.
    Stage watched = Stage::make(m_scene, true), unwatched = Stage::make(m_scene, true);
    Sprite* extra[2] = {};
    for (int frame = 0; frame < 90; ++frame) {
        steps(1);
        if (frame == 30) {
            watched.pictures[0]->setOpacity(170);
            unwatched.pictures[0]->setOpacity(170);
        }
        if (frame == 50) {
            for (int i = 0; i < 2; ++i) {
                extra[i] = Sprite::createWithTexture(softPicture(40, 140));
                extra[i]->setPosition(70, 180);
                (i ? unwatched : watched).layer->addChild(extra[i]);
            }
        }
        if (frame == 70) {
            watched.pictures[2]->setPosition(140, 150);
            unwatched.pictures[2]->setPosition(140, 150);
        }
        EXPECT_EQ(record(watched.root).items.size(), 2u);
    }
    const Image a = shot(watched.root), b = shot(unwatched.root);
    EXPECT_EQ(compare(a, b).most, 0);
}

}  // namespace
}  // namespace eng::test
