/*
 * Checks which folder the engine picks for a game's writing and how it reads a whole file. The
 * first test runs a table of environments through defaultWritableDir, handing each row over as a
 * UserEnvironment, so the process's own variables need no change. It compares the folder and the
 * notes with the row. The second test writes bytes to disk and compares what readWholeFile
 * returns. Each works in a ScratchDir of its own.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "engine/base/Paths.hpp"
#include "support/ScratchDir.hpp"

namespace eng::test {
namespace {

// Where the game writes, for every odd HOME and XDG_DATA_HOME, and the lines that say what was passed over.
TEST(PathsTest, OneRuleForTheFoldersTheGameWritesIn) {
    const ScratchDir scratch;
    ASSERT_FALSE(scratch.path().empty());
    // The path ends in a slash, dropped here so that "@/home" does not get two. Were the path
    // empty, root would be too, and the folders below would be made at the top of the file system;
    // hence the assertion above.
    const std::string root = scratch.path().substr(0, scratch.path().size() - 1);
    std::filesystem::create_directories(root + "/home");
    std::filesystem::create_directories(root + "/account");
    std::ofstream(root + "/file") << "not a folder";
    const std::string tmp = "/tmp/toyphone-" + std::to_string(::getuid()) + "/";
    struct Case {
        const char* home;      // nullptr: not set; "@" stands for the test's folder
        const char* dataHome;  // likewise
        const char* account;   // the account's home
        std::string expected;
        std::vector<std::string> notes;  // each a part of its line
    };
    // The rows follow the order of choice: an absolute XDG_DATA_HOME, then HOME, then the
    // account's home, then the folder in /tmp. An empty XDG_DATA_HOME counts as unset and leaves
    // no note, while an empty HOME does leave one.
    const Case cases[] = {
        {"@/home", nullptr, "@/account", "@/home/.local/share/toyphone/toyphone/", {}},
        {"@/home/", "", "@/account", "@/home/.local/share/toyphone/toyphone/", {}},
        {"@/home", "@/data", "@/account", "@/data/toyphone/toyphone/", {}},
        {"@/home", "data", "@/account", "@/home/.local/share/toyphone/toyphone/",
         {"XDG_DATA_HOME is \"data\", not an absolute path: ignored"}},
        {"", nullptr, "@/account", "@/account/.local/share/toyphone/toyphone/",
         {"HOME is \"\", not a folder to write in: using the account's home @/account"}},
        {nullptr, nullptr, "@/account", "@/account/.local/share/toyphone/toyphone/", {"HOME is not set"}},
        {"@/file", nullptr, "@/account", "@/account/.local/share/toyphone/toyphone/", {"HOME is \"@/file\""}},
        {"/proc", nullptr, "@/account", "@/account/.local/share/toyphone/toyphone/", {"HOME is \"/proc\""}},
        {"home", nullptr, "@/account", "@/account/.local/share/toyphone/toyphone/", {"HOME is \"home\""}},
        {nullptr, "data", "", tmp,
         {"XDG_DATA_HOME is \"data\"", "HOME is not set and the account's home \"\": neither", "goes to " + tmp}},
        {"/proc", nullptr, "/proc", tmp, {"neither is a folder to write in", "goes to " + tmp}},
    };
    // Replaces until no "@" is left, so root itself must not contain one.
    auto fill = [&root](std::string text) {
        for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, root);
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("HOME=") + (c.home ? c.home : "(unset)") +
                     " XDG_DATA_HOME=" + (c.dataHome ? c.dataHome : "(unset)") + " account=" + c.account);
        std::map<std::string, std::string> vars;
        if (c.home) vars["HOME"] = fill(c.home);
        if (c.dataHome) vars["XDG_DATA_HOME"] = fill(c.dataHome);
        UserEnvironment env;
        // The pointer handed out points into vars, which therefore has to outlive env and stay
        // unchanged while it is in use.
        env.variable = [&vars](const char* name) -> const char* {
            auto at = vars.find(name);
            return at == vars.end() ? nullptr : at->second.c_str();
        };
        env.accountHome = fill(c.account);
        std::vector<std::string> notes;
        EXPECT_EQ(defaultWritableDir(env, &notes), fill(c.expected));
        // Stops the test on a mismatch, because the loop below indexes both lists by one count.
        ASSERT_EQ(notes.size(), c.notes.size()) << (notes.empty() ? "" : notes[0]);
        for (size_t i = 0; i < notes.size(); ++i) EXPECT_NE(notes[i].find(fill(c.notes[i])), std::string::npos) << notes[i];
    }
    // Nothing is made by asking, and no probe is left behind.
    EXPECT_FALSE(std::filesystem::exists(root + "/home/.local"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/home"), std::filesystem::directory_iterator()),
              0);
}

// A file of any bytes, longer than one read, comes whole; a missing one says why.
TEST(PathsTest, AWholeFileIsRead) {
    const ScratchDir scratch;
    ASSERT_FALSE(scratch.path().empty());
    std::string bytes;
    // As 7 is odd, the values run through all 256 bytes, zero included.
    for (int i = 0; i < 40000; ++i) bytes.push_back(static_cast<char>(i * 7));
    std::ofstream(scratch.path() + "file", std::ios::binary) << bytes;
    std::string got = "old";
    ASSERT_TRUE(readWholeFile(scratch.path() + "file", got));
    EXPECT_EQ(got, bytes);
    // Cleared so that ENOENT can only come from the call below.
    errno = 0;
    EXPECT_FALSE(readWholeFile(scratch.path() + "missing", got));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace eng::test
