// The tour script parser and the tour player that reviews and CI depend on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/scene/EventDispatcher.hpp"
#include "engine/platform/GateAnswer.hpp"
#include "engine/base/Words.hpp"
#include "engine/platform/Tour.hpp"
#include "InputFixture.hpp"

using namespace eng;

// Ten commands come out of thirteen lines, because the comment line, the blank line and the tail
// after a # yield no command of their own.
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
    // A drag carries two points and then its time, five numbers in one list, with the time last.
    EXPECT_EQ(commands[5].numbers.size(), 5u);
    EXPECT_EQ(commands[9].file, "out.png");
}

TEST(TourScript, ABadLineIsNamed) {
    // The script is a std::string rather than a literal pointer because some cases are built by
    // joining, such as the one with 5000 nines.
    const std::pair<std::string, const char*> cases[] = {
        {"wait 1\njump 3\n", "line 2: unknown command 'jump'"},
        {"tap 1\n", "line 1: 'tap' needs 2 numbers"},
        {"wait x\n", "line 1: 'wait' needs 1 numbers"},
        // Numbers as a stream reads them: what follows one is the next word.
        {"tap 1x 2\n", "line 1: 'tap' needs 2 numbers"},
        {"tap 1 2x\n", "line 1: unexpected 'x'"},
        {"wait 1e\n", "line 1: 'wait' needs 1 numbers"},
        {"wait 0x10\n", "line 1: unexpected 'x10'"},
        {"wait -\n", "line 1: 'wait' needs 1 numbers"},
        {"\n\nshot\n", "line 3: 'shot' needs a file name"},
        {"back now\n", "line 1: unexpected 'now'"},
        {"wait -1\n", "line 1: negative time"},
        // Overflowing, non-finite and absurd numbers would freeze or skip the run.
        {"wait 3e38\n", "line 1: longer than a day"},
        {"drag 1 2 3 4 86401\n", "line 1: longer than a day"},
        {"move 384 3e38\n", "line 1: a point far outside the frame"},
        {"down -10001 5\n", "line 1: a point far outside the frame"},
        {"tap nan 5\n", "line 1: 'tap' needs 2 numbers"},
        {"up 5 inf\n", "line 1: 'up' needs 2 numbers"},
        {"finger 11 down 1 2\n", "line 1: 'finger' needs a finger from 1 to 10"},
        {"finger 0 up 1 2\n", "line 1: 'finger' needs a finger from 1 to 10"},
        {"finger down 1 2\n", "line 1: 'finger' needs a finger from 1 to 10"},
        {"finger 2\n", "line 1: 'finger 2' needs down, move, up or cancel"},
        {"finger 2 tap 1 2\n", "line 1: 'finger 2' needs down, move, up or cancel"},
        {"finger 2 move 1\n", "line 1: 'move' needs 2 numbers"},
        {"finger 2 cancel 1\n", "line 1: unexpected '1'"},
        {"cancel\n", "line 1: unknown command 'cancel'"},
        {"gate\n", "line 1: 'gate' needs pass or stay"},
        {"gate open\n", "line 1: 'gate' needs pass or stay"},
        {"gate pass now\n", "line 1: unexpected 'now'"},
        {"question\n", "line 1: 'question' needs a file name"},
        {"lang\n", "line 1: 'lang' needs a language of the catalogue ()"},
        {"lang tlh\n", "line 1: 'lang' needs a language of the catalogue (tlh)"},
        {"lang de fr\n", "line 1: unexpected 'fr'"},
        {"move 5 1e39\n", "line 1: 'move' has a number out of range"},
        {"tap " + std::string(5000, '9') + " 1\n", "line 1: 'tap' has a number out of range"},
        {"wait -" + std::string(400, '9') + "\n", "line 1: 'wait' has a number out of range"},
        // What a message quotes cannot steer the terminal.
        {"\x1b[2J 1\n", "line 1: unknown command '\\x1B[2J'"},
        {"back \x07\xc2\x9b\xc3\xa9\n", "line 1: unexpected '\\x07\\xC2\\x9B\xc3\xa9'"},
        // Nor can bytes that are no UTF-8 (a lone byte, a cut or overlong sequence, a surrogate).
        {"back \xff\xe2\x82 \xc0\xaf\xed\xa0\x80\xc3\n", "line 1: unexpected '\\xFF\\xE2\\x82'"},
        {"back \xc0\xaf\xed\xa0\x80\xc3\n", "line 1: unexpected '\\xC0\\xAF\\xED\\xA0\\x80\\xC3'"},
        // A mark inside a line is shown as what it is, not hidden.
        {"wait 1\n\xef\xbb\xbfwait 1\n", "line 2: unknown command '\xef\xbb\xbfwait'"},
    };
    for (const auto& [text, message] : cases) {
        // Fresh variables for each case, so that a message left by the case before cannot satisfy
        // the comparison below.
        std::vector<TourCommand> commands;
        std::string error;
        EXPECT_FALSE(parseTour(text, commands, error)) << text;
        EXPECT_EQ(error, message);
    }
}

// The limits themselves are accepted: a coordinate of 10000 either way and a wait of 86400
// seconds. The table above refuses the next step beyond, -10001 and 86401.
TEST(TourScript, PointsJustOutsideTheFrameAndLongWaitsAreFine) {
    std::vector<TourCommand> commands;
    std::string error;
    EXPECT_TRUE(parseTour("tap -200 1300\nmove 10000 -10000\nwait 86400\n", commands, error)) << error;
    // As an editor saves it: a byte-order mark first.
    EXPECT_TRUE(parseTour("\xef\xbb\xbfwait 1\n", commands, error)) << error;
}

// Signs, a missing digit before or after the point and both cases of the exponent are read, with a
// tab or a carriage return as white space: 2E+1 is 20 and 2.5e-1 is 0.25. The values compared are
// exact in binary, so the vectors can be tested for equality without a tolerance.
TEST(TourScript, NumbersInEveryWrittenFormAndAnyWhiteSpace) {
    std::vector<TourCommand> commands;
    std::string error;
    ASSERT_TRUE(parseTour("tap\t+1.5 -.25\r\nwait 5.\ndrag 1e2 2E+1 3 4 2.5e-1\nback", commands, error)) << error;
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].numbers, (std::vector<float>{1.5f, -0.25f}));
    EXPECT_EQ(commands[1].numbers, (std::vector<float>{5.f}));
    EXPECT_EQ(commands[2].numbers, (std::vector<float>{100.f, 20.f, 3.f, 4.f, 0.25f}));
    EXPECT_EQ(commands[3].name, "back");
    // The last line has no new line behind it, yet still gives its command and its number.
    EXPECT_EQ(commands[3].line, 4);
}

// Counts frames and asks to stop after a given number of them.
class StoppingHost : public TourHost {
public:
    explicit StoppingHost(int stopAfter) : m_stopAfter(stopAfter) {}
    // Only the count moves, no scene is stepped, so even a long wait in a script costs next to
    // nothing.
    void stepFrame() override { ++frames; }
    // Background, foreground and shot share one counter, enough to tell how many host calls got
    // through without saying which.
    void background() override { ++others; }
    void foreground() override { ++others; }
    // The count is raised before it is compared, so the answer is true and the player takes the
    // picture as written.
    bool shot(const std::string&) override { return ++others > 0; }
    // Turns true once the given number of frames has been stepped and stays true from then on.
    bool stopRequested() override { return frames >= m_stopAfter; }
    int frames = 0;
    int others = 0;

private:
    int m_stopAfter;
};

// The answer is process-wide state that outlasts the run, which is why it can be read after
// runTour returns. Pass is played before stay so that the second round has to overwrite a true
// answer with false. The limit of 1000 frames is far above what two waits of 0.1 s need, so the
// host does not stop either run.
TEST(TourScript, GateLinesAnswerTheQuestionsThatFollow) {
    StoppingHost host(1000);
    for (const char* answer : {"pass", "stay"}) {
        std::vector<TourCommand> commands;
        std::string error;
        ASSERT_TRUE(parseTour(std::string("wait 0.1\ngate ") + answer + "\n", commands, error)) << error;
        ASSERT_TRUE(runTour(commands, host, error)) << error;
        EXPECT_EQ(gateAnswer(), std::string(answer) == "pass");
    }
}

// The lang line drops the encoding, so pt_BR.UTF-8 becomes pt_BR. The question line leaves its
// file name to be picked up later, and taking it empties it, hence the second call gives an empty
// string.
TEST(TourScript, LangAndQuestionLinesSetWhatFollows) {
    StoppingHost host(1000);
    std::vector<TourCommand> commands;
    std::string error;
    ASSERT_TRUE(parseTour("lang pt_BR.UTF-8\nquestion q.png\nwait 0.1\n", commands, error)) << error;
    ASSERT_TRUE(runTour(commands, host, error)) << error;
    EXPECT_EQ(language(), "pt_BR");
    EXPECT_EQ(takeQuestionShot(), "q.png");
    EXPECT_EQ(takeQuestionShot(), "") << "one question only";
    // The language is shared by the whole process; this second tour checks that it can be changed
    // again and also leaves English behind for the tests that follow.
    ASSERT_TRUE(parseTour("lang en\n", commands, error)) << error;
    ASSERT_TRUE(runTour(commands, host, error)) << error;
    EXPECT_EQ(language(), "en");
}

TEST(TourScript, AStopRequestEndsTheTourAtTheNextFrame) {
    std::vector<TourCommand> commands;
    std::string error;
    ASSERT_TRUE(parseTour("background\nwait 1000\nforeground\nshot a.png\n", commands, error));
    StoppingHost host(10);
    EXPECT_FALSE(runTour(commands, host, error));
    EXPECT_EQ(error, "line 2: stopped");
    EXPECT_EQ(host.frames, 10);
    EXPECT_EQ(host.others, 1) << "commands after the stop ran";
}

// The host hears of every touch and key, so that a loop that sleeps between
// changes can look at the scene after each.
TEST(TourScript, EveryInputIsFollowedByAfterInput) {
    // Writes one letter per call, s for a frame and i for an input, so that a whole run compares
    // as a short string. Background, foreground and shot leave no letter.
    class Spy : public TourHost {
    public:
        std::string log;
        void stepFrame() override { log += "s"; }
        void afterInput() override { log += "i"; }
        void background() override {}
        void foreground() override {}
        bool shot(const std::string&) override { return true; }
    };
    // A tap is a press, one frame and a release: isi. At 60 frames a second a drag of 0.05 s has
    // three frames, so it reads i for the press, si three times for a frame and its move, and i
    // for the release. Back counts as two inputs, and wait followed by shot shows just the three
    // frames of the wait.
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

// Everything a tour does, in order: frames, host calls and the touches a
// full-screen listener hears (with their world positions).
class TourPlaybackTest : public test::InputTest, public TourHost {
protected:
    // The base class goes first, since the lines after it hang listeners on its scene and
    // dispatcher.
    void SetUp() override {
        InputTest::SetUp();
        auto* l = EventListenerTouchOneByOne::create();
        // The listeners take this helper by value because they are called long after SetUp has
        // returned. One decimal is enough to tell the steps of a drag apart.
        auto note = [this](const char* what, Touch* t) {
            char line[64];
            std::snprintf(line, sizeof line, "%s %.1f %.1f", what, t->getLocation().x, t->getLocation().y);
            m_log.push_back(line);
        };
        l->onTouchBegan = [note](Touch* t) {
            note("began", t);
            return true;
        };
        l->onTouchMoved = [note](Touch* t) { note("moved", t); };
        l->onTouchEnded = [note](Touch* t) { note("ended", t); };
        events().addEventListenerWithSceneGraphPriority(l, box(scene(), Rect(0, 0, 768, 1024)));
        auto* keys = EventListenerKeyboard::create();
        // Just the release is logged, so a back command adds one line here although it makes two
        // inputs.
        keys->onKeyReleased = [this](int code) { m_log.push_back("key " + std::to_string(code)); };
        events().addEventListenerWithSceneGraphPriority(keys, scene());
    }

    // The scene moves on by a sixtieth of a second before the line is written, so whatever a step
    // itself logs stands in front of its frame.
    void stepFrame() override {
        step(1.f / 60.f);
        m_log.push_back("frame");
    }
    void background() override { m_log.push_back("background"); }
    void foreground() override { m_log.push_back("foreground"); }
    // One file name plays the part of a disk that refuses. The call is logged before the result is
    // known, so a failed shot shows in the log as well.
    bool shot(const std::string& file) override {
        m_log.push_back("shot " + file);
        return file != "unwritable.png";
    }

    // Uses EXPECT because gtest's ASSERT macros can only leave functions that return void.
    std::vector<TourCommand> parse(const char* text) {
        std::vector<TourCommand> commands;
        std::string error;
        EXPECT_TRUE(parseTour(text, commands, error)) << error;
        return commands;
    }

    std::vector<std::string> m_log;
};

TEST_F(TourPlaybackTest, PlayingInPiecesMakesTheSameCallsAsRunningWhole) {
    const char* tour =
        "wait 0.05\ntap 100 200\nshot a.png\ndrag 10 20 70 80 0.05\ndown 1 2\nmove 3 4\nup 5 6\n"
        "back\nbackground\nforeground\nshot b.png\nwait 0.02\n";
    std::string error;
    ASSERT_TRUE(runTour(parse(tour), *this, error)) << error;
    // A moved-from vector holds nothing that can be relied on, so the log is cleared before the
    // second run. The 23 entries are 3 frames, 3 for the tap, a shot, 8 for the drag, 3 for down,
    // move and up, then key, background, foreground, shot and one last frame.
    const std::vector<std::string> whole = std::move(m_log);
    ASSERT_EQ(whole.size(), 23u);
    EXPECT_EQ(whole[3], "began 100.0 200.0");
    EXPECT_EQ(whole[8], "frame");
    // The drag goes from 10,20 to 70,80 in three frames, so its first move adds a third of the
    // way, 20 to each coordinate.
    EXPECT_EQ(whole[9], "moved 30.0 40.0");

    // One frame at a time, as a browser's animation frames would.
    m_log.clear();
    TourPlayer player(parse(tour));
    std::vector<TourPlayer::Status> statuses;
    // The guard makes a player that does not finish fail the test instead of hanging it.
    for (int guard = 0; guard < 100 && !player.done(); ++guard) statuses.push_back(player.advance(*this, 1, error));
    EXPECT_EQ(m_log, whole);
    // Each screenshot is handed back to the caller as a status of its own, which lets a browser's
    // loop save the picture before going on.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), TourPlayer::Status::Shot), 2);
    EXPECT_EQ(statuses.back(), TourPlayer::Status::Done);
}

// Each finger is a touch of its own; the one-finger commands are finger 1.
TEST_F(TourPlaybackTest, FingersAreTouchesOfTheirOwn) {
    // Touch ids count from 0 and the script's fingers from 1, so the listeners add one before they
    // write the finger down.
    std::vector<std::string> heard;
    auto* l = EventListenerTouchOneByOne::create();
    auto note = [&heard](const char* what) {
        return [&heard, what](Touch* t) { heard.push_back(what + std::to_string(t->getId() + 1)); };
    };
    l->onTouchBegan = [&heard](Touch* t) {
        heard.push_back("began " + std::to_string(t->getId() + 1));
        return true;
    };
    l->onTouchMoved = note("moved ");
    l->onTouchEnded = note("ended ");
    l->onTouchCancelled = note("cancelled ");
    events().addEventListenerWithSceneGraphPriority(l, box(scene(), Rect(0, 0, 768, 1024), 1));
    std::string error;
    // Plain down and finger 1 up belong to the same touch: the first begins it and the second ends
    // it. A cancel takes no point.
    ASSERT_TRUE(runTour(parse("finger 2 down 10 20\ndown 30 40\nfinger 10 down 5 5\nfinger 2 move 15 25\n"
                              "move 35 45\nfinger 2 cancel\nfinger 1 up 35 45\nfinger 10 up 5 5\n"),
                        *this, error))
        << error;
    EXPECT_EQ(heard, (std::vector<std::string>{"began 2", "began 1", "began 10", "moved 2", "moved 1", "cancelled 2",
                                               "ended 1", "ended 10"}));
}

// The call has room for ten frames but comes back at the shot, after the single frame of the wait.
// No key line follows in the log, so the back command was not played.
TEST_F(TourPlaybackTest, AShotThatCannotBeWrittenStopsTheTour) {
    TourPlayer player(parse("wait 0.02\nshot unwritable.png\nback\n"));
    std::string error;
    EXPECT_EQ(player.advance(*this, 10, error), TourPlayer::Status::Failed);
    EXPECT_EQ(error, "line 2: cannot write unwritable.png");
    EXPECT_EQ(m_log, (std::vector<std::string>{"frame", "shot unwritable.png"}));
}
