/*
 * Supplies the game's random numbers and time of day, each from the real source until told
 * otherwise. One shared Sources object holds the switches: seedRandom makes random32 draw from a
 * Mersenne Twister and restarts the sequence behind crand, while setFakeClock makes localTime
 * count from a fixed start by engine time. Both switches stay on once set. Under Emscripten crand
 * draws from GnuRand instead of std::rand.
 */
#include "engine/base/Random.hpp"

#include <cstdlib>
#include <ctime>
#include <random>

namespace eng {
namespace {

struct Sources {
    bool seeded = false;
    std::mt19937 generator;
    bool fakeClock = false;
    int startMinutes = 0;
    std::function<double()> engineTime;
};

Sources& sources() {
    static Sources s;
    return s;
}

#ifdef __EMSCRIPTEN__
// The browser's C library has another rand(): the page shuffles as the desktop does.
GnuRand& gnuRand() {
    static GnuRand generator;
    return generator;
}
#endif

}  // namespace

void GnuRand::seed(uint32_t seed) {
    int32_t r[kLength];
    // A zero seed would make every following word zero, so it counts as 1.
    r[0] = static_cast<int32_t>(seed == 0 ? 1 : seed);
    for (size_t i = 1; i < 31; ++i) {
        // 16807 * r[i-1] % 2147483647 without overflow (Schrage).
        const int32_t hi = r[i - 1] / 127773, lo = r[i - 1] % 127773;
        int32_t word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        r[i] = word;
    }
    for (size_t i = 31; i < kLength; ++i) r[i] = r[i - 31];
    for (size_t i = 0; i < kLength; ++i) m_state[i] = static_cast<uint32_t>(r[i]);
    m_index = kLength;
    // The first 310 outputs are dropped.
    for (int i = 0; i < 310; ++i) next();
}

int GnuRand::next() {
    const uint32_t value = m_state[(m_index - 31) % kLength] + m_state[(m_index - 3) % kLength];
    m_state[m_index % kLength] = value;
    // Keeps the index between 35 and 68, on the same slot modulo 34, so that subtracting 31 in an
    // unsigned type cannot go below zero: 68 becomes 0 + 35.
    m_index = m_index % kLength + kLength + 1;
    return static_cast<int>(value >> 1);
}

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

#ifdef __EMSCRIPTEN__
int crand() { return gnuRand().next(); }
#else
int crand() { return std::rand(); }
#endif

void seedRandom(uint32_t seed) {
    Sources& s = sources();
    s.seeded = true;
    s.generator.seed(seed);
#ifdef __EMSCRIPTEN__
    gnuRand().seed(seed);
#else
    std::srand(seed);
#endif
}

LocalTime localTime() {
    Sources& s = sources();
    LocalTime t;
    if (s.fakeClock) {
        // Until an engine clock is installed the time stands at the start.
        const double now = s.engineTime ? s.engineTime() : 0.0;
        long minutes = s.startMinutes + static_cast<long>(now / 60.0);
        // A start at 23:50 is 1430; after 900 seconds it is 1445, which wraps to 5, or 0:05.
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

void setEngineClock(std::function<double()> seconds) { sources().engineTime = std::move(seconds); }

}  // namespace eng
