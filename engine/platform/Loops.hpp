#pragma once
// The program's loops, one per host: a window on the desktop, headless (for
// tours and tests), and a page, whose browser owns the loop. Each runs until
// the program quits, a stop signal comes or the tour ends, and returns the
// exit status (the browser's never returns).
namespace eng {

class Application;
struct RunOptions;

// Engine time runs in whole frames of the animation interval, held to the
// clock; a frame is drawn and shown only when the picture changed, and
// between changes the loop sleeps until the next input or the frame
// something falls due (FramePacer).
int runWindowed(Application& app);
// Steps of 1/60 s as fast as they go; with --script, the tour's (2: the
// script cannot be read, 3: it failed).
int runHeadless(Application& app, const RunOptions& options);
// Play runs as the window's loop does; a tour steps in fixed frames and
// after each shot waits until the page has looked at it.
int runInBrowser(Application& app, const RunOptions& options);

// A loop's first frame is out: what the start left for later begins now
// (the window's icon, the renderer's other program, the sound device).
void firstFrameShown();

}  // namespace eng
