// The memory game as a child plays it: boards growing from 4 to 12 cards,
// cards turning, pairs staying open, the input locks between attempts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "activities/games/Memory_View.hpp"
#include "app/Globals.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/base/Random.hpp"
#include "support/ScreenHarness.hpp"

using namespace eng;

namespace {

// Every card has popped up 0.15 + 0.05 * 11 + 0.2 s after the board opens.
constexpr double kAllPoppedUp = 0.95;
// At 60 frames a second, 15 frames are exactly 0.25 s, while 14 are only 0.233 s, so a lock of
// that length separates the two counts.
constexpr int kFrames250ms = 15;

class Memory : public ScreenTest {
protected:
    Memory_View* open() {
        // The cards only take taps once they have popped up, so the board is left to settle first.
        // Clearing the lines afterwards means that later counts hold only what the test itself
        // caused.
        show(Memory_View::createScene());
        step(kAllPoppedUp);
        clearLines();
        return mv();
    }
    // Looked up anew on each call, because solving a board or opening another replaces the screen.
    // A pointer kept across such a change is good for comparing addresses only.
    Memory_View* mv() { return screen<Memory_View>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void tapCard(int k) {
        Vec2 p = worldCentre(mv()->card(k));
        tap(p.x, p.y);
    }
    // Down and up within one frame.
    void pressCard(int k) {
        Vec2 p = worldCentre(mv()->card(k));
        down(p.x, p.y);
        up(p.x, p.y);
    }
    // Opacity drops to 254 the moment a card is taken, but the back reaches a vertical scale of 0
    // only when the turn ends. Both are needed, so a card halfway through its turn does not count
    // as open.
    bool isOpen(int k) {
        return mv()->card(k)->getOpacity() == 254 && Memory_View::backOf(mv()->card(k))->getScaleY() == 0.f;
    }
    // Not the opposite of isOpen: a turning card is neither open nor closed, and tests use that to
    // notice a card that got stuck.
    bool isClosed(int k) {
        return mv()->card(k)->getOpacity() == 255 && Memory_View::backOf(mv()->card(k))->getScaleY() == 1.f;
    }
    // The two card indices of each picture.
    std::map<int, std::vector<int>> pairs() {
        // Tags are the picture plus 100 or 200, so 107 and 207 both fall under picture 7. The map
        // is sorted, which makes begin() the pair with the lowest picture number.
        std::map<int, std::vector<int>> byPicture;
        for (int k = 1; k <= mv()->cardCount(); ++k) byPicture[mv()->card(k)->getTag() % 100].push_back(k);
        return byPicture;
    }
    // Two cards that do not match.
    std::pair<int, int> mismatch() {
        // The first card is always 1. It has a single partner, so the second is card 2, or card 3
        // when card 2 is that partner. The zeros are reached only if every card shows the same
        // picture.
        for (int k = 2; k <= mv()->cardCount(); ++k)
            if (mv()->card(k)->getTag() % 100 != mv()->card(1)->getTag() % 100) return {1, k};
        return {0, 0};
    }
    // Opens a pair and waits out the check.
    void openPair(int a, int b) {
        // The first wait of 0.3 s outlasts the 0.25 s lock that follows an opening, otherwise the
        // tap on b would be refused. The second covers the turn of b and the check of the pair.
        tapCard(a);
        step(0.3);
        tapCard(b);
        step(0.3);
    }
    // (picture, x, y) of every card: what the child sees of a board.
    std::vector<std::tuple<int, float, float>> layout() {
        std::vector<std::tuple<int, float, float>> cards;
        // Kept in card order, so two layouts are equal only if each card index has the same
        // picture at the same place, not merely the same set of pictures.
        for (int k = 1; k <= mv()->cardCount(); ++k)
            cards.emplace_back(mv()->card(k)->getTag() % 100, mv()->card(k)->getPositionX(),
                               mv()->card(k)->getPositionY());
        return cards;
    }
};

// What one board must look like. The places are in no binding order, since any card may lie on any
// of them.
struct BoardCase {
    int cards;
    float scale;
    std::vector<Vec2> places;
};

// The rows follow the order of play, because solving one board brings up the next. The row of
// twelve stands twice to show that the board after the first twelve does not grow further.
const BoardCase kBoards[] = {
    {4, 1.0f, {{258.22f, 584.8f}, {508.79f, 584.8f}, {258.22f, 326.27f}, {508.79f, 326.27f}}},
    {6, 0.9f, {{258.22f, 700}, {508.79f, 700}, {258.22f, 462}, {508.79f, 462}, {258.22f, 224}, {508.79f, 224}}},
    {8, 0.7f, {{267.22f, 715}, {493.79f, 715}, {267.22f, 530}, {493.79f, 530}, {267.22f, 345}, {493.79f, 345},
               {267.22f, 159}, {493.79f, 159}}},
    {10, 0.6f, {{210.28f, 715}, {380.01f, 715}, {551.72f, 715}, {210.28f, 459.97f}, {551.72f, 459.97f},
                {380.01f, 355}, {380.01f, 545}, {210.28f, 179}, {380.01f, 179}, {551.72f, 179}}},
    {12, 0.6f, {{215.28f, 690}, {385.01f, 690}, {215.28f, 525}, {385.01f, 525}, {215.28f, 365}, {385.01f, 365},
                {215.28f, 204}, {385.01f, 204}, {551.72f, 690}, {551.72f, 525}, {551.72f, 365}, {551.72f, 204}}},
    {12, 0.6f, {{215.28f, 690}, {385.01f, 690}, {215.28f, 525}, {385.01f, 525}, {215.28f, 365}, {385.01f, 365},
                {215.28f, 204}, {385.01f, 204}, {551.72f, 690}, {551.72f, 525}, {551.72f, 365}, {551.72f, 204}}},
};

bool samePlace(const Vec2& a, const Vec2& b) { return a.distance(b) < 0.01f; }

}  // namespace

TEST_F(Memory, BoardsGrowByAPairUpToTwelveCards) {
    open();
    for (const BoardCase& board : kBoards) {
        SCOPED_TRACE(std::to_string(board.cards) + " cards");
        ASSERT_EQ(mv()->cardCount(), board.cards);
        // The global holds the size of the current board and is also what decides the size of the
        // next one opened; other tests set it before open() for that reason.
        EXPECT_EQ(Memory_Img, board.cards);

        std::vector<Vec2> places = board.places;
        for (int k = 1; k <= board.cards; ++k) {
            Sprite* card = mv()->card(k);
            const int picture = card->getTag() % 100;
            // Odd cards carry the hundreds digit 1 and even cards 2: picture 7 would be tagged 107
            // on card 3 and 207 on card 4.
            EXPECT_EQ(card->getTag(), picture + (k % 2 ? 100 : 200)) << k;
            EXPECT_EQ(card->getFileName(), "Memory_" + std::to_string(picture) + ".png");
            EXPECT_FLOAT_EQ(card->getScaleX(), board.scale);
            EXPECT_TRUE(isClosed(k));
            auto at = std::find_if(places.begin(), places.end(),
                                   [&](const Vec2& p) { return samePlace(p, card->getPosition()); });
            ASSERT_NE(at, places.end()) << "card " << k << " off the board's places";
            // A place is used up once a card is found on it, so two cards lying on top of each
            // other fail the search.
            places.erase(at);
        }
        const auto byPicture = pairs();
        EXPECT_EQ(static_cast<int>(byPicture.size()), board.cards / 2);
        for (const auto& [picture, cards] : byPicture) EXPECT_EQ(cards.size(), 2u) << "picture " << picture;
        if (board.cards == 10) {
            int middle = 0;
            // Each card is compared with a point at its own height, so only the column matters.
            // Four of the ten places have x = 380.01.
            for (int k = 1; k <= 10; ++k) middle += samePlace(Vec2(380.01f, mv()->card(k)->getPositionY()),
                                                              mv()->card(k)->getPosition());
            EXPECT_EQ(middle, 4);
        }

        // Kept to tell by its address whether the board has been replaced; it is not used to reach
        // the old board once the fade is over.
        Memory_View* solved = mv();
        int left = board.cards / 2;
        for (const auto& [picture, cards] : byPicture) {
            clearLines();
            openPair(cards[0], cards[1]);
            EXPECT_EQ(countTraced("effect-play dianti2.mp3"), 1);
            // Skipped after the last pair, when the running scene is already the fade and no
            // longer this board.
            if (--left > 0) {
                EXPECT_TRUE(isOpen(cards[0]) && isOpen(cards[1]));
                EXPECT_EQ(mv(), solved);
            }
        }
        // The finished board fades through white for 1 s into the next.
        EXPECT_NE(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
        // Still fading after 0.9 s and gone after another 0.1 s, which fixes the end of the fade
        // between these two moments.
        step(0.9);
        EXPECT_NE(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
        step(0.1);
        ASSERT_NE(mv(), nullptr);
        EXPECT_NE(mv(), solved);
        step(kAllPoppedUp);
    }
    EXPECT_EQ(Memory_Img, 12);
}

TEST_F(Memory, PairsStayOpenAndMismatchesTurnBack) {
    open();
    const auto [a, b] = mismatch();
    tapCard(a);
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
    step(0.25);
    EXPECT_TRUE(isOpen(a));
    step(0.05);
    tapCard(b);
    step(0.25);
    EXPECT_TRUE(logged("Tap1 = " + std::to_string(mv()->card(a)->getTag()) +
                       ",Tap2 =" + std::to_string(mv()->card(b)->getTag())));
    EXPECT_EQ(countTraced("effect-play btn_click.mp3"), 1);
    EXPECT_EQ(countTraced("effect-play dianti2.mp3"), 0);
    // By half a second after the second tap, the check has failed and both cards have finished
    // turning back.
    step(0.25);
    EXPECT_TRUE(isClosed(a));
    EXPECT_TRUE(isClosed(b));

    // A found pair pulses 0.2 smaller and back, and stays open.
    const std::vector<int> pair = pairs().begin()->second;
    clearLines();
    tapCard(pair[0]);
    step(0.3);
    tapCard(pair[1]);
    // 0.25 s brings the check, and 0.2 s more the smallest point of the pulse. Cards on the board
    // of four have scale 1.0, so 1.0 - 0.2 gives the 0.8 expected below.
    step(0.25 + 0.2);
    EXPECT_EQ(countTraced("effect-play dianti2.mp3"), 1);
    EXPECT_NEAR(mv()->card(pair[1])->getScaleX(), 0.8f, 0.02f);
    step(0.3);
    EXPECT_FLOAT_EQ(mv()->card(pair[1])->getScaleX(), 1.f);
    // A long wait, so that a turn back that came late would be caught as well.
    step(5);
    EXPECT_TRUE(isOpen(pair[0]) && isOpen(pair[1]));
}

TEST_F(Memory, OpenAndUnpoppedCardsIgnoreTaps) {
    show(Memory_View::createScene());
    clearLines();
    // Card k starts popping up 0.15 + 0.05 * (k - 1) s in: card 4 at 0.3 s.
    frames(12);
    tapCard(4);
    EXPECT_EQ(countTraced("effect-play"), 0);
    EXPECT_TRUE(isClosed(4));
    frames(3);
    // Card 3 starts at 0.25 s and card 4 at 0.3 s, so at this moment just the first three have
    // grown from scale 0.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(mv()->card(k)->getScaleX() > 0.f, k <= 3) << k;
    step(kAllPoppedUp);

    const auto [a, b] = mismatch();
    tapCard(a);
    step(0.3);
    clearLines();
    // If this tap counted as the second of the attempt, the card would be checked against itself
    // and the log would show its tag twice.
    tapCard(a);
    step(0.3);
    EXPECT_EQ(countTraced("effect-play"), 0);
    EXPECT_FALSE(logged("Tap1 = " + std::to_string(mv()->card(a)->getTag()) +
                        ",Tap2 =" + std::to_string(mv()->card(a)->getTag())));
    // The attempt still waits for its second card.
    tapCard(b);
    step(0.3);
    EXPECT_TRUE(logged("Tap1 = " + std::to_string(mv()->card(a)->getTag()) +
                       ",Tap2 =" + std::to_string(mv()->card(b)->getTag())));
}

TEST_F(Memory, TouchesWaitOutBothInputLocks) {
    open();
    const auto [a, b] = mismatch();
    // A third card apart from a and b. As a is 1, a b of 2 leaves card 3, and a b of 3 leaves card
    // 2.
    const int c = a == 1 && b == 2 ? 3 : 2;

    // 0.25 s after an opening: refused 14 frames on, taken at 15.
    tapCard(a);
    frames(kFrames250ms - 1);
    pressCard(b);
    // Read straight after the release, with no frame between: an accepted press sets the opacity
    // to 254 at once, so 255 means it was refused.
    EXPECT_EQ(mv()->card(b)->getOpacity(), 255);
    frame();
    pressCard(b);
    EXPECT_EQ(mv()->card(b)->getOpacity(), 254);

    // 0.22 s after the check of a failed pair: refused 13 frames on, taken at
    // 14, when the failed pair can be opened again too.
    const std::string check = "Tap1 = " + std::to_string(mv()->card(a)->getTag()) +
                              ",Tap2 =" + std::to_string(mv()->card(b)->getTag());
    // Stepping by single frames makes the count below start at the very frame of the check. The
    // limit of 60 frames keeps a missing check from looping for ever.
    for (int waited = 0; !logged(check) && waited < 60; ++waited) frame();
    ASSERT_TRUE(logged(check));
    // 13 frames are 0.217 s, just short of 0.22 s; the 14th makes 0.233 s.
    frames(13);
    pressCard(c);
    EXPECT_EQ(mv()->card(c)->getOpacity(), 255);
    EXPECT_EQ(mv()->card(a)->getOpacity(), 254);
    frame();
    EXPECT_EQ(mv()->card(a)->getOpacity(), 255);
    pressCard(c);
    EXPECT_EQ(mv()->card(c)->getOpacity(), 254);
}

TEST_F(Memory, LeavingHalfDoneReshufflesTheSameSize) {
    Memory_Img = 8;
    open();
    const auto before = layout();
    const std::vector<int> pair = pairs().begin()->second;
    openPair(pair[0], pair[1]);
    ASSERT_TRUE(isOpen(pair[0]));

    back();
    step(1);
    EXPECT_EQ(runningScreen(), "Main_Level_1");
    EXPECT_EQ(Memory_Img, 8);
    open();
    ASSERT_EQ(mv()->cardCount(), 8);
    // Had the old deal been kept, picture and place of every card would match the copy taken
    // before leaving.
    EXPECT_NE(layout(), before);
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(isClosed(k)) << k;
}

TEST_F(Memory, TheSameSeedDealsTheSameBoards) {
    std::vector<std::vector<std::tuple<int, float, float>>> deals;
    for (uint32_t seed : {7u, 7u, 8u}) {
        // Seeding has to come before open(), which deals the cards. The size is set again too, so
        // that the deals differ by seed alone.
        seedRandom(seed);
        Memory_Img = 12;
        open();
        deals.push_back(layout());
    }
    EXPECT_EQ(deals[0], deals[1]);
    EXPECT_NE(deals[0], deals[2]);

    // The first board's two pictures are drawn from all twelve.
    std::set<int> pictures;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        seedRandom(seed);
        Memory_Img = 4;
        open();
        for (int k = 1; k <= 4; ++k) pictures.insert(mv()->card(k)->getTag() % 100);
    }
    // One board of four shows two pictures, so more than four different ones need at least three
    // boards with new pictures.
    EXPECT_GT(pictures.size(), 4u);
}

// Fingers on cards 1 to n go down together and lift `gap` frames apart
// (0: in one frame); a cancelled finger is taken away instead of lifted.
// Whatever the pattern, no card stays open for good and the child can
// still finish the board.
TEST_F(Memory, NoPatternOfFingersLeavesACardOpenForGood) {
    struct Case {
        int fingers;
        int gap;
        int cancelled;  // finger taken away by the system, 0: none
    };
    const Case cases[] = {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0},
                          {4, 6, 0}, {4, 9, 0}, {1, 0, 1}, {3, 0, 1}, {3, 1, 2}};
    auto fading = [] { return dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()) != nullptr; };
    auto partnerOf = [this](int k) {
        for (int j = 1; j <= mv()->cardCount(); ++j)
            if (j != k && mv()->card(j)->getTag() % 100 == mv()->card(k)->getTag() % 100) return j;
        return 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fingers) + " fingers, " + std::to_string(c.gap) + " frames apart, finger " +
                     std::to_string(c.cancelled) + " cancelled");
        // Finishing the previous case's board has raised the size, so each case goes back to four
        // cards.
        Memory_Img = 4;
        open();
        for (int f = 1; f <= c.fingers; ++f) {
            const Vec2 p = worldCentre(mv()->card(f));
            // The finger's number is its touch id; the lift or cancel below must name the same one
            // to end that touch.
            down(p.x, p.y, f);
        }
        frame();
        for (int f = 1; f <= c.fingers; ++f) {
            const Vec2 p = worldCentre(mv()->card(f));
            if (f == c.cancelled)
                cancel(f);
            else
                up(p.x, p.y, f);
            frames(c.gap);
        }
        if (c.cancelled == 1 && c.fingers == 1) {
            EXPECT_EQ(countTraced("effect-play"), 0);
        }
        // Long enough for turns, a check and a turn back to finish, so a card still in between is
        // stuck.
        step(0.6);
        // Open cards are found pairs, but for at most the first card of an attempt.
        int unpaired = 0;
        for (int k = 1; k <= 4; ++k)
            if (!isClosed(k)) {
                EXPECT_TRUE(isOpen(k)) << k;
                // A found pair adds nothing here, while a lone open card adds one. Two mismatched
                // cards left open would give 2 and fail.
                unpaired += !isOpen(partnerOf(k));
            }
        EXPECT_LE(unpaired, 1);
        // A closed card whose partner waits open comes first, then any closed card.
        for (int guard = 0; guard < 12 && !fading(); ++guard) {
            int pick = 0;
            for (int k = 1; k <= 4 && !pick; ++k)
                if (isClosed(k) && isOpen(partnerOf(k))) pick = k;
            for (int k = 1; k <= 4 && !pick; ++k)
                if (isClosed(k)) pick = k;
            // No closed card and no fade means that the board is stuck, which the check after the
            // loop reports.
            if (!pick) break;
            tapCard(pick);
            step(0.3);
        }
        EXPECT_TRUE(fading()) << "the board could not be finished";
        // Outlasts the 1 s fade, so the next case does not open its board in the middle of it.
        step(1.1);
    }
}
