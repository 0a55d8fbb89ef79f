/*
 * Turns the time until something is next due into a number of steps to skip, and has the composer
 * redraw the Director's scene, counting the calls and those that changed the picture.
 */
#include "engine/platform/FramePacer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.hpp"
#include "engine/platform/GLView.hpp"

namespace eng {
namespace {
// Nothing due: the loop still looks in now and then.
constexpr double kLongestSleep = 5.0;
}  // namespace

// Zero, negative or NaN lengths become 1/60 s, since quietFrames divides by this.
FramePacer::FramePacer(double frameSeconds) : m_frame(frameSeconds > 0.0 ? frameSeconds : 1.0 / 60.0) {}

long FramePacer::quietFrames() const {
    // Capped before the cast below, which a huge or infinite time would overflow.
    const double quiet = std::min(Director::getInstance()->quietTime(), kLongestSleep);
    // The change falls into the step that reaches it; rounding errs towards waking early.
    const long frames = static_cast<long>(std::ceil(quiet / m_frame - 1e-4)) - 1;
    // At 1/60 s a frame, 0.05 s gives ceil(2.9999) - 1 = 2; zero gives -1, raised to 0 here.
    return std::max(0L, frames);
}

bool FramePacer::compose() {
    Director* d = Director::getInstance();
    const Size win = d->getWinSize();
    const GLView* view = GLView::current();
    const Rect vp = view ? view->getDrawableViewport() : Rect(0, 0, win.width, win.height);
    const Size drawable = view ? view->getDrawableSize() : win;
    // Set before composing, on every call; without a view it is false.
    m_composer.setFramebufferKeepsPixels(!m_swapsLosePixels && view && view->keepsPixelsOverPresent());
    ++m_composes;
    const PixelRect viewport{static_cast<int>(vp.origin.x), static_cast<int>(vp.origin.y),
                             static_cast<int>(vp.size.width), static_cast<int>(vp.size.height)};
    const bool changed = m_composer.compose(viewport, static_cast<int>(drawable.width),
                                            static_cast<int>(drawable.height), win.width, win.height,
                                            Color4F(0, 0, 0, 1), [d](Renderer& r) { d->visitScene(r); });
    if (changed) ++m_changes;
    return changed;
}

}  // namespace eng
