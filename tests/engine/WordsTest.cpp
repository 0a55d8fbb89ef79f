/*
 * Checks how the language is chosen and how texts are looked up in it. A locale or a list of tags
 * is matched against the catalogue's languages, the choice is stored for the whole process, and
 * later lookups read it. Tests that change the language therefore affect those that run after
 * them. The last test walks the catalogue's tables directly and compares them with a font file,
 * without going through the stored choice.
 */
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <map>
#include <string>

#include "engine/base/Words.hpp"
#include "engine/render/Text.hpp"

using namespace eng;

namespace {

TEST(Words, TheParentsLanguageComesFromTheLocaleInGettextsOrder) {
    struct Case {
        std::map<std::string, std::string> variables;
        const char* language;
    };
    const Case cases[] = {
        {{}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "pl_PL.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr"},
        {{{"LANG", "pl_PL.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "nl_BE.UTF-8"}}, "nl"},
        {{{"LANG", "pl_PL.UTF-8"}, {"LC_ALL", "nl_NL"}, {"LANGUAGE", "it_IT:de"}}, "it"},
        // LANGUAGE is a list, best first: the first of ours wins.
        {{{"LANGUAGE", "eo:gl_ES:pt_PT:es"}}, "pt"},
        // A region with words of its own before its language's.
        {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
        // The first variable set decides, as gettext has it: no other language behind it.
        {{{"LANGUAGE", "eo"}, {"LANG", "de_DE.UTF-8"}}, "en"},
        {{{"LANG", "ja_JP.UTF-8"}}, "en"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE.UTF-8"}}, "en"},
        // Empty variables count as unset.
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "es_MX.UTF-8"}}, "es"},
        {{{"LANG", "sr_RS@latin"}}, "en"},
        {{{"LANG", "de_CH.ISO-8859-1@euro"}}, "de"},
        {{{"LANGUAGE", ":::fr"}}, "fr"},
    };
    // The variables come from a map instead of the real environment, so the result does not depend
    // on the machine that runs the test.
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.variables) shown += name + "=" + value + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(languageFromLocale([&](const char* name) -> const char* {
                      // An unset variable is a null pointer, as getenv reports it; one that is set
                      // but empty arrives as an empty string.
                      auto it = c.variables.find(name);
                      return it == c.variables.end() ? nullptr : it->second.c_str();
                  }),
                  c.language);
    }
}

// A list falls back to English when nothing in it matches, while a single tag gives an empty
// string. Case and the separator do not matter, and a region without words of its own is dropped:
// pl-PL becomes pl, but pt-br becomes pt_BR.
TEST(Words, ABrowsersOrAHostsTagsPickTheFirstOfOurs) {
    EXPECT_EQ(firstOurLanguage({"ja", "pl-PL", "de"}), "pl");
    EXPECT_EQ(firstOurLanguage({"en-GB", "de"}), "en");
    EXPECT_EQ(firstOurLanguage({"zh-Hant-TW"}), "en");
    EXPECT_EQ(firstOurLanguage({}), "en");
    EXPECT_EQ(ourLanguage("NL"), "nl");
    EXPECT_EQ(ourLanguage("pt_PT"), "pt");
    EXPECT_EQ(ourLanguage("pt-br"), "pt_BR");
    EXPECT_EQ(ourLanguage("x"), "");
    EXPECT_EQ(ourLanguage(""), "");
}

TEST(Words, TextsComeInTheLanguageSetAndInEnglishWhereTheCatalogueHasNone) {
    setLanguage("de");
    EXPECT_EQ(language(), "de");
    EXPECT_EQ(tr("Stay"), "Bleiben");
    EXPECT_EQ(tr("digit", "seven"), "die Sieben");
    EXPECT_EQ(tr("Not in the catalogue"), "Not in the catalogue");
    EXPECT_EQ(tr("seven"), "seven") << "a context is part of the text";
    // What was handed out stays good when the language changes.
    const std::string& stay = tr("Stay");
    setLanguage("fr");
    EXPECT_EQ(tr("Stay"), "Rester");
    EXPECT_EQ(stay, "Bleiben");
    // An unknown code selects English instead of keeping the French set before it.
    setLanguage("tlh");
    EXPECT_EQ(language(), "en");
    EXPECT_EQ(tr("Stay"), "Stay");
    // Filling in is a single pass: the {a} that comes in as the value of b is not replaced again.
    // A name without a value and a lone brace stay as written.
    EXPECT_EQ(fillIn("{a} and {b}, {a}; {c} {", {{"a", "1"}, {"b", "{a}"}}), "1 and {a}, 1; {c} {");
}

// Every letter of every language is in the font the corner and the question box draw with.
TEST(Words, TheFontHoldsEveryLetterOfEveryLanguage) {
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    TTF_Font* font = TTF_OpenFont(TOYPHONE_DATA_DIR "/GOTHICI.ttf", 24);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    for (size_t l = 0; l < kWordsLanguageCount; ++l) {
        const WordsLanguage& language = kWordsLanguages[l];
        // Without a lower bound an empty table would pass the loop below unnoticed.
        ASSERT_GT(language.count, 20u) << language.code;
        for (size_t e = 0; e < language.count; ++e) {
            const std::string text = language.entries[e].text;
            for (const uint32_t point : codePoints(text)) {
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, point))
                    << language.code << ": U+" << std::hex << point << " in \"" << text << "\"";
            }
        }
    }
    TTF_CloseFont(font);
}

}  // namespace
