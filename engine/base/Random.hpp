#pragma once
// The two random sources the game uses, and the local time. Both sources can
// be replaced by a seeded one (--seed N), the clock by a fixed start (--clock).
#include <cstddef>
#include <cstdint>
#include <functional>

namespace eng {

// Uniform unsigned 32-bit numbers (arc4random where the C library has it).
uint32_t random32();
// The C library's rand().
int crand();
// Makes both sources repeatable.
void seedRandom(uint32_t seed);

// The GNU C library's rand() (its additive feedback generator), which crand()
// uses where the C library has another, so that a game shuffles the same in
// a browser as on the desktop. Starts as after srand(1).
class GnuRand {
public:
    GnuRand() { seed(1); }
    void seed(uint32_t seed);
    int next();

private:
    static constexpr size_t kLength = 34;
    uint32_t m_state[kLength];
    size_t m_index = 0;
};

struct LocalTime {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
};
// The device's local time, or the --clock start advanced by engine time.
LocalTime localTime();
void setFakeClock(int hour, int minute);
// Where the fake clock reads engine time from (the director installs it).
void setEngineClock(std::function<double()> seconds);

}  // namespace eng
