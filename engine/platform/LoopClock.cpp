/*
 * Counts due frames from an origin that shifts to leave out stops and long stalls, so the step
 * length never varies.
 */
#include "engine/platform/LoopClock.hpp"

#include "engine/platform/WindowEvents.hpp"
#include "engine/scene/Director.hpp"

namespace eng {

LoopClock::LoopClock(double frameSeconds, double now, bool animating)
    : m_frame(frameSeconds), m_origin(now), m_wakeAt(now), m_wasAnimating(animating) {}

uint64_t LoopClock::framesDue(double now, bool& resumed) {
    resumed = !m_wasAnimating;
    // After a stop the next frame falls due one whole frame from now, so none is due yet;
    // stepDirector therefore asks for compose and present itself. After a 1 s stall the origin
    // moves 0.75 s, leaving 0.25 s to make up: about 15 frames at 1/60 s.
    if (resumed)
        m_origin = now - static_cast<double>(m_stepped) * m_frame;
    else if (now - m_wakeAt > kLongestCatchUp)
        m_origin += now - m_wakeAt - kLongestCatchUp;
    uint64_t due = 0;
    while (m_origin + static_cast<double>(m_stepped + 1) * m_frame <= now) {
        ++m_stepped;
        ++due;
    }
    return due;
}

void LoopClock::stepDirector(double now, WindowNeeds& needs) {
    Director* d = Director::getInstance();
    if (d->isAnimating()) {
        bool resumed = false;
        for (uint64_t due = framesDue(now, resumed); due > 0; --due) {
            d->step(static_cast<float>(m_frame));
            needs.compose = true;
        }
        if (resumed) needs.compose = needs.present = true;
    }
    setAnimating(d->isAnimating());
}

double LoopClock::wakeAfter(long quietFrames) {
    m_wakeAt = m_origin + static_cast<double>(m_stepped + 1 + static_cast<uint64_t>(quietFrames)) * m_frame;
    return m_wakeAt;
}

}  // namespace eng
