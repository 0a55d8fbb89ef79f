#ifdef __EMSCRIPTEN__
#include "platform/WebPage.hpp"

#include <emscripten.h>

// The page's half lives in page.js as Module.toyphonePage.
EM_JS(void, pageOfferPicture, (const uint8_t* data, int size, int share), {
    const png = new Blob([HEAPU8.slice(data, data + size)], {type : 'image/png'});
    Module.toyphonePage.offerPicture(png, share != 0);
});

EM_JS(void, pageConfirmExit, (), { Module.toyphonePage.confirmExit(); });

EM_JS(void, pageAskGrownUp, (const char* purpose), { Module.toyphonePage.askGrownUp(UTF8ToString(purpose)); });

namespace {
// What runs when the page's gate is passed; one question is open at a time.
std::function<void()>& gatePassed() {
    static std::function<void()> onPass;
    return onPass;
}
}  // namespace

extern "C" {
// Called by the page once a grown-up has passed its gate.
EMSCRIPTEN_KEEPALIVE void toyphone_grown_up_passed() {
    std::function<void()> onPass = std::move(gatePassed());
    gatePassed() = nullptr;
    if (onPass) onPass();
}
}

WebHost::Page webPage() {
    WebHost::Page page;
    page.offerPicture = [](const std::vector<uint8_t>& png, bool share) {
        pageOfferPicture(png.data(), static_cast<int>(png.size()), share ? 1 : 0);
    };
    page.confirmExit = [] { pageConfirmExit(); };
    page.askGrownUp = [](const char* purpose, std::function<void()> onPass) {
        gatePassed() = std::move(onPass);
        pageAskGrownUp(purpose);
    };
    return page;
}
#endif
