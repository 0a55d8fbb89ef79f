#pragma once
// The host on a Linux desktop: exit confirmation in a dialog, the photo
// album in the user's pictures folder, sharing through the desktop's opener.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/Host.hpp"

class DesktopHost : public Host {
public:
    // What the host asks of the desktop; tests replace them.
    struct Hooks {
        // Same contract as eng::askChoice: pressed index, or -1 without a dialog.
        std::function<int(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons, int escapeIndex)>
            choose;
        std::function<void()> quit;
        // Program that opens a file with the desktop's default application, found on PATH.
        std::string opener = "xdg-open";
    };

    DesktopHost();
    explicit DesktopHost(Hooks hooks);

    // Knows "FinishApp", "SaveImageToAlbum" and "ShowShareDailog" ("()V").
    bool callStaticVoid(const char* method, const char* signature) override;
    // The desktop offers no connectivity service: never found.
    bool callConnectivity(const char* method, const char* signature, bool* found) override;

    // Copies the writable "Image_Save.png" to a new file in
    // picturesDir()/toyphone, never replacing an earlier one. Returns the
    // new file's path, or "" when nothing was saved (the reason is logged).
    std::string copyToAlbum();
    // Asks whether to leave and requests the quit on yes; true if confirmed.
    bool confirmExit();
    // Starts the opener on the writable "Image_Save.png" without waiting
    // for it; false (logged) when the picture or the opener is missing.
    bool openForSharing();

    // XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (default
    // ~/.config), else $HOME/Pictures; "" without HOME.
    static std::string picturesDir();

private:
    Hooks m_hooks;
    std::mt19937 m_random;
};
