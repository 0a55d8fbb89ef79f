#include "engine/base/PendingFile.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "engine/base/Log.hpp"

namespace eng {
namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// "<prefix>" and the six letters or digits mkstemp puts in place of XXXXXX.
bool isTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// path -> a descriptor of the file this program last put there.
std::map<std::string, int>& ownCopies() {
    static std::map<std::string, int> copies;
    return copies;
}
std::mutex g_ownCopiesLock;

void keepOwnCopy(const std::string& path, int fd) {
    const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) return;
    // Only a file still being written needs its lock.
    ::flock(kept, LOCK_UN);
    std::lock_guard<std::mutex> hold(g_ownCopiesLock);
    auto [at, added] = ownCopies().emplace(path, kept);
    if (!added) {
        ::close(at->second);
        at->second = kept;
    }
}

}  // namespace

int ownCopy(const std::string& path) {
    std::lock_guard<std::mutex> hold(g_ownCopiesLock);
    auto at = ownCopies().find(path);
    return at == ownCopies().end() ? -1 : at->second;
}

bool holdsOwnCopy(const std::string& path) {
    const int own = ownCopy(path);
    if (own < 0) return true;
    struct stat kept {}, named {};
    return ::fstat(own, &kept) == 0 && ::stat(path.c_str(), &named) == 0 && sameFile(kept, named);
}

PendingFile::~PendingFile() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
    close();
}

void PendingFile::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool PendingFile::create(const std::string& stem, std::string& why) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string path = stem + ".XXXXXX";
        const int fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0) {
            why = std::strerror(errno);
            return false;
        }
        // A start clearing leftovers may have taken this file for dead in the
        // moment before it was locked: then its name is gone, and a new one is made.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        // The mode a plain new file would get, but always the owner's to read:
        // the host reads it as the same user (and a browser's umask masks all).
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, (0666 & ~mask) | S_IRUSR | S_IWUSR);
        m_path = path;
        m_fd = fd;
        return true;
    }
    why = "its temporary files kept disappearing";
    return false;
}

bool PendingFile::flushToDisk(std::string& why) {
    if (m_fd < 0) {
        why = "nothing was written";
        return false;
    }
    if (::fsync(m_fd) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool PendingFile::replace(const std::string& path, std::string& why) {
    if (!flushToDisk(why)) return false;
    // Only a picture is replaced: renaming over a device or a pipe would
    // put the file in its place (as root, even in /dev).
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
        why = "it is not a regular file";
        return false;
    }
    if (std::rename(m_path.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    m_path.clear();
    // Another copy of the game may rename its own picture over this one
    // at once; what is handed on afterwards is read from this descriptor.
    keepOwnCopy(path, m_fd);
    close();
    return true;
}

PendingFile::Placed PendingFile::placeNew(const std::string& path, std::string& why) {
    if (!flushToDisk(why)) return Placed::Failed;
    // A second name, which link never takes from another file.
    int linked = ::link(m_path.c_str(), path.c_str());
#ifdef RENAME_NOREPLACE
    // File systems without hard links (a memory card's) may still rename without replacing.
    if (linked != 0 && (errno == EPERM || errno == EOPNOTSUPP) &&
        ::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        m_path.clear();
        linked = 0;
    }
#endif
    if (linked != 0) {
        if (errno == EEXIST) return Placed::Taken;
        why = std::strerror(errno);
        return Placed::Failed;
    }
    if (!m_path.empty()) ::unlink(m_path.c_str());
    m_path.clear();
    close();
    return Placed::Done;
}

void clearLeftovers(const std::string& stem) {
    const size_t slash = stem.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : stem.substr(0, slash + 1);
    const std::string prefix = stem.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
    DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!folder) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder))
        if (isTemporaryName(entry->d_name, prefix)) names.push_back(entry->d_name);
    const int at = ::dirfd(folder);
    for (const std::string& name : names) {
        const int fd = ::openat(at, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // A plain file that no writer holds, and still the one of that name.
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(at, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named) &&
            ::unlinkat(at, name.c_str(), 0) == 0)
            log("removed %s%s, left unfinished by a run that ended while writing it", dir.c_str(), name.c_str());
        ::close(fd);
    }
    ::closedir(folder);
}

}  // namespace eng
