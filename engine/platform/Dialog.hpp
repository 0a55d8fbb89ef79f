#pragma once
// Modal questions to the person at the desktop.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Math.hpp"

namespace eng {

// Shows a box over the game window with the message and the buttons and
// waits for an answer (see ChoiceBox for the layout). Escape, Return and
// closing the box all answer buttons[escapeIndex]. Returns the index of the
// pressed button, or -1 when no box could be shown (no display, no font, no
// buttons, escapeIndex out of range).
int askChoice(const std::string& title, const std::string& message,
              const std::vector<std::string>& buttons, int escapeIndex);
// Draws the box askChoice would show (nothing held or hovered) into a PNG
// file; false when it cannot (no font, a bad escapeIndex, the file).
bool drawChoice(const std::string& file, const std::string& message, const std::vector<std::string>& buttons,
                int escapeIndex);
// The TrueType font of the boxes; without one no box can be shown.
void setDialogFont(const std::string& ttfPath);

// The layout of a choice box and what pointer presses do to it, in box
// pixels (origin top left): the message on top, then the buttons other than
// buttons[escapeIndex] as squares, five to a row in their given order, then
// buttons[escapeIndex] alone on a wide last row. A press counts where the
// pointer goes down and comes up on the same button, as on any desktop box.
class ChoiceBox {
public:
    static constexpr float kPadding = 24, kSquare = 64, kGap = 12, kWideHeight = 56;
    static constexpr int kPerRow = 5;
    static constexpr float kContentWidth = kPerRow * kSquare + (kPerRow - 1) * kGap;

    ChoiceBox(int buttonCount, int escapeIndex, float messageHeight);

    Size size() const { return m_size; }
    const Rect& buttonRect(int index) const { return m_rects[static_cast<size_t>(index)]; }
    // Index of the button at the point, or -1.
    int buttonAt(float x, float y) const;

    void pointerDown(float x, float y);
    void pointerMove(float x, float y) { m_hovered = buttonAt(x, y); }
    // The chosen button when this release completes a press, else -1.
    int pointerUp(float x, float y);
    int escapeIndex() const { return m_escape; }
    int hovered() const { return m_hovered; }
    int held() const { return m_held; }

private:
    std::vector<Rect> m_rects;
    Size m_size;
    int m_escape;
    int m_held = -1;
    int m_hovered = -1;
};

// Anything with askChoice's contract; tests put random or scripted presses here.
using ChoiceFunction = std::function<int(const std::string& title, const std::string& message,
                                         const std::vector<std::string>& buttons, int escapeIndex)>;

// The question in front of everything that leaves the game or closes it. A
// child taps and mashes keys at random, so only reading gets through: the
// prompt names two different digits in words ("press four, then seven"), and
// each of the two presses is a box of a Stay button followed by the ten
// digits in an order shuffled for every question. Stay is first, the default
// and Escape's answer; a wrong digit, Stay or closing a box ends the question.
class GrownUpGate {
public:
    enum class Answer { Pass, Stay, NoDialog };

    static constexpr int kDigits = 10;
    static constexpr int kPresses = 2;

    // Chance that presses at random, each any button of its box with the
    // same likelihood, get through: 1 in (kDigits + 1)^kPresses.
    static double randomPassChance();

    explicit GrownUpGate(ChoiceFunction choose = askChoice);

    // Asks "Grown-ups: to <purpose>, press four, then seven." in the current
    // language, with digits and button order drawn from `random`.
    Answer ask(const std::string& purpose, std::mt19937& random) const;

    // The question for a purpose ("close Toyphone"), with {first} and {second}
    // where the digits' words go; a purpose it does not know gets a question
    // that names none.
    static const std::string& question(const std::string& purpose);
    // Every question it asks, in the current language.
    static std::vector<std::string> questions();
    // A digit as the question names it.
    static const std::string& digitWord(int digit);
    // The second box's reminder, with {digit}.
    static const std::string& reminder();

    // What went wrong after the gate was passed, told in the same box with
    // one button (OK); false when no box could be shown.
    bool tell(const std::string& message) const;
    // The words tell uses when the picture passed the gate but could not be shown.
    static const std::string& sharingFailed();

private:
    ChoiceFunction m_choose;
};

}  // namespace eng
