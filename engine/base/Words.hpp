#pragma once
// The grown-ups' words in the parent's language. The texts are English in
// the code, marked for xgettext (tr, N_, NC_); their translations come from
// the catalogue in po/, which the build turns into a table (WordsTable.cpp).
// A text the catalogue lacks is shown in English.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Marks a text for the catalogue where it is looked up later (a table).
#define N_(text) text
#define NC_(context, text) text

namespace eng {

// One translated text of the table the build makes.
struct WordsEntry {
    const char* context;  // "" for none
    const char* id;       // the English text
    const char* text;
};
struct WordsLanguage {
    const char* code;  // "de", "pt_BR": as the catalogue's file is named
    const WordsEntry* entries;
    size_t count;
};
// The table (made by tools/words/words.py from po/*.po).
extern const WordsLanguage kWordsLanguages[];
extern const size_t kWordsLanguageCount;

// "en" and every language of the catalogue.
std::vector<std::string> languages();

// The language of ours a tag names: "de_AT.UTF-8", "pt-BR", "fr", "C" (English).
// A region of ours wins over its language ("pt_BR" before "pt"); "" when
// none is ours.
std::string ourLanguage(const std::string& tag);
// The first of ours in a list of tags, best first (a browser's or a host's
// languages); "en" when none is ours.
std::string firstOurLanguage(const std::vector<std::string>& tags);
// The parent's language from the locale's variables, read in gettext's
// order: LANGUAGE (a list, "de:fr"), LC_ALL, LC_MESSAGES, LANG. The first one
// set decides; "en" when it names none of ours.
std::string languageFromLocale(const std::function<const char*(const char*)>& getVariable);

// Every text from now on in this language ("en" for one not ours).
void setLanguage(const std::string& code);
const std::string& language();

// The text in the current language.
const std::string& tr(const char* id);
const std::string& tr(const char* context, const char* id);
// The text with each "{name}" replaced by its value.
std::string fillIn(const std::string& text, const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace eng
