// The tour script and command-line parsers that reviews and CI depend on.
#include <gtest/gtest.h>

#include "engine/platform/RunOptions.hpp"
#include "engine/platform/Tour.hpp"

using namespace eng;

TEST(TourScript, ParsesEveryCommandAndSkipsComments) {
    std::vector<TourCommand> commands;
    std::string error;
    ASSERT_TRUE(parseTour("# a tour\nwait 0.5\ntap 1 2   # comment\n\ndown 3 4\nmove 5 6\nup 7 8\n"
                          "drag 1 2 3 4 0.5\nback\nbackground\nforeground\nshot out.png\n",
                          commands, error))
        << error;
    ASSERT_EQ(commands.size(), 10u);
    EXPECT_EQ(commands[1].name, "tap");
    EXPECT_EQ(commands[1].line, 3);
    EXPECT_EQ(commands[1].numbers, (std::vector<float>{1, 2}));
    EXPECT_EQ(commands[5].numbers.size(), 5u);
    EXPECT_EQ(commands[9].file, "out.png");
}

TEST(TourScript, ABadLineIsNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"wait 1\njump 3\n", "line 2: unknown command 'jump'"},
        {"tap 1\n", "line 1: 'tap' needs 2 numbers"},
        {"wait x\n", "line 1: 'wait' needs 1 numbers"},
        {"\n\nshot\n", "line 3: 'shot' needs a file name"},
        {"back now\n", "line 1: unexpected 'now'"},
        {"wait -1\n", "line 1: negative time"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<TourCommand> commands;
        std::string error;
        EXPECT_FALSE(parseTour(text, commands, error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(CommandLine, OptionsAndTheirErrors) {
    const char* good[] = {"toyphone", "--size",  "1080x1920", "--headless", "--script", "t.tour", "--trace",
                          "--clock",  "09:05",   "--seed",    "42",         "--writable", "/tmp/w"};
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parseRunOptions(13, const_cast<char**>(good), o, error)) << error;
    EXPECT_EQ(o.frameWidth, 1080);
    EXPECT_EQ(o.frameHeight, 1920);
    EXPECT_TRUE(o.headless && o.trace && o.hasClock && o.hasSeed);
    EXPECT_EQ(o.clockHour, 9);
    EXPECT_EQ(o.clockMinute, 5);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.script, "t.tour");
    EXPECT_EQ(o.writable, "/tmp/w");

    const std::vector<std::vector<const char*>> bad = {
        {"toyphone", "--size", "768"},   {"toyphone", "--size", "0x5"},  {"toyphone", "--clock", "24:00"},
        {"toyphone", "--clock", "9"},    {"toyphone", "--seed", "-3"},   {"toyphone", "--script"},
        {"toyphone", "--fullscreen"},
    };
    for (const auto& args : bad) {
        RunOptions r;
        std::string e;
        EXPECT_FALSE(parseRunOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), r, e))
            << args[1];
        EXPECT_FALSE(e.empty());
    }
}

// The host hears of every touch and key, so that a loop that sleeps between
// changes can look at the scene after each.
TEST(TourScript, EveryInputIsFollowedByAfterInput) {
    class Spy : public TourHost {
    public:
        std::string log;
        void stepFrame() override { log += "s"; }
        void afterInput() override { log += "i"; }
        void background() override {}
        void foreground() override {}
        bool shot(const std::string&) override { return true; }
    };
    const std::pair<const char*, const char*> cases[] = {
        {"tap 1 2\n", "isi"},
        {"down 1 2\nmove 3 4\nup 3 4\n", "iii"},
        {"drag 1 2 3 4 0.05\n", "isisisii"},
        {"back\n", "ii"},
        {"wait 0.05\nshot a.png\n", "sss"},
    };
    for (const auto& [script, expected] : cases) {
        std::vector<TourCommand> commands;
        std::string error;
        ASSERT_TRUE(parseTour(script, commands, error)) << error;
        Spy spy;
        ASSERT_TRUE(runTour(commands, spy, error)) << error;
        EXPECT_EQ(spy.log, expected) << script;
    }
}

TEST(CommandLine, SkipFramesIsAHeadlessSwitch) {
    const char* args[] = {"toyphone", "--headless", "--skip-frames"};
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parseRunOptions(3, const_cast<char**>(args), o, error)) << error;
    EXPECT_TRUE(o.skipFrames);
    EXPECT_FALSE(RunOptions().skipFrames);
}
