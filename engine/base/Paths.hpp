#pragma once
// Where the game reads its assets and writes its files.
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Folder of the pictures, sounds, fonts and particle files. Defaults to
// "data" beside the executable, or where an installed program keeps it
// (../share/toyphone/data from its folder); TOYPHONE_DATA overrides it.
const std::string& dataDir();
void setDataDir(const std::string& dir);
// Full path of an asset file given by its bare name.
std::string dataPath(const std::string& name);
// Why path is refused before any library opens it: "not a regular file"
// for a folder, a pipe or a device (reading a pipe waits forever for a
// writer). nullptr for a file, or a link to one, and for nothing at all
// (opening it then says what is missing).
const char* notAFile(const std::string& path);
// The whole file in out; false (errno says why) when it cannot be opened or
// read. By stdio: the game's code uses no iostreams, whose locales would
// weigh a twentieth of the page's code.
bool readWholeFile(const std::string& path, std::string& out);

// What the rules for the user's folders read: the environment, and the
// home folder of the user's account (the password database's).
struct UserEnvironment {
    std::function<const char*(const char*)> variable;
    std::string accountHome;
    static UserEnvironment current();
};

// The one rule for the folders the game writes in, as the XDG rules have
// it. The home folder is $HOME when it is an absolute path to a folder this
// user may write in, else the account's home when that is one; "" when
// neither is. The folder of a kind is $<variable> when that is an absolute
// path (a relative one is ignored), else <home>/<underHome>, or "" without a
// home. Each thing passed over is said in a line of *notes.
std::string homeFolder(const UserEnvironment& env, std::vector<std::string>* notes);
std::string userFolder(const char* variable, const char* underHome, const UserEnvironment& env,
                       std::vector<std::string>* notes);
// The writable folder by that rule: <XDG_DATA_HOME>/toyphone/toyphone, or
// without a home a private folder in the system's temporary folder (said
// in a line of *notes). Nothing is created.
std::string defaultWritableDir(const UserEnvironment& env, std::vector<std::string>* notes);

// The per-user writable folder (created on first use, each line of its
// rule logged); --writable overrides.
const std::string& writableDir();
void setWritableDir(const std::string& dir);
// Full path of a file in the writable folder.
std::string writablePath(const std::string& name);

}  // namespace eng
