#include "platform/DesktopHost.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/Log.hpp"
#include "engine/platform/Dialog.hpp"
#include "engine/base/Paths.hpp"
#include "engine/base/PendingFile.hpp"
#include "engine/base/Words.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/scene/Director.hpp"
#include "engine/time/Scheduler.hpp"

namespace {

const char kSnapshot[] = "Image_Save.png";
// How long after a share an opener's failure is still said to the grown-up
// (an opener without a viewer gives up at once; one with a viewer may stay as
// long as the viewer is open), and how often the game looks meanwhile.
constexpr std::chrono::milliseconds kOpenerVerdict{1500};
constexpr float kOpenerLookSeconds = 0.05f;
const char kOpenerLookKey[] = "share-opener";

// One line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path.
std::string picturesFromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    const std::string key = "XDG_PICTURES_DIR=\"";
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        // The key is 18 characters long and ends with the opening quote at index 17. Without a
        // closing quote rfind finds that one, and 17 < 18 skips the line.
        size_t end = line.rfind('"');
        if (end < key.size()) continue;
        std::string value = line.substr(key.size(), end - key.size());
        // Only the leading "$HOME" is expanded, by cutting its 5 characters: with home "/home/u",
        // "$HOME/Pics" becomes "/home/u/Pics". A relative value is ignored, and a later valid line
        // replaces an earlier one.
        if (value.compare(0, 5, "$HOME") == 0) {
            found = home + value.substr(5);
        } else if (!value.empty() && value[0] == '/') {
            found = value;
        }
    }
    return found;
}

// Creates one level only, so a parent has to be made before its child. A name that exists already
// counts as success; on false errno still holds the reason for the caller's log line.
bool makeDir(const std::string& dir) { return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST; }

// write may take only part of the data, so the loop moves on by what was taken. A result of 0
// counts as failure, because retrying it could loop forever.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies everything from `from`, read from its start whatever its offset,
// to `to`; errno tells why on false.
bool copyFd(int from, int to) {
    char buffer[64 * 1024];
    off_t at = 0;
    for (;;) {
        ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!writeAll(to, buffer, static_cast<size_t>(n))) return false;
        at += n;
    }
}

// The picture this copy of the game saved last (another copy may have saved
// over the file since), or the file as it is when this one saved none.
int openSnapshot(const std::string& path) {
    const int own = eng::ownCopy(path);
    return own >= 0 ? ::fcntl(own, F_DUPFD_CLOEXEC, 0) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// A photo is written under a hidden temporary name in the album, which
// picture viewers leave out, and shown under its own name only when whole.
std::string albumStem(const std::string& album) { return album + "/.toyphone.png"; }

// Gives the copy the name "<dir>/toyphone-20260105-143000.png", or "-2",
// "-3"... when a name is taken; it never takes one from an earlier photo.
bool placeUnique(eng::PendingFile& copy, const std::string& dir, std::string* path, std::string& why) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = dir + "/toyphone-" + stamp;
    // The first try has no suffix and the second gets "-2". Only Taken goes on to the next number;
    // Failed ends the search at once, with the reason in `why`. After 1000 taken names it gives
    // up.
    for (int n = 1; n <= 1000; ++n) {
        *path = base + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".png";
        switch (copy.placeNew(*path, why)) {
            case eng::PendingFile::Placed::Done: return true;
            case eng::PendingFile::Placed::Failed: return false;
            case eng::PendingFile::Placed::Taken: break;
        }
    }
    why = "every name of this second is taken";
    return false;
}

// A single read, repeated only when a signal interrupts it. That is enough for the few bytes sent
// through the pipes below, since a pipe passes such small writes whole. End of file gives n == 0
// and so false, which spawnDetached reads as "nothing was reported".
bool readAll(int fd, void* data, size_t size) {
    ssize_t n;
    while ((n = ::read(fd, data, size)) < 0 && errno == EINTR) {
    }
    return n == static_cast<ssize_t>(size);
}

// Runs argv[0] from PATH, watched by a grandchild that init adopts: the
// middle child exits at once and is reaped here, so no zombie stays and
// nobody here waits. Returns 0 once the program started, else the errno of
// the failure, which the program's process reports through a close-on-exec
// pipe. *ended becomes readable when the program has ended, with its wait
// status (an int) unless its watcher died first.
int spawnDetached(const std::vector<std::string>& args, int* ended) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int errorPipe[2];
    int statusPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) return errno;
    if (::pipe2(statusPipe, O_CLOEXEC) != 0) {
        int error = errno;
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        return error;
    }
    pid_t child = ::fork();
    if (child < 0) {
        int error = errno;
        for (int fd : {errorPipe[0], errorPipe[1], statusPipe[0], statusPipe[1]}) ::close(fd);
        return error;
    }
    if (child == 0) {
        if (::fork() != 0) _exit(0);
        // The watcher, adopted by init.
        ::setsid();
        ::close(errorPipe[0]);
        ::close(statusPipe[0]);
        const pid_t program = ::fork();
        if (program == 0) {
            // The game ignores SIGPIPE; the opener's own pipes need it back.
            ::signal(SIGPIPE, SIG_DFL);
            ::execvp(argv[0], argv.data());
        }
        if (program <= 0) {
            int error = errno;
            if (::write(errorPipe[1], &error, sizeof error) < 0) _exit(126);
            _exit(127);
        }
        ::close(errorPipe[1]);
        int status = 0;
        while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
        if (::write(statusPipe[1], &status, sizeof status) < 0) _exit(126);
        _exit(0);
    }
    ::close(errorPipe[1]);
    ::close(statusPipe[1]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    const bool failed = readAll(errorPipe[0], &error, sizeof error);
    ::close(errorPipe[0]);
    if (failed) {
        ::close(statusPipe[0]);
        return error;
    }
    *ended = statusPipe[0];
    return 0;
}

// The wait status the program behind `ended` (see spawnDetached) ended with,
// if it has ended, without waiting: its exit status, -1 for a signal, or 0
// when its watcher died first and nobody can tell.
bool endedWith(int ended, int* status) {
    pollfd watch{ended, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&watch, 1, 0)) < 0 && errno == EINTR) {
    }
    if (ready == 0) return false;
    int wait = 0;
    if (ready < 0 || !readAll(ended, &wait, sizeof wait))
        *status = 0;
    else
        *status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    return true;
}

}  // namespace

DesktopHost::DesktopHost() : DesktopHost(Hooks{}) {}

// Members are initialized in declaration order, so m_hooks is filled before m_gate reads it;
// `hooks` itself has been moved from by then. An empty choose or quit hook falls back to the
// engine's own function.
DesktopHost::DesktopHost(Hooks hooks)
    : m_hooks(std::move(hooks)),
      m_gate(m_hooks.choose ? m_hooks.choose : eng::ChoiceFunction(eng::askChoice)),
      m_random(std::random_device{}()) {
    if (!m_hooks.quit) m_hooks.quit = eng::requestQuit;
}

DesktopHost::~DesktopHost() {
    if (m_guardsClose) eng::setCloseHandler(nullptr);
    forgetOpener();
}

void DesktopHost::guardWindowClose() {
    m_guardsClose = true;
    eng::setCloseHandler([this] { confirmExit(); });
}

// True means that the method exists and was called, not that it succeeded: a photo that could not
// be saved or an exit that was declined still returns true.
bool DesktopHost::callStaticVoid(const char* method, const char* signature) {
    if (std::strcmp(signature, "()V") != 0) return false;
    if (std::strcmp(method, "FinishApp") == 0) {
        confirmExit();
    } else if (std::strcmp(method, "SaveImageToAlbum") == 0) {
        copyToAlbum();
    } else if (std::strcmp(method, "ShowShareDailog") == 0) {
        openForSharing();
    } else {
        return false;
    }
    return true;
}

bool DesktopHost::callConnectivity(const char*, const char*, bool* found) {
    *found = false;
    return false;
}

std::string DesktopHost::picturesDir() {
    // (What the rule passes over was said when the writable folder was chosen by the same rule.)
    std::vector<std::string> notes;
    const eng::UserEnvironment env = eng::UserEnvironment::current();
    const std::string home = eng::homeFolder(env, &notes);
    if (home.empty()) return "";
    const std::string config = eng::userFolder("XDG_CONFIG_HOME", ".config", env, &notes);
    std::string dir = picturesFromUserDirs(config + "/user-dirs.dirs", home);
    return dir.empty() ? home + "/Pictures" : dir;
}

std::string DesktopHost::copyToAlbum() {
    const std::string source = eng::writablePath(kSnapshot);
    const std::string pictures = picturesDir();
    if (pictures.empty()) {
        eng::log("photo not saved: no pictures folder, as there is no home folder to write in");
        return "";
    }
    const std::string album = pictures + "/toyphone";
    if (!makeDir(pictures) || !makeDir(album)) {
        eng::log("photo not saved: cannot create %s: %s", album.c_str(), std::strerror(errno));
        return "";
    }
    int in = openSnapshot(source);
    if (in < 0) {
        eng::log("photo not saved: cannot read %s: %s", source.c_str(), std::strerror(errno));
        return "";
    }
    eng::PendingFile copy;
    std::string why;
    if (!copy.create(albumStem(album), why)) {
        eng::log("photo not saved: cannot create a file in %s: %s", album.c_str(), why.c_str());
        ::close(in);
        return "";
    }
    const bool copied = copyFd(in, copy.fd());
    const int error = errno;
    ::close(in);
    if (!copied) {
        eng::log("photo not saved: writing into %s failed: %s", album.c_str(), std::strerror(error));
        return "";
    }
    std::string target;
    if (!placeUnique(copy, album, &target, why)) {
        eng::log("photo not saved: cannot name it in %s: %s", album.c_str(), why.c_str());
        return "";
    }
    eng::log("photo saved to %s", target.c_str());
    return target;
}

void DesktopHost::clearAlbumLeftovers() {
    const std::string pictures = picturesDir();
    // Must use the same stem as copyToAlbum, or the leftovers would not be found.
    if (!pictures.empty()) eng::clearLeftovers(albumStem(pictures + "/toyphone"));
}

// Escape, Return and closing the box all mean "stay" (see GrownUpGate).
bool DesktopHost::confirmExit() {
    // Only Pass leads to the quit hook. Without a dialog nobody can have agreed, so the game stays
    // open.
    const eng::GrownUpGate::Answer answer = m_gate.ask("close Toyphone", m_random);
    if (answer == eng::GrownUpGate::Answer::NoDialog) {
        eng::log("exit confirmation: no dialog could be shown, staying");
        return false;
    }
    const bool leave = answer == eng::GrownUpGate::Answer::Pass;
    eng::log("exit confirmation: %s", leave ? "leave" : "stay");
    if (leave) m_hooks.quit();
    return leave;
}

std::string DesktopHost::language() {
    return eng::languageFromLocale([](const char* name) { return std::getenv(name); });
}

void DesktopHost::askGrownUp(const char* purpose, std::function<void()> onPass) {
    const eng::GrownUpGate::Answer answer = m_gate.ask(purpose, m_random);
    if (answer == eng::GrownUpGate::Answer::NoDialog) {
        eng::log("grown-up gate: no dialog could be shown, not going to %s", purpose);
        return;
    }
    const bool pass = answer == eng::GrownUpGate::Answer::Pass;
    eng::log("grown-up gate: %s", pass ? "passed" : "stay");
    if (pass && onPass) onPass();
}

void DesktopHost::watchOpener(bool watch) {
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    if (watch)
        scheduler->schedule([this](float) { lookAtOpener(); }, this, kOpenerLookSeconds, eng::kRepeatForever, 0.f,
                            false, kOpenerLookKey);
    else
        scheduler->unschedule(kOpenerLookKey, this);
    m_watching = watch;
}

void DesktopHost::forgetOpener() {
    watchOpener(false);
    if (m_opener >= 0) ::close(m_opener);
    m_opener = -1;
}

DesktopHost::Opener DesktopHost::lookAtOpener() {
    if (m_opener < 0) return Opener::Idle;
    int status = 0;
    if (!endedWith(m_opener, &status)) {
        // Past its moment it is only followed to keep one viewer at a time.
        if (m_watching && std::chrono::steady_clock::now() >= m_verdictDue) watchOpener(false);
        return Opener::Running;
    }
    const bool tell = m_watching && status != 0;
    forgetOpener();
    if (!tell) return Opener::Idle;
    eng::log("share: %s could not open %s (exit status %d)", m_hooks.opener.c_str(),
             eng::writablePath(kSnapshot).c_str(), status);
    m_gate.tell(eng::GrownUpGate::sharingFailed());
    return Opener::Failed;
}

bool DesktopHost::openForSharing() {
    const std::string picture = eng::writablePath(kSnapshot);
    if (::access(picture.c_str(), R_OK) != 0) {
        eng::log("share: nothing to open, %s: %s", picture.c_str(), std::strerror(errno));
        return false;
    }
    // Taps on share while the last viewer is still on its way (or open) must
    // not pile up windows; one whose failure is only now seen is told instead.
    switch (lookAtOpener()) {
        case Opener::Running:
            eng::log("share: %s is still busy with the last picture", m_hooks.opener.c_str());
            return false;
        case Opener::Failed: return false;
        case Opener::Idle: break;
    }
    const eng::GrownUpGate::Answer answer = m_gate.ask("show the picture outside Toyphone", m_random);
    if (answer != eng::GrownUpGate::Answer::Pass) {
        eng::log(answer == eng::GrownUpGate::Answer::NoDialog
                     ? "share confirmation: no dialog could be shown, not sharing"
                     : "share confirmation: stay");
        return false;
    }
    // The viewer opens the file by its name: only while it still holds this copy's picture.
    if (!eng::holdsOwnCopy(picture)) {
        eng::log("share: %s holds the picture of another copy of Toyphone now, not sharing", picture.c_str());
        return false;
    }
    const int error = spawnDetached({m_hooks.opener, picture}, &m_opener);
    if (error != 0) {
        eng::log("share: cannot start %s: %s", m_hooks.opener.c_str(), std::strerror(error));
        m_gate.tell(eng::GrownUpGate::sharingFailed());
        return false;
    }
    // Its verdict is awaited while the game goes on.
    m_verdictDue = std::chrono::steady_clock::now() + kOpenerVerdict;
    watchOpener(true);
    eng::log("share: opened %s with %s", picture.c_str(), m_hooks.opener.c_str());
    return true;
}
