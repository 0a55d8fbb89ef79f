#pragma once
// What the window's loop and a headless run with --skip-frames share: time
// advances in whole frames as always; the scene is composed only when the
// loop is awake (after input, or at the frame something was due), and only a
// changed picture is presented. Between those moments the loop may sleep:
// the frames it sleeps through are still stepped, all at once on waking,
// before anything else happens.
#include <cstdint>

#include "engine/render/FrameComposer.hpp"

namespace eng {

class FramePacer {
public:
    explicit FramePacer(double frameSeconds);

    // How many of the next steps can change nothing on screen (they may be
    // taken without looking); the step after them may. Capped at a few seconds.
    long quietFrames() const;
    // Composes the running scene at the frame size into the window's
    // framebuffer; true when the picture changed and so is to be presented.
    bool compose();
    // Makes the window's framebuffer hold the picture (it may have lost it).
    void show() { m_composer.show(); }
    // The window's buffers were swapped.
    void swapped() { m_composer.swapped(); }
    // Works as for a window whose swaps lose its pixels, whatever the view
    // says (to measure that case anywhere).
    void assumeSwapsLosePixels() { m_swapsLosePixels = true; }
    // The picture is to be drawn again completely (the window lost it).
    void invalidate() { m_composer.invalidate(); }

    FrameComposer& composer() { return m_composer; }
    double frameSeconds() const { return m_frame; }
    uint64_t composes() const { return m_composes; }
    uint64_t changes() const { return m_changes; }

private:
    double m_frame;
    bool m_swapsLosePixels = false;
    FrameComposer m_composer;
    uint64_t m_composes = 0;
    uint64_t m_changes = 0;
};

}  // namespace eng
