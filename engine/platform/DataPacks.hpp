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
// Of the numbered files (a pattern with one %d, numbers 1 to count), the
// wanted one if it has arrived, else the next one that has (wrapping
// around): a screen that picks one of many pictures plays with those in its
// first pack while the others are on their way. Everywhere but the page,
// the wanted one.
int firstArrived(const char* pattern, int wanted, int count);

}  // namespace eng
