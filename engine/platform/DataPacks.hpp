#pragma once
// Asset files that arrive after start-up, in named packs: a web page
// streams its data in behind the first screens. Everywhere else every pack
// is there from the start.
#include <string>

namespace eng {

// True once the pack's files can be opened.
bool dataPackReady(const std::string& name);
// Asks for the pack ahead of the others (it is needed now).
void hurryDataPack(const std::string& name);

}  // namespace eng
