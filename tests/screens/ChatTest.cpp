// The emoji chat as a child plays it: the rows moving through an exchange,
// the busy time, the keyboard, the partner's random replies.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "activities/calls/Chat.hpp"
#include "engine/widgets/Button.hpp"
#include "engine/base/Random.hpp"
#include "support/ScreenHarness.hpp"

using namespace eng;

namespace {

using Rows = std::array<float, 3>;

class ChatScreen : public ScreenTest {
protected:
    Chat* open() {
        show(Chat::createScene());
        clearLines();
        return chat();
    }
    Chat* chat() { return screen<Chat>(); }
    Button* key(int k) { return static_cast<Button*>(chat()->keyboard()->getChildByTag(100 + k)); }
    void tapKey(int k) {
        Vec2 p = worldCentre(key(k));
        tap(p.x, p.y);
    }
    Rows partner() { return {y(chat()->partnerRow(1)), y(chat()->partnerRow(2)), y(chat()->partnerRow(3))}; }
    Rows own() { return {y(chat()->ownRow(1)), y(chat()->ownRow(2)), y(chat()->ownRow(3))}; }
    static float y(Node* n) { return n->getPositionY(); }

    // Frame by frame, checking what must hold at every moment of the chat.
    void stepChecked(double seconds) {
        long frames = static_cast<long>(seconds * 60.0 + 0.5);
        for (long f = 0; f < frames; ++f) {
            frame();
            for (int i = 1; i <= Chat::kRows; ++i) {
                for (Sprite* emoji : {chat()->partnerEmoji(i), chat()->ownEmoji(i)})
                    ASSERT_LE(emoji->getNumberOfRunningActions(), 1u) << "row " << i;
                if (i <= 3) continue;
                for (Sprite* row : {chat()->partnerRow(i), chat()->ownRow(i)}) {
                    ASSERT_EQ(row->getPositionY(), Chat::kWaitingLine) << "row " << i;
                    ASSERT_EQ(row->getNumberOfRunningActions(), 0u) << "row " << i;
                    ASSERT_EQ(static_cast<Sprite*>(row->getChildren().front())->getFileName(), "Emoji_6.png");
                }
            }
        }
    }
    // The own row that shows the newest message (it stands at 380).
    Sprite* newestOwnEmoji() {
        for (int i = 1; i <= 3; ++i)
            if (y(chat()->ownRow(i)) == 380.f) return chat()->ownEmoji(i);
        return nullptr;
    }
};

}  // namespace

TEST_F(ChatScreen, BuiltWithTheRowsWaitingAndTheKeyboardAtItsLeftEnd) {
    open();
    Chat* c = chat();
    EXPECT_EQ(c->overlay()->getLocalZOrder(), 9);
    EXPECT_EQ(c->keyboard()->getLocalZOrder(), 10);
    for (int i = 1; i <= Chat::kRows; ++i) {
        Sprite* p = c->partnerRow(i);
        Sprite* o = c->ownRow(i);
        EXPECT_EQ(p->getFileName(), "prince.png");
        EXPECT_EQ(o->getFileName(), "princess.png");
        EXPECT_EQ(p->getLocalZOrder(), 0);
        EXPECT_EQ(p->getPositionX(), 190.f);
        EXPECT_EQ(o->getPositionX(), 580.f);
        // Emoji 140 right of the partner's left edge, 50 left of the own avatar's, centred on each.
        Rect pb = p->getBoundingBox(), ob = o->getBoundingBox();
        EXPECT_FLOAT_EQ(worldCentre(c->partnerEmoji(i)).x, pb.origin.x + 140);
        EXPECT_FLOAT_EQ(worldCentre(c->ownEmoji(i)).x, ob.origin.x - 50);
        EXPECT_FLOAT_EQ(worldCentre(c->ownEmoji(i)).y, ob.origin.y + ob.size.height / 2);
        if (i > 1) {
            EXPECT_EQ(p->getPositionY(), Chat::kWaitingLine);
        }
        EXPECT_EQ(o->getPositionY(), Chat::kWaitingLine);
    }

    ScrollView* kb = c->keyboard();
    EXPECT_EQ(kb->getPosition(), Vec2(140, 40));
    EXPECT_EQ(kb->getContentSize(), Size(492, 300));
    EXPECT_EQ(kb->getInnerContainerSize(), Size(1200, 300));
    EXPECT_EQ(kb->getInnerContainerPosition(), Vec2(0, 0));
    EXPECT_EQ(kb->getDirection(), ScrollView::Direction::Horizontal);
    EXPECT_TRUE(kb->isBounceEnabled());
    ASSERT_EQ(kb->getChildrenCount(), 30u);
    for (int k = 1; k <= 30; ++k) {
        Button* b = key(k);
        ASSERT_NE(b, nullptr) << k;
        EXPECT_EQ(b->getPosition(), Vec2(40 + 80 * ((k - 1) % 15), k <= 15 ? 180 : 90)) << k;
        EXPECT_EQ(b->getRendererNormal()->getFileName(), "Emoji_" + std::to_string(k) + ".png");
        EXPECT_EQ(b->getZoomScale(), 0.f);
    }
}

TEST_F(ChatScreen, RowsFollowTheExchangeTableAndThenRepeatEveryThreeExchanges) {
    open();
    struct After {
        const char* what;
        Rows p, o;
    };
    const After table[] = {
        {"construction", {380, 180, 180}, {180, 180, 180}}, {"1st send", {490, 180, 180}, {380, 180, 180}},
        {"1st reply", {600, 380, 180}, {490, 180, 180}},    {"2nd send", {710, 490, 180}, {600, 380, 180}},
        {"2nd reply", {820, 600, 380}, {710, 490, 180}},    {"3rd send", {180, 710, 490}, {820, 600, 380}},
        {"3rd reply", {380, 820, 600}, {180, 710, 490}},    {"4th send", {490, 180, 710}, {380, 820, 600}},
    };
    std::vector<std::pair<Rows, Rows>> seen;
    stepChecked(0.7);
    seen.push_back({partner(), own()});
    // Emoji in view while the keyboard stands at its left end.
    const int sent[] = {1, 17, 3, 19, 5, 21, 2, 18, 4, 20, 6, 16};
    for (int n = 1; n <= 12; ++n) {
        const int k = sent[n - 1];
        clearLines();
        tapKey(k);
        stepChecked(0.35);  // the send's moves are over, the reply is still to come
        seen.push_back({partner(), own()});
        ASSERT_NE(newestOwnEmoji(), nullptr) << "send " << n;
        EXPECT_EQ(newestOwnEmoji()->getFileName(), "Emoji_" + std::to_string(k) + ".png");
        EXPECT_EQ(newestOwnEmoji()->getNumberOfRunningActions(), 1u);  // it wiggles
        stepChecked(0.7);  // reply done, no longer busy
        seen.push_back({partner(), own()});
        EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1) << "a reply makes no sound";
        EXPECT_EQ(countTraced("effect-play"), 1);
    }
    for (size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(seen[i].first, table[i].p) << table[i].what;
        EXPECT_EQ(seen[i].second, table[i].o) << table[i].what;
    }
    // From the 3rd send on: a period of three exchanges, five rows above the waiting line.
    for (size_t i = 5; i < seen.size(); ++i) {
        if (i >= 11) {
            EXPECT_EQ(seen[i], seen[i - 6]) << "state " << i;
        }
        int shown = 0;
        for (float v : seen[i].first) shown += v != Chat::kWaitingLine;
        for (float v : seen[i].second) shown += v != Chat::kWaitingLine;
        EXPECT_EQ(shown, 5) << "state " << i;
    }
    EXPECT_EQ(chat()->partnerRowsInUse(), 3);
    EXPECT_EQ(chat()->ownRowsInUse(), 3);
}

TEST_F(ChatScreen, TapsWhileBusyDoNothing) {
    open();
    const Rows p0 = partner(), o0 = own();
    // Opening: busy for 0.6 s.
    step(0.5);
    tapKey(1);
    frame();
    EXPECT_EQ(key(1)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(key(1)->getScale(), 1.f);
    EXPECT_EQ(countTraced("effect-play"), 0);
    step(0.3);
    EXPECT_EQ(own(), o0);
    EXPECT_EQ(partner()[1], p0[1]);

    // After a send: busy until 0.6 s after the reply, 1.0 s from the tap.
    tapKey(2);
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
    EXPECT_EQ(key(2)->getNumberOfRunningActions(), 1u);  // the press animation
    for (double later : {0.5, 0.45}) {
        step(later);
        tapKey(3);
        EXPECT_EQ(key(3)->getNumberOfRunningActions(), 0u) << "tap " << later << " s on";
        EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
    }
    step(0.1);
    tapKey(3);
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 2);
    step(0.2);
    EXPECT_NEAR(key(3)->getScale(), 0.8f, 0.02f);  // pressed to 0.8 and back
    step(0.15);
    ASSERT_NE(newestOwnEmoji(), nullptr);
    EXPECT_EQ(newestOwnEmoji()->getFileName(), "Emoji_3.png");
    step(0.1);
    EXPECT_EQ(key(3)->getScale(), 1.f);
}

TEST_F(ChatScreen, OnlyTheEndedEventSends) {
    open();
    step(0.7);
    for (auto type : {Button::TouchEventType::Began, Button::TouchEventType::Moved, Button::TouchEventType::Canceled})
        chat()->buttonPressed(key(4), type);
    // A finger that slides off the emoji before lifting cancels.
    Vec2 p = worldCentre(key(4));
    down(p.x, p.y);
    frame();
    move(p.x, p.y + 100);
    frame();
    up(p.x, p.y + 100);
    step(0.5);
    EXPECT_EQ(countTraced("effect-play"), 0);
    EXPECT_EQ(own(), (Rows{180, 180, 180}));
    EXPECT_FALSE(chat()->isScheduled("Message_Set"));

    chat()->buttonPressed(key(4), Button::TouchEventType::Ended);
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
    EXPECT_TRUE(chat()->isScheduled("Message_Set"));
}

TEST_F(ChatScreen, TheOldestRowJumpsBackWhenTheOtherSideSends) {
    open();
    step(0.7);
    for (int n = 1; n <= 2; ++n) {
        tapKey(n);
        step(1.1);
    }
    ASSERT_EQ(partner()[0], 820.f);
    EXPECT_FALSE(logged("Down P 1"));
    tapKey(5);
    // At once, not sliding out.
    EXPECT_EQ(partner()[0], Chat::kWaitingLine);
    EXPECT_EQ(chat()->partnerRow(1)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(logLines, std::vector<std::string>{"Down P 1"});
    step(0.35);
    ASSERT_EQ(own()[0], 820.f);
    step(0.06);  // the reply: the own row drops back, with no log line
    EXPECT_EQ(own()[0], Chat::kWaitingLine);
    EXPECT_EQ(chat()->ownRow(1)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(logLines, std::vector<std::string>{"Down P 1"});
    // The next sends drop the next oldest partner rows in turn.
    for (int n = 4; n <= 5; ++n) {
        step(1.1);
        tapKey(n);
    }
    EXPECT_EQ(logLines, (std::vector<std::string>{"Down P 1", "Down P 2", "Down P 3"}));
}

TEST_F(ChatScreen, RepliesShowEmojiFromTheSeededRandomSource) {
    seedRandom(2024);
    open();
    std::vector<std::string> replies;
    auto newestPartner = [&] {
        for (int i = 1; i <= 3; ++i)
            if (y(chat()->partnerRow(i)) == 380.f) return chat()->partnerEmoji(i)->getFileName();
        return std::string();
    };
    step(0.7);
    replies.push_back(newestPartner());
    for (int n = 1; n <= 8; ++n) {
        tapKey(n <= 4 ? n : n + 11);
        step(1.1);
        replies.push_back(newestPartner());
    }
    seedRandom(2024);
    for (const std::string& reply : replies)
        EXPECT_EQ(reply, "Emoji_" + std::to_string(random32() % 30 + 1) + ".png");
}

TEST_F(ChatScreen, DraggingTheKeyboardScrollsAndSendsNothing) {
    open();
    step(0.7);
    Vec2 start = worldCentre(key(3));
    down(start.x, start.y);
    frame();
    for (int i = 1; i <= 12; ++i) {
        move(start.x - 50 * i, start.y);
        frame();
    }
    up(start.x - 600, start.y);
    step(1.5);  // the glide runs out, springing back at the right end
    EXPECT_LT(chat()->keyboard()->getInnerContainerPosition().x, -300.f);
    EXPECT_EQ(countTraced("effect-play"), 0);
    EXPECT_EQ(key(3)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(own(), (Rows{180, 180, 180}));

    // Scrolled to the right end, the last emoji is on show and sends picture 30.
    chat()->keyboard()->jumpToRight();
    Vec2 last = worldCentre(key(30));
    EXPECT_TRUE(chat()->keyboard()->isPointInView(last));
    EXPECT_EQ(last, Vec2(140 + 1160 - 708, 40 + 90));
    tapKey(30);
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
    step(0.35);
    ASSERT_NE(newestOwnEmoji(), nullptr);
    EXPECT_EQ(newestOwnEmoji()->getFileName(), "Emoji_30.png");
}

// A flick leaves the keyboard gliding: a tap then only stops it, and sends
// nothing that happened to glide under the finger; the next tap sends.
TEST_F(ChatScreen, ATapOnTheGlidingKeyboardOnlyStopsIt) {
    open();
    step(0.7);
    const Vec2 start = worldCentre(key(5));
    down(start.x, start.y);
    for (int i = 1; i <= 6; ++i) {
        frame();
        move(start.x - 25 * i, start.y);
    }
    up(start.x - 150, start.y);
    step(0.1);
    ASSERT_TRUE(chat()->keyboard()->isAutoScrolling());
    // Right on an emoji as it glides by.
    auto tapEmojiInTheMiddle = [this] {
        for (int k = 1; k <= 15; ++k) {
            const Vec2 p = worldCentre(key(k));
            if (p.x > 300 && p.x < 480) return tap(p.x, p.y);
        }
        ADD_FAILURE() << "no emoji in the middle of the strip";
    };
    tapEmojiInTheMiddle();
    EXPECT_EQ(countTraced("effect-play"), 0);
    EXPECT_FALSE(chat()->keyboard()->isMoving());
    tapEmojiInTheMiddle();
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
}

TEST_F(ChatScreen, EmojiOutsideTheVisibleStripCannotBeTapped) {
    open();
    step(0.7);
    // Emoji 8 lies at x 140 + 600, right of the strip: the tap reaches no button.
    Vec2 hidden = worldCentre(key(8));
    ASSERT_FALSE(chat()->keyboard()->isPointInView(hidden));
    tap(hidden.x, hidden.y);
    EXPECT_EQ(countTraced("effect-play"), 0);
    // Outside the keyboard the frame's handler logs the touch.
    tap(300.5f, 600.25f);
    EXPECT_TRUE(logged("Vec2(300.50,600.25)"));
}

TEST_F(ChatScreen, TallScreenKeepsTheKeyboardWorking) {
    setFrame(1080, 1920);
    open();
    step(0.7);
    tapKey(20);
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
    step(0.35);
    ASSERT_NE(newestOwnEmoji(), nullptr);
    EXPECT_EQ(newestOwnEmoji()->getFileName(), "Emoji_20.png");
}
