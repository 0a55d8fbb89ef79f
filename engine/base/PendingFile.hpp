#pragma once
// A file written under a temporary name beside the place it is meant for
// and put there only once it is whole, so that neither a reader nor a run
// after a crash meets half of it under its real name. The writer holds a
// lock on it meanwhile, which tells a leftover of a writer that died from
// the file of another copy of the program that is still writing.
#include <string>

namespace eng {

class PendingFile {
public:
    PendingFile() = default;
    // Removes the temporary file unless it was put in place.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates "<stem>.XXXXXX" (stem: a folder and a name), locked and open
    // for writing, with the mode a new file of the user gets (always the
    // owner's to read and write). False, with why, when it cannot.
    bool create(const std::string& stem, std::string& why);
    // The temporary file's descriptor; it stays this object's to close.
    int fd() const { return m_fd; }

    // Flushes the file to disk and renames it over path, which must be a
    // regular file or nothing: a folder, device, pipe or link stays as it
    // is. False, with why, when it cannot. What was put there stays
    // readable through ownCopy(path), whatever another program puts at
    // path afterwards.
    bool replace(const std::string& path, std::string& why);
    enum class Placed { Done, Taken, Failed };
    // Flushes the file to disk and gives it the name path only if no file
    // has that name yet (Taken then, and it can be tried under another).
    Placed placeNew(const std::string& path, std::string& why);

private:
    bool flushToDisk(std::string& why);
    void close();

    std::string m_path;
    int m_fd = -1;
};

// The file this program last put in place at path (replace), still open:
// another copy of the program saving to the same path a moment later does
// not change what it holds. A descriptor that stays this module's (read it
// with pread, never close it), or -1 when this program put nothing there.
int ownCopy(const std::string& path);
// Whether path still names that file (true when this program put nothing there).
bool holdsOwnCopy(const std::string& path);

// Removes the files named "<stem>.XXXXXX" that no writer holds any more:
// what a writer that was killed while writing left behind. Each removal is
// logged.
void clearLeftovers(const std::string& stem);

}  // namespace eng
