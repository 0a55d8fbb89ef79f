#ifdef __EMSCRIPTEN__
#include "platform/WebPage.hpp"

#include <emscripten.h>

// The page's half lives in page.js as Module.toyphonePage.
EM_JS(void, pageOfferPicture, (const uint8_t* data, int size, int share), {
    const png = new Blob([HEAPU8.slice(data, data + size)], {type : 'image/png'});
    Module.toyphonePage.offerPicture(png, share != 0);
});

EM_JS(void, pageConfirmExit, (), { Module.toyphonePage.confirmExit(); });

WebHost::Page webPage() {
    WebHost::Page page;
    page.offerPicture = [](const std::vector<uint8_t>& png, bool share) {
        pageOfferPicture(png.data(), static_cast<int>(png.size()), share ? 1 : 0);
    };
    page.confirmExit = [] { pageConfirmExit(); };
    return page;
}
#endif
