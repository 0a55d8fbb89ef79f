/*
 * Runs an inner interval action on reshaped progress: update passes t through the virtual ease and
 * hands the result on, while start, stop and abandon are forwarded to keep both actions in step.
 * The easing takes its duration from the inner action at init. Cloning or reversing wraps a cloned
 * or reversed inner action in a new easing.
 */
#include "engine/time/EaseActions.hpp"

#include <cmath>

namespace eng {

bool ActionEase::init(ActionInterval* inner) {
    if (!inner || !initWithDuration(inner->getDuration())) return false;
    m_inner = inner;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { m_inner->update(ease(t)); }

void ActionEase::abandon() {
    ActionInterval::abandon();
    m_inner->abandon();
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return createAndInit<EaseOut>(inner, rate);
}
bool EaseOut::init(ActionInterval* inner, float rate) {
    // The negated comparison also refuses a NaN rate.
    if (!(rate > 0.f) || !ActionEase::init(inner)) return false;
    m_rate = rate;
    return true;
}
float EaseOut::ease(float t) const { return std::pow(t, 1.f / m_rate); }
EaseOut* EaseOut::clone() const { return EaseOut::create(m_inner->clone(), m_rate); }
EaseOut* EaseOut::reverse() const { return EaseOut::create(m_inner->reverse(), 1.f / m_rate); }

EaseBackOut* EaseBackOut::create(ActionInterval* inner) { return createAndInit<EaseBackOut>(inner); }
float EaseBackOut::ease(float t) const {
    float u = t - 1.f;
    // Starts at 0 and ends at 1, but at t = 0.5 (u = -0.5) it gives about 1.088, so the inner
    // action receives progress above 1.
    return u * u * ((kOvershoot + 1.f) * u + kOvershoot) + 1.f;
}
EaseBackOut* EaseBackOut::clone() const { return EaseBackOut::create(m_inner->clone()); }
ActionEase* EaseBackOut::reverse() const { return EaseBackIn::create(m_inner->reverse()); }

EaseBackIn* EaseBackIn::create(ActionInterval* inner) { return createAndInit<EaseBackIn>(inner); }
float EaseBackIn::ease(float t) const {
    // At t = 0.5 this is about -0.088: progress goes below 0 first.
    return t * t * ((EaseBackOut::kOvershoot + 1.f) * t - EaseBackOut::kOvershoot);
}
EaseBackIn* EaseBackIn::clone() const { return EaseBackIn::create(m_inner->clone()); }
ActionEase* EaseBackIn::reverse() const { return EaseBackOut::create(m_inner->reverse()); }

}  // namespace eng
