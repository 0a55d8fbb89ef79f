#pragma once
// The game's way to the host's platform services. Each call is synchronous
// on the main thread, returns nothing and writes its log line only when the
// current host has the method.
#include <functional>

class PlatformHelper {
public:
    // The host copies the writable "Image_Save.png", which the caller has
    // just written, into the photo album.
    static void saveImageToCameraRoll();
    // The host offers that same "Image_Save.png" for sharing.
    static void shareImage();
    static void MoreApps();
    static void Show_Banner();
    static void Hide_Banner();
    // Asks the host's connectivity service; false when it has no answer.
    static bool hasInternetConnection();
    // The exit confirmation of the application object: the host asks
    // whether to leave and closes the program if the answer is yes.
    static void finishApp();
    // Behind the host's grown-up gate: onPass runs once a grown-up has
    // passed it (at once on the desktop, later in a page); never without a host.
    static void askGrownUp(const char* purpose, std::function<void()> onPass);
};
