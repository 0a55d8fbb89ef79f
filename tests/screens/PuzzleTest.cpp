// The jigsaw as a child plays it: pieces taken from the tray, dropped near
// their place or elsewhere, the tray refilling, the finished picture and the
// next puzzle.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "activities/games/Puzzle.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/base/Random.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "support/ScreenHarness.hpp"

using namespace eng;

namespace {

// Entry 0 is a filler, so piece numbers 1 to 12 index the table directly, just as the board tags
// 101 to 112 do once 100 is taken off.
const Vec2 kPlaces[13] = {
    {},
    {225.26f, 697.61f}, {322.1f, 670.66f}, {442.9f, 694.62f}, {561.71f, 668.66f},
    {202.3f, 536.88f},  {320.1f, 536.88f}, {442.9f, 536.88f}, {540.74f, 538.87f},
    {225.26f, 380.13f}, {323.1f, 409.09f}, {443.9f, 381.13f}, {559.71f, 409.09f},
};
// These places count from 0 while tray pieces count from 1, so at the start piece p + 1 stands at
// entry p.
const Vec2 kTray[4] = {{200, 207}, {320, 207}, {440, 207}, {560, 207}};

// Drives one puzzle through real touches and reads the result back from the sprites. Two
// numberings meet here: tray pieces are known by their index 1 to 12 in the shuffled order, board
// places by the number in the piece's tag. placeOf() leads from the first to the second, and a
// drop that should snap must go through it.
class Jigsaw : public ScreenTest {
protected:
    // A new puzzle with the first four pieces grown into the tray.
    Puzzle* open() {
        // The 0.35 s outlast the 0.3 s growth, during which pieces cannot be taken. Clearing the
        // lines afterwards lets each test count sounds from zero.
        show(Puzzle::createScene());
        step(0.35);
        clearLines();
        return pz();
    }
    Puzzle* pz() { return screen<Puzzle>(); }
    Sprite* tray(int i) { return pz()->trayPiece(i); }
    // The board place number a tray piece belongs to.
    int placeOf(int i) { return tray(i)->getTag() - 100; }
    // Takes the piece under `from`, follows the finger to `to`, lifts at `lift`.
    void drag(Vec2 from, Vec2 to, Vec2 lift) {
        // A frame after each touch event gives the game a step to follow the finger. The lift is
        // sent without a move to its own point, so it may lie elsewhere than the last drag
        // position. No frame follows it, so checks made right after drag() see what the release
        // itself did.
        down(from.x, from.y);
        frame();
        move((from.x + to.x) / 2, (from.y + to.y) / 2);
        frame();
        move(to.x, to.y);
        frame();
        up(lift.x, lift.y);
    }
    void drag(Vec2 from, Vec2 to) { drag(from, to, to); }
    // The board sprites exist from the start and stay hidden until their piece snaps, so
    // visibility tells whether a place is filled.
    bool placed(int k) { return pz()->placedPiece(k)->isVisible(); }
    int placedCount() {
        int n = 0;
        for (int k = 1; k <= 12; ++k) n += placed(k);
        return n;
    }
    // The tray index shown at each tray place (0 when empty).
    std::vector<int> trayShown() {
        // Scale 0 marks a piece that is waiting or already used, so its position does not count.
        // The position must match exactly, which leaves out a piece still sliding home.
        std::vector<int> shown(4, 0);
        for (int i = 1; i <= 12; ++i)
            for (int p = 0; p < 4; ++p)
                if (tray(i)->getScaleX() > 0.f && tray(i)->getPosition() == kTray[p]) shown[p] = i;
        return shown;
    }
    // The tags in tray order are the shuffle itself, in a form that two puzzles can be compared
    // by.
    std::vector<int> trayTags() {
        std::vector<int> tags;
        for (int i = 1; i <= 12; ++i) tags.push_back(tray(i)->getTag());
        return tags;
    }
};

}  // namespace

TEST_F(Jigsaw, BuildsAShuffledPuzzleWithFourPiecesInTheTray) {
    // Shown directly and not through open(), because the checks below need the pieces while they
    // are still growing.
    show(Puzzle::createScene());
    const std::string finished = pz()->finishedPicture()->getFileName();
    // The length check comes first: it ensures that the single character at index 7, right after
    // "Jigsaw_", is the whole picture number. One-character strings then compare like digits.
    ASSERT_EQ(finished.size(), std::string("Jigsaw_1.png").size());
    const std::string number = finished.substr(7, 1);
    EXPECT_GE(number, "1");
    EXPECT_LE(number, "6");
    EXPECT_FALSE(pz()->finishedPicture()->isVisible());
    EXPECT_TRUE(pz()->border()->isVisible());

    std::set<int> tags;
    for (int i = 1; i <= 12; ++i) {
        Sprite* place = pz()->placedPiece(i);
        EXPECT_EQ(place->getPosition(), kPlaces[i]);
        EXPECT_EQ(place->getTag(), 100 + i);
        EXPECT_EQ(place->getFileName(), "jigsaw_" + number + "_" + std::to_string(i) + ".png");
        EXPECT_FALSE(place->isVisible());
        // The picture must agree with the tag, so a shuffle has to move both together. Otherwise a
        // piece would snap to a place that shows a different part.
        EXPECT_EQ(tray(i)->getFileName(), "jigsaw_" + number + "_" + std::to_string(placeOf(i)) + ".png");
        tags.insert(tray(i)->getTag());
    }
    // Twelve distinct tags with 101 as the lowest and 112 as the highest can only be every number
    // between them, so no piece is missing or doubled.
    EXPECT_EQ(tags.size(), 12u);
    EXPECT_EQ(*tags.begin(), 101);
    EXPECT_EQ(*tags.rbegin(), 112);

    // Pieces 1 to 4 grow into the tray with a slow start; the rest wait unseen.
    step(0.15);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(tray(p + 1)->getPosition(), kTray[p]);
        // Half of the 0.3 s growth has passed, and 0.5 to the fifth power is 0.03125, so the scale
        // should be near 0.0156. Steady growth would already have reached 0.25, far outside the
        // tolerance.
        EXPECT_NEAR(tray(p + 1)->getScaleX(), 0.5f * 0.03125f, 0.01f);
    }
    step(0.2);
    for (int i = 1; i <= 12; ++i) EXPECT_FLOAT_EQ(tray(i)->getScaleX(), i <= 4 ? 0.5f : 0.f) << i;
    EXPECT_EQ(trayShown(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Jigsaw, APieceSnapsOnlyStrictlyWithinTwentyOfItsOwnPlace) {
    struct Case {
        const char* what;
        Vec2 offset;
        bool otherPlace;
        bool liftFarAway;
        bool snaps;
    };
    // The offset {12, 16} has length sqrt(144 + 256) = 20 exactly, which pins the limit as
    // exclusive. The third case shows that the last drag position decides, not the point where the
    // finger lifts.
    const Case cases[] = {
        {"19.9 units off", {19.9f, 0}, false, false, true},
        {"20 units off", {12, 16}, false, false, false},
        {"on its own place, lifted far away", {0, 0}, false, true, true},
        {"on another piece's place", {0, 0}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        const int own = placeOf(2);
        // Gives a different place that still lies in 1 to 12: 5 leads to 6, and 12 wraps round to
        // 1.
        const int target = c.otherPlace ? own % 12 + 1 : own;
        const Vec2 to = kPlaces[target] + c.offset;
        // Taken off its centre: the centre still goes where the finger goes.
        drag(kTray[1] + Vec2(12, -9), to, c.liftFarAway ? Vec2(700, 100) : to);
        EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
        if (!c.liftFarAway && !c.otherPlace) {
            // Confirms that the piece really lies at the offset under test. Without this, a piece
            // shifted by the off-centre grab could pass or fail the 20 unit limit for the wrong
            // reason.
            ASSERT_FLOAT_EQ(tray(2)->getPosition().distance(kPlaces[own]), c.offset.length());
        }
        if (c.snaps) {
            EXPECT_TRUE(placed(own));
            EXPECT_EQ(placedCount(), 1);
            EXPECT_EQ(tray(2)->getScaleX(), 0.f);
            EXPECT_EQ(countTraced("effect-play chat.mp3"), 1);
            const std::string tag = std::to_string(100 + own);
            EXPECT_TRUE(logged("Dmy " + tag + " Jigsaw_Part " + tag));
            // The next piece grows into the place just left.
            EXPECT_TRUE(logged("Put_Cnt 5"));
            step(0.35);
            // Piece 5 takes the second place because piece 2 left it; the other three do not move
            // up.
            EXPECT_EQ(trayShown(), (std::vector<int>{1, 5, 3, 4}));
        } else {
            EXPECT_EQ(placedCount(), 0);
            EXPECT_EQ(countTraced("effect-play chat.mp3"), 0);
            EXPECT_FALSE(logged("Put_Cnt 5"));
            // The slide home takes 0.2 s: at 0.1 s the piece must still be on its way, at 0.25 s
            // it must stand exactly on its place. A jump straight home would fail the first check.
            step(0.1);
            EXPECT_GT(tray(2)->getPosition().distance(kTray[1]), 1.f);
            step(0.15);
            EXPECT_EQ(tray(2)->getPosition(), kTray[1]);
            EXPECT_FLOAT_EQ(tray(2)->getScaleX(), 0.5f);
            EXPECT_EQ(tray(2)->getLocalZOrder(), 1);
            EXPECT_EQ(trayShown(), (std::vector<int>{1, 2, 3, 4}));
        }
    }
}

TEST_F(Jigsaw, GrowingAndSlidingPiecesCannotBeTaken) {
    // Growing into the tray (0.3 s).
    show(Puzzle::createScene());
    // Growth ends at 0.3 s, so at 0.2 s the finger comes down on a piece that is still growing.
    step(0.2);
    clearLines();
    drag(kTray[0], kPlaces[placeOf(1)]);
    // No file name is given, so the count covers the grab sound as well as the snap sound: the
    // piece was not even picked up.
    EXPECT_EQ(countTraced("effect-play"), 0);
    EXPECT_EQ(placedCount(), 0);

    // Sliding back (0.2 s): taken again only once it is home.
    open();
    // The nearest board place is number 7, about 86 units away, so a drop here cannot snap
    // whatever piece the shuffle dealt.
    const Vec2 away(384, 600);
    drag(kTray[0], away);
    step(0.1);
    clearLines();
    // Aims at where the piece is at this moment of its slide, so a failed grab comes from the
    // slide and not from a missed touch.
    drag(tray(1)->getPosition(), kPlaces[placeOf(1)]);
    EXPECT_EQ(countTraced("effect-play"), 0);
    step(0.15);
    drag(kTray[0], kPlaces[placeOf(1)]);
    EXPECT_EQ(countTraced("effect-play chat.mp3"), 1);

    // The piece coming into the vacated place is growing for 0.3 s.
    clearLines();
    step(0.2);
    // Piece 1 has just snapped, so the one growing at the first tray place is now piece 5.
    drag(kTray[0], kPlaces[placeOf(5)]);
    EXPECT_EQ(countTraced("effect-play"), 0);
    step(0.15);
    drag(kTray[0], kPlaces[placeOf(5)]);
    EXPECT_EQ(countTraced("effect-play chat.mp3"), 1);
    EXPECT_EQ(placedCount(), 2);
}

TEST_F(Jigsaw, AQuickDropWhileThePieceStillGrowsSnapsOnce) {
    open();
    const int own = placeOf(1);
    // No frame runs between the three touches, so the drop arrives before the grab's animation has
    // had a single step.
    down(kTray[0].x, kTray[0].y);
    move(kPlaces[own].x, kPlaces[own].y);
    up(kPlaces[own].x, kPlaces[own].y);
    ASSERT_TRUE(placed(own));
    // A growth left running on the snapped piece would have brought it back to a visible size well
    // within this second.
    step(1);
    // The grab's growth ended with the drop: nothing left to see or take.
    EXPECT_EQ(tray(1)->getScaleX(), 0.f);
    clearLines();
    drag(kPlaces[own], kPlaces[own]);
    EXPECT_EQ(countTraced("effect-play"), 0);
    // The first snap brought in piece 5, so a line for 6 would mean that the same piece had been
    // counted twice.
    EXPECT_EQ(countLogged("Put_Cnt 6"), 0);
}

TEST_F(Jigsaw, TheTrayRefillsInOrderAndTheTwelfthSnapCompletes) {
    Puzzle* first = open();
    // Always the leftmost piece in the tray.
    for (int snap = 1; snap <= 12; ++snap) {
        SCOPED_TRACE("snap " + std::to_string(snap));
        // The tray is read afresh for each snap, since the piece standing at a place changes with
        // every refill. The search then stops at the first place that is not empty.
        const std::vector<int> shown = trayShown();
        int p = 0;
        while (p < 4 && shown[p] == 0) ++p;
        // Stops the test if the tray is empty; shown[4] would otherwise be read past the end.
        ASSERT_LT(p, 4);
        clearLines();
        drag(kTray[p], kPlaces[placeOf(shown[p])]);
        ASSERT_EQ(placedCount(), snap);
        // Snaps 1 to 8 bring in pieces 5 to 12, each numbered four above the snap. From snap 9 on
        // nothing is waiting, so the vacated place must stay empty.
        if (snap <= 8) {
            EXPECT_TRUE(logged("Put_Cnt " + std::to_string(snap + 4)));
            step(0.35);
            std::vector<int> expected = shown;
            expected[p] = snap + 4;
            EXPECT_EQ(trayShown(), expected);
        } else {
            EXPECT_EQ(countTraced("effect-play chat.mp3"), 1);
            EXPECT_FALSE(logged("Put_Cnt 13"));
            step(0.35);
            std::vector<int> expected = shown;
            expected[p] = 0;
            EXPECT_EQ(trayShown(), expected);
            if (snap < 12) {
                EXPECT_TRUE(pz()->border()->isVisible());
            }
        }
        if (snap == 4) {
            std::set<int> seen;
            // Pieces that are neither in the tray nor on the board insert 0, which is erased
            // afterwards. Taking the leftmost place each time has used pieces 1, 5, 6 and 7 by now
            // and left 8, 2, 3 and 4 in the tray, which makes exactly 1 to 8.
            for (int i = 1; i <= 12; ++i) seen.insert(tray(i)->getScaleX() > 0.f || placed(placeOf(i)) ? i : 0);
            seen.erase(0);
            EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        }
    }

    // Complete: the chime and two bursts at once, the finished picture over the pieces.
    EXPECT_TRUE(logged("Count 13"));
    EXPECT_EQ(countTraced("effect-play dianti2.mp3"), 1);
    EXPECT_FALSE(pz()->border()->isVisible());
    EXPECT_TRUE(pz()->finishedPicture()->isVisible());
    std::vector<Vec2> bursts;
    for (Node* n : pz()->getChildren())
        if (dynamic_cast<ParticleSystem*>(n)) {
            EXPECT_EQ(n->getLocalZOrder(), 100);
            bursts.push_back(n->getPosition());
        }
    // The offsets are taken from the centre of the 768 by 1024 design area. Comparing whole lists
    // also fixes the number of bursts and their order among the children.
    EXPECT_EQ(bursts, (std::vector<Vec2>{{384 + 118, 512 - 62}, {384 - 118, 512 + 100}}));

    // Touches change nothing now; 1 s after the last snap a 0.4 s fade brings a new puzzle.
    clearLines();
    drag(kTray[0], kPlaces[1]);
    tap(384, 600);
    EXPECT_EQ(countTraced("effect-play"), 0);
    // With the 0.35 s after the last snap and the three frames of the drag, this comes to at least
    // 0.9 s, so the old puzzle must still be there.
    step(0.5);
    EXPECT_EQ(pz(), first);
    step(0.1);
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.4f);
    step(0.4);
    ASSERT_NE(pz(), nullptr);
    // The old pointer is only compared here and not followed, because its screen may be gone once
    // the fade has ended.
    EXPECT_NE(pz(), first);
    EXPECT_TRUE(pz()->border()->isVisible());
    EXPECT_FALSE(pz()->finishedPicture()->isVisible());
    EXPECT_EQ(placedCount(), 0);
    step(0.35);
    EXPECT_EQ(trayShown(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Jigsaw, TheSameSeedGivesTheSamePuzzle) {
    std::vector<std::pair<std::string, std::vector<int>>> puzzles;
    // Seeding directly before each open() makes the picture and the order depend on the seed
    // alone. Seed 7 runs twice to show the repeat; for seed 8 it is enough that either the picture
    // or the order differs.
    for (uint32_t seed : {7u, 7u, 8u}) {
        seedRandom(seed);
        open();
        puzzles.emplace_back(pz()->finishedPicture()->getFileName(), trayTags());
    }
    EXPECT_EQ(puzzles[0], puzzles[1]);
    EXPECT_NE(puzzles[0], puzzles[2]);
}

// Several fingers and cancelled touches, then the child plays on: whatever
// happened, every tray place holds a piece at tray size, nothing is left
// standing on the board, and the puzzle can be finished.
TEST_F(Jigsaw, NoPatternOfFingersStrandsAPiece) {
    // More than 80 units from every board place, so lifting here sends a piece home whichever one
    // it is.
    const Vec2 board(384, 600);
    // Finger 1 holds a piece over the board, finger 2 goes down on the next one.
    auto holdAndTakeAnother = [&] {
        // The last argument is the finger's number; both fingers are still down when this returns,
        // and each case decides which lifts first.
        down(kTray[0].x, kTray[0].y, 1);
        frame();
        move(board.x, board.y, 1);
        down(kTray[1].x, kTray[1].y, 2);
        frame();
    };
    struct Case {
        const char* name;
        std::function<void()> fingers;
    };
    const Case cases[] = {
        {"a second finger takes a tray piece while one is held",
         [&] {
             holdAndTakeAnother();
             move(kTray[1].x + 30, kTray[1].y + 60, 2);
             frame();
             up(kTray[1].x + 30, kTray[1].y + 60, 2);
             up(board.x, board.y, 1);
         }},
        {"the holding finger lifts first",
         [&] {
             holdAndTakeAnother();
             up(board.x, board.y, 1);
             frame();
             up(kTray[1].x, kTray[1].y, 2);
         }},
        {"two pieces at once",
         [&] {
             down(kTray[0].x, kTray[0].y, 1);
             down(kTray[1].x, kTray[1].y, 2);
             frame();
             up(kTray[0].x, kTray[0].y, 1);
             up(kTray[1].x, kTray[1].y, 2);
         }},
        {"a finger resting on the piece's place moves while the piece is held",
         [&] {
             const Vec2 own = kPlaces[placeOf(1)];
             down(own.x, own.y, 2);
             down(kTray[0].x, kTray[0].y, 1);
             frame();
             // Finger 2 is only 5 units from the held piece's own place. If its moves or its lift
             // were taken for those of finger 1, the piece would snap and the count of placed
             // pieces would not be 0.
             move(own.x + 5, own.y, 2);
             frame();
             up(own.x + 5, own.y, 2);
             up(kTray[0].x, kTray[0].y, 1);
         }},
        {"cancelled over its own place",
         [&] {
             const Vec2 own = kPlaces[placeOf(1)];
             down(kTray[0].x, kTray[0].y);
             frame();
             move(own.x, own.y);
             frame();
             // A lift at this spot would snap, since the distance is 0. A cancel has to send the
             // piece home instead.
             cancel();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        c.fingers();
        // Long enough for the 0.2 s slide and the 0.3 s growth to end, so whatever is out of place
        // now would stay so.
        step(0.5);
        EXPECT_EQ(placedCount(), 0);
        EXPECT_EQ(trayShown(), (std::vector<int>{1, 2, 3, 4}));
        // trayShown() accepts any scale above 0, so a piece stuck at the wrong size would only be
        // noticed here.
        for (int i = 1; i <= 12; ++i)
            if (tray(i)->getScaleX() > 0.f) {
                EXPECT_FLOAT_EQ(tray(i)->getScaleX(), 0.5f) << "tray piece " << i;
            }
        for (int snap = 1; snap <= 12; ++snap) {
            const std::vector<int> shown = trayShown();
            int p = 0;
            while (p < 4 && shown[p] == 0) ++p;
            if (p == 4) {
                // Records the failure and leaves only this loop, so the remaining finger patterns
                // are still tried; an ASSERT would end the whole test.
                ADD_FAILURE() << "the tray is empty before snap " << snap;
                break;
            }
            drag(kTray[p], kPlaces[placeOf(shown[p])]);
            step(0.35);
        }
        EXPECT_TRUE(pz()->finishedPicture()->isVisible());
    }
}
