#include "engine/platform/ProgramTourHost.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/GLView.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/platform/WindowEvents.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/Director.hpp"

namespace eng {
namespace {

// Draws the running scene and writes the frame as a PNG of the frame size.
bool writeShot(const std::string& file) {
    Director* d = Director::getInstance();
    d->drawScene();
    Size frame = GLView::current() ? GLView::current()->getFrameSize() : d->getWinSize();
    Image image = Renderer::instance().readPixels(static_cast<int>(frame.width), static_cast<int>(frame.height));
    return savePng(file, image);
}

}  // namespace

ProgramTourHost::ProgramTourHost(Application& app, bool skipFrames)
    : m_app(app), m_pacer(kHeadlessStep), m_skip(skipFrames) {
    // The window shows the scene about to run before the first step.
    if (m_skip) look();
}

void ProgramTourHost::stepFrame() {
    Director* d = Director::getInstance();
    // Touches a host handed in (the Android activity's) arrive between frames, as in the window.
    WindowNeeds needs;
    pumpEvents(m_app, needs);
    if (m_skip && needs.compose) look();
    if (!d->isAnimating()) return;
    d->step(kHeadlessStep);
    ++m_frame;
    if (m_skip && m_frame >= m_wakeFrame) look();
}

void ProgramTourHost::afterInput() {
    if (m_skip) look();
}

void ProgramTourHost::background() { m_app.applicationDidEnterBackground(); }

void ProgramTourHost::foreground() {
    m_app.applicationWillEnterForeground();
    if (m_skip) look();
}

bool ProgramTourHost::shot(const std::string& file) {
    m_lastShot = file;
    if (!m_skip) return writeShot(file);
    // What the window shows: the picture presented last.
    m_pacer.show();
    Size frame = GLView::current()->getFrameSize();
    return savePng(file, Renderer::instance().readPixels(static_cast<int>(frame.width),
                                                         static_cast<int>(frame.height)));
}

bool ProgramTourHost::stopRequested() { return stopSignal() != 0; }

// The window's loop awake: it composes, and sleeps until the frame
// something can change again.
void ProgramTourHost::look() {
    if (!Director::getInstance()->isAnimating()) return;
    m_pacer.compose();
    m_wakeFrame = m_frame + 1 + static_cast<uint64_t>(m_pacer.quietFrames());
}

bool readTour(const std::string& script, std::vector<TourCommand>& commands) {
    struct stat st {};
    if (::stat(script.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "toyphone: the script %s is a folder, not a file\n", printable(script).c_str());
        return false;
    }
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "toyphone: cannot read the script %s: %s\n", printable(script).c_str(),
                     std::strerror(errno));
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parseTour(text.str(), commands, error)) {
        std::fprintf(stderr, "toyphone: %s: %s\n", printable(script).c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
