#pragma once
// Modal questions to the person at the desktop.
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace eng {

// Shows a message box with the buttons in the given order, left to right,
// and waits for an answer. Escape, Return and closing the box all answer
// buttons[escapeIndex]. Returns the index of the pressed button, or -1 when
// no dialog could be shown (no display, no buttons, escapeIndex out of range).
int askChoice(const std::string& title, const std::string& message,
              const std::vector<std::string>& buttons, int escapeIndex);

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
    static constexpr const char* kStay = "Stay";

    // Chance that presses at random, each any button of its box with the
    // same likelihood, get through: 1 in (kDigits + 1)^kPresses.
    static double randomPassChance();

    explicit GrownUpGate(ChoiceFunction choose = askChoice);

    // Asks "Grown-ups: to <purpose>, press four, then seven." with digits and
    // button order drawn from `random`.
    Answer ask(const std::string& purpose, std::mt19937& random) const;

private:
    ChoiceFunction m_choose;
};

}  // namespace eng
