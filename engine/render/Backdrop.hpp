#pragma once
// The screen's backdrop (FrameRecord::backdrop): what shows beside a
// letterboxed frame and where a scene leaves part of the frame open, in the
// scene's own style rather than black. It is made from the scene's own
// backdrop, the first opaque picture that covers at least half of the frame:
// that picture much reduced (so soft), dimmed, and mirrored outwards from
// where the scene shows it, so that it goes on beyond the frame's edges. A
// scene without one gets a flat colour of its own, or a calm one of the art's.
// Used by the renderer when a frame for the screen has been recorded.
#include "engine/render/FrameRecord.hpp"

namespace eng {

// Fills record.backdrop. The soft picture is kept and made again only when
// the picture it comes from changes; needs the GL context.
void chooseBackdrop(FrameRecord& record);

}  // namespace eng
