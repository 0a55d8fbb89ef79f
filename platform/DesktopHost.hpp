#pragma once
// The host on a Linux desktop: a grown-up gate in front of leaving and
// sharing, the photo album in the user's pictures folder, sharing through
// the desktop's opener.
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/Dialog.hpp"
#include "platform/Host.hpp"

class DesktopHost : public Host {
public:
    // What the host asks of the desktop; tests replace them.
    struct Hooks {
        // Same contract as eng::askChoice: pressed index, or -1 without a dialog.
        eng::ChoiceFunction choose;
        std::function<void()> quit;
        // Program that opens a file with the desktop's default application, found on PATH.
        std::string opener = "xdg-open";
    };

    DesktopHost();
    explicit DesktopHost(Hooks hooks);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Knows "FinishApp", "SaveImageToAlbum" and "ShowShareDailog" ("()V").
    bool callStaticVoid(const char* method, const char* signature) override;
    // The desktop offers no connectivity service: never found.
    bool callConnectivity(const char* method, const char* signature, bool* found) override;
    // The same question as leaving asks; onPass runs before it returns.
    void askGrownUp(const char* purpose, std::function<void()> onPass) override;
    // The locale's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
    std::string language() override;

    // Puts the window's close button behind the same question as leaving
    // (until this host is destroyed).
    void guardWindowClose();

    // Copies the writable "Image_Save.png" as this copy of the game saved
    // it last (eng::ownCopy: another copy may have saved over it since; the
    // file as it is when this one saved none) to a new file in
    // picturesDir()/toyphone, never replacing an earlier one; the file
    // appears under its name only once it is whole. Returns the new file's
    // path, or "" when nothing was saved (the reason is logged).
    std::string copyToAlbum();
    // Removes what copies into the album that were killed half-way left
    // there (hidden temporary files; see eng::clearLeftovers).
    static void clearAlbumLeftovers();
    // Asks the grown-up gate whether to leave and requests the quit when it
    // is passed; true if so.
    bool confirmExit();
    // Behind the grown-up gate, starts the opener on the writable
    // "Image_Save.png" without waiting for it; false (logged) when the
    // picture is missing, the gate is not passed, the opener of the last
    // share is still running (or its failure is seen only now) or the opener
    // cannot start. An opener that gives up within a moment is seen by the
    // director's scheduler while the game goes on; every failure is logged
    // and said in the gate's box.
    bool openForSharing();

    // XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (default
    // ~/.config), else ~/Pictures, with the home folder and XDG_CONFIG_HOME
    // as eng::userFolder has them; "" without a home folder to write in.
    static std::string picturesDir();

private:
    enum class Opener { Idle, Running, Failed };
    // Looks, without waiting, at the opener started by the last share; a
    // failure seen while it is watched is logged and told (Failed).
    Opener lookAtOpener();
    // Whether the scheduler looks at the opener every moment.
    void watchOpener(bool watch);
    // Stops following the opener (it keeps running, adopted by init).
    void forgetOpener();

    Hooks m_hooks;
    eng::GrownUpGate m_gate;
    std::mt19937 m_random;
    // Becomes readable when the last opener has ended (see spawnDetached); -1 when none is followed.
    int m_opener = -1;
    // Until then a failure of the opener is told; watched meanwhile.
    std::chrono::steady_clock::time_point m_verdictDue;
    bool m_watching = false;
    bool m_guardsClose = false;
};
