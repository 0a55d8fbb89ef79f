/*
 * Runs a DesktopHost against a throwaway home folder and checks what it puts on disk, logs, asks
 * and starts. A test typically writes a snapshot where the engine would save it, calls the host,
 * then compares the captured log lines, the album's files and the number of dialog boxes.
 * GateScript stands in for the dialogs and the quit action, and small shell scripts stand in for
 * the program that opens shared pictures. Environment variables, the writable folder, the
 * language, the Director and child processes belong to the whole process, so tests must put back
 * or wait out what they change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "LogCapture.hpp"
#include "engine/base/Paths.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/base/Words.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/PngRead.hpp"
#include "engine/scene/Director.hpp"
#include "platform/DesktopHost.hpp"
#include "support/GateReader.hpp"

namespace {

// A file that does not exist reads as an empty string, which lets a test poll for output that a
// script has not written yet.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Earlier contents are replaced. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the next call, fork or script looks for them.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A shell script that may be run.
void writeScript(const std::string& path, const std::string& body) {
    writeFile(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Names starting with a dot are skipped, so hidden partial copies do not count as photos. A folder
// that cannot be opened gives 0, so 0 does not prove that the folder exists.
int filesIn(const std::string& dir) {
    int count = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* entry = ::readdir(d)) count += entry->d_name[0] != '.';
        ::closedir(d);
    }
    return count;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// A fresh HOME and writable folder under /tmp for each test.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/toyphone-desktop-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_home = m_root + "/home";
        ::mkdir(m_home.c_str(), 0755);
        saveEnv("HOME", m_home.c_str());
        // Unset, so that a value from the tester's own session cannot lead the host to a
        // configuration outside the test folder.
        saveEnv("XDG_CONFIG_HOME", nullptr);
        useWritable(m_root + "/writable");
    }
    void TearDown() override {
        for (const auto& [name, value] : m_savedEnv) {
            if (value.first) {
                ::setenv(name.c_str(), value.second.c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        std::filesystem::remove_all(m_root);
    }

    // Records whether the variable was set as well as its text, because an unset variable and an
    // empty one are different. The old text is copied into a string before setenv runs, since the
    // pointer from getenv may not survive the change.
    void saveEnv(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_savedEnv.push_back({name, {old != nullptr, old ? old : ""}});
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Change the folder through this method so that m_snapshot follows it. A path kept from before
    // the call would still point into the previous folder.
    void useWritable(const std::string& dir) {
        std::filesystem::create_directories(dir);
        eng::setWritableDir(dir);
        m_snapshot = eng::writablePath("Image_Save.png");
    }

    std::string m_root, m_home, m_snapshot;
    // Each entry holds the variable's name, whether it was set, and its old value, which is empty
    // if it was not.
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_savedEnv;
};

TEST_F(DesktopHostTest, PicturesFolderFollowsUserDirs) {
    struct Case {
        const char* configHome;  // relative to the root; nullptr: ~/.config
        const char* userDirs;    // nullptr: no file
        std::string expected;    // "~" stands for HOME
    };
    const Case cases[] = {
        {nullptr, nullptr, "~/Pictures"},
        {nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Bilder"},
        {nullptr, "# pictures\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {nullptr, "XDG_PICTURES_DIR=\"Pics\"\n", "~/Pictures"},  // relative paths are not allowed
        {"cfg", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", "~/Fotos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userDirs ? c.userDirs : "no user-dirs.dirs");
        // Four of the five cases share ~/.config, so the file of the case before is unlinked
        // first, or the next case could read a stale one. The variable is set directly because
        // SetUp has already recorded its old value.
        std::string config = c.configHome ? m_root + "/" + c.configHome : m_home + "/.config";
        if (c.configHome) {
            ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        ::mkdir(config.c_str(), 0755);
        ::unlink((config + "/user-dirs.dirs").c_str());
        if (c.userDirs) writeFile(config + "/user-dirs.dirs", c.userDirs);
        // With m_home as the home folder, "~/Bilder" becomes m_home followed by "/Bilder", while
        // "/srv/photos" has no tilde and is compared as it stands.
        std::string expected = c.expected[0] == '~' ? m_home + c.expected.substr(1) : c.expected;
        EXPECT_EQ(DesktopHost::picturesDir(), expected);
    }
}

TEST_F(DesktopHostTest, EverySaveMakesANewPhotoAndKeepsTheEarlierOnes) {
    DesktopHost host;
    LogCapture log;
    writeFile(m_snapshot, "first picture");
    ASSERT_TRUE(host.callStaticVoid("SaveImageToAlbum", "()V"));
    ASSERT_EQ(log.lines.size(), 1u);
    ASSERT_TRUE(startsWith(log.lines[0], "photo saved to " + m_home + "/Pictures/toyphone/toyphone-"));
    // This call reports success but no path, so the photo's name is taken from the log line by
    // cutting off the fixed words before it.
    const std::string first = log.lines[0].substr(std::string("photo saved to ").size());

    writeFile(m_snapshot, "second picture");
    // The second save calls copyToAlbum directly, which returns the new photo's path. The snapshot
    // has the same name both times, so the album name must come out different on its own.
    const std::string second = host.copyToAlbum();
    EXPECT_NE(second, first);
    EXPECT_EQ(readFile(first), "first picture");
    EXPECT_EQ(readFile(second), "second picture");
    EXPECT_EQ(filesIn(m_home + "/Pictures/toyphone"), 2);
}

// A copy killed half-way must not leave a broken photo: the album shows
// only whole pictures, and the next start clears what the copy left.
TEST_F(DesktopHostTest, ACopyKilledHalfWayLeavesNoBrokenPhotoAndTheNextStartClearsItsLeftover) {
    // At 300 KiB the picture is well past the 64 KiB limit set below, so the limited copy cannot
    // finish. The byte pattern repeats every 251 bytes, which fits no power-of-two block size, so
    // a lost or repeated block would show in the final comparison.
    std::string picture(300 * 1024, '\0');
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7919 % 251);
    writeFile(m_snapshot, picture);
    const std::string album = m_home + "/Pictures/toyphone";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The kernel kills a process that grows a file past 64 kB: on the copy's second block.
        // (The Java machine of the JNI tests ignores that signal; the game does not.)
        ::signal(SIGXFSZ, SIG_DFL);
        // Soft and hard limits are both 64 KiB, and the core limit of 0 keeps the killing signal
        // from leaving a core file. They are set in the child, so the parent can still write the
        // full picture later.
        const rlimit size{64 * 1024, 64 * 1024}, noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &size);
        // If the copy survives the limit, the child exits with 0 and the signal check in the
        // parent fails. Using _exit keeps the child from running the test program's own cleanup.
        DesktopHost().copyToAlbum();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    EXPECT_EQ(filesIn(album), 0) << "a half-written photo is shown";

    LogCapture log;
    DesktopHost::clearAlbumLeftovers();
    ASSERT_EQ(log.lines.size(), 1u);
    // The leftover's name starts with a dot, which is why the count above could be 0 while the
    // partial file was still there.
    EXPECT_TRUE(startsWith(log.lines[0], "removed " + album + "/.toyphone.png.")) << log.lines[0];
    const std::string saved = DesktopHost().copyToAlbum();
    EXPECT_EQ(readFile(saved), picture);
    // Unlike filesIn, directory_iterator also lists hidden names, so a count of 1 shows that the
    // leftover is gone and that the new copy left none.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(album), std::filesystem::directory_iterator()), 1);
}

// Copies of the game save into one writable folder and one album at the
// same moment: each photo must be the picture its own copy drew, and no
// save may go without its photo.
TEST_F(DesktopHostTest, CopiesSavingAtOnceEachPutTheirOwnPictureInTheAlbum) {
    constexpr int kCopies = 3, kSaves = 200, kSide = 48;
    // The ready pipe is a starting signal that carries no data: each child blocks reading it until
    // every write end is closed. The results pipe brings back one line per save.
    int ready[2], results[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(results), 0);
    pid_t copies[kCopies];
    for (int copy = 0; copy < kCopies; ++copy) {
        copies[copy] = ::fork();
        ASSERT_GE(copies[copy], 0);
        // The parent goes straight on to the next fork. The child must close its own copy of the
        // ready pipe's write end, or its read would never reach end of file.
        if (copies[copy] != 0) continue;
        ::close(ready[1]);
        ::close(results[0]);
        // Drops the log lines of the children, which report through the results pipe instead.
        eng::setLogSink([](const std::string&) {});
        eng::Image picture;
        picture.width = picture.height = kSide;
        picture.rgba.assign(kSide * kSide * 4, 255);
        // The red channel marks the owner with 0, 100 or 200, all of which fit in a byte. The
        // other channels stay at 255, so the picture is opaque and premultiplying on load leaves
        // the red value unchanged.
        for (size_t i = 0; i < picture.rgba.size(); i += 4) picture.rgba[i] = static_cast<uint8_t>(copy * 100);
        char go;
        // End of file returns 0 and is the expected start, so a negative result is the one treated
        // as an error.
        if (::read(ready[0], &go, 1) < 0) _exit(2);
        DesktopHost host;
        for (int i = 0; i < kSaves; ++i) {
            // A failed save or copy leaves the path empty, so copy 1 would report "1 " and the
            // parent counts it as missing.
            const std::string photo = eng::savePng(m_snapshot, picture) ? host.copyToAlbum() : "";
            const std::string line = std::to_string(copy) + " " + photo + "\n";
            // Each line goes out in one write. POSIX keeps short pipe writes whole, so lines from
            // the three children do not mix.
            if (::write(results[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(2);
        }
        _exit(0);
    }
    ::close(ready[0]);
    ::close(results[1]);
    ::close(ready[1]);  // all start at once
    std::string lines;
    char buffer[4096];
    // Reading ends when the last child has closed its write end. It must come before waitpid,
    // because a full pipe would block the children and they would never exit.
    for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;) lines.append(buffer, static_cast<size_t>(n));
    ::close(results[0]);
    for (pid_t copy : copies) {
        int status = 0;
        ASSERT_EQ(::waitpid(copy, &status, 0), copy);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    std::istringstream in(lines);
    int photos = 0, wrong = 0, missing = 0;
    for (std::string line; std::getline(in, line);) {
        // The copy number is a single digit and the path starts at index 2, so a line under 3
        // characters has no path. More than ten copies would break this format.
        const int copy = line[0] - '0';
        if (line.size() < 3) {
            ++missing;
            continue;
        }
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(eng::loadImagePremultiplied(line.substr(2), w, h, pixels)) << line;
        ++photos;
        // The first byte is the red value of the first pixel: a photo reported by copy 2 must show
        // 200.
        wrong += pixels[0] != copy * 100;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(wrong, 0) << "photos showing another copy's picture";
    EXPECT_EQ(photos, kCopies * kSaves);
    // 3 copies with 200 saves each must leave 600 files. If two saves had taken the same name, the
    // lines would still add up to 600 but the folder would hold fewer.
    EXPECT_EQ(filesIn(m_home + "/Pictures/toyphone"), kCopies * kSaves);
}

TEST_F(DesktopHostTest, SaveWithoutASnapshotFailsCleanly) {
    DesktopHost host;
    LogCapture log;
    EXPECT_EQ(host.copyToAlbum(), "");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "photo not saved: cannot read " + m_snapshot + ": No such file or directory");
    // This holds both for an empty album and for one that was not created.
    EXPECT_EQ(filesIn(m_home + "/Pictures/toyphone"), 0);
}

// How the stand-in dialog answers the grown-up gate.
enum class Answer { Reader, Stay, NoDialog };

// A host whose dialogs answer as `answer` says, counting boxes and quits.
struct GateScript {
    // Read anew for each box, so a test can change it between two questions to the same host.
    Answer answer = Answer::Reader;
    int boxes = 0;
    int quits = 0;
    std::string lastMessage;
    // The hooks keep a pointer to this object, so it must stay in place and outlive the host that
    // uses them. The default opener succeeds at once and shows nothing.
    DesktopHost::Hooks hooks(const std::string& opener = "/bin/true") {
        DesktopHost::Hooks h;
        h.opener = opener;
        h.quit = [this] { ++quits; };
        h.choose = [this](const std::string&, const std::string& message, const std::vector<std::string>& buttons,
                          int) {
            ++boxes;
            lastMessage = message;
            // Boxes with a single button are answered the same way whatever the script says, but
            // they are still counted and their message kept. That is how tests notice a failure
            // notice after the gate.
            if (buttons.size() == 1) return 0;  // a box that tells: its OK
            switch (answer) {
                // The reader is given the text and buttons of each box, since passing the gate
                // takes several boxes in a row.
                case Answer::Reader: return gate_reader::answer(message, buttons);
                case Answer::Stay: return 0;
                // A result of -1 is what the host reports as no dialog having been shown, and it
                // must count as a refusal.
                case Answer::NoDialog: return -1;
            }
            return -1;
        };
        return h;
    }
};

TEST_F(DesktopHostTest, LeavingAndTheWindowsCloseButtonStopAtTheGate) {
    GateScript script;
    DesktopHost host(script.hooks());
    // The close request below is made without naming a host, so the guard is put in place before
    // any request is sent.
    host.guardWindowClose();
    struct Case {
        Answer answer;
        int quits;
        const char* logLine;
    };
    const Case cases[] = {
        {Answer::Stay, 0, "exit confirmation: stay"},
        {Answer::NoDialog, 0, "exit confirmation: no dialog could be shown, staying"},
        {Answer::Reader, 1, "exit confirmation: leave"},
    };
    // The home screen's back key and the window manager's close request ask the same question.
    const std::pair<const char*, std::function<void()>> requests[] = {
        {"FinishApp", [&] { EXPECT_TRUE(host.callStaticVoid("FinishApp", "()V")); }},
        {"close request", [] { eng::requestClose(); }},
    };
    for (const auto& [name, request] : requests) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.logLine);
            script.answer = c.answer;
            // One script and one host serve all six rounds, so both counters start over in each.
            script.quits = 0;
            script.boxes = 0;
            LogCapture log;
            request();
            // A refusal may end after one box while the reader goes through several, so only a
            // lower bound fits all three answers.
            EXPECT_GE(script.boxes, 1);
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            EXPECT_EQ(script.lastMessage.rfind("Grown-ups: to close Toyphone, press ", 0), 0u);
            EXPECT_EQ(script.quits, c.quits);
            EXPECT_EQ(log.lines, std::vector<std::string>{c.logLine});
        }
    }
}

TEST_F(DesktopHostTest, TheGrownUpsCornerOpensOnlyBehindTheGate) {
    GateScript script;
    DesktopHost host(script.hooks());
    struct Case {
        Answer answer;
        bool passed;
        const char* logLine;
    };
    const Case cases[] = {
        {Answer::Stay, false, "grown-up gate: stay"},
        {Answer::NoDialog, false, "grown-up gate: no dialog could be shown, not going to open the grown-ups' corner"},
        {Answer::Reader, true, "grown-up gate: passed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        script.answer = c.answer;
        LogCapture log;
        bool passed = false;
        host.askGrownUp("open the grown-ups' corner", [&passed] { passed = true; });
        // The flag is read right after the call, so the action must have run before askGrownUp
        // returns, and must not have run for the two refusals.
        EXPECT_EQ(passed, c.passed);
        EXPECT_EQ(script.lastMessage.rfind("Grown-ups: to open the grown-ups' corner, press ", 0), 0u);
        EXPECT_EQ(log.lines, std::vector<std::string>{c.logLine});
        // Passing this gate must run its own action and leave the quit hook alone.
        EXPECT_EQ(script.quits, 0);
    }
}

TEST_F(DesktopHostTest, TheParentsLocaleAsksTheQuestionInItsLanguage) {
    // These variables take precedence over LANG, so the tester's own settings would otherwise
    // decide the result.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) saveEnv(name, nullptr);
    saveEnv("LANG", "fr_BE.UTF-8");
    GateScript script;
    setHost(std::make_unique<DesktopHost>(script.hooks()));
    chooseLanguage("", false);
    // The territory and encoding are dropped: fr_BE.UTF-8 selects "fr".
    EXPECT_EQ(eng::language(), "fr");
    currentHost()->askGrownUp("open the grown-ups' corner", [] {});
    EXPECT_EQ(script.lastMessage.rfind("Adultes\u00a0: pour ouvrir l’espace parents, appuyez sur ", 0), 0u)
        << script.lastMessage;
    // LANGUAGE comes first; a headless run and --lang decide without it.
    saveEnv("LANGUAGE", "nl:fr");
    chooseLanguage("", false);
    // LANGUAGE is a list in order of preference, so "nl:fr" gives "nl" although LANG still says
    // French.
    EXPECT_EQ(eng::language(), "nl");
    chooseLanguage("", true);
    // With the second argument true the result is English, even though LANGUAGE and LANG both name
    // other languages.
    EXPECT_EQ(eng::language(), "en");
    chooseLanguage("pl", false);
    EXPECT_EQ(eng::language(), "pl");
    // The language is shared by the whole process, and other tests compare English messages.
    eng::setLanguage("en");
    // Lets go of the host while the script its hooks point to still exists.
    setHost(nullptr);
}

// No child of ours may be left behind, running or as a zombie.
void expectNoChildren() {
    // With WNOHANG, waitpid gives 0 for a child still running and a process id for a zombie it
    // collects. Only -1 with ECHILD means there are no children at all, so an opener that is still
    // running must not be a direct child of this process.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(DesktopHostTest, ShareHandsThePictureToTheOpenerWithoutAShell) {
    // A folder name that a shell would expand, split and run.
    useWritable(m_root + "/my pictures; $(touch " + m_root + "/pwned)");
    writeFile(m_snapshot, "picture");
    const std::string received = m_root + "/opened";
    const std::string opener = m_root + "/opener";
    // The script writes the number of arguments and the first one to a side file, then renames it,
    // so the polling below cannot read a half-written answer.
    writeScript(opener, "printf '%s\\n' \"$#\" \"$1\" > '" + received + ".part' && mv '" + received + ".part' '" +
                            received + "'\n");
    GateScript script;
    DesktopHost host(script.hooks(opener));
    LogCapture log;

    ASSERT_TRUE(host.callStaticVoid("ShowShareDailog", "()V"));
    EXPECT_EQ(script.lastMessage.rfind("Grown-ups: to show the picture outside Toyphone, press ", 0), 0u);
    // Waits at most about 5 seconds, 500 rounds of 10 ms, because the share does not wait for the
    // opener to finish.
    for (int i = 0; i < 500 && !exists(received); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A count of 1 shows that the path arrived as one argument, with its blanks, semicolon and
    // dollar sign untouched.
    EXPECT_EQ(readFile(received), "1\n" + m_snapshot + "\n");
    EXPECT_FALSE(exists(m_root + "/pwned"));
    EXPECT_EQ(log.lines, std::vector<std::string>{"share: opened " + m_snapshot + " with " + opener});
    expectNoChildren();
}

TEST_F(DesktopHostTest, ShareStopsAtTheGateAndOpensOneViewerAtATime) {
    writeFile(m_snapshot, "picture");
    // An opener that stays until it is let go, like a viewer that takes its time to come up.
    const std::string calls = m_root + "/calls", letGo = m_root + "/let-go";
    const std::string opener = m_root + "/slow-opener";
    // Each start adds one line to the calls file, and the script then stays alive until the let-go
    // file appears.
    writeScript(opener, "echo opened >> '" + calls + "'\nwhile [ ! -e '" + letGo + "' ]; do sleep 0.02; done\n");
    GateScript script;
    DesktopHost host(script.hooks(opener));
    // Counts starts by counting newlines, which gives 0 while the calls file does not exist yet.
    auto opened = [&] {
        std::string text = readFile(calls);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    };
    auto waitForOpened = [&](int n) {
        for (int i = 0; i < 500 && opened() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    const std::string openedLine = "share: opened " + m_snapshot + " with " + opener;

    struct Step {
        Answer answer;
        bool shared;
        std::string logLine;
    };
    const Step gate[] = {
        {Answer::Stay, false, "share confirmation: stay"},
        {Answer::NoDialog, false, "share confirmation: no dialog could be shown, not sharing"},
        {Answer::Reader, true, openedLine},
    };
    // The accepted share has to come last, because from then on the opener is running and the host
    // would answer busy instead of asking.
    for (const Step& step : gate) {
        SCOPED_TRACE(step.logLine);
        script.answer = step.answer;
        LogCapture log;
        EXPECT_EQ(host.openForSharing(), step.shared);
        EXPECT_EQ(log.lines, std::vector<std::string>{step.logLine});
    }
    waitForOpened(1);
    // Exactly one start also shows that the two refused rounds launched nothing.
    EXPECT_EQ(opened(), 1);

    // While the first viewer is still on its way, more taps start nothing and ask nothing.
    const int boxes = script.boxes;
    for (int i = 0; i < 3; ++i) {
        LogCapture log;
        EXPECT_FALSE(host.openForSharing());
        EXPECT_EQ(log.lines, std::vector<std::string>{"share: " + opener + " is still busy with the last picture"});
    }
    EXPECT_EQ(script.boxes, boxes);

    // Once it is done, the next share opens again.
    writeFile(letGo, "");
    bool sharedAgain = false;
    // The script checks for the let-go file every 20 ms, so the host may still be busy on the
    // first tries. Refused tries start nothing, and the loop stops at the first share that works.
    for (int i = 0; i < 500 && !sharedAgain; ++i) {
        LogCapture quiet;
        sharedAgain = host.openForSharing();
        if (!sharedAgain) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(sharedAgain);
    waitForOpened(2);
    EXPECT_EQ(opened(), 2);
    expectNoChildren();
}

// Steps the game's frames, as the loop does, until `done` or a few seconds have passed.
template <class Done>
void playUntil(Done done) {
    // Game time moves by a fixed 1/60 second per step, while the 5 ms sleep gives the opener real
    // time to run. After 400 rounds it returns without an error, so the caller has to check the
    // outcome.
    for (int i = 0; i < 400 && !done(); ++i) {
        eng::Director::getInstance()->step(1.f / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The count includes the descriptor opened to list the folder itself. That is the same for each
// call, so compare two results and do not read one as an exact number.
int openDescriptors() { return filesIn("/proc/self/fd"); }

// A failure after the gate is said to the grown-up who passed it, in the same
// box: at once when the opener cannot start, in the frames that follow when
// it gives up.
TEST_F(DesktopHostTest, ShareFailuresAreLoggedNotFatalAndToldOnScreenAfterTheGate) {
    struct Case {
        bool picture;
        std::string opener;   // "@/" stands for the test's folder
        bool started;         // the share returns true: the failure comes later
        std::string logLine;  // "@" stands for the snapshot's path
        bool told;
    };
    // An opener that looks for a viewer and finds none, as xdg-open on a bare system.
    writeScript(m_root + "/no-viewer", "echo \"no method available for opening '$1'\" >&2\nexit 3\n");
    const Case cases[] = {
        {true, "toyphone-no-such-opener", false,
         "share: cannot start toyphone-no-such-opener: No such file or directory", true},
        {true, "/dev/null", false, "share: cannot start /dev/null: Permission denied", true},
        {true, "@/no-viewer", true, "share: @/no-viewer could not open @ (exit status 3)", true},
        {true, "/bin/false", true, "share: /bin/false could not open @ (exit status 1)", true},
        {false, "/bin/true", false, "share: nothing to open, @: No such file or directory", false},
    };
    // The "@/" marks must be filled first. In "share: @/no-viewer could not open @" the first mark
    // becomes the test folder and keeps its slash, and the one left becomes the snapshot path. In
    // the other order the opener's mark would receive the snapshot path.
    auto fill = [this](std::string text) {
        for (size_t at; (at = text.find("@/")) != std::string::npos;) text.replace(at, 1, m_root);
        if (size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, m_snapshot);
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        ::unlink(m_snapshot.c_str());
        if (c.picture) writeFile(m_snapshot, "picture");
        GateScript script;
        DesktopHost host(script.hooks(fill(c.opener)));
        LogCapture log;
        EXPECT_EQ(host.openForSharing(), c.started);
        // The gate itself uses kPresses boxes, so one more means the failure has been told. An
        // opener that could not start is reported before openForSharing returns and needs no
        // frames.
        if (c.started) playUntil([&] { return script.boxes > eng::GrownUpGate::kPresses; });
        std::vector<std::string> lines{fill(c.logLine)};
        // An opener that started logs two lines: that it was opened, and later its exit status.
        if (c.started) lines.insert(lines.begin(), fill("share: opened @ with " + c.opener));
        EXPECT_EQ(log.lines, lines);
        // The missing picture is found before the gate, so that case shows no box at all.
        EXPECT_EQ(script.boxes, c.told ? eng::GrownUpGate::kPresses + 1 : 0);
        if (c.told) {
            EXPECT_EQ(script.lastMessage, eng::GrownUpGate::sharingFailed());
        }
        expectNoChildren();
    }
}

// The opener's verdict is awaited while the game goes on: the share returns
// before it, frames keep coming, another tap on share is answered (busy), and
// the failure is told when it comes; a failure seen only at the next share is
// told then. A host gone meanwhile leaves no descriptor and no look behind.
TEST_F(DesktopHostTest, AShareAwaitsTheOpenerWithoutHoldingTheGame) {
    writeFile(m_snapshot, "picture");
    const std::string letGo = m_root + "/let-go", ended = m_root + "/ended";
    const std::string opener = m_root + "/slow-failing-opener";
    writeScript(opener, "while [ ! -e '" + letGo + "' ]; do sleep 0.01; done\ntouch '" + ended + "'\nexit 3\n");
    const std::string busy = "share: " + opener + " is still busy with the last picture";
    const std::string failed = "share: " + opener + " could not open " + m_snapshot + " (exit status 3)";
    // Taken before any host exists, as the baseline for the later checks.
    const int descriptors = openDescriptors();
    {
        GateScript script;
        DesktopHost host(script.hooks(opener));
        ASSERT_TRUE(host.openForSharing());
        EXPECT_EQ(script.boxes, eng::GrownUpGate::kPresses);
        const double before = eng::Director::getInstance()->getTime();
        for (int i = 0; i < 30; ++i) eng::Director::getInstance()->step(1.f / 60.f);
        // 30 steps of 1/60 second make 0.5 seconds of game time. Asking for more than 0.4 leaves
        // room for rounding.
        EXPECT_GT(eng::Director::getInstance()->getTime(), before + 0.4);
        {
            LogCapture log;
            EXPECT_FALSE(host.openForSharing());
            EXPECT_EQ(log.lines, std::vector<std::string>{busy});
        }
        EXPECT_EQ(script.boxes, eng::GrownUpGate::kPresses);

        LogCapture log;
        writeFile(letGo, "");
        playUntil([&] { return script.boxes > eng::GrownUpGate::kPresses; });
        EXPECT_EQ(script.boxes, eng::GrownUpGate::kPresses + 1);
        EXPECT_EQ(script.lastMessage, eng::GrownUpGate::sharingFailed());
        // This capture began after the share had started, so it holds the failure and not the
        // earlier line about opening.
        EXPECT_EQ(log.lines, std::vector<std::string>{failed});
    }
    {
        // No frame between: the next tap on share finds the failure and tells it, asking nothing.
        ::unlink(letGo.c_str());
        GateScript script;
        DesktopHost host(script.hooks(opener));
        ASSERT_TRUE(host.openForSharing());
        writeFile(letGo, "");
        LogCapture log;
        bool shared = true;
        // Each try logs either busy or the failure, and clearing the log first leaves just the
        // last try's line. The loop ends as soon as a box beyond the gate's appears.
        for (int i = 0; i < 400 && script.boxes == eng::GrownUpGate::kPresses; ++i) {
            log.lines.clear();
            shared = host.openForSharing();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(shared);
        EXPECT_EQ(log.lines, std::vector<std::string>{failed});
        // One extra box is the notice alone. A new round of the gate would have added more.
        EXPECT_EQ(script.boxes, eng::GrownUpGate::kPresses + 1);
        EXPECT_EQ(script.lastMessage, eng::GrownUpGate::sharingFailed());
    }
    {
        // Gone while the opener is still at work: its failure tells nobody.
        ::unlink(letGo.c_str());
        ::unlink(ended.c_str());
        // Declared outside the host's block, so boxes can still be counted after the host is gone.
        GateScript script;
        {
            DesktopHost host(script.hooks(opener));
            ASSERT_TRUE(host.openForSharing());
        }
        // The opener is still waiting at this point, so the host must have closed its descriptors
        // on destruction without waiting for it.
        EXPECT_EQ(openDescriptors(), descriptors);
        writeFile(letGo, "");
        LogCapture log;
        for (int i = 0; i < 400 && !exists(ended); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // One second of game time after the opener has ended, enough frames for a check left
        // behind in the Director to show itself as a log line or a box.
        for (int i = 0; i < 60; ++i) eng::Director::getInstance()->step(1.f / 60.f);
        EXPECT_TRUE(exists(ended));
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(script.boxes, eng::GrownUpGate::kPresses);
    }
    EXPECT_EQ(openDescriptors(), descriptors);
    expectNoChildren();
}

TEST_F(DesktopHostTest, UnknownMethodsAreNotFound) {
    DesktopHost host;
    LogCapture log;
    bool found = true;
    EXPECT_FALSE(host.callStaticVoid("moreApps", "()V"));
    // The signature is part of the lookup: FinishApp is known as "()V", so the same name with
    // "()Z" must not be found or open the gate.
    EXPECT_FALSE(host.callStaticVoid("FinishApp", "()Z"));
    EXPECT_FALSE(host.callConnectivity("isConnectedToInternet", "()Z", &found));
    // The flag starts as true, so false here shows that the call cleared it.
    EXPECT_FALSE(found);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
