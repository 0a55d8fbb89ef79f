#include "engine/platform/DataPacks.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's pack loader (platform/web/page.js) is Module.toyphoneData;
// without one (a tour, which has everything first) all is there.
EM_JS(int, pagePackReady, (const char* name), {
    const data = Module.toyphoneData;
    return !data || data.has(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(void, pageHurryPack, (const char* name), {
    if (Module.toyphoneData) Module.toyphoneData.hurry(UTF8ToString(name));
});
#endif

namespace eng {

bool dataPackReady(const std::string& name) {
#ifdef __EMSCRIPTEN__
    return pagePackReady(name.c_str()) != 0;
#else
    (void)name;
    return true;
#endif
}

void hurryDataPack(const std::string& name) {
#ifdef __EMSCRIPTEN__
    pageHurryPack(name.c_str());
#else
    (void)name;
#endif
}

}  // namespace eng
