// The C library's rand() sequence that the browser build carries with it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Random.hpp"

using namespace eng;

#ifdef __GLIBC__
TEST(GnuRand, GivesTheSameNumbersAsTheGnuCLibrary) {
    // 0 counts as 1; seeds above 2^31 turn negative inside the generator.
    for (uint32_t seed : {1u, 7u, 0u, 123456789u, 2147483653u, 4294967295u}) {
        std::srand(seed);
        GnuRand ours;
        ours.seed(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours.next(), std::rand()) << "seed " << seed << " draw " << i;
    }
    std::srand(1);
    GnuRand unseeded;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(unseeded.next(), std::rand()) << "draw " << i;
}
#endif
