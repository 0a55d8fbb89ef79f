#pragma once
// The grown-ups' corner, behind the grown-up gate: music and effects levels
// (0 to 100 %, heard at once), the play-time limit, back to play and leaving
// the game. Play starts again on the home screen, with the limit counted
// afresh; the back key does the same.
#include <array>
#include <string>
#include <vector>

#include "engine/scene/EventDispatcher.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/widgets/Button.hpp"
#include "shell/ActivityFrame.hpp"

class Parent_Corner : public eng::Layer {
public:
    // The limits offered, in minutes; 0 is no limit.
    static constexpr std::array<int, 6> kLimits = {0, 10, 20, 30, 45, 60};
    // Levels move in steps of this many percent.
    static constexpr int kLevelStep = 5;
    enum Level { Music, Effects };

    static Parent_Corner* create();
    static eng::Scene* createScene() { return makeScene<Parent_Corner>(); }
    bool init() override;

    // Sets a level (clamped, in steps) and hands the volumes to the mixer.
    void setLevel(Level level, int percent);
    void chooseLimit(int minutes);
    // Back to the home screen; the play-time limit starts counting.
    void backToPlay();
    // The gated exit, as the home screen's back key asks it.
    void leave();

    // Where the knob of a level's track is, in this layer's coordinates.
    eng::Vec2 knobPosition(Level level) const;
    // Where a level's track reaches a percentage.
    eng::Vec2 trackPoint(Level level, int percent) const;
    eng::Button* limitButton(int minutes) const;
    eng::Button* playButton() const { return m_play; }
    eng::Button* leaveButton() const { return m_leave; }
    // The words showing a level's percentage.
    const std::string& levelWords(Level level) const { return m_sliders[level].value->getString(); }
    // Each of the corner's words, with the room it must fit in (in the
    // coordinates of the node it is drawn on).
    struct Words {
        std::string what;
        eng::Label* label = nullptr;
        eng::Node* on = nullptr;
        eng::Rect room;
    };
    const std::vector<Words>& words() const { return m_words; }

private:
    struct Slider {
        int32_t* percent = nullptr;
        float y = 0;
        eng::Sprite* knob = nullptr;
        eng::Label* value = nullptr;
    };
    // Words at (x, line) on `parent`, left-aligned or centred, shrunk to fit `room`.
    eng::Label* addWords(eng::Node* parent, const std::string& what, const std::string& text, float size,
                         const eng::Color3B& ink, const eng::Rect& room, float x, float line, bool centred);
    void addSlider(Level level, int32_t* percent, float y);
    void addLimits(float y);
    // The level a touch at x on a track sets.
    int percentAt(float x) const;
    void showLevel(Level level);
    void showLimit();
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    Slider m_sliders[2];
    std::array<eng::Button*, kLimits.size()> m_limits{};
    std::array<eng::Label*, kLimits.size()> m_limitWords{};
    std::vector<Words> m_words;
    eng::Button* m_play = nullptr;
    eng::Button* m_leave = nullptr;
    // The level being dragged, or -1.
    int m_dragging = -1;
    eng::Vec2 m_lastTouch;
};
