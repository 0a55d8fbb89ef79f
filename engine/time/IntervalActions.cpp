/*
 * Drives one property of the target from a recorded start value: startWithTarget reads the current
 * value, and update writes the value for progress t, computed from that start instead of added
 * step by step. Long or uneven steps therefore do not accumulate errors, but startWithTarget has
 * to run before update. Clones carry only the settings given at creation, not the recorded start,
 * so a copy can begin from wherever its target stands. DelayTime is the exception and writes
 * nothing.
 */
#include "engine/time/IntervalActions.hpp"

#include <cmath>

#include "engine/scene/Node.hpp"

namespace eng {
namespace {
// Progress outside 0 to 1 extrapolates, so an overshooting easing carries the value past b: from 0
// to 10 at t = 1.1 gives 11.
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAndInit<MoveTo>(duration, position);
}
bool MoveTo::init(float duration, const Vec2& position) {
    if (!initWithDuration(duration)) return false;
    m_end = position;
    return true;
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The target must not be null here, unlike in update, which skips its work without one.
    m_start = target->getPosition();
}
void MoveTo::update(float t) {
    if (m_target) m_target->setPosition(lerp(m_start.x, m_end.x, t), lerp(m_start.y, m_end.y, t));
}
MoveTo* MoveTo::clone() const { return MoveTo::create(m_duration, m_end); }
MoveTo* MoveTo::reverse() const { return clone(); }

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAndInit<MoveBy>(duration, delta);
}
bool MoveBy::init(float duration, const Vec2& delta) {
    if (!initWithDuration(duration)) return false;
    m_delta = delta;
    return true;
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}
void MoveBy::update(float t) {
    // Writes an absolute position, so changes made to the position by others between two updates
    // are overwritten. At t = 1 the whole delta has been applied, however many steps it took.
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}
MoveBy* MoveBy::clone() const { return MoveBy::create(m_duration, m_delta); }
// Negating the delta undoes the move only relative to where the reversed action starts; no earlier
// position is remembered.
MoveBy* MoveBy::reverse() const { return MoveBy::create(m_duration, m_delta * -1.f); }

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAndInit<ScaleTo>(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAndInit<ScaleTo>(duration, scaleX, scaleY);
}
bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    if (!initWithDuration(duration)) return false;
    m_endX = scaleX;
    m_endY = scaleY;
    return true;
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (m_target) m_target->setScale(lerp(m_startX, m_endX, t), lerp(m_startY, m_endY, t));
}
ScaleTo* ScaleTo::clone() const { return ScaleTo::create(m_duration, m_endX, m_endY); }
ScaleTo* ScaleTo::reverse() const { return clone(); }

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAndInit<RotateTo>(duration, degrees);
}
bool RotateTo::init(float duration, float degrees) {
    if (!initWithDuration(duration)) return false;
    m_end = degrees;
    return true;
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The shorter way round, counted back from the end so that it lands exactly on it.
    m_delta = std::remainder(m_end - target->getRotation(), 360.f);
    // Turning from 350 to 10 gives a difference of -340 and a remainder of 20, so the start
    // becomes -10 and the turn runs up to 10. The start matches the current rotation apart from
    // whole turns, so the picture does not jump. A difference of exactly 180 or -180 keeps its
    // sign.
    m_start = m_end - m_delta;
}
void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}
RotateTo* RotateTo::clone() const { return RotateTo::create(m_duration, m_end); }
RotateTo* RotateTo::reverse() const { return clone(); }

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAndInit<FadeTo>(duration, opacity);
}
bool FadeTo::init(float duration, uint8_t opacity) {
    if (!initWithDuration(duration)) return false;
    m_end = opacity;
    return true;
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}
void FadeTo::update(float t) {
    // Rounds instead of truncating: from 255 to 0 at t = 0.5 the value 127.5 becomes 128.
    if (m_target) m_target->setOpacity(static_cast<uint8_t>(std::lround(lerp(m_start, m_end, t))));
}
FadeTo* FadeTo::clone() const { return FadeTo::create(m_duration, m_end); }
FadeTo* FadeTo::reverse() const { return clone(); }

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, unsigned jumps) {
    return createAndInit<JumpBy>(duration, delta, height, jumps);
}
bool JumpBy::init(float duration, const Vec2& delta, float height, unsigned jumps) {
    // Zero hops would keep the lift at 0 throughout, so it is refused.
    if (!initWithDuration(duration) || jumps == 0) return false;
    m_delta = delta;
    m_height = height;
    m_jumps = jumps;
    return true;
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}
void JumpBy::update(float t) {
    if (!m_target) return;
    // Each hop is a parabola over its share of the time, back on the line at its end.
    float hop = std::fmod(t * static_cast<float>(m_jumps), 1.f);
    // The factor 4 makes the peak equal m_height, as hop * (1 - hop) is at most 0.25. With 2 jumps
    // and height 20, t = 0.25 gives hop 0.5 and lift 20; t = 0.5 and t = 1 give hop 0 and lift 0.
    float lift = m_height * 4.f * hop * (1.f - hop);
    m_target->setPosition(m_start.x + m_delta.x * t, m_start.y + m_delta.y * t + lift);
}
JumpBy* JumpBy::clone() const { return JumpBy::create(m_duration, m_delta, m_height, m_jumps); }
JumpBy* JumpBy::reverse() const {
    // The height keeps its sign, so the way back hops in the same direction.
    return JumpBy::create(m_duration, m_delta * -1.f, m_height, m_jumps);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, unsigned jumps) {
    // The inherited init stores the position in m_delta only as a placeholder; startWithTarget
    // replaces it with the real distance.
    JumpTo* action = createAndInit<JumpTo>(duration, position, height, jumps);
    if (action) action->m_end = position;
    return action;
}
void JumpTo::startWithTarget(Node* target) {
    // The base call must come first, because it records the m_start that the distance is measured
    // from.
    JumpBy::startWithTarget(target);
    m_delta = m_end - m_start;
}
// Passes m_end and not m_delta, so a copy started elsewhere still arrives at the same position.
JumpTo* JumpTo::clone() const { return JumpTo::create(m_duration, m_end, m_height, m_jumps); }
JumpTo* JumpTo::reverse() const { return clone(); }

DelayTime* DelayTime::create(float duration) { return createAndInit<DelayTime>(duration); }
DelayTime* DelayTime::clone() const { return DelayTime::create(m_duration); }
DelayTime* DelayTime::reverse() const { return clone(); }

}  // namespace eng
