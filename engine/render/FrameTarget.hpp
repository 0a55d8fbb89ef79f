#pragma once
// What the director draws a frame into: a window, an off-screen surface or
// a page's canvas, handed to it by the program's loop (GLView is the one the
// loops give). It tells the size the game is laid out in and where the
// frame shows, which is all the director needs of it.
#include "engine/base/Math.hpp"
#include "engine/base/Ref.hpp"

namespace eng {

class FrameTarget : public Ref {
public:
    // The size the game is laid out in: the design resolution, or the
    // frame's size in pixels until one is set.
    virtual Size getLayoutSize() const = 0;
    // Where the frame shows, in input coordinates, origin top left...
    virtual Rect getViewport() const = 0;
    // ...and in drawable pixels, origin bottom left, for the renderer...
    virtual Rect getDrawableViewport() const = 0;
    // ...in a drawable of this many pixels (bands beside the frame included).
    virtual Size getDrawableSize() const = 0;
};

}  // namespace eng
