#include "engine/platform/Dialog.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace eng {

int askChoice(const std::string& title, const std::string& message,
              const std::vector<std::string>& buttons, int escapeIndex) {
    if (escapeIndex < 0 || escapeIndex >= static_cast<int>(buttons.size())) return -1;
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        data[i].buttonid = static_cast<int>(i);
        data[i].text = buttons[i].c_str();
        // The safe answer takes both keyboard shortcuts, so no key press confirms anything else.
        data[i].flags = static_cast<int>(i) == escapeIndex
                            ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT
                            : 0;
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    // Parented to the game window when there is one: the box is centred over it and stays on top.
    box.window = SDL_GL_GetCurrentWindow();
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
    return pressed < 0 ? escapeIndex : pressed;
}

namespace {

const char* const kWords[GrownUpGate::kDigits] = {"zero", "one", "two",   "three", "four",
                                                  "five", "six", "seven", "eight", "nine"};

}  // namespace

double GrownUpGate::randomPassChance() { return std::pow(1.0 / (kDigits + 1), kPresses); }

GrownUpGate::GrownUpGate(ChoiceFunction choose) : m_choose(std::move(choose)) {}

GrownUpGate::Answer GrownUpGate::ask(const std::string& purpose, std::mt19937& random) const {
    std::vector<int> digits(kDigits);
    std::iota(digits.begin(), digits.end(), 0);
    std::shuffle(digits.begin(), digits.end(), random);
    // Two different digits, so pressing one place over and over never gets through.
    const int wanted[kPresses] = {digits[0], digits[1]};
    std::shuffle(digits.begin(), digits.end(), random);
    // The order stays for both presses: a grown-up finds the second digit where it was.
    std::vector<std::string> buttons = {kStay};
    for (int digit : digits) buttons.push_back(std::to_string(digit));

    const std::string question = std::string("Grown-ups: to ") + purpose + ", press " + kWords[wanted[0]] +
                                 ", then " + kWords[wanted[1]] + ".";
    const std::string prompts[kPresses] = {question + "\nStay keeps playing.",
                                           question + "\nNow press " + kWords[wanted[1]] + "."};
    for (int press = 0; press < kPresses; ++press) {
        const int pressed = m_choose("Grown-ups only", prompts[press], buttons, 0);
        if (pressed < 0) return Answer::NoDialog;
        if (pressed >= static_cast<int>(buttons.size()) || buttons[pressed] != std::to_string(wanted[press]))
            return Answer::Stay;
    }
    return Answer::Pass;
}

}  // namespace eng
