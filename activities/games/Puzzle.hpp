#pragma once
// The twelve-piece jigsaw: one of six pictures, its pieces coming in a
// shuffled order through a tray of four places. A piece dropped within 20
// units of its own place snaps in and the next piece comes into the tray
// place it left; anywhere else it slides back. The finished picture replaces
// the pieces and, 1 s later, a new puzzle fades in.
//
// Tray piece i shows piece order[i] and has tag order[i] + 100; placed piece
// k shows piece k at its board place, tag k + 100, hidden until it snaps.
#include "shell/ActivityFrame.hpp"

class Puzzle : public ActivityFrame {
public:
    static Puzzle* create() { return eng::createAndInit<Puzzle>(); }
    static eng::Scene* createScene() { return makeScene<Puzzle>(); }
    bool init() override;

    // A new puzzle through a 0.4 s fade through white.
    void GotoNext(float dt = 0.f);
    // Brings the next tray piece into the tray at that place.
    void Set_Puzzel(eng::Vec2 position);
    // Puts a tray piece back among the others (z 1) after it slid home.
    void SetOrder(int index);

    // Read access for tests and tours.
    // Tray piece i, 1 to 12, in the order the pieces come into the tray.
    eng::Sprite* trayPiece(int i) const { return i >= 1 && i <= 12 ? m_tray[i] : nullptr; }
    // The piece k at its board place, 1 to 12.
    eng::Sprite* placedPiece(int k) const { return k >= 1 && k <= 12 ? m_placed[k] : nullptr; }
    eng::Sprite* border() const { return m_border; }
    eng::Sprite* finishedPicture() const { return m_finished; }
    eng::Layer* contentLayer() const { return m_contentLayer; }

protected:
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;

private:
    void growIntoTray(eng::Sprite* piece);
    // The held piece slides back to its tray place.
    void slideHome();
    void complete();

    eng::Sprite* m_boardGround = nullptr;
    eng::Sprite* m_panel = nullptr;
    eng::Sprite* m_border = nullptr;
    eng::Sprite* m_finished = nullptr;
    eng::Sprite* m_tray[13] = {};
    int m_puzzleNumber = 0;
    eng::Sprite* m_placed[13] = {};
    int m_order[13] = {};
    int m_nextTray = 0;
    int m_placedCount = 0;
    int m_selected = 0;
    // The finger holding the selected piece: one piece at a time, and only
    // that finger moves or drops it.
    int m_holder = 0;
    eng::Vec2 m_home;
};
