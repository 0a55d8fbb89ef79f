#include "engine/platform/ProgramTourHost.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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

namespace {

enum class Read { Whole, Failed, Stopped };

// Waits until fd can be read (true; also when poll fails: read says why) or
// a stop signal came while it waited (false). poll wakes for a signal, and
// its timeout covers one that came just before it.
bool readable(int fd) {
#ifdef __EMSCRIPTEN__
    (void)fd;
    return true;
#else
    for (;;) {
        pollfd watch{fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, 100);
        if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
        if (stopSignal() != 0) return false;
    }
#endif
}

// The whole file, at most kTourLimit bytes, read so that a stop signal ends
// the wait for a slow pipe or a FIFO without a writer at any moment.
Read readScript(const std::string& script, std::string& text, std::string& why) {
    // Not blocking: opening a FIFO would otherwise wait for a writer, beyond a signal's reach.
    const int fd = ::open(script.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return Read::Failed;
    }
    char buffer[64 * 1024];
    Read result = Read::Whole;
    for (;;) {
        if (!readable(fd)) {
            result = Read::Stopped;
            break;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            why = std::strerror(errno);
            result = Read::Failed;
            break;
        }
        if (n == 0) break;
        if (text.size() + static_cast<size_t>(n) > kTourLimit) {
            why = "it is larger than " + std::to_string(kTourLimit / (1024 * 1024)) + " MB";
            result = Read::Failed;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return result;
}

}  // namespace

int readTour(const std::string& script, std::vector<TourCommand>& commands) {
    struct stat st {};
    if (::stat(script.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "toyphone: the script %s is a folder, not a file\n", printable(script).c_str());
        return 2;
    }
    std::string text, why;
    switch (readScript(script, text, why)) {
        case Read::Stopped:
            std::fprintf(stderr, "toyphone: %s: stopped while waiting for it\n", printable(script).c_str());
            return stoppedStatus();
        case Read::Failed:
            std::fprintf(stderr, "toyphone: cannot read the script %s: %s\n", printable(script).c_str(), why.c_str());
            return 2;
        case Read::Whole: break;
    }
    std::string error;
    if (!parseTour(text, commands, error)) {
        std::fprintf(stderr, "toyphone: %s: %s\n", printable(script).c_str(), error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace eng
