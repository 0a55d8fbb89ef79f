#pragma once
// The magic picture: a random picture under a cover that the wand rubs away,
// 150 units up and right of the finger where the wand's star is. A 10 x 10
// grid of check-points measures the uncovered part; at 90 the rest of the
// cover goes at once and the next picture follows 1.3 s later.
#include "engine/scene/RenderTexture.hpp"
#include "shell/ActivityFrame.hpp"

class Magic_Draw : public ActivityFrame {
public:
    static Magic_Draw* create() { return eng::createAndInit<Magic_Draw>(); }
    static eng::Scene* createScene() { return makeScene<Magic_Draw>(); }
    bool init() override;

    // A new magic picture through a fade.
    void GotoNext(float dt = 0.f);

    // The revealed count once the picture is complete.
    static constexpr int kComplete = 111;
    // From the finger to where the wand rubs.
    static constexpr float kRubOffset = 150.f;

    // Read access for tests, tours and benchmarks.
    eng::Sprite* picture() const { return m_picture; }
    eng::Sprite* coverPicture() const { return m_coverPicture; }
    eng::RenderTexture* coverTexture() const { return m_cover; }
    eng::Sprite* wand() const { return m_wand; }
    eng::Sprite* probe() const { return m_probe; }
    // Check-point n, 1..100.
    eng::Sprite* checkPoint(int n) const { return m_checkPoints[n]; }
    int revealedCount() const { return m_revealed; }
    bool isRubbingAllowed() const { return m_rubbing; }

protected:
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;

private:
    // The wand goes away and every sound stops, as the finger leaves.
    void endStroke();
    void countCheckPoints();
    void complete();

    eng::Sprite* m_blueGround = nullptr;
    eng::Sprite* m_picture = nullptr;
    eng::Sprite* m_coverPicture = nullptr;
    eng::RenderTexture* m_cover = nullptr;
    eng::Sprite* m_wand = nullptr;
    eng::Sprite* m_probe = nullptr;
    eng::Sprite* m_checkPoints[101] = {};
    int m_rubSoundOn = 0;
    bool m_rubbing = false;
    int m_revealed = 0;
};
