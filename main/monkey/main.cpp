// toyphone_monkey: the game headless, played by a monkey. Fails (non-zero)
// on a scene change that did not happen, an icon never opened or a step
// that hangs; a crash ends it by its signal. With --hours and --memory-every
// it is the soak: resident memory against simulated time.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "activities/Screens.hpp"
#include "app/GameApp.hpp"
#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/GLView.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/platform/RunOptions.hpp"
#include "engine/platform/Runner.hpp"
#include "engine/platform/Tour.hpp"
#include "main/monkey/Monkey.hpp"
#include "platform/HeadlessHost.hpp"
#include "platform/Host.hpp"

namespace {

const char kUsage[] =
    "usage: toyphone_monkey [--events N | --hours H] [--seed N] [--memory-every H] [--cycle MINUTES]\n"
    "                       [--record FILE] [--draw-every FRAMES] [--hang-seconds S] [--size WxH]\n"
    "                       [--writable DIR] [--trace]\n";

void onHang(int) {
    const char message[] = "toyphone_monkey: a step hung (no progress within --hang-seconds)\n";
    ssize_t ignored = ::write(2, message, sizeof message - 1);
    (void)ignored;
    _exit(124);
}

// The program's own tour host, plus the watchdog and, now and then, a drawn frame.
class MonkeyHost : public eng::TourHost {
public:
    MonkeyHost(std::unique_ptr<eng::TourHost> inner, int drawEvery, unsigned hangSeconds)
        : m_inner(std::move(inner)), m_drawEvery(drawEvery), m_hangSeconds(hangSeconds) {}
    void stepFrame() override {
        if (++m_frames % 60 == 0) ::alarm(m_hangSeconds);
        m_inner->stepFrame();
        eng::Director* director = eng::Director::getInstance();
        if (m_drawEvery > 0 && m_frames % m_drawEvery == 0) director->drawScene();
        // Each frame goes to the driver as the window's does when it swaps:
        // off screen, what the steps drew would stay queued, and with it
        // every picture it uses, even those let go.
        if (eng::GLView* view = eng::GLView::current()) view->present();
    }
    void afterInput() override { m_inner->afterInput(); }
    void background() override { m_inner->background(); }
    void foreground() override { m_inner->foreground(); }
    bool shot(const std::string& file) override { return m_inner->shot(file); }
    bool stopRequested() override { return m_inner->stopRequested(); }

private:
    std::unique_ptr<eng::TourHost> m_inner;
    int m_drawEvery;
    unsigned m_hangSeconds;
    unsigned long m_frames = 0;
};

bool number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0 && out < 1e12;
}

}  // namespace

int main(int argc, char** argv) {
    MonkeySettings settings;
    eng::RunOptions options;
    options.headless = true;
    options.hasClock = true;
    options.clockHour = 10;
    options.clockMinute = 10;
    options.hasSeed = true;
    std::string record, writable;
    double drawEvery = 0, hangSeconds = 60;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--trace") {
            trace = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        double n = 0;
        bool ok = value != nullptr;
        if (arg == "--events") {
            ok = ok && number(value, n);
            settings.events = static_cast<long>(n);
        } else if (arg == "--hours") {
            ok = ok && number(value, settings.hours);
        } else if (arg == "--seed") {
            ok = ok && number(value, n) && n <= 4294967295.0;
            settings.seed = static_cast<uint32_t>(n);
        } else if (arg == "--memory-every") {
            ok = ok && number(value, settings.memoryEvery);
        } else if (arg == "--cycle") {
            ok = ok && number(value, settings.cycleMinutes) && settings.cycleMinutes >= 1;
        } else if (arg == "--draw-every") {
            ok = ok && number(value, drawEvery);
        } else if (arg == "--hang-seconds") {
            ok = ok && number(value, hangSeconds) && hangSeconds >= 1;
        } else if (arg == "--record") {
            ok = ok && *value;
            if (ok) record = value;
        } else if (arg == "--size" || arg == "--writable") {
            // The game's own options, checked by its own parser below.
            const char* gameArgs[] = {"toyphone", argv[i], value};
            std::string error;
            ok = ok && eng::parseRunOptions(3, const_cast<char**>(gameArgs), options, error);
            if (arg == "--writable" && ok) writable = value;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "toyphone_monkey: bad option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        ++i;
    }
    options.seed = settings.seed;

    // The snapshot lands in a folder of this run unless one was given.
    std::string scratch;
    if (writable.empty()) {
        char pattern[] = "/tmp/toyphone-monkey-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::perror("toyphone_monkey: mkdtemp");
            return 1;
        }
        options.writable = scratch = pattern;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> recordFile(nullptr, &std::fclose);
    if (!record.empty()) {
        recordFile.reset(std::fopen(record.c_str(), "w"));
        if (!recordFile) {
            std::fprintf(stderr, "toyphone_monkey: cannot write %s: %s\n", record.c_str(), std::strerror(errno));
            return 2;
        }
        std::fprintf(recordFile.get(), "# toyphone --headless --clock 10:10 --seed %u --script <this file>\n",
                     settings.seed);
        settings.record = recordFile.get();
    }

    // Log lines would drown the output; the last few explain a failure.
    std::deque<std::string> recent;
    auto keep = [&recent](const std::string& line) {
        recent.push_back(line);
        if (recent.size() > 40) recent.pop_front();
    };
    eng::setLogSink(keep);

    setHost(std::make_unique<HeadlessHost>());
    registerAllScreens();
    GameApp* app = startNativeApp();
    if (int failed = eng::startApplication(*app, options)) return failed;
    signal(SIGALRM, onHang);
    MonkeyHost host(eng::programTourHost(*app), static_cast<int>(drawEvery), static_cast<unsigned>(hangSeconds));
    Monkey monkey(host, settings);
    eng::setTraceSink([&monkey, &keep, trace](const std::string& line) {
        keep(line);
        if (trace) std::fprintf(stderr, "%s\n", line.c_str());
        // "trace T scene NAME"
        size_t at = line.find(" scene ");
        if (at != std::string::npos) monkey.sceneStarted(line.substr(at + 7));
    });

    const bool ok = monkey.run();
    ::alarm(0);
    const double hours = eng::Director::getInstance()->getTime() / 3600;
    eng::setTraceSink(nullptr);
    eng::setLogSink(nullptr);

    std::printf("monkey: %ld events in %.2f simulated hours, seed %u\n", monkey.events(), hours, settings.seed);
    std::printf("monkey: icons opened:");
    for (const auto& [tag, times] : monkey.iconsOpened()) std::printf(" %d x%d", tag, times);
    std::printf("\nmonkey: scenes started:");
    for (const auto& [name, times] : monkey.screensReached()) std::printf(" %s x%d", name.c_str(), times);
    std::printf("\n");
    // One sample shows whichever screen was up at that moment, so whole hours are compared by their means.
    const auto& memory = monkey.memory();
    if (!memory.empty() && hours >= 2) {
        auto meanOf = [&memory](bool home, double from, double to, long& resident, long& heap) {
            long n = 0;
            resident = heap = 0;
            for (const Monkey::MemorySample& m : memory) {
                if (m.home != home || m.hours <= from || m.hours > to) continue;
                resident += m.residentKb;
                heap += static_cast<long>(m.heapKb);
                ++n;
            }
            if (n == 0) return false;
            resident /= n;
            heap /= n;
            return true;
        };
        // With a cycle, the lines taken on the home screen as each turn begins
        // are compared on their own; the first hour also warms the caches up.
        const std::pair<bool, int> comparisons[] = {{false, 1}, {false, 2}, {true, 1}, {true, 2}};
        for (const auto& [home, hour] : comparisons) {
            long firstResident, firstHeap, lastResident, lastHeap;
            if (hours < hour + 1 || !meanOf(home, hour - 1, hour, firstResident, firstHeap) ||
                !meanOf(home, hours - 1, hours, lastResident, lastHeap))
                continue;
            auto change = [](long now, long then) { return then > 0 ? 100.0 * (now - then) / then : 0.0; };
            // The heap in use follows the screens shown; what lies beyond it is what a leak-free run keeps flat.
            const long firstBeyond = firstResident - firstHeap, lastBeyond = lastResident - lastHeap;
            std::printf("monkey: %sthe last hour against the %s (means): resident %ld kB against %ld kB "
                        "(%+.1f%%), heap in use %ld kB against %ld kB (%+.1f%%), resident beyond the heap in use "
                        "%ld kB against %ld kB (%+.1f%%)\n",
                        home ? "on the home screen as each turn begins, " : "", hour == 1 ? "first" : "second",
                        lastResident, firstResident, change(lastResident, firstResident), lastHeap, firstHeap, change(lastHeap, firstHeap),
                        lastBeyond, firstBeyond, change(lastBeyond, firstBeyond));
        }
    }
    std::fflush(stdout);
    eng::finishApplication();
    if (!scratch.empty()) std::filesystem::remove_all(scratch);
    if (!ok) {
        if (monkey.stopped()) return 128 + eng::stopSignal();
        std::fprintf(stderr, "toyphone_monkey: %s\nlast lines:\n", monkey.failure().c_str());
        for (const std::string& line : recent) std::fprintf(stderr, "  %s\n", line.c_str());
        return 1;
    }
    return 0;
}
