#pragma once
// The brush both drawing screens stamp with: one short-lived sprite per unit
// of a finger's move, drawn straight into an off-screen picture and never
// added to the scene.
#include <functional>

#include "engine/scene/Sprite.hpp"
#include "engine/scene/RenderTexture.hpp"

constexpr const char* kBrushFile = "Brush_1.png";

// Stamps from `current` back toward `previous`, one unit apart, in one pass
// into target: stamp i sits at current + (previous - current) * i / d while
// i < d (d the distance), so a move shorter than a unit stamps once at
// `current`, one of length zero not at all, and `previous` is never reached.
// place gives each new stamp its position, colour and blend before it is
// drawn. Returns the number of stamps.
int stampStroke(eng::RenderTexture* target, const eng::Vec2& current, const eng::Vec2& previous,
                const std::function<void(eng::Sprite& stamp, const eng::Vec2& point)>& place);
