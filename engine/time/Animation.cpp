/*
 * Turns elapsed time into picture changes on a sprite. Animate copies the frames, delay and loops
 * of an Animation in init(), so later changes to that Animation do not reach it. Its position is a
 * count of finished loops plus the seconds inside the current one; advance() moves both, show()
 * sets the picture only when the index changes, and quietTime() reads the same state.
 */
#include "engine/time/Animation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.hpp"

namespace eng {

Animation* Animation::create(const std::vector<std::string>& files, float delayPerFrame,
                             unsigned loops) {
    return createAndInit<Animation>(files, delayPerFrame, loops);
}

Animation* Animation::create() { return createAndInit<Animation>(); }

bool Animation::init(const std::vector<std::string>& files, float delayPerFrame, unsigned loops) {
    if (!std::isfinite(delayPerFrame) || delayPerFrame < 0.f) return false;
    m_files = files;
    m_delay = delayPerFrame;
    m_loops = loops;
    return true;
}

Animate* Animate::create(Animation* animation) { return createAndInit<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    m_files = animation->getFrames();
    m_delay = animation->getDelayPerUnit();
    m_loops = animation->getLoops();
    return initWithDuration(static_cast<float>(animation->getLoopDuration() * m_loops));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Filled on the first start with a sprite and kept, so repetitions do not fetch the pictures
    // again.
    if (m_held.empty() && dynamic_cast<Sprite*>(target)) m_held = Sprite::holdPictures(m_files);
    m_loopsDone = 0;
    m_loopElapsed = 0.0;
    // No frame has index -1, so the first show() of each run sets the picture, even for frame 0.
    m_shown = -1;
}

double Animate::advance(double dt) {
    if (m_done) return dt;
    m_elapsed += dt;
    m_loopElapsed += dt;
    const double loopTime = static_cast<double>(m_delay) * m_files.size();
    const uint64_t loopsLeft = m_loops - m_loopsDone;
    // Whole loops covered by this step, counted at once so a long step costs nothing.
    double whole = loopTime > 0.0 ? std::floor(m_loopElapsed / loopTime) : static_cast<double>(loopsLeft);
    // With 3 frames of 0.25 s and 2 loops, a step of 1.75 s covers 2 whole loops of 0.75 s, ends
    // on frame 2 and returns 0.25. A loop time of 0 also ends here, so below there is at least one
    // frame and a positive delay.
    if (whole >= static_cast<double>(loopsLeft)) {
        double leftover = std::max(0.0, m_loopElapsed - static_cast<double>(loopsLeft) * loopTime);
        m_loopsDone = m_loops;
        m_loopElapsed = 0.0;
        if (!m_files.empty()) show(static_cast<int>(m_files.size()) - 1);
        m_done = true;
        return leftover;
    }
    if (whole > 0.0) {
        m_loopsDone += static_cast<uint64_t>(whole);
        m_loopElapsed = std::max(0.0, m_loopElapsed - whole * loopTime);
    }
    size_t index = static_cast<size_t>(m_loopElapsed / m_delay);
    // The cap keeps a quotient rounded up to the frame count on the last frame.
    show(static_cast<int>(std::min(index, m_files.size() - 1)));
    return 0.0;
}

double Animate::quietTime(bool shown) const {
    if (m_done) return 0.0;
    if (!shown) return remaining();
    if (m_shown < 0 || m_delay <= 0.f) return 0.0;
    // Frame 1 with a delay of 0.25 s, at 0.375 s into the loop, stays for 0.25 * 2 - 0.375 = 0.125
    // s.
    const double next = static_cast<double>(m_delay) * (m_shown + 1) - m_loopElapsed;
    return std::max(0.0, std::min(next, remaining()));
}

void Animate::show(int index) {
    if (index == m_shown) return;
    m_shown = index;
    if (auto* sprite = dynamic_cast<Sprite*>(m_target)) sprite->setTexture(m_files[index]);
}

Animate* Animate::clone() const {
    Animation* animation = Animation::create(m_files, m_delay, m_loops);
    return animation ? Animate::create(animation) : nullptr;
}

Animate* Animate::reverse() const {
    std::vector<std::string> files(m_files.rbegin(), m_files.rend());
    Animation* animation = Animation::create(files, m_delay, m_loops);
    return animation ? Animate::create(animation) : nullptr;
}

}  // namespace eng
