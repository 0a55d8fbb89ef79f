// The game tours are written from the boards and puzzles of --seed 7 (see
// tools/make_game_tours.py): replayed here, they still solve what they claim,
// so a change in what the seed deals shows up as a failure, not as tour
// screenshots of games left unsolved.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "activities/games/Memory_View.hpp"
#include "app/Globals.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/Tour.hpp"
#include "support/ScreenHarness.hpp"

using namespace eng;

namespace {

class GameTours : public ScreenTest, public TourHost {
protected:
    // Runs the tour as the tour test does: --seed 7 --clock 10:10, from start-up.
    void play(const std::string& name) {
        std::ifstream in(std::string(TOYPHONE_SOURCE_DIR) + "/tours/" + name);
        ASSERT_TRUE(in) << name;
        std::stringstream text;
        text << in.rdbuf();
        std::vector<TourCommand> commands;
        std::string error;
        ASSERT_TRUE(parseTour(text.str(), commands, error)) << error;
        seedRandom(7);
        setFakeClock(10, 10);
        launch();
        ASSERT_TRUE(runTour(commands, *this, error)) << error;
    }

    void stepFrame() override { frame(); }
    void background() override {}
    void foreground() override {}
    bool shot(const std::string&) override { return true; }
};

}  // namespace

TEST_F(GameTours, TheMemoryTourSolvesEveryBoardFromFourToTwelve) {
    play("memory.tour");
    // 2 + 3 + 4 + 5 + 6 + 6 pairs, none missed.
    EXPECT_EQ(countTraced("effect-play dianti2.mp3"), 26);
    EXPECT_EQ(countTraced("effect-play btn_click.mp3"), 1);
    EXPECT_EQ(countTraced("scene Memory_View"), 7);
    EXPECT_EQ(Memory_Img, 12);
}

TEST_F(GameTours, TheJigsawTourSolvesTwoPuzzles) {
    play("jigsaw.tour");
    EXPECT_EQ(countLogged("Count 13"), 2);
    EXPECT_EQ(countTraced("effect-play chat.mp3"), 1 + 24);  // the home icon, then the snaps
    EXPECT_EQ(countTraced("scene Puzzle"), 3);
}
