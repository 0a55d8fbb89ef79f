#pragma once
// The one input path: window events and tour commands both arrive here in
// view pixels (origin top left) and reach the event dispatcher in world units.
#include "engine/base/Math.hpp"

namespace eng {

void viewTouchDown(int id, const Vec2& view);
void viewTouchMove(int id, const Vec2& view);
void viewTouchUp(int id, const Vec2& view);
void keyDown(int keyCode);
void keyUp(int keyCode);

}  // namespace eng
