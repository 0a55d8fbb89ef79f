/*
 * Runs other actions as steps and passes time and leftovers between them. A Sequence hands the
 * rest of a step to its next action, a Spawn gives each unfinished action the same dt, and a
 * Repeat restarts one inner action. A step may run code that removes the whole container, so
 * m_abandoned is tested after the calls into steps, and no further step is started or stopped once
 * it is set. Each container calls stop() on a finished step before going on.
 */
#include "engine/time/CompositeActions.hpp"

#include <algorithm>
#include <limits>

namespace eng {

bool Sequence::init(const std::vector<FiniteTimeAction*>& steps) {
    setSteps(steps);
    float total = 0.f;
    for (const auto& step : m_steps) total += step->getDuration();
    m_duration = total;
    return true;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    // Only the first step starts here; advance() starts each later one when its turn comes. With
    // no steps the first advance() finishes and hands back all of dt.
    if (!m_steps.empty()) m_steps[0]->startWithTarget(target);
}

double Sequence::advance(double dt) {
    if (m_done) return dt;
    m_elapsed += dt;
    double remaining = dt;
    while (m_current < m_steps.size()) {
        FiniteTimeAction* step = m_steps[m_current].get();
        // With steps of 0.25 s and 0.5 s, a first dt of 0.375 ends step one with 0.125 left, which
        // step two then receives in the next turn of this loop.
        remaining = step->advance(remaining);
        if (m_abandoned || !step->isDone()) return 0.0;
        step->stop();
        if (m_abandoned) return 0.0;
        if (++m_current < m_steps.size()) {
            m_steps[m_current]->startWithTarget(m_target);
            if (m_abandoned) return 0.0;
        }
    }
    m_done = true;
    // All of dt was added above, so the unused part is taken off again and the clock stands at the
    // time really used.
    m_elapsed -= remaining;
    return remaining;
}

double Sequence::quietTime(bool shown) const {
    if (m_done || m_current >= m_steps.size()) return 0.0;
    // Asking the current step is enough: its quiet time never exceeds what it has left, so the
    // start of the next step is not passed over.
    return m_steps[m_current]->quietTime(shown);
}

Sequence* Sequence::clone() const { return Sequence::create(clonedSteps()); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) reversed.push_back((*it)->reverse());
    return Sequence::create(reversed);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& steps) {
    setSteps(steps);
    float longest = 0.f;
    for (const auto& step : m_steps) longest = std::max(longest, step->getDuration());
    m_duration = longest;
    return true;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Must be set before the steps start, since advance() and quietTime() index it by step.
    m_finished.assign(m_steps.size(), false);
    for (auto& step : m_steps) {
        step->startWithTarget(target);
        if (m_abandoned) return;
    }
}

double Spawn::advance(double dt) {
    if (m_done) return dt;
    // Both steps of 0.25 s and 0.5 s get a first dt of 0.625 and leave 0.375 and 0.125. The
    // smaller value belongs to the step that ended last and is returned.
    m_elapsed += dt;
    // The spawn ends when its last step does; what that step left over is left over.
    double leftover = dt;
    for (size_t i = 0; i < m_steps.size(); ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* step = m_steps[i].get();
        double left = step->advance(dt);
        if (m_abandoned) return 0.0;
        if (!step->isDone()) {
            leftover = 0.0;
            continue;
        }
        m_finished[i] = true;
        step->stop();
        if (m_abandoned) return 0.0;
        leftover = std::min(leftover, left);
    }
    if (std::find(m_finished.begin(), m_finished.end(), false) != m_finished.end()) return 0.0;
    m_done = true;
    m_elapsed -= leftover;
    return leftover;
}

double Spawn::quietTime(bool shown) const {
    if (m_done) return 0.0;
    double quiet = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < m_steps.size(); ++i)
        if (!m_finished[i]) quiet = std::min(quiet, m_steps[i]->quietTime(shown));
    // Infinity remains when no unfinished step sets a limit, as in an empty spawn; 0 then asks for
    // the next step to run.
    return quiet == std::numeric_limits<double>::infinity() ? 0.0 : quiet;
}

Spawn* Spawn::clone() const { return Spawn::create(clonedSteps()); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& step : m_steps) reversed.push_back(step->reverse());
    return Spawn::create(reversed);
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAndInit<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    m_inner = action;
    m_times = times;
    m_duration = action->getDuration() * static_cast<float>(times);
    return true;
}

bool Repeat::initForever(FiniteTimeAction* action) {
    if (!action) return false;
    m_inner = action;
    m_forever = true;
    // Set directly, because initWithDuration() refuses a duration that is not finite.
    m_duration = std::numeric_limits<float>::infinity();
    return true;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    if (m_forever || m_times > 0) m_inner->startWithTarget(target);
}

double Repeat::advance(double dt) {
    if (m_done) return dt;
    if (!m_forever && m_times == 0) {
        m_done = true;
        return dt;
    }
    double remaining = dt;
    for (;;) {
        // With an inner duration of 0.5 s and a dt of 1.25, two repetitions finish and the third
        // gets 0.25. If times is 2, the loop ends after the second and 0.25 is returned, with 1
        // second added to the clock.
        remaining = m_inner->advance(remaining);
        if (m_abandoned || !m_inner->isDone()) break;
        m_inner->stop();
        if (m_abandoned) break;
        ++m_completed;
        if (!m_forever && m_completed >= m_times) {
            m_done = true;
            m_elapsed += dt - remaining;
            return remaining;
        }
        m_inner->startWithTarget(m_target);
        // An inner action of no duration may hand back all the time it gets, so without this break
        // an endless repeat would never leave the loop.
        if (m_abandoned || m_inner->getDuration() <= 0.f) break;
    }
    m_elapsed += dt;
    return 0.0;
}

double Repeat::quietTime(bool shown) const {
    // A repetition that takes no time runs once in every step.
    if (m_done || m_inner->getDuration() <= 0.f) return 0.0;
    return m_inner->quietTime(shown);
}

void Repeat::abandon() {
    Action::abandon();
    // The inner action may be a container that tests only its own flag, so the mark is passed
    // down.
    m_inner->abandon();
}

Repeat* Repeat::clone() const { return Repeat::create(m_inner->clone(), m_times); }
Repeat* Repeat::reverse() const { return Repeat::create(m_inner->reverse(), m_times); }

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createAndInit<RepeatForever>(action);
}
// An endless repeat leaves m_times at 1, so the copy must be made here and not by Repeat::clone(),
// which would run it once.
RepeatForever* RepeatForever::clone() const { return RepeatForever::create(m_inner->clone()); }
RepeatForever* RepeatForever::reverse() const { return RepeatForever::create(m_inner->reverse()); }

}  // namespace eng
