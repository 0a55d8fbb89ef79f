#pragma once
// The two random sources the game uses, and the local time. Both sources can
// be replaced by a seeded one (--seed N), the clock by a fixed start (--clock).
#include <cstdint>

namespace eng {

// Uniform unsigned 32-bit numbers (arc4random where the C library has it).
uint32_t random32();
// The C library's rand().
int crand();
// Makes both sources repeatable.
void seedRandom(uint32_t seed);

struct LocalTime {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
};
// The device's local time, or the --clock start advanced by engine time.
LocalTime localTime();
void setFakeClock(int hour, int minute);
void clearFakeClock();

}  // namespace eng
