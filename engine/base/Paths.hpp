#pragma once
// Where the game reads its assets and writes its files.
#include <string>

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

// The per-user writable folder (created on first use); --writable overrides.
const std::string& writableDir();
void setWritableDir(const std::string& dir);
// Full path of a file in the writable folder.
std::string writablePath(const std::string& name);

}  // namespace eng
