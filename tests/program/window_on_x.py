#!/usr/bin/env python3
"""A window on a virtual X display shows every change where it happens: on
a software rasteriser only the changed rectangles go to the X server, so a
rectangle sent to the wrong place, or one left out, leaves stale pixels on
screen. Digits typed on the dial pad must show in the window exactly as the
same taps show them in a headless run, and so must the whole phone after
the window changed size. The window's icon comes once the first frame is out.

    window_on_x.py PROGRAM [unittest options]

Needs Xvfb, xdotool, xprop and ImageMagick's import and convert; without them it
says so and exits 77 (skipped).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fullscreen_on_x  # noqa: E402
from fullscreen_on_x import Display, wait_until  # noqa: E402

PROGRAM = None
TOOLS = ("Xvfb", "xdotool", "xprop", "import", "convert")
# The dial pad's number display (window pixels, top left) in a window of
# 768 x 1024, which a display of this size holds whole.
SCREEN = (1100, 1300)
NUMBER = (150, 225, 470, 60)
TAPS = ((235, 660), (384, 660), (235, 258), (533, 660))


def crop(png, box):
    x, y, w, h = box
    return subprocess.run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                          check=True, capture_output=True).stdout


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="toyphone-window-")
        self.addCleanup(shutil.rmtree, self.work)

    def headless(self, lines):
        tour = os.path.join(self.work, "taps.tour")
        with open(tour, "w") as f:
            f.write("\n".join(lines) + "\nshot headless.png\n")
        subprocess.run([PROGRAM, "--headless", "--script", tour, "--clock", "10:10", "--seed", "7",
                        "--writable", self.work], cwd=self.work, check=True, capture_output=True)
        return os.path.join(self.work, "headless.png")

    def window(self, display, *args):
        err = open(os.path.join(self.work, "stderr"), "w+")
        self.addCleanup(err.close)
        game = subprocess.Popen([PROGRAM, "--trace", "--clock", "10:10", "--seed", "7", "--writable", self.work,
                                 *args],
                                env=display.env, stdout=subprocess.DEVNULL, stderr=err)
        self.addCleanup(game.wait)
        self.addCleanup(game.terminate)
        window = wait_until(lambda: display.run("xdotool", "search", "--name", "^Toyphone$").split())[0]
        err.seek(0)
        self.assertTrue(wait_until(lambda: err.seek(0) == 0 and "scene Main_Level_1" in err.read()))
        time.sleep(1.5)
        return window

    def shot(self, display, window, name):
        png = os.path.join(self.work, name)
        subprocess.run(["import", "-window", window, png], env=display.env, check=True)
        return png

    def tap(self, display, window, x, y):
        display.run("xdotool", "mousemove", "--window", window, str(x), str(1024 - y), "click", "1")

    def test_typed_digits_show_where_they_are_drawn(self):
        display = Display(False, SCREEN)
        self.addCleanup(display.close)
        window = self.window(display)
        self.tap(display, window, 220, 814)
        time.sleep(0.8)
        for x, y in TAPS:
            self.tap(display, window, x, y)
            time.sleep(0.3)
        time.sleep(0.5)
        shown = self.shot(display, window, "window.png")
        lines = ["wait 1.5", "tap 220 814", "wait 0.8"] + [f"tap {x} {y}\nwait 0.3" for x, y in TAPS] + ["wait 0.5"]
        self.assertEqual(crop(shown, NUMBER), crop(self.headless(lines), NUMBER))

    def test_the_window_gets_its_icon_once_its_first_frame_is_out(self):
        display = Display(False, SCREEN)
        self.addCleanup(display.close)
        window = self.window(display)
        self.assertIn("_NET_WM_ICON(CARDINAL)", display.run("xprop", "-id", window, "_NET_WM_ICON"))

    def test_the_whole_phone_shows_after_the_window_changed_size(self):
        display = Display(False, SCREEN)
        self.addCleanup(display.close)
        # Made smaller than it ends up: the drawing must follow the window's size.
        window = self.window(display, "--size", "600x800")
        # The memory board, still once its cards are dealt.
        display.run("xdotool", "mousemove", "--window", window, str(540 * 600 // 768), str((1024 - 494) * 800 // 1024),
                    "click", "1")
        time.sleep(2.5)
        for size in ("500 700", "900 600", "300 900", "768 1024"):
            display.run("xdotool", "windowsize", window, *size.split())
            time.sleep(0.05)
        time.sleep(1.0)
        shown = self.shot(display, window, "window.png")
        headless = self.headless(["wait 1.6", "tap 540 494", "wait 2.5"])
        # Below the status bar, whose signal and battery keep changing.
        board = (0, 200, 768, 824)
        self.assertEqual(crop(shown, board), crop(headless, board))


if __name__ == "__main__":
    fullscreen_on_x.main(TOOLS, sys.modules[__name__])
