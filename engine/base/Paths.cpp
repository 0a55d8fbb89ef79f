/*
 * Settles the folder assets are read from and the folder files are written to, and builds full
 * paths by plain concatenation. Each folder sits in a static string where empty means not chosen
 * yet: the first getter call fills it in, so a setter called earlier wins. A stored folder ends in
 * a slash, which the path builders rely on.
 */
#include "engine/base/Paths.hpp"

#include <SDL.h>

#include <cstdlib>
#include <sys/stat.h>

namespace eng {
namespace {

std::string& dataDirRef() {
    static std::string dir;
    return dir;
}
std::string& writableDirRef() {
    static std::string dir;
    return dir;
}

bool isDir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

const std::string& dataDir() {
    std::string& dir = dataDirRef();
    if (dir.empty()) {
        if (const char* env = std::getenv("TOYPHONE_DATA"); env && *env) {
            dir = withSlash(env);
        } else if (char* base = SDL_GetBasePath()) {
            // The build tree keeps the data beside the program, an installed tree under share/.
            dir = withSlash(std::string(base) + "data");
            const std::string installed = withSlash(std::string(base) + TOYPHONE_DATA_FROM_BIN);
            // The installed folder wins only when the one beside the program is missing; with
            // neither present, the first stays.
            if (!isDir(dir) && isDir(installed)) dir = installed;
            SDL_free(base);
        } else {
            dir = "data/";
        }
    }
    return dir;
}

// An empty dir makes the next dataDir() call search again.
void setDataDir(const std::string& dir) { dataDirRef() = withSlash(dir); }

std::string dataPath(const std::string& name) { return dataDir() + name; }

const char* notAFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
    return "not a regular file";
}

const std::string& writableDir() {
    std::string& dir = writableDirRef();
    if (dir.empty()) {
        if (char* pref = SDL_GetPrefPath("toyphone", "toyphone")) {
            dir = withSlash(pref);
            SDL_free(pref);
        } else {
            dir = "./";
        }
    }
    return dir;
}

void setWritableDir(const std::string& dir) {
    // Makes only the last level, so the parent must already exist.
    writableDirRef() = withSlash(dir);
    ::mkdir(writableDirRef().c_str(), 0755);
}

std::string writablePath(const std::string& name) { return writableDir() + name; }

}  // namespace eng
