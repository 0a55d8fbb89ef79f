/*
 * Keeps the clock of a run: startWithTarget resets it, advance adds time and passes the progress
 * to update, and stop clears the target. Time beyond the end is returned for the caller to pass
 * on. An instant action uses up none.
 */
#include "engine/time/Action.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_done = false;
    m_abandoned = false;
}

void Action::stop() { m_target = nullptr; }

void Action::update(float) {}

double Action::quietTime(bool) const { return 0.0; }

double ActionInterval::remaining() const {
    return std::max(0.0, static_cast<double>(m_duration) - m_elapsed);
}

bool ActionInterval::initWithDuration(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.f) return false;
    m_duration = seconds;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0.0;
}

double ActionInterval::advance(double dt) {
    if (m_done) return dt;
    m_elapsed += dt;
    double duration = m_duration;
    // A zero duration ends here, before the division below. With duration 2, elapsed 1.5 and dt 1,
    // the call returns 0.5.
    if (m_elapsed >= duration) {
        update(1.f);
        m_done = true;
        return m_elapsed - duration;
    }
    update(static_cast<float>(m_elapsed / duration));
    return 0.0;
}

void ActionInterval::seekForward(float t) {
    // With t 0.5, duration 4 and 1 second elapsed, the goal is 2 and the run advances by 1.
    double goal = std::clamp(static_cast<double>(t), 0.0, 1.0) * m_duration;
    if (goal > m_elapsed) advance(goal - m_elapsed);
}

double ActionInstant::advance(double dt) {
    if (!m_done) {
        m_done = true;
        update(1.f);
    }
    return dt;
}

}  // namespace eng
