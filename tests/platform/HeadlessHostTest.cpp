/*
 * Runs the PlatformHelper operations against a host that records calls, then with no host
 * installed, and checks the results, trace lines and log lines. PlatformHelper reaches whatever
 * host setHost installed last, so a test hands one over and keeps a raw pointer for reading the
 * record. The host, trace sink, trace clock and gate answer are process-wide, so a test that
 * changes them puts them back before it ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LogCapture.hpp"
#include "engine/platform/GateAnswer.hpp"
#include "engine/platform/Quit.hpp"
#include "platform/HeadlessHost.hpp"
#include "platform/PlatformHelper.hpp"

namespace {

TEST(HeadlessHost, RecordsAndTracesEachCallAndStays) {
    auto owned = std::make_unique<HeadlessHost>();
    HeadlessHost* host = owned.get();
    setHost(std::move(owned));
    std::vector<std::string> traces;
    eng::setTraceSink([&](const std::string& line) { traces.push_back(line); });
    // A fixed clock makes the trace text exact: 1.25 is printed as "1.250".
    eng::setTraceClock([] { return 1.25; });
    LogCapture log;

    PlatformHelper::finishApp();
    PlatformHelper::shareImage();
    PlatformHelper::saveImageToCameraRoll();
    EXPECT_FALSE(PlatformHelper::hasInternetConnection());
    // An unknown name and a known name with another signature are both refused and leave no
    // record: six calls are made, four are listed.
    EXPECT_FALSE(host->callStaticVoid("NoSuchMethod", "()V"));
    EXPECT_FALSE(host->callStaticVoid("FinishApp", "()Z"));

    const std::vector<std::string> calls = {"FinishApp", "ShowShareDailog", "SaveImageToAlbum",
                                            "isConnectedToInternet"};
    EXPECT_EQ(host->calls(), calls);
    const std::vector<std::string> expectedTraces = {"trace 1.250 host FinishApp", "trace 1.250 host ShowShareDailog",
                                                     "trace 1.250 host SaveImageToAlbum",
                                                     "trace 1.250 host isConnectedToInternet"};
    EXPECT_EQ(traces, expectedTraces);
    const std::vector<std::string> lines = {"Tovaro-FinishApp", "Tovaro-Share Dailog", "Tovaro-Share Dailog",
                                            "is connected: 0"};
    EXPECT_EQ(log.lines, lines);
    EXPECT_FALSE(eng::quitRequested());

    // The sink holds a reference to the local vector, so it must go before the vector does.
    eng::setTraceSink({});
    eng::setTraceClock({});
    setHost(nullptr);
}

TEST(HeadlessHost, TheGateAnswersAsTheTourSaysAndStaysUntilTold) {
    auto owned = std::make_unique<HeadlessHost>();
    HeadlessHost* host = owned.get();
    setHost(std::move(owned));
    std::vector<std::string> traces;
    eng::setTraceSink([&](const std::string& line) { traces.push_back(line); });
    eng::setTraceClock([] { return 2.0; });
    int passes = 0;
    auto ask = [&passes] { PlatformHelper::askGrownUp("open the grown-ups' corner", [&passes] { ++passes; }); };

    // Asked before an answer is set, the gate stays shut; the answers run stay, pass, pass, stay,
    // which gives two passes.
    ask();
    eng::setGateAnswer(true);
    ask();
    ask();
    eng::setGateAnswer(false);
    ask();
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(host->calls(), std::vector<std::string>(4, "GrownUpGate"));
    EXPECT_EQ(traces, (std::vector<std::string>{"trace 2.000 host GrownUpGate stay", "trace 2.000 host GrownUpGate pass",
                                                "trace 2.000 host GrownUpGate pass",
                                                "trace 2.000 host GrownUpGate stay"}));

    eng::setTraceSink({});
    eng::setTraceClock({});
    setHost(nullptr);
}

TEST(PlatformHelper, WithoutAHostEveryCallIsNotFound) {
    setHost(nullptr);
    LogCapture log;
    PlatformHelper::finishApp();
    PlatformHelper::shareImage();
    PlatformHelper::MoreApps();
    // With no host the answer is false and "is connected: 0" is not logged, unlike a host that
    // answers no.
    EXPECT_FALSE(PlatformHelper::hasInternetConnection());
    bool passed = false;
    PlatformHelper::askGrownUp("open the grown-ups' corner", [&passed] { passed = true; });
    EXPECT_FALSE(passed);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
