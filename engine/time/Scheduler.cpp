/*
 * Keeps each timer in a vector that fixes the firing order and in a map for lookup by target and
 * key, with a per-target record of the pause flag and timer count. update walks a copy of the
 * vector, advance turns elapsed time into due runs, and fire makes one run and tells advance
 * whether to go on. Callbacks may schedule, unschedule or pause during a step, so shared pointers
 * keep timers alive and flags on each timer tell the running code what changed.
 */
#include "engine/time/Scheduler.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

struct Scheduler::Impl {
    struct Timer {
        // Shared so that fire can hold on to the function it is running while schedule replaces
        // it.
        std::shared_ptr<Callback> callback;
        void* target = nullptr;
        std::string key;
        double interval = 0.0;
        unsigned repeat = 0;
        double delay = 0.0;
        // Time since the last run (or since scheduling, before the first).
        double elapsed = 0.0;
        // Runs in the current cycle; 0 also means that a delay is still to be waited out.
        uint64_t runs = 0;
        bool removed = false;
        bool running = false;
        bool rearmed = false;
        std::function<bool()> idle;
    };
    using TimerPtr = std::shared_ptr<Timer>;
    // Erased with the target's last timer, so a pause does not outlast the timers, and pausing a
    // target without timers does nothing.
    struct TargetState {
        bool paused = false;
        size_t timers = 0;
    };

    // Firing order is scheduling order.
    std::vector<TimerPtr> timers;
    std::map<std::pair<const void*, std::string>, TimerPtr> byKey;
    std::unordered_map<const void*, TargetState> targets;

    TimerPtr find(const void* target, const std::string& key) const {
        auto it = byKey.find({target, key});
        return it == byKey.end() ? nullptr : it->second;
    }

    bool isPaused(const void* target) const {
        auto it = targets.find(target);
        return it != targets.end() && it->second.paused;
    }

    void remove(const TimerPtr& timer) {
        // The flag is set exactly when the timer leaves the containers, so past this check the
        // lookups below must succeed. The argument must not refer to an element of timers itself,
        // as the erase would change it.
        if (timer->removed) return;
        timer->removed = true;
        byKey.erase({timer->target, timer->key});
        timers.erase(std::find(timers.begin(), timers.end(), timer));
        auto state = targets.find(timer->target);
        if (--state->second.timers == 0) targets.erase(state);
    }

    static bool finished(const Timer& t) {
        // repeat counts the runs after the first: with repeat 2 the timer is finished once runs
        // reaches 3.
        return t.repeat != kRepeatForever && t.runs > static_cast<uint64_t>(t.repeat);
    }

    // Runs the callback once; false when the timer is gone or paused afterwards.
    bool fire(const TimerPtr& timer, double dt) {
        std::shared_ptr<Callback> callback = timer->callback;
        // Counted before the call, so that a callback starting a new cycle leaves runs at 0.
        ++timer->runs;
        timer->running = true;
        (*callback)(static_cast<float>(dt));
        timer->running = false;
        // A new cycle is not tested for being finished, and the rest of this step is dropped
        // because schedule has reset the clock.
        if (timer->rearmed) {
            timer->rearmed = false;
            return false;
        }
        if (timer->removed) return false;
        if (finished(*timer)) {
            remove(timer);
            return false;
        }
        return !isPaused(timer->target);
    }

    void advance(const TimerPtr& timer, double dt) {
        timer->elapsed += dt;
        // With delay 1, interval 0.5 and a step of 2.2, the first run gets 1 and leaves 1.2; the
        // loop below then makes two runs of 0.5 and leaves 0.2.
        if (timer->runs == 0 && timer->delay > 0.0) {
            if (timer->elapsed < timer->delay) return;
            double since = timer->delay;
            timer->elapsed -= timer->delay;
            if (!fire(timer, since)) return;
            // Keeps to one run per step; the time left over is passed to the next run.
            if (timer->interval <= 0.0) return;
        }
        if (timer->interval <= 0.0) {
            double since = timer->elapsed;
            timer->elapsed = 0.0;
            fire(timer, since);
            return;
        }
        // A long step catches up one run per interval, in order.
        while (timer->elapsed >= timer->interval) {
            // Subtracted before the call: a callback that starts a new cycle sets elapsed to 0,
            // and subtracting afterwards would make it negative.
            timer->elapsed -= timer->interval;
            if (!fire(timer, timer->interval)) return;
        }
    }
};

Scheduler::Scheduler() : m_impl(new Impl) {}

Scheduler::~Scheduler() { delete m_impl; }

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback) return;
    Impl::TimerPtr timer = m_impl->find(target, key);
    if (!timer) {
        timer = std::make_shared<Impl::Timer>();
        timer->target = target;
        timer->key = key;
        m_impl->timers.push_back(timer);
        m_impl->byKey[{target, key}] = timer;
        auto inserted = m_impl->targets.try_emplace(target);
        // The paused argument counts only for the target's first timer; later ones follow the
        // target's present state.
        if (inserted.second) inserted.first->second.paused = paused;
        ++inserted.first->second.timers;
    } else if (timer->running) {
        // Scheduled again from its own callback: a new cycle begins.
        timer->elapsed = 0.0;
        timer->runs = 0;
        timer->rearmed = true;
    }
    // A known timer that is not running keeps its elapsed time and run count. Earlier runs count
    // against the new repeat: after 5 runs, a repeat of 2 ends it with the next one.
    timer->callback = std::make_shared<Callback>(std::move(callback));
    timer->interval = std::max(0.f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.f, delay);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Impl::TimerPtr timer = m_impl->find(target, key)) m_impl->remove(timer);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    // Collected first, because remove erases from the vector being searched.
    std::vector<Impl::TimerPtr> doomed;
    for (const Impl::TimerPtr& timer : m_impl->timers)
        if (timer->target == target) doomed.push_back(timer);
    for (const Impl::TimerPtr& timer : doomed) m_impl->remove(timer);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return m_impl->find(target, key) != nullptr;
}

void Scheduler::pauseTarget(void* target) {
    auto it = m_impl->targets.find(target);
    if (it != m_impl->targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = m_impl->targets.find(target);
    if (it != m_impl->targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const { return m_impl->isPaused(target); }

void Scheduler::setIdleWhile(const std::string& key, const void* target, std::function<bool()> idle) {
    if (Impl::TimerPtr timer = m_impl->find(target, key)) timer->idle = std::move(idle);
}

double Scheduler::quietTime() const {
    double quiet = std::numeric_limits<double>::infinity();
    for (const Impl::TimerPtr& timer : m_impl->timers) {
        if (timer->removed || m_impl->isPaused(timer->target)) continue;
        if (timer->idle && timer->idle()) continue;
        const bool waiting = timer->runs == 0 && timer->delay > 0.0;
        const double due = waiting ? timer->delay : timer->interval;
        // Clamped because elapsed can already exceed the due time, for example when the interval
        // was shortened.
        quiet = std::min(quiet, std::max(0.0, due - timer->elapsed));
    }
    return quiet;
}

void Scheduler::update(float dt) {
    // Timers added by callbacks first count time in the next step.
    std::vector<Impl::TimerPtr> timers = m_impl->timers;
    for (const Impl::TimerPtr& timer : timers) {
        // Checked for each timer at its turn, since callbacks earlier in this step may have
        // removed it or paused its target.
        if (timer->removed || m_impl->isPaused(timer->target)) continue;
        m_impl->advance(timer, dt);
    }
}

}  // namespace eng
