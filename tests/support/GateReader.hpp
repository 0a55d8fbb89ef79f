#pragma once
// Answers the grown-up gate the way a grown-up does: by reading the prompt.
#include <string>
#include <vector>

namespace gate_reader {

// The digit named in words right after `marker` in the message, or -1.
inline int digitAfter(const std::string& message, const std::string& marker) {
    static const char* const kWords[] = {"zero", "one", "two",   "three", "four",
                                         "five", "six", "seven", "eight", "nine"};
    const size_t at = message.find(marker);
    if (at == std::string::npos) return -1;
    for (int digit = 0; digit < 10; ++digit) {
        const std::string word = kWords[digit];
        if (message.compare(at + marker.size(), word.size(), word) == 0) {
            const char next = message[at + marker.size() + word.size()];
            if (next == ',' || next == '.') return digit;
        }
    }
    return -1;
}

// Index of the button a reader presses in this box, or -1 if the prompt makes no sense.
inline int answer(const std::string& message, const std::vector<std::string>& buttons) {
    int digit = digitAfter(message, "Now press ");
    if (digit < 0) digit = digitAfter(message, ", press ");
    for (size_t i = 0; i < buttons.size(); ++i)
        if (digit >= 0 && buttons[i] == std::to_string(digit)) return static_cast<int>(i);
    return -1;
}

}  // namespace gate_reader
