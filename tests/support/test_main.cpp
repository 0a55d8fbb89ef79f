#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char** argv) {
    // Tests never open a window or a sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
