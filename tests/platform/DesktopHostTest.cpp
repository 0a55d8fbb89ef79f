#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "LogCapture.hpp"
#include "engine/platform/Paths.hpp"
#include "platform/DesktopHost.hpp"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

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
        char pattern[] = "/tmp/toyphone-desktop-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_home = m_root + "/home";
        ::mkdir(m_home.c_str(), 0755);
        saveEnv("HOME", m_home.c_str());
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

    void saveEnv(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_savedEnv.push_back({name, {old != nullptr, old ? old : ""}});
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    void useWritable(const std::string& dir) {
        std::filesystem::create_directories(dir);
        eng::setWritableDir(dir);
        m_snapshot = eng::writablePath("Image_Save.png");
    }

    std::string m_root, m_home, m_snapshot;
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
        std::string config = c.configHome ? m_root + "/" + c.configHome : m_home + "/.config";
        if (c.configHome) {
            ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        ::mkdir(config.c_str(), 0755);
        ::unlink((config + "/user-dirs.dirs").c_str());
        if (c.userDirs) writeFile(config + "/user-dirs.dirs", c.userDirs);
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
    const std::string first = log.lines[0].substr(std::string("photo saved to ").size());

    writeFile(m_snapshot, "second picture");
    const std::string second = host.copyToAlbum();
    EXPECT_NE(second, first);
    EXPECT_EQ(readFile(first), "first picture");
    EXPECT_EQ(readFile(second), "second picture");
    EXPECT_EQ(filesIn(m_home + "/Pictures/toyphone"), 2);
}

TEST_F(DesktopHostTest, SaveWithoutASnapshotFailsCleanly) {
    DesktopHost host;
    LogCapture log;
    EXPECT_EQ(host.copyToAlbum(), "");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "photo not saved: cannot read " + m_snapshot + ": No such file or directory");
    EXPECT_EQ(filesIn(m_home + "/Pictures/toyphone"), 0);
}

// How the stand-in dialog answers; Correct reads the question ("seven" -> the button "7").
enum class Answer { Correct, Stay, WrongDigit, NoDialog };

TEST_F(DesktopHostTest, OnlyTheRightAnswerLeaves) {
    static const char* const kWords[] = {"two", "three", "four", "five", "six", "seven", "eight", "nine"};
    Answer kind = Answer::Correct;
    int quits = 0;
    std::vector<int> answerPositions;
    DesktopHost::Hooks hooks;
    hooks.quit = [&] { ++quits; };
    hooks.choose = [&](const std::string&, const std::string& message, const std::vector<std::string>& buttons,
                       int escapeIndex) {
        EXPECT_EQ(escapeIndex, 0);
        EXPECT_EQ(buttons.at(0), "Stay");
        EXPECT_EQ(buttons.size(), 5u);
        int correct = -1;
        for (int digit = 2; digit <= 9; ++digit) {
            // The number is written out only, so matching digit shapes does not help.
            EXPECT_EQ(message.find(std::to_string(digit)), std::string::npos);
            if (message.find(std::string("number ") + kWords[digit - 2] + ".") == std::string::npos) continue;
            for (size_t i = 1; i < buttons.size(); ++i) {
                if (buttons[i] == std::to_string(digit)) correct = static_cast<int>(i);
            }
        }
        EXPECT_GT(correct, 0);
        answerPositions.push_back(correct);
        switch (kind) {
            case Answer::Correct: return correct;
            case Answer::Stay: return 0;
            case Answer::WrongDigit: return correct == 1 ? 2 : 1;
            case Answer::NoDialog: return -1;
        }
        return -1;
    };
    DesktopHost host(hooks);

    struct Case {
        Answer kind;
        int quits;
        const char* logLine;
    };
    const Case cases[] = {
        {Answer::Stay, 0, "exit confirmation: stay"},
        {Answer::WrongDigit, 0, "exit confirmation: stay"},
        {Answer::NoDialog, 0, "exit confirmation: no dialog could be shown, staying"},
        {Answer::Correct, 1, "exit confirmation: leave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        kind = c.kind;
        quits = 0;
        LogCapture log;
        EXPECT_TRUE(host.callStaticVoid("FinishApp", "()V"));
        EXPECT_EQ(quits, c.quits);
        EXPECT_EQ(log.lines, std::vector<std::string>{c.logLine});
    }

    kind = Answer::Stay;
    LogCapture quiet;
    for (int i = 0; i < 40; ++i) host.confirmExit();
    std::sort(answerPositions.begin(), answerPositions.end());
    EXPECT_GT(std::unique(answerPositions.begin(), answerPositions.end()) - answerPositions.begin(), 2)
        << "the leave button must not stay in one place";
}

// No child of ours may be left behind, running or as a zombie.
void expectNoChildren() {
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(DesktopHostTest, ShareHandsThePictureToTheOpenerWithoutAShell) {
    // A folder name that a shell would expand, split and run.
    useWritable(m_root + "/my pictures; $(touch " + m_root + "/pwned)");
    writeFile(m_snapshot, "picture");
    const std::string received = m_root + "/opened";
    const std::string opener = m_root + "/opener";
    writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + received + ".part' && mv '" + received +
                          ".part' '" + received + "'\n");
    ::chmod(opener.c_str(), 0755);
    DesktopHost::Hooks hooks;
    hooks.opener = opener;
    DesktopHost host(hooks);
    LogCapture log;

    ASSERT_TRUE(host.callStaticVoid("ShowShareDailog", "()V"));
    for (int i = 0; i < 500 && !exists(received); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(readFile(received), "1\n" + m_snapshot + "\n");
    EXPECT_FALSE(exists(m_root + "/pwned"));
    EXPECT_EQ(log.lines, std::vector<std::string>{"share: opened " + m_snapshot + " with " + opener});
    expectNoChildren();
}

TEST_F(DesktopHostTest, ShareFailuresAreLoggedNotFatal) {
    struct Case {
        bool picture;
        const char* opener;
        std::string logLine;  // "@" stands for the snapshot's path
    };
    const Case cases[] = {
        {true, "toyphone-no-such-opener", "share: cannot start toyphone-no-such-opener: No such file or directory"},
        {true, "/dev/null", "share: cannot start /dev/null: Permission denied"},
        {false, "/bin/true", "share: nothing to open, @: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        ::unlink(m_snapshot.c_str());
        if (c.picture) writeFile(m_snapshot, "picture");
        DesktopHost::Hooks hooks;
        hooks.opener = c.opener;
        DesktopHost host(hooks);
        LogCapture log;
        EXPECT_FALSE(host.openForSharing());
        std::string expected = c.logLine;
        if (size_t at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, m_snapshot);
        EXPECT_EQ(log.lines, std::vector<std::string>{expected});
        expectNoChildren();
    }
}

TEST_F(DesktopHostTest, UnknownMethodsAreNotFound) {
    DesktopHost host;
    LogCapture log;
    bool found = true;
    EXPECT_FALSE(host.callStaticVoid("moreApps", "()V"));
    EXPECT_FALSE(host.callStaticVoid("FinishApp", "()Z"));
    EXPECT_FALSE(host.callConnectivity("isConnectedToInternet", "()Z", &found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
