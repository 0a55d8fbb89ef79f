// The command line: each option, what it refuses and the combinations that cannot work.
#include "engine/platform/RunOptions.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace eng;

TEST(CommandLine, OptionsAndTheirErrors) {
    // The array has 13 entries and no closing null pointer, so the count given to the parser must
    // change whenever an entry does.
    const char* good[] = {"toyphone", "--size",  "1080x1920", "--headless", "--script", "t.tour", "--trace",
                          "--clock",  "09:05",   "--seed",    "42",         "--writable", "/tmp/w"};
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parseRunOptions(13, const_cast<char**>(good), o, error)) << error;
    EXPECT_EQ(o.frameWidth, 1080);
    EXPECT_EQ(o.frameHeight, 1920);
    EXPECT_TRUE(o.headless && o.trace && o.hasClock && o.hasSeed);
    EXPECT_EQ(o.clockHour, 9);
    // The leading zeros of "09:05" are plain decimal padding: hour 9, minute 5.
    EXPECT_EQ(o.clockMinute, 5);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.script, "t.tour");
    EXPECT_EQ(o.writable, "/tmp/w");
    // Without --lang the language stays empty. An empty value given on the command line is an
    // error instead, as the table of bad lines below shows.
    EXPECT_EQ(o.language, "");

    // A region and encoding are dropped when only the base language is offered, so fr_CA.UTF-8
    // gives fr. pt-BR keeps its region and comes out with an underscore, while pt-PT falls back to
    // pt. Case does not matter, and the C locale means English.
    for (const auto& [asked, chosen] : std::vector<std::pair<const char*, const char*>>{
             {"de", "de"}, {"fr_CA.UTF-8", "fr"}, {"pt-PT", "pt"}, {"pt-BR", "pt_BR"}, {"EN", "en"}, {"C", "en"}}) {
        const char* lang[] = {"toyphone", "--lang", asked};
        RunOptions l;
        ASSERT_TRUE(parseRunOptions(3, const_cast<char**>(lang), l, error)) << error;
        EXPECT_EQ(l.language, chosen) << asked;
    }

    // Each row breaks one rule: a size without a height, a zero width, an hour past 23, a clock
    // without minutes, a negative seed, an unknown option, or a value that is missing, empty or
    // not offered.
    const std::vector<std::vector<const char*>> bad = {
        {"toyphone", "--size", "768"},   {"toyphone", "--size", "0x5"},  {"toyphone", "--clock", "24:00"},
        {"toyphone", "--clock", "9"},    {"toyphone", "--seed", "-3"},   {"toyphone", "--script"},
        {"toyphone", "--full-screen"},
        {"toyphone", "--writable", ""},  {"toyphone", "--script", ""},
        {"toyphone", "--lang"},          {"toyphone", "--lang", "xx"},   {"toyphone", "--lang", ""},
    };
    for (const auto& args : bad) {
        RunOptions r;
        std::string e;
        // Every row has at least two entries, which args[1] in the failure message relies on.
        EXPECT_FALSE(parseRunOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), r, e))
            << args[1];
        EXPECT_FALSE(e.empty());
    }
}

TEST(CommandLine, TheFrameHasAMinimumSize) {
    // 150 is the smallest side accepted. Each side is checked on its own, so 149 fails even when
    // the other side is 1024.
    const std::pair<const char*, bool> cases[] = {
        {"150x150", true}, {"149x1024", false}, {"1024x149", false}, {"10x10", false}};
    for (const auto& c : cases) {
        const char* args[] = {"toyphone", "--size", c.first};
        RunOptions o;
        std::string error;
        EXPECT_EQ(parseRunOptions(3, const_cast<char**>(args), o, error), c.second) << c.first << ": " << error;
    }
}

TEST(CommandLine, SkipFramesIsAHeadlessSwitch) {
    const char* args[] = {"toyphone", "--headless", "--skip-frames"};
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parseRunOptions(3, const_cast<char**>(args), o, error)) << error;
    EXPECT_TRUE(o.skipFrames);
    // The default is off, so the true above must come from the switch.
    EXPECT_FALSE(RunOptions().skipFrames);
    const char* windowed[] = {"toyphone", "--skip-frames"};
    RunOptions w;
    EXPECT_FALSE(parseRunOptions(2, const_cast<char**>(windowed), w, error));
    EXPECT_EQ(error, "--skip-frames needs --headless (the window always skips unchanged frames)");
}

TEST(CommandLine, WindowOptionsAndCombinationsThatCannotWork) {
    // The arguments are taken by value, so putting the program name in front leaves the caller's
    // table unchanged.
    auto parse = [](std::vector<const char*> args, RunOptions& o, std::string& error) {
        args.insert(args.begin(), "toyphone");
        return parseRunOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), o, error);
    };
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--fullscreen", "--size", "600x800"}, o, error)) << error;
    EXPECT_TRUE(o.fullscreen);
    EXPECT_FALSE(o.headless);

    // --help and --version win over whatever else is on the line, even a bad option after them.
    for (const char* first : {"--help", "-h", "--version"}) {
        RunOptions r;
        ASSERT_TRUE(parse({first, "--no-such-option"}, r, error)) << first;
        // The conversion to std::string makes this compare text; two const char pointers would
        // compare addresses.
        EXPECT_EQ(r.help, std::string(first) != "--version");
        EXPECT_EQ(r.version, std::string(first) == "--version");
    }

    // Control bytes of an unknown option come back as visible text, byte 0x1B as the four
    // characters \x1B, so printing the message cannot drive the terminal.
    const std::pair<std::vector<const char*>, const char*> bad[] = {
        {{"--script", "t.tour"}, "--script needs --headless"},
        {{"--\x1b]0;title\x07"}, "unknown option --\\x1B]0;title\\x07"},
        {{"--headless", "--fullscreen"}, "--fullscreen needs a window; leave out --headless"},
    };
    for (const auto& [args, message] : bad) {
        RunOptions r;
        std::string e;
        EXPECT_FALSE(parse(args, r, e)) << message;
        EXPECT_EQ(e, message);
    }

    // One line per option, each option of the parser listed.
    const std::string help = "\n" + std::string(runOptionsHelp());
    for (const char* option : {"--fullscreen", "--size", "--headless", "--script", "--trace", "--clock", "--seed",
                               "--writable", "--skip-frames", "--lang", "--help", "--version"}) {
        // The newline put before the help lets an option on its very first line match too. The
        // space after the name keeps a longer option from passing for a shorter one.
        EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
}

// The manual page's OPTIONS are the options --help lists, no more, no fewer.
TEST(CommandLine, TheManualPageListsTheOptionsOfTheHelp) {
    std::set<std::string> helped, manual;
    const std::string help = runOptionsHelp();
    const std::regex helpLine(R"((?:^|\n)  (--[a-z-]+))");
    // The iterator points into the string it searches, so the help has to be a named variable that
    // outlives the loop.
    for (std::sregex_iterator m(help.begin(), help.end(), helpLine), end; m != end; ++m) helped.insert((*m)[1]);

    std::ifstream in(TOYPHONE_SOURCE_DIR "/main/toyphone.6");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    const size_t from = page.find("\n.SH OPTIONS\n");
    ASSERT_NE(from, std::string::npos);
    // The section runs up to the next heading; searching from one past its start skips its own. If
    // it is the last section, find returns npos and substr cuts the huge length at the end of the
    // page.
    const std::string options = page.substr(from, page.find("\n.SH ", from + 1) - from);
    // Each entry is a .TP whose tag line names the option: ".B \-\-help", ".BI \-\-lang " LANG"".
    const std::regex entry(R"(\n\.TP\n\.BI? \\-\\-([a-z\\-]+))");
    // The page writes each hyphen as \-, so a captured skip\-frames becomes --skip-frames before
    // it is compared.
    for (std::sregex_iterator m(options.begin(), options.end(), entry), end; m != end; ++m)
        manual.insert("--" + std::regex_replace((*m)[1].str(), std::regex(R"(\\-)"), "-"));

    // Two empty sets would be equal, so this lower bound catches a pattern that has stopped
    // matching the help.
    EXPECT_GE(helped.size(), 12u);
    EXPECT_EQ(manual, helped);
}
