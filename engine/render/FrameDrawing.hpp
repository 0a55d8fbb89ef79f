#pragma once
// Draws a recorded frame as its plan says, into the target on top of the
// renderer's stack (pushed for the record). Used by the renderer only.
#include <vector>

#include "engine/render/FramePlan.hpp"
#include "engine/render/FrameRecord.hpp"
#include "engine/render/GlState.hpp"

namespace eng::gl {

// With areas, only inside them (each cleared first), else everything (the
// whole framebuffer cleared, bands beside the frame included).
void drawPlannedFrame(State& s, const FrameRecord& record, const FramePlan& plan,
                      const std::vector<PixelRect>& areas);

}  // namespace eng::gl
