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

// The per-user writable folder (created on first use); --writable overrides.
const std::string& writableDir();
void setWritableDir(const std::string& dir);
// Full path of a file in the writable folder.
std::string writablePath(const std::string& name);

}  // namespace eng
