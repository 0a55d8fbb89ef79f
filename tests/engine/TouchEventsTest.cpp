#include "engine/platform/TouchEvents.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "InputFixture.hpp"

namespace eng::test {
namespace {

class TouchEventsTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        auto* l = EventListenerTouchOneByOne::create();
        auto note = [this](const char* what, Touch* t) {
            char line[64];
            std::snprintf(line, sizeof line, "%s %d %.0f %.0f", what, t->getId(), t->getLocation().x,
                          t->getLocation().y);
            calls().push_back(line);
        };
        l->onTouchBegan = [note](Touch* t) {
            note("began", t);
            return true;
        };
        l->onTouchMoved = [note](Touch* t) { note("moved", t); };
        l->onTouchEnded = [note](Touch* t) { note("ended", t); };
        l->onTouchCancelled = [note](Touch* t) { note("cancelled", t); };
        events().addEventListenerWithSceneGraphPriority(l, box(scene(), Rect(0, 0, 768, 1024)));
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        InputTest::TearDown();
    }
    // What the loop does with the queue: every event to the input path.
    int pump() {
        int touches = 0;
        SDL_Event e;
        while (SDL_PollEvent(&e)) touches += dispatchTouchEvent(e, 768, 1024);
        return touches;
    }
};

// A host's thread hands in two fingers, one of them taken away by the system:
// the game's thread gets them in order, each finger a touch of its own, and
// the cancel as a cancel, not a lift.
TEST_F(TouchEventsTest, HostTouchesArriveInOrderWithTheirFingers) {
    std::thread host([] {
        queueTouch(TouchAction::Down, 5, 0.25f, 0.5f);
        queueTouch(TouchAction::Down, 7, 0.5f, 0.25f);
        queueTouch(TouchAction::Move, 5, 0.25f, 0.75f);
        queueTouch(TouchAction::Cancel, 5, 0.f, 0.f);
        queueTouch(TouchAction::Up, 7, 0.5f, 0.25f);
    });
    host.join();
    EXPECT_EQ(pump(), 5);
    EXPECT_EQ(takeCalls(), (Calls{"began 6 192 512", "began 8 384 768", "moved 6 192 256", "cancelled 6 192 256",
                                  "ended 8 384 768"}));

    // Other events are not touches.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(dispatchTouchEvent(key, 768, 1024));
}

}  // namespace
}  // namespace eng::test
