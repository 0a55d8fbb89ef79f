/*
 * Turns the game's platform requests into method names for the current host. The void requests
 * share callHost, while the connectivity question and the grown-up gate have their own paths;
 * without a host each does nothing or answers false.
 */
#include "platform/PlatformHelper.hpp"

#include "engine/base/Log.hpp"
#include "platform/Host.hpp"

namespace {

// The log line follows the call and only a call that reached the host.
void callHost(const char* method, const char* logLine) {
    Host* host = currentHost();
    // A method the host does not know is dropped silently: DesktopHost has no "moreApps", so there
    // MoreApps leaves no log line.
    if (host == nullptr || !host->callStaticVoid(method, "()V")) return;
    if (logLine != nullptr) eng::log("%s", logLine);
}

}  // namespace

void PlatformHelper::saveImageToCameraRoll() { callHost("SaveImageToAlbum", "Tovaro-Share Dailog"); }

void PlatformHelper::shareImage() { callHost("ShowShareDailog", "Tovaro-Share Dailog"); }

void PlatformHelper::MoreApps() { callHost("moreApps", "Tovaro-MoreApps"); }

void PlatformHelper::Show_Banner() { callHost("showBanner", nullptr); }

void PlatformHelper::Hide_Banner() { callHost("hideBanner", nullptr); }

void PlatformHelper::finishApp() { callHost("FinishApp", "Tovaro-FinishApp"); }

bool PlatformHelper::hasInternetConnection() {
    Host* host = currentHost();
    if (host == nullptr) return false;
    bool found = false;
    bool connected = host->callConnectivity("isConnectedToInternet", "()Z", &found);
    // A missing service also reads as "not connected", but only a real answer is logged.
    if (!found) return false;
    eng::log("is connected: %d", connected ? 1 : 0);
    return connected;
}

void PlatformHelper::askGrownUp(const char* purpose, std::function<void()> onPass) {
    if (Host* host = currentHost()) host->askGrownUp(purpose, std::move(onPass));
}
