// The games' shuffle pass is the classic C-library shuffle on rand().
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "activities/games/Shuffle.hpp"

#if defined(__GLIBCXX__)
// std::random_shuffle left the standard in C++17; where the library still
// has it, it is the reference for one pass.
TEST(Shuffle, OnePassIsTheClassicRandomShuffle) {
    for (unsigned seed : {1u, 7u, 12345u}) {
        int ours[12], classic[12];
        std::iota(ours, ours + 12, 1);
        std::iota(classic, classic + 12, 1);
        std::srand(seed);
        shufflePass(ours, ours + 12);
        std::srand(seed);
        std::random_shuffle(classic, classic + 12);
        EXPECT_TRUE(std::equal(ours, ours + 12, classic)) << "seed " << seed;
    }
}
#endif
