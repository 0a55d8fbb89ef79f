#pragma once
// Answers the grown-up gate the way a grown-up does: by reading the prompt,
// in whatever language it is asked.
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Words.hpp"
#include "engine/platform/Dialog.hpp"

namespace gate_reader {

// The text as a pattern that matches it literally, with each "{name}" of
// `names` a group of the ten digits' words.
inline std::regex makePattern(const std::string& text, const std::vector<std::string>& names) {
    std::string words;
    for (int d = 0; d < eng::GrownUpGate::kDigits; ++d)
        words += (d ? "|" : "") + std::regex_replace(eng::GrownUpGate::digitWord(d), std::regex(R"([.^$|()\[\]{}*+?\\])"),
                                                     R"(\$&)");
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool named = false;
        for (const std::string& name : names) {
            const std::string marker = "{" + name + "}";
            if (text.compare(i, marker.size(), marker) == 0) {
                out += "(" + words + ")";
                i += marker.size();
                named = true;
                break;
            }
        }
        if (named) continue;
        out += std::regex_replace(std::string(1, text[i]), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
        ++i;
    }
    return std::regex(out);
}

// makePattern, made once per language and text.
inline const std::regex& pattern(const std::string& text, const std::vector<std::string>& names) {
    static std::map<std::string, std::regex> made;
    const std::string key = eng::language() + '\n' + text;
    auto it = made.find(key);
    if (it == made.end()) it = made.emplace(key, makePattern(text, names)).first;
    return it->second;
}

inline int digitOf(const std::string& word) {
    for (int d = 0; d < eng::GrownUpGate::kDigits; ++d)
        if (eng::GrownUpGate::digitWord(d) == word) return d;
    return -1;
}

// The two digits the question names, first and second; -1 where it names none.
inline std::pair<int, int> digits(const std::string& message) {
    const std::string question = message.substr(0, message.find('\n'));
    for (const std::string& asked : eng::GrownUpGate::questions()) {
        std::smatch m;
        if (std::regex_match(question, m, pattern(asked, {"first", "second"})))
            return {digitOf(m[1].str()), digitOf(m[2].str())};
    }
    return {-1, -1};
}

// The digit the second box's reminder names, or -1.
inline int reminded(const std::string& message) {
    const size_t line = message.find('\n');
    if (line == std::string::npos) return -1;
    std::smatch m;
    const std::string rest = message.substr(line + 1);
    if (!std::regex_match(rest, m, pattern(eng::GrownUpGate::reminder(), {"digit"}))) return -1;
    return digitOf(m[1].str());
}

inline int buttonOf(const std::vector<std::string>& buttons, int digit) {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (digit >= 0 && buttons[i] == std::to_string(digit)) return static_cast<int>(i);
    return -1;
}

// Index of the button a reader presses in this box, or -1 if the prompt makes no sense.
inline int answer(const std::string& message, const std::vector<std::string>& buttons) {
    const int digit = reminded(message);
    return buttonOf(buttons, digit >= 0 ? digit : digits(message).first);
}

}  // namespace gate_reader
