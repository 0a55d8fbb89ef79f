/*
 * Answers whether late asset files are there yet. In a browser build it asks the page's loader
 * about packs and looks in the file system for numbered files; elsewhere the answers are fixed, as
 * every file counts as present.
 */
#include "engine/platform/DataPacks.hpp"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/stat.h>

#include "engine/base/Paths.hpp"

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

int firstArrived(const char* pattern, int wanted, int count) {
#ifdef __EMSCRIPTEN__
    for (int step = 0; step < count; ++step) {
        // With wanted 5 and count 6 the numbers tried are 5, 6, 1, 2, 3, 4.
        const int number = (wanted - 1 + step) % count + 1;
        char file[64];
        std::snprintf(file, sizeof file, pattern, number);
        struct stat st {};
        if (::stat(dataPath(file).c_str(), &st) == 0) return number;
    }
#else
    (void)pattern;
    (void)count;
#endif
    // Also reached in the browser when none of the files has arrived or count is not positive.
    return wanted;
}

}  // namespace eng
