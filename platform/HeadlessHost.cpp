/*
 * Answers host calls by comparing the method name and signature with fixed lists; no outside
 * service is called. Both call functions look the method up with listed() and hand the verdict to
 * record(), which appends known names to m_calls, the list that calls() exposes. The grown-up gate
 * takes another path: it may first draw its question into a picture, then reads its verdict from
 * eng::gateAnswer(), and it is recorded whichever way that falls.
 */
#include "platform/HeadlessHost.hpp"

#include <cstring>
#include <random>

#include "engine/base/Log.hpp"
#include "engine/platform/Dialog.hpp"
#include "engine/platform/GateAnswer.hpp"

namespace {

const char* const kVoidMethods[] = {"FinishApp", "SaveImageToAlbum", "ShowShareDailog",
                                    "moreApps",  "showBanner",       "hideBanner",      nullptr};
const char* const kConnectivityMethods[] = {"isConnectedToInternet", nullptr};

// A name counts only with its list's signature: "FinishApp" with "()Z" is unknown. The list must
// end in nullptr, which stops the loop when nothing matches.
bool listed(const char* method, const char* signature, const char* const* names, const char* expected) {
    if (std::strcmp(signature, expected) != 0) return false;
    for (; *names != nullptr; ++names) {
        if (std::strcmp(method, *names) == 0) return true;
    }
    return false;
}

}  // namespace

bool HeadlessHost::record(const char* method, bool known) {
    if (!known) return false;
    m_calls.emplace_back(method);
    eng::trace("host %s", method);
    return true;
}

bool HeadlessHost::callStaticVoid(const char* method, const char* signature) {
    return record(method, listed(method, signature, kVoidMethods, "()V"));
}

bool HeadlessHost::callConnectivity(const char* method, const char* signature, bool* found) {
    *found = record(method, listed(method, signature, kConnectivityMethods, "()Z"));
    return false;
}

void HeadlessHost::askGrownUp(const char* purpose, std::function<void()> onPass) {
    const std::string shot = eng::takeQuestionShot();
    if (!shot.empty()) {
        // Always the same digits and buttons, so that the picture is the same each run.
        std::mt19937 random(7);
        // This gate exists only to draw the picture. What ask() returns is dropped; the verdict
        // comes from gateAnswer() below.
        eng::GrownUpGate([&](const std::string&, const std::string& message, const std::vector<std::string>& buttons,
                             int escapeIndex) {
            if (!eng::drawChoice(shot, message, buttons, escapeIndex))
                eng::log("cannot draw the question into %s", eng::printable(shot).c_str());
            return -1;
        }).ask(purpose, random);
    }
    const bool pass = eng::gateAnswer();
    m_calls.emplace_back("GrownUpGate");
    eng::trace("host GrownUpGate %s", pass ? "pass" : "stay");
    // Runs before askGrownUp() returns and after the gate is recorded, so host calls made by
    // onPass land behind "GrownUpGate" in m_calls.
    if (pass && onPass) onPass();
}
