/*
 * Supplies random numbers and the time of day from one shared record, which starts unseeded and on
 * the real clock. Seeding and the fake clock are switched independently of each other.
 */
#include "engine/platform/Random.hpp"

#include <cstdlib>
#include <ctime>
#include <random>

#include "engine/core/Director.hpp"

namespace eng {
namespace {

struct Sources {
    bool seeded = false;
    std::mt19937 generator;
    bool fakeClock = false;
    int startMinutes = 0;
};

Sources& sources() {
    static Sources s;
    return s;
}

}  // namespace

uint32_t random32() {
    Sources& s = sources();
    if (s.seeded) return static_cast<uint32_t>(s.generator());
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 36))
    return arc4random();
#else
    static std::random_device device;
    return device();
#endif
}

int crand() { return std::rand(); }

void seedRandom(uint32_t seed) {
    Sources& s = sources();
    s.seeded = true;
    s.generator.seed(seed);
    // rand() keeps its state inside the C library, so it needs its own seeding or crand() would
    // not repeat.
    std::srand(seed);
}

LocalTime localTime() {
    Sources& s = sources();
    LocalTime t;
    if (s.fakeClock) {
        // Whole engine minutes are added and wrap at midnight: a start of 23:50 is 1430, 900 s
        // later it is 1445, and 1445 % 1440 = 5 gives 00:05.
        long minutes = s.startMinutes + static_cast<long>(Director::getInstance()->getTime() / 60.0);
        minutes %= 24 * 60;
        t.hour = static_cast<int>(minutes / 60);
        t.minute = static_cast<int>(minutes % 60);
        return t;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    return t;
}

void setFakeClock(int hour, int minute) {
    sources().fakeClock = true;
    sources().startMinutes = hour * 60 + minute;
}

void clearFakeClock() { sources().fakeClock = false; }

}  // namespace eng
