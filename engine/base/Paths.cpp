/*
 * Settles on two folders, one for assets and one for written files, and builds paths inside them.
 * Each is worked out on the first request and then kept, an empty string standing for not yet
 * chosen; a setter called later does not change paths already handed out. On Linux outside Android
 * and the browser the writable folder follows the user's environment, ending at a temporary
 * folder; elsewhere SDL is asked. Stored folders end in a slash, so a bare name can be appended
 * directly.
 */
#include "engine/base/Paths.hpp"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.hpp"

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

// mkdir -p, the last folder the user's alone when it is new (as SDL's own folders are made).
[[maybe_unused]] void makeFolders(const std::string& dir) {
    // For /a/b/ this tries /, /a and /a/b in turn; failures, such as a folder already being there,
    // are ignored. The last folder is made only because the path ends in a slash.
    for (size_t at = 1; at != std::string::npos && at < dir.size(); at = dir.find('/', at + 1))
        ::mkdir(dir.substr(0, at).c_str(), 0700);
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
            // The folder beside the program wins when both exist, and also stays the answer when
            // neither does.
            if (!isDir(dir) && isDir(installed)) dir = installed;
            SDL_free(base);
        } else {
            dir = "data/";
        }
    }
    return dir;
}

void setDataDir(const std::string& dir) { dataDirRef() = withSlash(dir); }

std::string dataPath(const std::string& name) { return dataDir() + name; }

const char* notAFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
    return "not a regular file";
}

bool readWholeFile(const std::string& path, std::string& out) {
    out.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[16384];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, got);
    // fread returns 0 at the end of the file and on an error alike, hence ferror. fclose may
    // change errno, so the cause is put aside and restored for the caller.
    const bool failed = std::ferror(file) != 0;
    const int why = errno;
    std::fclose(file);
    errno = why;
    return !failed;
}

UserEnvironment UserEnvironment::current() {
    UserEnvironment env;
    env.variable = [](const char* name) -> const char* { return std::getenv(name); };
    std::vector<char> buffer(16384);
    passwd entry {}, *found = nullptr;
    // A user without an entry gives 0 with found left null. pw_dir points into buffer, so it is
    // copied before the buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        env.accountHome = found->pw_dir;
    return env;
}

namespace {

// An absolute path to a folder in which a folder can be made (tried: /proc and
// a read-only home pass every permission check of root).
bool usableFolder(const std::string& dir) {
    if (dir.empty() || dir[0] != '/' || !isDir(dir)) return false;
    // mkdtemp replaces the six X's in place, so probe then holds the name that rmdir removes.
    std::string probe = withSlash(dir) + ".toyphone-probe-XXXXXX";
    if (!::mkdtemp(probe.data())) return false;
    ::rmdir(probe.c_str());
    return true;
}

std::string quoted(const char* value) { return value ? "\"" + std::string(value) + "\"" : "not set"; }

std::string withoutSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

std::string homeFolder(const UserEnvironment& env, std::vector<std::string>* notes) {
    const char* home = env.variable("HOME");
    if (home && usableFolder(home)) return withoutSlash(home);
    if (usableFolder(env.accountHome)) {
        notes->push_back("HOME is " + quoted(home) + ", not a folder to write in: using the account's home " +
                         env.accountHome);
        return withoutSlash(env.accountHome);
    }
    notes->push_back("HOME is " + quoted(home) + " and the account's home " + quoted(env.accountHome.c_str()) +
                     ": neither is a folder to write in");
    return "";
}

std::string userFolder(const char* variable, const char* underHome, const UserEnvironment& env,
                       std::vector<std::string>* notes) {
    const char* value = env.variable(variable);
    // Taken as it stands, without the write test the home folders get. An empty value counts as
    // unset and is passed over without a note.
    if (value && value[0] == '/') return withoutSlash(value);
    if (value && *value) notes->push_back(std::string(variable) + " is " + quoted(value) + ", not an absolute path: ignored");
    const std::string home = homeFolder(env, notes);
    return home.empty() ? "" : home + "/" + underHome;
}

std::string defaultWritableDir(const UserEnvironment& env, std::vector<std::string>* notes) {
    const std::string data = userFolder("XDG_DATA_HOME", ".local/share", env, notes);
    if (!data.empty()) return data + "/toyphone/toyphone/";
    const char* tmp = env.variable("TMPDIR");
    // The user id keeps accounts sharing the folder apart: without TMPDIR, user 1000 gets
    // /tmp/toyphone-1000/.
    const std::string dir = (tmp && tmp[0] == '/' ? withoutSlash(tmp) : std::string("/tmp")) + "/toyphone-" +
                            std::to_string(::getuid()) + "/";
    notes->push_back("Image_Save.png goes to " + dir + " instead");
    return dir;
}

const std::string& writableDir() {
    std::string& dir = writableDirRef();
    if (dir.empty()) {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
        std::vector<std::string> notes;
        dir = defaultWritableDir(UserEnvironment::current(), &notes);
        for (const std::string& note : notes) log("%s", note.c_str());
        makeFolders(dir);
        // A folder in a shared place is used only when it is this user's own.
        struct stat st {};
        // makeFolders reports nothing, so the result is inspected here. The trailing slash is cut
        // off because with it lstat would follow a symbolic link and describe its target; without
        // it a link is seen as a link and refused.
        if (::lstat(dir.substr(0, dir.size() - 1).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid()) {
            log("%s is not a folder of this user: Image_Save.png goes to the current folder", dir.c_str());
            dir = "./";
        }
#else
        if (char* pref = SDL_GetPrefPath("toyphone", "toyphone")) {
            dir = withSlash(pref);
            SDL_free(pref);
        } else {
            dir = "./";
        }
#endif
    }
    return dir;
}

void setWritableDir(const std::string& dir) {
    // Only the last folder is made, so its parents have to exist, and a failure is not reported.
    writableDirRef() = withSlash(dir);
    ::mkdir(writableDirRef().c_str(), 0755);
}

std::string writablePath(const std::string& name) { return writableDir() + name; }

}  // namespace eng
