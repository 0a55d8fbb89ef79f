/*
 * Finds which of the catalogue's languages a locale tag means and hands out texts in the chosen
 * one. The tag functions keep no state; setLanguage stores the chosen code and its table in one
 * shared Current object. tr then looks a text up under that language, falls back to the English
 * id, and remembers either result. fillIn puts values into a text afterwards. Current has no lock,
 * so setLanguage and tr belong on one thread.
 */
#include "engine/base/Words.hpp"

#include <cctype>
#include <cstring>
#include <unordered_map>

namespace eng {
namespace {

std::string key(const std::string& language, const char* context, const char* id) {
    std::string k = language;
    // The separator keeps the parts apart: without it context "ab" with id "c" would share a key
    // with "a" and "bc".
    k += '\x04';
    k += context ? context : "";
    k += '\x04';
    k += id;
    return k;
}

struct Current {
    std::string code = "en";
    const WordsLanguage* table = nullptr;
    // Every text asked for so far, by language, translated or English: tr()
    // hands out references into it, which stay good when the language changes.
    std::unordered_map<std::string, std::string> texts;
};

Current& current() {
    static Current c;
    return c;
}

// "pt-BR.UTF-8@euro" -> "pt_br": language and region, lower case, gettext's separator.
std::string normalised(const std::string& tag) {
    std::string out;
    for (char ch : tag) {
        if (ch == '.' || ch == '@') break;
        out += ch == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return out;
}

const WordsLanguage* tableFor(const std::string& code) {
    for (size_t i = 0; i < kWordsLanguageCount; ++i)
        if (code == kWordsLanguages[i].code) return &kWordsLanguages[i];
    return nullptr;
}

}  // namespace

std::vector<std::string> languages() {
    std::vector<std::string> all{"en"};
    for (size_t i = 0; i < kWordsLanguageCount; ++i) all.emplace_back(kWordsLanguages[i].code);
    return all;
}

std::string ourLanguage(const std::string& tag) {
    const std::string wanted = normalised(tag);
    if (wanted.empty()) return "";
    if (wanted == "c" || wanted == "posix") return "en";
    // For "de_AT.UTF-8" wanted is "de_at" and language is "de", so a plain "de" is kept in found
    // while the loop looks on for an exact match. "pt_PT" does not settle for "pt_BR", since
    // neither "pt_pt" nor "pt" equals "pt_br".
    const std::string language = wanted.substr(0, wanted.find('_'));
    std::string found;
    for (const std::string& code : languages()) {
        const std::string ours = normalised(code);
        if (ours == wanted) return code;
        if (ours == language) found = code;
    }
    return found;
}

std::string firstOurLanguage(const std::vector<std::string>& tags) {
    for (const std::string& tag : tags) {
        const std::string code = ourLanguage(tag);
        if (!code.empty()) return code;
    }
    return "en";
}

std::string languageFromLocale(const std::function<const char*(const char*)>& getVariable) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getVariable(name);
        if (!value || !*value) continue;
        std::vector<std::string> tags;
        std::string tag;
        for (const char* p = value;; ++p) {
            if (*p == ':' || *p == '\0') {
                // Empty items are skipped, so "de::fr" gives "de" and "fr".
                if (!tag.empty()) tags.push_back(tag);
                tag.clear();
                if (*p == '\0') break;
            } else {
                tag += *p;
            }
        }
        return firstOurLanguage(tags);
    }
    return "en";
}

void setLanguage(const std::string& code) {
    Current& c = current();
    const std::string ours = ourLanguage(code);
    const std::string chosen = ours.empty() ? "en" : ours;
    if (chosen == c.code) return;
    c.code = chosen;
    c.table = tableFor(chosen);
}

const std::string& language() { return current().code; }

const std::string& tr(const char* id) { return tr("", id); }

const std::string& tr(const char* context, const char* id) {
    Current& c = current();
    const std::string k = key(c.code, context, id);
    auto it = c.texts.find(k);
    if (it != c.texts.end()) return it->second;
    std::string text = id;
    if (c.table) {
        // This walk runs once for a text in a language: a text the table lacks is stored in
        // English and not searched for again.
        for (size_t i = 0; i < c.table->count; ++i) {
            const WordsEntry& e = c.table->entries[i];
            if (std::strcmp(e.id, id) == 0 && std::strcmp(e.context, context ? context : "") == 0) {
                text = e.text;
                break;
            }
        }
    }
    // References to elements of an unordered_map survive a rehash, so adding a text does not
    // disturb those already handed out.
    return c.texts.emplace(k, std::move(text)).first->second;
}

std::string fillIn(const std::string& text, const std::vector<std::pair<std::string, std::string>>& values) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '{') {
            for (const auto& [name, value] : values) {
                // For "{first}" at i the closing brace must stand at i + 6, and i then moves on by
                // 7. The inserted value is not scanned again, and a brace that opens no known name
                // is copied as it is.
                if (text.compare(i + 1, name.size(), name) == 0 && i + 1 + name.size() < text.size() &&
                    text[i + 1 + name.size()] == '}') {
                    out += value;
                    i += name.size() + 2;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

}  // namespace eng
