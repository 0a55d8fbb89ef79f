#pragma once
// The one input path: window events and tour commands both arrive here in
// view pixels (origin top left) and reach the event dispatcher in world units.
#include "engine/base/Math.hpp"

namespace eng {

void viewTouchDown(int id, const Vec2& view);
void viewTouchMove(int id, const Vec2& view);
void viewTouchUp(int id, const Vec2& view);
// The system took the touch away (a palm, an edge gesture, another window):
// it ends without acting, where it was last seen.
void viewTouchCancel(int id);
void keyDown(int keyCode);
void keyUp(int keyCode);

}  // namespace eng
