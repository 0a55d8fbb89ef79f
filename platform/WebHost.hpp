#pragma once
// The host in a web page. The album is a download; share hands the picture
// to the browser's share sheet (a download where there is none); exit
// returns to the page's start. Share and exit first pass the page's
// grown-up gate, so nothing leaves the game on a child's tap.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Host.hpp"

class WebHost : public Host {
public:
    // What the host asks of the page (platform/WebPage.hpp has the real one).
    struct Page {
        // Takes the PNG; share: behind the gate, to the share sheet; else a download at once.
        std::function<void(const std::vector<uint8_t>& png, bool share)> offerPicture;
        // Asks behind the gate whether to leave, and leaves if so.
        std::function<void()> confirmExit;
        // Opens the gate for the purpose; onPass runs once it is passed.
        std::function<void(const char* purpose, std::function<void()> onPass)> askGrownUp;
    };

    explicit WebHost(Page page) : m_page(std::move(page)) {}

    // Knows "FinishApp", "SaveImageToAlbum" and "ShowShareDailog" ("()V").
    bool callStaticVoid(const char* method, const char* signature) override;
    // A page offers no connectivity service: never found.
    bool callConnectivity(const char* method, const char* signature, bool* found) override;
    void askGrownUp(const char* purpose, std::function<void()> onPass) override;

private:
    // Hands the writable "Image_Save.png" to the page; false (logged) when it cannot be read.
    bool offerSnapshot(bool share);

    Page m_page;
};
