#pragma once
// Drives the real screens headless: one off-screen surface per process, a
// scripted clock and random source, the recording host, captured log and
// trace lines, and touches sent through the program's own input path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/base/Math.hpp"
#include "engine/scene/Sprite.hpp"

class HeadlessHost;

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pretends a frame of that size and launches the game as start-up does,
    // then runs the first step unless told not to.
    void launch(int frameWidth = 768, int frameHeight = 1024, bool firstStep = true);
    // Runs the frame of that size through GameApp's launch without the splash tests need.
    void setFrame(int frameWidth, int frameHeight);
    // Makes the screen the running scene, as a screen switch would.
    void show(eng::Scene* scene);

    // Advances engine time in 1/60 s frames.
    void step(double seconds);
    void frame();
    // Touches in world coordinates, through the view conversion; finger N
    // is the tours' finger N (the one-finger commands are finger 1).
    void down(float x, float y, int finger = 1);
    void move(float x, float y, int finger = 1);
    void up(float x, float y, int finger = 1);
    // The system takes the finger's touch away.
    void cancel(int finger = 1);
    void tap(float x, float y);
    void back();

    // The running screen's layer (the scene's first child).
    template <class T>
    T* screen() const {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        for (eng::Node* n : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }
    std::string runningScreen() const;
    // Sprites of the running scene showing that picture, in drawing order.
    std::vector<eng::Sprite*> spritesShowing(const std::string& file) const;
    // Its centre in world coordinates.
    static eng::Vec2 worldCentre(eng::Node* node);

    // Captured lines since the last clearLines().
    std::vector<std::string> logLines;
    std::vector<std::string> traceLines;
    void clearLines();
    bool logged(const std::string& line) const;
    int countLogged(const std::string& line) const;
    // Trace lines containing the text (without the "trace T " head).
    int countTraced(const std::string& text) const;
    const std::vector<std::string>& hostCalls() const;

    HeadlessHost* host = nullptr;

public:
    // This process's writable folder (restored before every test).
    static std::string scratchDir;
};
