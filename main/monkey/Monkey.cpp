/*
 * Drives the running game with random touches, waits, key presses and trips to the background, and
 * checks that it still finds its way between the splash, the home screen and the activities. Input
 * is written as tour lines, and play() parses, records and runs them, counts the events and
 * samples memory. The main loops settle any scene change, ask place() where the game is now and
 * choose the next step from that, so a screen that closes by itself needs no special path. Steps
 * return false on failure, with the first reason kept by fail(), and callers only hand the false
 * upwards.
 */
#include "main/monkey/Monkey.hpp"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <fstream>

#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/widgets/ScrollView.hpp"
#include "engine/platform/Tour.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "app/Activities.hpp"
#include "shell/Main_Level_1.hpp"

using namespace eng;

namespace {

// The icon after this one in the home screen's order, round again after the last.
int iconAfter(int tag) {
    for (size_t i = 0; i < kActivityCount; ++i)
        if (kActivities[i].tag == tag) return kActivities[(i + 1) % kActivityCount].tag;
    // A tag that is not in the table starts the order from its first icon.
    return kActivities[0].tag;
}

// Declared apart from its body because the attribute cannot stand in that place on a definition.
// It has the compiler check the arguments against the format string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // Text past 255 characters is cut off, so use this for short pieces and join long or
    // open-ended text with +.
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

Size frame() { return Director::getInstance()->getWinSize(); }

Rect worldBox(Node* node) {
    const Size& s = node->getContentSize();
    return transformRect(Rect(0, 0, s.width, s.height), node->getNodeToWorldTransform());
}

// True when inner keeps at least margin from all four edges of outer: with outer from 0 to 480 and
// margin 10, inner must lie within 10 to 470.
bool inside(const Rect& inner, const Rect& outer, float margin) {
    return inner.getMinX() >= outer.getMinX() + margin && inner.getMaxX() <= outer.getMaxX() - margin &&
           inner.getMinY() >= outer.getMinY() + margin && inner.getMaxY() <= outer.getMaxY() - margin;
}

// Rectangles that do not meet give a zero size, not a negative one: spans 0 to 10 and 20 to 30
// give x0 = 20 and x1 = 10, so the width is max(0, -10) = 0. targets() relies on this to drop what
// is off the screen.
Rect intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

// Small blocks in the heap and big ones mapped on their own, together.
size_t heapInUseKb() {
    // mallinfo2 counts in size_t where the older mallinfo uses int, so large heaps do not wrap
    // round.
    const struct mallinfo2 m = mallinfo2();
    return (m.uordblks + m.hblkhd) / 1024;
}

// The first two fields of statm are the total and the resident size in pages; with 4096-byte pages
// each counts as 4 kB. If the file cannot be read the result is 0.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

// All random choices draw from the one generator seeded here, so a seed repeats a run as long as
// the game answers the same way. memoryEvery is in hours and the engine time in seconds; the first
// timed sample falls due after one full interval.
Monkey::Monkey(TourHost& host, const MonkeySettings& settings)
    : m_host(host),
      m_settings(settings),
      m_random(settings.seed),
      m_nextIcon(kActivities[0].tag),
      m_nextMemory(settings.memoryEvery * 3600) {}

// Keeps two records: m_started lists the scenes since it was last cleared, so a step can ask what
// its own input opened, while m_screens counts starts per screen and is not cleared here.
void Monkey::sceneStarted(const std::string& name) {
    m_started.push_back(name);
    ++m_screens[name];
}

// A running fade is itself the running scene, and having no scene at all is treated the same, so
// settle() waits in both cases. A scene with any name but the two known ones counts as an
// activity.
Monkey::Place Monkey::place() const {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || dynamic_cast<TransitionFade*>(scene)) return Place::Transition;
    const std::string name = scene->screenName();
    if (name == "Splash_Screen") return Place::Splash;
    if (name == "Main_Level_1") return Place::Home;
    return Place::Activity;
}

std::string Monkey::screenName() const {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->screenName() : "no scene";
}

// A limit in hours takes precedence: once it is set, the number of events no longer matters.
bool Monkey::done() const {
    if (m_settings.hours > 0) return Director::getInstance()->getTime() >= m_settings.hours * 3600;
    return m_events >= m_settings.events;
}

// Only the first failure is kept, since later ones may just follow from it. The result is false in
// every case, so callers can write return fail(...).
bool Monkey::fail(const std::string& what) {
    if (m_failure.empty())
        m_failure = format("at %.2f s, after %ld events: ", Director::getInstance()->getTime(), m_events) + what;
    return false;
}

// Lines are recorded after they parse but before they run, so the record also holds the lines
// during which a run failed.
bool Monkey::play(const std::string& lines) {
    std::vector<TourCommand> commands;
    std::string error;
    if (!parseTour(lines, commands, error)) return fail("the monkey wrote a bad tour line (" + error + "):\n" + lines);
    if (m_settings.record) std::fputs(lines.c_str(), m_settings.record);
    if (!runTour(commands, m_host, error)) {
        m_stopped = m_host.stopRequested();
        return fail(error);
    }
    // Waits do not count as events: "tap" followed by "wait" adds 1. Lines that failed are not
    // added, so the count in a failure message covers only what was played before them.
    for (const TourCommand& c : commands) m_events += c.name != "wait";
    noteMemory();
    return true;
}

void Monkey::noteMemory() {
    // This also protects the loop below, which would never end with an interval of 0.
    if (m_settings.memoryEvery <= 0) return;
    const double now = Director::getInstance()->getTime();
    if (now < m_nextMemory) return;
    // However many intervals one wait has crossed, one sample is taken and the due time moves past
    // now. With half an hour between samples, a due time of 1800 s and now at 4000 s, the next is
    // due at 5400 s.
    recordMemory(false);
    while (m_nextMemory <= now) m_nextMemory += m_settings.memoryEvery * 3600;
}

void Monkey::recordMemory(bool home) {
    // The heap in use tells growth of live data from pages the allocator keeps after a peak.
    m_memory.push_back({Director::getInstance()->getTime() / 3600, residentKb(), heapInUseKb(),
                        TextureCache::instance().size(), home});
    const MemorySample& m = m_memory.back();
    std::printf("memory %8.2f h %9ld kB resident %9zu kB heap in use %4zu pictures%s\n", m.hours, m.residentKb,
                m.heapKb, m.pictures, home ? " (home, a turn begins)" : "");
    // Flushed so that the line is out at once even when the output goes to a file or pipe and the
    // run ends abruptly.
    std::fflush(stdout);
}

std::vector<Rect> Monkey::targets() const {
    // The places a screen uses are where it draws its pieces: every visible
    // node of a size a finger can aim at, short of whole-screen backdrops.
    std::vector<Rect> boxes;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return boxes;
    const Size f = frame();
    const Rect screen(0, 0, f.width, f.height);
    std::vector<Node*> todo{scene};
    // Walks the tree with its own stack and stops at 500 boxes, which bounds the work on a crowded
    // screen.
    while (!todo.empty() && boxes.size() < 500) {
        Node* n = todo.back();
        todo.pop_back();
        // Leaving before the children are pushed drops the whole branch: nothing below a hidden
        // node is shown.
        if (!n->isVisible()) continue;
        // Children are pushed before the size tests, so the pieces inside a tiny or screen-filling
        // container are still found.
        for (Node* child : n->getChildren()) todo.push_back(child);
        Rect box = worldBox(n);
        if (box.size.width < 8 || box.size.height < 8) continue;
        // On a 480 by 800 frame the limit is 153600 square units: a 400 by 400 box is left out, a
        // 300 by 400 one stays.
        if (box.size.width * box.size.height > 0.4f * f.width * f.height) continue;
        Rect shown = intersection(box, screen);
        if (shown.size.width > 0 && shown.size.height > 0) boxes.push_back(shown);
    }
    return boxes;
}

// About 60% of the points fall in a visible piece, 25% anywhere in the frame and 15% outside it.
// With no piece to aim at, the first share also goes to the whole frame, because r is drawn once
// and is below 0.85 too.
Vec2 Monkey::randomPoint() {
    const Size f = frame();
    const double r = uniform(0, 1);
    if (r < 0.6) {
        std::vector<Rect> boxes = targets();
        if (!boxes.empty()) {
            const Rect& b = boxes[std::uniform_int_distribution<size_t>(0, boxes.size() - 1)(m_random)];
            return Vec2(static_cast<float>(uniform(b.getMinX(), b.getMaxX())),
                        static_cast<float>(uniform(b.getMinY(), b.getMaxY())));
        }
    }
    if (r < 0.85) return Vec2(static_cast<float>(uniform(0, f.width)), static_cast<float>(uniform(0, f.height)));
    // Outside the frame, up to 300 units beyond an edge.
    for (;;) {
        // Draws from the enlarged rectangle until a point misses the frame, which reaches all four
        // sides and the corners without choosing an edge first.
        Vec2 p(static_cast<float>(uniform(-300, f.width + 300)), static_cast<float>(uniform(-300, f.height + 300)));
        if (p.x < 0 || p.y < 0 || p.x > f.width || p.y > f.height) return p;
    }
}

std::string Monkey::pause() {
    const double r = uniform(0, 1);
    if (r < 0.05) return "";
    if (r < 0.60) return format("wait %.2f\n", uniform(0.02, 0.3));
    if (r < 0.90) return format("wait %.2f\n", uniform(0.3, 1.0));
    return format("wait %.2f\n", uniform(1.0, 3.0));
}

// The limits on r are cumulative, so an event's share is the difference from the limit before it:
// taps 34%, several fingers 8%, drags 12%. A new event must shift the limits after it. The lines
// end with a pause, which may be empty.
std::string Monkey::randomEvent(bool mayGoBack) {
    auto point = [this](const Vec2& p) { return format("%.1f %.1f", p.x, p.y); };
    const double r = uniform(0, 1);
    const Vec2 p = randomPoint();
    std::string lines;
    if (r < 0.34) {
        lines = "tap " + point(p) + "\n";
    } else if (r < 0.42) {
        lines = severalFingers();
    } else if (r < 0.46) {
        // A touch the system takes away mid-way.
        const Vec2 q(p.x + static_cast<float>(uniform(-80, 80)), p.y + static_cast<float>(uniform(-80, 80)));
        lines = "down " + point(p) + format("\nwait %.2f\n", uniform(0.0, 0.5)) + "move " + point(q) +
                "\nfinger 1 cancel\n";
    } else if (r < 0.58) {
        Vec2 q = chance(0.5) ? Vec2(p.x + static_cast<float>(uniform(-150, 150)), p.y + static_cast<float>(uniform(-150, 150)))
                             : randomPoint();
        lines = "drag " + point(p) + " " + point(q) + format(" %.2f\n", uniform(0.05, 1.2));
    } else if (r < 0.72) {
        lines = "down " + point(p) + "\n";
        // q follows the finger, so the closing "up" is at the place of the last move.
        Vec2 q = p;
        for (int i = std::uniform_int_distribution<int>(1, 5)(m_random); i > 0; --i) {
            q = chance(0.7) ? Vec2(q.x + static_cast<float>(uniform(-80, 80)), q.y + static_cast<float>(uniform(-80, 80)))
                            : randomPoint();
            lines += format("wait %.2f\n", uniform(0.0, 0.2)) + "move " + point(q) + "\n";
        }
        lines += "up " + point(q) + "\n";
    } else if (r < 0.80) {
        lines = "tap " + point(p) + "\ntap " + point(p) + "\n";
    } else if (r < 0.86) {
        lines = "down " + point(p) + format("\nwait %.2f\n", uniform(0.6, 2.0)) + "up " + point(p) + "\n";
    } else if (r < 0.92) {
        lines = format("wait %.2f\n", uniform(1.0, 6.0));
    } else if (r < 0.95) {
        // With mayGoBack false, the 2% meant for the back key fall through to the last branch, so
        // a finger is left down in 5% of the events, not 3%.
        lines = format("background\nwait %.2f\nforeground\n", uniform(0.1, 2.0));
    } else if (r < 0.97 && mayGoBack) {
        lines = "back\n";
    } else {
        // A finger that goes down and is never lifted before the next one.
        lines = "down " + point(p) + "\n";
    }
    return lines + pause();
}

// Fingers are numbered from 1 in the tour lines, and at[f - 1] holds where finger f is now.
std::string Monkey::severalFingers() {
    auto point = [](const Vec2& p) { return format("%.1f %.1f", p.x, p.y); };
    const int count = std::uniform_int_distribution<int>(2, 5)(m_random);
    std::vector<Vec2> at;
    std::string lines;
    // Together or one after another, some aimed at the same piece.
    for (int f = 1; f <= count; ++f) {
        at.push_back(f > 1 && chance(0.2) ? at.front() : randomPoint());
        lines += format("finger %d down ", f) + point(at.back()) + "\n";
        if (chance(0.4)) lines += format("wait %.2f\n", uniform(0.0, 0.3));
    }
    for (int i = std::uniform_int_distribution<int>(0, 6)(m_random); i > 0; --i) {
        const int f = std::uniform_int_distribution<int>(1, count)(m_random);
        // A reference, so that the new place is stored and the finger is later lifted where it
        // last moved to.
        Vec2& q = at[static_cast<size_t>(f - 1)];
        q = Vec2(q.x + static_cast<float>(uniform(-80, 80)), q.y + static_cast<float>(uniform(-80, 80)));
        lines += format("wait %.2f\nfinger %d move ", uniform(0.0, 0.1), f) + point(q) + "\n";
    }
    // Every finger leaves, in any order, now and then taken away instead.
    std::vector<int> order;
    for (int f = 1; f <= count; ++f) order.push_back(f);
    std::shuffle(order.begin(), order.end(), m_random);
    for (int f : order) {
        if (chance(0.15))
            lines += format("finger %d cancel\n", f);
        else
            lines += format("finger %d up ", f) + point(at[static_cast<size_t>(f - 1)]) + "\n";
        if (chance(0.5)) lines += format("wait %.2f\n", uniform(0.0, 0.2));
    }
    return lines;
}

// Waits in steps of 0.25 s, at most 24 of them, so a quick change costs little time and a stuck
// one is reported after 6 s.
bool Monkey::settle() {
    for (int i = 0; i < 24 && place() == Place::Transition; ++i)
        if (!play("wait 0.25\n")) return false;
    if (place() == Place::Transition) return fail("a scene change did not finish within 6 s");
    return true;
}

bool Monkey::leaveSplash() {
    // The splash gives way to the home screen 0.7 s after it started.
    if (!play("wait 0.8\n") || !settle()) return false;
    if (place() != Place::Home) return fail("the splash did not give way to the home screen (now " + screenName() + ")");
    return true;
}

// True does not mean that the icon was opened, only that nothing failed: if the game leaves the
// home screen by itself, this returns early and the caller looks at place() again. m_openedIcon
// stays 0 and m_nextIcon unchanged then, so the same icon is tried next time.
bool Monkey::openNextIcon(bool playFirst) {
    m_openedIcon = 0;
    // A little play on the home screen first; it may open a screen by itself.
    if (playFirst && chance(0.5)) {
        for (int i = std::uniform_int_distribution<int>(1, 8)(m_random); i > 0 && !done(); --i) {
            if (!play(randomEvent(true))) return false;
            if (place() != Place::Home) return true;
        }
    }
    const int tag = m_nextIcon;
    // Each attempt waits and then either taps the icon or slides the panel once; finding the panel
    // still moving uses up an attempt too.
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Time for the opening glide or the last scroll to come to rest.
        if (!play("wait 1.2\n")) return false;
        if (place() != Place::Home) return true;
        Main_Level_1* home = nullptr;
        for (Node* child : Director::getInstance()->getRunningScene()->getChildren())
            if (auto* h = dynamic_cast<Main_Level_1*>(child)) home = h;
        if (!home) return fail("the home screen has no Main_Level_1 layer");
        ScrollView* panel = home->iconPanel();
        // A tap on the gliding panel would only stop it.
        if (panel->isMoving()) continue;
        Node* icon = panel->getInnerContainer()->getChildByTag(tag);
        if (!icon) return fail(format("the home screen has no icon %d", tag));
        const Size f = frame();
        // Only the part of the panel that is on the screen counts as the view.
        const Rect view = intersection(worldBox(panel), Rect(0, 0, f.width, f.height));
        const Rect box = worldBox(icon);
        // The margin of 10 units keeps an icon at the very edge of the view from being tapped.
        if (inside(box, view, 10)) {
            m_started.clear();
            if (!play(format("tap %.1f %.1f\nwait 0.4\n", box.getMidX(), box.getMidY())) || !settle()) return false;
            if (place() != Place::Activity)
                return fail(format("releasing icon %d opened nothing (now %s)", tag, screenName().c_str()));
            ++m_iconsOpened[tag];
            m_openedIcon = tag;
            m_nextIcon = iconAfter(tag);
            return true;
        }
        // Slide the panel so that the icon comes towards the middle of the view.
        const float dy = std::clamp(view.getMidY() - box.getMidY(), -400.f, 400.f);
        // The drag is centred on the view: with its middle at 400 and the icon's at -100, dy is
        // 500 cut to 400, and the finger goes from 200 up to 600, taking the content up with it.
        // The next attempt covers what remains.
        const float x = f.width / 2, y0 = view.getMidY() - dy / 2;
        if (!play(format("drag %.1f %.1f %.1f %.1f 1.0\n", x, y0, x, y0 + dy))) return false;
    }
    return fail(format("icon %d could not be brought into view", tag));
}

// Plays 5 to 100 random events and then leaves by the back key, also when the run's limit ends the
// loop early.
bool Monkey::playActivity() {
    const int count = std::uniform_int_distribution<int>(5, 100)(m_random);
    for (int i = 0; i < count && !done(); ++i) {
        if (!play(randomEvent(chance(0.2)))) return false;
        // It may have left by itself: its own back, the settings panel's home button.
        if (place() == Place::Home || place() == Place::Splash) return true;
    }
    return leaveActivity();
}

// The back key, which must lead through the splash to the home screen.
bool Monkey::leaveActivity() {
    // A scene change the last event asked for lands in the next step; the
    // leaving scene hears no more keys meanwhile.
    if (!play("wait 0.05\n") || !settle()) return false;
    // The last event has already led out of the activity, so there is nothing to leave.
    if (place() != Place::Activity) return true;
    // Read before the key is pressed, as the running scene may be another one afterwards.
    const std::string left = screenName();
    m_started.clear();
    if (!play("back\nwait 0.1\n")) return false;
    // Looks in the list of started scenes, not at place(), which would give only Transition while
    // a fade is running. The list was cleared just before the key, so an earlier splash cannot
    // pass for this one.
    if (std::find(m_started.begin(), m_started.end(), "Splash_Screen") == m_started.end())
        return fail("the back key in " + left + " did not open the splash (now " + screenName() + ")");
    return leaveSplash();
}

// Gives each icon a fixed slot of engine time, in table order and round again. The turn follows
// from the clock, not from what was opened: with slots of 600 s, 4000 s is turn 6, which would be
// index 1 in a table of 5. Time lost on the way shortens a slot but does not shift later ones.
bool Monkey::runCycle() {
    const double slot = m_settings.cycleMinutes * 60;
    const long icons = static_cast<long>(kActivityCount);
    while (!done()) {
        if (!settle()) return false;
        const long turn = static_cast<long>(Director::getInstance()->getTime() / slot);
        const int tag = kActivities[turn % icons].tag;
        bool ok = true;
        switch (place()) {
            case Place::Splash: ok = leaveSplash(); break;
            case Place::Home:
                // The same screen at the same point of every round: what it
                // holds more in the last hour than in the first has grown.
                if (turn != m_sampledTurn && m_settings.memoryEvery > 0) recordMemory(true);
                // Remembered so that coming home again within the same turn takes no second
                // sample.
                m_sampledTurn = turn;
                // Replaces the order kept by openNextIcon(), so that the clock decides.
                m_nextIcon = tag;
                ok = openNextIcon(false);
                break;
            // When the slot runs out, tag no longer matches m_openedIcon and the activity is left
            // by the back key. The same happens to a screen that was not opened through its icon.
            case Place::Activity:
                // Without the back key: the screen stays up until its time is over
                // (or it leaves by itself, and is opened again).
                ok = m_openedIcon == tag ? play(randomEvent(false)) : leaveActivity();
                break;
            case Place::Transition: break;
        }
        if (!ok) return false;
    }
    // Only a run that lasted a full round must have opened every icon.
    return Director::getInstance()->getTime() < icons * slot || everyIconOpened();
}

bool Monkey::run() {
    if (m_settings.cycleMinutes > 0) return runCycle();
    while (!done()) {
        if (!settle()) return false;
        bool ok = true;
        switch (place()) {
            case Place::Splash: ok = leaveSplash(); break;
            case Place::Home: ok = openNextIcon(); break;
            case Place::Activity: ok = playActivity(); break;
            case Place::Transition: break;
        }
        if (!ok) return false;
    }
    // A run of fewer than 1000 events is not expected to have reached every icon.
    return m_events < 1000 || everyIconOpened();
}

// Counts only icons that openNextIcon() tapped and saw open; an activity reached by random play on
// the home screen does not count.
bool Monkey::everyIconOpened() {
    for (const Activity& activity : kActivities)
        if (!m_iconsOpened.count(activity.tag)) return fail(format("icon %d was never opened", activity.tag));
    return true;
}
