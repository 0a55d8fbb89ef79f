#pragma once
// Timers keyed by (target, key). Everything runs on the main thread in
// Scheduler::update; nothing locks. A timer of a paused target does not
// advance.
#include <functional>
#include <string>

namespace eng {

// A repeat count without end.
constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    Scheduler();
    ~Scheduler();
    // Runs callback after delay, then every interval, repeat more times
    // (kRepeatForever: without end). With delay 0 the first run comes one
    // interval after scheduling; interval 0 runs once per step. A step longer
    // than several intervals runs the callback once per interval, in order;
    // callback gets the time since its previous run. Scheduling a key that is
    // already scheduled for the target updates interval, repeat and delay in
    // place (its clock keeps running); it never adds a second timer. From
    // inside its own callback, scheduling the key again starts a new cycle
    // and unscheduling it is safe.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;
    void update(float dt);

    // A timer whose runs change nothing while `idle` says so (a view at rest);
    // quietTime passes over it meanwhile. Gone with the timer.
    void setIdleWhile(const std::string& key, const void* target, std::function<bool()> idle);
    // Engine time until the first timer of a running target falls due
    // (0: one falls due in the next step; infinity: none is scheduled).
    double quietTime() const;

private:
    struct Impl;
    Impl* m_impl;
};

}  // namespace eng
