/*
 * Checks how the web host turns PlatformHelper calls into calls on a page, which here is a set of
 * lambdas that write to a list. The fixture points the writable folder at a temporary one, where a
 * test may place a snapshot for the host to read. Saving and sharing hand the snapshot's bytes to
 * the page, finishing asks it to confirm, and the grown-up gate passes it a callback to run later.
 * What reached the page is compared with m_calls, and the messages with the captured log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "LogCapture.hpp"
#include "engine/base/Paths.hpp"
#include "platform/PlatformHelper.hpp"
#include "platform/WebHost.hpp"

namespace {

// A recording page and a fresh writable folder.
class WebHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        m_dir = std::filesystem::temp_directory_path() / ("toyphone-web-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        eng::setWritableDir(m_dir.string());
        WebHost::Page page;
        page.offerPicture = [this](const std::vector<uint8_t>& png, bool share) {
            m_calls.push_back(std::string(share ? "share " : "download ") + std::string(png.begin(), png.end()));
        };
        page.confirmExit = [this] { m_calls.push_back("gate exit"); };
        setHost(std::make_unique<WebHost>(page));
    }
    void TearDown() override {
        // The page's lambdas point at this fixture, so the host holding them is dropped before the
        // fixture goes.
        setHost(nullptr);
        std::filesystem::remove_all(m_dir);
    }
    void writeSnapshot(const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the host reads them.
        std::ofstream(eng::writablePath("Image_Save.png"), std::ios::binary) << bytes;
    }

    std::filesystem::path m_dir;
    std::vector<std::string> m_calls;
};

TEST_F(WebHostTest, EachMethodReachesThePageWithTheSnapshot) {
    // The length is given because the bytes contain a zero: without it the string would end after
    // four bytes, and a host that cut the picture there would go unnoticed.
    writeSnapshot(std::string("\x89PNG\0pic", 8));
    LogCapture log;
    PlatformHelper::saveImageToCameraRoll();
    PlatformHelper::shareImage();
    PlatformHelper::finishApp();
    EXPECT_EQ(m_calls, (std::vector<std::string>{"download " + std::string("\x89PNG\0pic", 8),
                                                 "share " + std::string("\x89PNG\0pic", 8), "gate exit"}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"photo offered as a download", "Tovaro-Share Dailog",
                                                   "share: picture handed to the page", "Tovaro-Share Dailog",
                                                   "Tovaro-FinishApp"}));
}

TEST_F(WebHostTest, WithoutASnapshotNothingIsOfferedAndTheReasonIsLogged) {
    LogCapture log;
    PlatformHelper::saveImageToCameraRoll();
    // Now the file exists but holds nothing, a different failure from the missing file above.
    writeSnapshot("");
    PlatformHelper::shareImage();
    EXPECT_TRUE(m_calls.empty());
    // Each call logs the host's reason and then the helper's usual line, so the reasons are at 0
    // and 2.
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0].rfind("photo not saved: cannot read ", 0), 0u) << log.lines[0];
    EXPECT_EQ(log.lines[2].rfind("share: ", 0), 0u) << log.lines[2];
    EXPECT_NE(log.lines[2].find("empty"), std::string::npos) << log.lines[2];
}

TEST_F(WebHostTest, TheGrownUpGateIsThePagesAndAPageWithoutOneNeverPasses) {
    std::function<void()> pending;
    WebHost::Page page;
    page.askGrownUp = [&](const char* purpose, std::function<void()> onPass) {
        m_calls.push_back(std::string("gate ") + purpose);
        // The callback is kept rather than run, so the test can show that asking alone does not
        // pass the gate.
        pending = std::move(onPass);
    };
    setHost(std::make_unique<WebHost>(page));
    bool passed = false;
    PlatformHelper::askGrownUp("open the grown-ups' corner", [&passed] { passed = true; });
    EXPECT_EQ(m_calls, std::vector<std::string>{"gate open the grown-ups' corner"});
    // The page answers later, once a grown-up has pressed both numbers.
    EXPECT_FALSE(passed);
    ASSERT_TRUE(pending);
    pending();
    EXPECT_TRUE(passed);

    setHost(std::make_unique<WebHost>(WebHost::Page{}));
    passed = false;
    LogCapture log;
    PlatformHelper::askGrownUp("open the grown-ups' corner", [&passed] { passed = true; });
    EXPECT_FALSE(passed);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(WebHostTest, OtherMethodsAndSignaturesAreNotFound) {
    Host* host = currentHost();
    // Starts as true so that the false below must have been written by the host.
    bool found = true;
    EXPECT_FALSE(host->callStaticVoid("moreApps", "()V"));
    EXPECT_FALSE(host->callStaticVoid("FinishApp", "()Z"));
    EXPECT_FALSE(host->callConnectivity("isConnectedToInternet", "()Z", &found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(m_calls.empty());
}

}  // namespace
