#pragma once
// A modal question to the person at the desktop.
#include <string>
#include <vector>

namespace eng {

// Shows a message box with the buttons in the given order, left to right,
// and waits for an answer. Escape, Return and closing the box all answer
// buttons[escapeIndex]. Returns the index of the pressed button, or -1 when
// no dialog could be shown (no display, no buttons, escapeIndex out of range).
int askChoice(const std::string& title, const std::string& message,
              const std::vector<std::string>& buttons, int escapeIndex);

}  // namespace eng
