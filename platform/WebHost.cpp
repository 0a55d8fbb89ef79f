/*
 * Turns host calls into calls on the Page callbacks it was built with. callStaticVoid() maps a
 * method name to the exit question or to offerSnapshot(), which loads the picture file and hands
 * its bytes to the page. The gate is forwarded with its onPass, which the page then runs in its
 * own time.
 */
#include "platform/WebHost.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"

namespace {
const char kSnapshot[] = "Image_Save.png";
}

bool WebHost::callStaticVoid(const char* method, const char* signature) {
    if (std::strcmp(signature, "()V") != 0) return false;
    if (std::strcmp(method, "FinishApp") == 0) {
        m_page.confirmExit();
    } else if (std::strcmp(method, "SaveImageToAlbum") == 0) {
        // The result is dropped on purpose of the contract: true means the method exists, so an
        // unreadable picture is logged but still counts as a call.
        offerSnapshot(false);
    } else if (std::strcmp(method, "ShowShareDailog") == 0) {
        offerSnapshot(true);
    } else {
        return false;
    }
    return true;
}

bool WebHost::callConnectivity(const char*, const char*, bool* found) {
    *found = false;
    return false;
}

void WebHost::askGrownUp(const char* purpose, std::function<void()> onPass) {
    // Without a page gate the base class logs the purpose and drops onPass, so the action does not
    // run.
    if (!m_page.askGrownUp) return Host::askGrownUp(purpose, std::move(onPass));
    m_page.askGrownUp(purpose, std::move(onPass));
}

bool WebHost::offerSnapshot(bool share) {
    const char* what = share ? "share" : "photo not saved";
    const std::string path = eng::writablePath(kSnapshot);
    std::string bytes;
    if (!eng::readWholeFile(path, bytes)) {
        eng::log("%s: cannot read %s: %s", what, path.c_str(), std::strerror(errno));
        return false;
    }
    if (bytes.empty()) {
        eng::log("%s: %s is empty", what, path.c_str());
        return false;
    }
    // This vector is a temporary that ends with the call, so the callback must copy whatever it
    // needs later.
    m_page.offerPicture(std::vector<uint8_t>(bytes.begin(), bytes.end()), share);
    eng::log("%s", share ? "share: picture handed to the page" : "photo offered as a download");
    return true;
}
