#!/usr/bin/env python3
"""Full screen on a virtual X display, without a window manager (a kiosk, a
child's own computer) and with one: the window fills the display with the
phone letterboxed in it, taps land where things are drawn, and F11 brings
the window back where and as large as it was.

    fullscreen_on_x.py PROGRAM [unittest options]

Needs Xvfb, xdotool, xprop, openbox and ImageMagick's import; without them
it says so and exits 77 (skipped).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import scratch  # noqa: E402

PROGRAM = None
WIDTH, HEIGHT = 1280, 800
TOOLS = ("Xvfb", "xdotool", "xprop", "openbox", "import")


def wait_until(what, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = what()
        if value:
            return value
        time.sleep(0.1)
    return what()


class Display:
    """A virtual X server of WIDTH x HEIGHT (or the size given), with openbox when asked."""

    def __init__(self, window_manager, size=(WIDTH, HEIGHT)):
        read, write = os.pipe()
        # -noreset: a server whose last client leaves resets, and whoever connects meanwhile is
        # turned away (openbox at its start, while xprop polls, now and then).
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % size,
                                        "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                       stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        self.env = dict(os.environ, DISPLAY=":" + number)
        self.env.pop("SDL_VIDEODRIVER", None)
        # The game speaks the locale's language; the tests read its English.
        self.env["LANGUAGE"] = "en"
        self.manager = None
        if window_manager:
            self.manager = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            if not wait_until(lambda: self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").find("window id") >= 0):
                self.close()
                raise RuntimeError("openbox did not start (exit status %s)" % self.manager.poll())

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True).stdout

    def close(self):
        for p in (self.manager, self.server):
            if p:
                p.terminate()
                p.wait()


class FullScreenTest(unittest.TestCase):
    def start(self, window_manager, *args):
        self.display = Display(window_manager)
        self.addCleanup(self.display.close)
        work = tempfile.mkdtemp(prefix="toyphone-fullscreen-")
        self.addCleanup(shutil.rmtree, work)
        self.err = open(os.path.join(work, "stderr"), "w+")
        self.addCleanup(self.err.close)
        # The sound library's runtime folder too goes in the test's own, not the system's temporary one.
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        self.game = subprocess.Popen([PROGRAM, "--trace", "--writable", work, *args],
                                     env=dict(self.display.env, XDG_RUNTIME_DIR=runtime),
                                     stdout=subprocess.DEVNULL, stderr=self.err)
        self.addCleanup(self.game.wait)
        self.addCleanup(self.game.terminate)
        self.window = wait_until(lambda: self.display.run("xdotool", "search", "--name", "^Toyphone$").split())[0]
        # The home screen after its opening glide.
        self.assertTrue(wait_until(lambda: "scene Main_Level_1" in self.trace()))
        time.sleep(1.5)

    def trace(self):
        self.err.seek(0)
        return self.err.read()

    def geometry(self):
        out = self.display.run("xdotool", "getwindowgeometry", self.window)
        x, y = re.search(r"Position: (-?\d+),(-?\d+)", out).groups()
        w, h = re.search(r"Geometry: (\d+)x(\d+)", out).groups()
        return int(x), int(y), int(w), int(h)

    def f11(self, expected=None):
        """Presses F11; the window's geometry once it is the expected one (or has changed)."""
        before = self.geometry()
        self.display.run("xdotool", "key", "--window", self.window, "F11")
        done = (lambda: self.geometry() == expected) if expected else (lambda: self.geometry() != before)
        wait_until(done, 5)
        return self.geometry()

    def screen(self):
        """The display's pixels, RGB."""
        return subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=self.display.env,
                              capture_output=True).stdout

    def assert_fills_the_display(self):
        self.assertEqual(self.geometry(), (0, 0, WIDTH, HEIGHT))
        time.sleep(0.5)
        pixels = self.screen()
        at = lambda x, y: pixels[(y * WIDTH + x) * 3:(y * WIDTH + x) * 3 + 3]
        # The 540 x 720 frame as large as fits: 600 x 800 in the middle, the scene's backdrop
        # beside it (never plain black).
        for x, y in ((343, 400), (936, 400), (640, 2), (640, 797), (100, 400), (1180, 400), (2, 2), (1277, 797)):
            self.assertNotEqual(at(x, y), b"\0\0\0", (x, y))
        black = sum(pixels[i:i + 3] == b"\0\0\0" for i in range(0, len(pixels), 3))
        self.assertLess(black, 0.1 * WIDTH * HEIGHT)
        # A tap on the phone icon (design 220, 814) opens the call screen.
        self.display.run("xdotool", "mousemove", str(340 + round(220 / 768 * 600)),
                         str(round((1024 - 814) / 1024 * 800)), "click", "1")
        self.assertTrue(wait_until(lambda: "scene Calling_Screen" in self.trace(), 5))

    def check_f11_and_back(self, window_manager):
        self.start(window_manager)
        windowed = self.geometry()
        self.assertLess(windowed[2], WIDTH)
        self.f11((0, 0, WIDTH, HEIGHT))
        self.assert_fills_the_display()
        self.assertEqual(self.f11(windowed), windowed)

    def check_started_full(self, window_manager):
        self.start(window_manager, "--fullscreen")
        self.assert_fills_the_display()
        self.assertLess(self.f11()[2], WIDTH)

    def test_f11_without_a_window_manager(self):
        self.check_f11_and_back(False)

    def test_f11_with_a_window_manager(self):
        self.check_f11_and_back(True)

    def test_started_full_without_a_window_manager(self):
        self.check_started_full(False)

    def test_started_full_with_a_window_manager(self):
        self.check_started_full(True)


def main(tools=TOOLS, module=None):
    """Runs the tests of the script started (module: where its PROGRAM is) on the program named first."""
    scratch.begin()
    (module or sys.modules[__name__]).PROGRAM = os.path.abspath(sys.argv[1])
    missing = [t for t in tools if not shutil.which(t)]
    if missing:
        print("skipped: needs " + ", ".join(missing))
        sys.exit(77)
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)


if __name__ == "__main__":
    main()
