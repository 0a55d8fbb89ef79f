#!/usr/bin/env python3
"""The grown-up question on a virtual X display with a window manager that
lets a window be minimised (openbox): minimising the question answers it
as staying, so the game never waits behind a box nobody can bring back;
the game's window minimised and restored with the question up finds the
question still there to answer; a stop signal ends the game with the
question up.

    question_on_x.py PROGRAM [unittest options]

Needs Xvfb, xdotool, xprop and openbox; without them it says so and exits
77 (skipped).
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import fullscreen_on_x
from fullscreen_on_x import Display, wait_until

PROGRAM = None
TOOLS = ("Xvfb", "xdotool", "xprop", "openbox")
BOX = "^Grown-ups only$"


class QuestionTest(unittest.TestCase):
    def setUp(self):
        self.display = Display(True)
        self.addCleanup(self.display.close)
        work = tempfile.mkdtemp(prefix="toyphone-question-")
        self.addCleanup(shutil.rmtree, work)
        self.err = open(os.path.join(work, "stderr"), "w+")
        self.addCleanup(self.err.close)
        self.game = subprocess.Popen([PROGRAM, "--trace", "--writable", work], env=self.display.env,
                                     stdout=subprocess.DEVNULL, stderr=self.err)
        self.addCleanup(self.end_game)
        self.window = wait_until(lambda: self.display.run("xdotool", "search", "--name", "^Toyphone$").split())[0]
        # The home screen after its opening glide; its back key asks the question.
        self.assertTrue(wait_until(lambda: "scene Main_Level_1" in self.log()))
        time.sleep(1.5)
        self.display.run("xdotool", "key", "--window", self.window, "Escape")
        # Managed and shown by the window manager before anything is done to it.
        self.box = wait_until(lambda: next((w for w in self.display.run("xdotool", "search", "--name", BOX).split()
                                            if "Normal" in self.state(w)), None), 10)
        self.assertTrue(self.box, "no question came up: " + self.log()[-300:])
        time.sleep(0.5)

    def end_game(self):
        if self.game.poll() is None:
            self.game.kill()
        self.game.wait()

    def log(self):
        self.err.seek(0)
        return self.err.read()

    def state(self, window):
        return self.display.run("xprop", "-id", window, "WM_STATE")

    def active(self):
        return int(self.display.run("xprop", "-root", "_NET_ACTIVE_WINDOW").split()[-1], 16)

    def assert_plays_on(self):
        """A tap on the phone icon (design 220, 814 in the 540 x 720 window) opens the call screen."""
        # (A click that gives the window manager's focus to a window is not passed on to it.)
        self.display.run("xdotool", "windowactivate", self.window)
        self.assertTrue(wait_until(lambda: self.active() == int(self.window), 5))
        time.sleep(0.5)
        self.display.run("xdotool", "mousemove", "--window", self.window, str(round(220 / 768 * 540)),
                         str(round((1024 - 814) / 1024 * 720)), "click", "1")
        self.assertTrue(wait_until(lambda: "scene Calling_Screen" in self.log(), 5), self.log()[-400:])

    def test_minimising_the_question_answers_stay(self):
        self.display.run("xdotool", "windowminimize", self.box)
        self.assertTrue(wait_until(lambda: "exit confirmation: stay" in self.log(), 5))
        self.assertEqual(self.display.run("xdotool", "search", "--name", BOX).split(), [])
        self.assert_plays_on()

    def test_the_question_outlives_its_game_window_minimised_and_restored(self):
        self.display.run("xdotool", "windowminimize", self.window)
        self.assertTrue(wait_until(lambda: "Iconic" in self.state(self.window), 5))
        self.display.run("xdotool", "windowactivate", self.window)
        self.assertTrue(wait_until(lambda: "Normal" in self.state(self.window), 5))
        # Still up, in sight and chosen, to be answered: Stay, the wide button at its foot.
        self.assertIn("Normal", self.state(self.box))
        self.assertTrue(wait_until(lambda: self.active() == int(self.box), 5), "the question is not chosen")
        geometry = self.display.run("xdotool", "getwindowgeometry", self.box)
        width, height = (int(v) for v in geometry.split("Geometry: ")[1].split()[0].split("x"))
        # (Once the window manager has settled the focus: a click while it moves is the focusing one.)
        time.sleep(0.5)
        self.display.run("xdotool", "mousemove", "--window", self.box, str(width // 2), str(height - 40), "click", "1")
        self.assertTrue(wait_until(lambda: "exit confirmation: stay" in self.log(), 5), self.log()[-400:])
        self.assert_plays_on()

    def test_a_stop_signal_ends_the_game_with_the_question_up(self):
        self.game.send_signal(signal.SIGTERM)
        start = time.monotonic()
        self.assertEqual(self.game.wait(5), 128 + signal.SIGTERM)
        self.assertLess(time.monotonic() - start, 1.0)


if __name__ == "__main__":
    fullscreen_on_x.main(TOOLS, sys.modules[__name__])
