#pragma once
// A monkey: random play through the real program, as tour commands. It looks
// at the running scene between commands, so it can aim at the places a
// screen draws things, open every activity from the home screen in turn and
// notice when a scene change that must happen does not.
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Math.hpp"

namespace eng {
class TourHost;
}

struct MonkeySettings {
    long events = 20000;     // input events to send (waits are not counted)
    double hours = 0;        // or, when above 0: simulated hours to play
    uint32_t seed = 1;
    double memoryEvery = 0;  // simulated hours between resident-memory lines (0: none)
    // When above 0: the home icons in a fixed round, each screen played for
    // this many simulated minutes, so that every round shows the same mix;
    // with memoryEvery, a memory line also comes as each turn begins.
    double cycleMinutes = 0;
    std::FILE* record = nullptr;  // where the tour played is written, if anywhere
};

class Monkey {
public:
    Monkey(eng::TourHost& host, const MonkeySettings& settings);

    // Plays until the events or the hours are spent. False when a scene
    // change that must happen did not, or the tour could not run (failure()).
    bool run();
    const std::string& failure() const { return m_failure; }
    // True when the tour was ended by a stop request.
    bool stopped() const { return m_stopped; }

    long events() const { return m_events; }
    // Times each home icon (tag) opened a screen, and the screens reached.
    const std::map<int, int>& iconsOpened() const { return m_iconsOpened; }
    const std::map<std::string, int>& screensReached() const { return m_screens; }
    // Called by the trace sink with each scene the director starts.
    void sceneStarted(const std::string& name);
    struct MemorySample {
        double hours;
        long residentKb;
        size_t heapKb;    // heap in use
        size_t pictures;  // pictures cached at that moment
        bool home;        // with a cycle: on the home screen as a turn begins
    };
    const std::vector<MemorySample>& memory() const { return m_memory; }

private:
    enum class Place { Splash, Home, Transition, Activity };
    Place place() const;
    std::string screenName() const;

    bool done() const;
    // Parses and runs tour lines, records them and counts their events.
    bool play(const std::string& lines);
    bool fail(const std::string& what);
    void noteMemory();
    void recordMemory(bool home);

    // One random event somewhere on the running screen, with a pause after it.
    std::string randomEvent(bool mayGoBack);
    // Two to five fingers down, moving and leaving in any order.
    std::string severalFingers();
    eng::Vec2 randomPoint();
    std::vector<eng::Rect> targets() const;
    std::string pause();

    bool settle();
    bool leaveSplash();
    bool openNextIcon(bool playFirst = true);
    bool playActivity();
    bool leaveActivity();
    bool runCycle();
    bool everyIconOpened();

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_random); }
    bool chance(double p) { return uniform(0, 1) < p; }

    eng::TourHost& m_host;
    MonkeySettings m_settings;
    std::mt19937 m_random;
    long m_events = 0;
    int m_nextIcon;  // the tag of the icon to open next
    int m_openedIcon = 0;  // the icon whose screen is up, if it was opened by its icon
    long m_sampledTurn = -1;
    double m_nextMemory = 0;
    std::map<int, int> m_iconsOpened;
    std::map<std::string, int> m_screens;
    std::vector<std::string> m_started;  // scenes started since the last check
    std::vector<MemorySample> m_memory;
    std::string m_failure;
    bool m_stopped = false;
};
