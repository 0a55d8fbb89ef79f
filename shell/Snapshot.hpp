#pragma once
// The snapshot every screen hands to the host: the screen's layer drawn into
// a new off-screen picture and written as "Image_Save.png" in the writable
// folder, for the album or the share dialog.
#include <initializer_list>

#include "engine/scene/Node.hpp"

// Draws root with its current transform into a new width x height picture,
// with the given nodes hidden while it is drawn (each gets its own visibility
// back), and writes the picture. True once the picture is completely
// written; the host takes it from what this save wrote (eng::ownCopy), as
// another copy of the game may be saving to the same folder. Otherwise the
// writer has logged one line naming the file and the caller must not pass
// the file on to the host.
bool saveSnapshot(eng::Node* root, int width, int height, std::initializer_list<eng::Node*> hidden);

// The name of the snapshot file in the writable folder.
constexpr const char* kSnapshotFile = "Image_Save.png";
