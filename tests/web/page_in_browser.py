#!/usr/bin/env python3
"""The page as a person uses it, in headless Chromium: real mouse, touch and
key events on a letterboxed canvas, sound that waits for the first touch,
and the grown-up gate in front of share and exit.

    page_in_browser.py --page DIR --native EXE [GROUP ...] [unittest options]

Each group (a class below, such as GateTest) runs on its own as well, so
that ctest runs them side by side.
"""
import argparse
import base64
import json
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "web"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import scratch  # noqa: E402
import engines  # noqa: E402
import images  # noqa: E402
import serve  # noqa: E402
import tour_in_browser  # noqa: E402
from browser import (ELSEWHERE_FLAGS, Browser, ProtocolError, elsewhere,  # noqa: E402
                     screen_orientation)

ROOT = Path(__file__).resolve().parents[2]
PAGE_DIR = None
NATIVE = None
# A phone held upright: 390 x 844 CSS pixels at scale 3, with touch.
PHONE = {"width": 390, "height": 844, "scale": 3, "mobile": True}
# The same phone turned anticlockwise.
SIDEWAYS = {"width": 844, "height": 390, "scale": 3, "mobile": True, "angle": 90}
WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
# Design points (origin bottom left) of what the tests press.
PHONE_ICON = (220, 814)
CHAT_ICON = (540, 814)
MAGIC_ICON = (220, 494)
SETTINGS = (69, 952)
CORNER = (720, 980)           # held for three seconds: the grown-ups' corner
CORNER_MUSIC_HALF = (373, 770)
SHARE = (489, 952)
COLOURING_ICON = (540, 650)   # with the home panel scrolled down
COLOURING_CAMERA = (550, 780)
# Where the tall layout of a phone held upright draws the home screen's icons.
TALL = (1170, 2532)
TALL_MAGIC_ICON = (220, 610.25)
TALL_DRESS_UP_ICON = (220, 130.75)   # the last row: its pack is the last activity's in the stream
# Every home screen icon where the tall layout draws it, and the screen it opens.
TALL_ICONS = [((220, 850.75), "Calling_Screen"), ((540, 850.75), "Chat"), (TALL_MAGIC_ICON, "Magic_Draw"),
              ((540, 610.25), "Memory_View"), ((220, 370.75), "Puzzle"), ((540, 370.75), "ColorBook"),
              (TALL_DRESS_UP_ICON, "Dress_Up"), ((540, 130.75), "Photo_View")]
# The packs in the order the page streams them: the first screens, the frame
# every activity draws in, the princess two of them draw, the activities as
# the home screen offers them, the other pictures of those that pick one of
# many, the grown-ups' screens, the music last.
STREAM_ORDER = ["start", "home", "frame", "princess", "calls", "magic", "memory", "jigsaw", "colouring", "dressup",
                "photos", "magic_more", "jigsaw_more", "grownups", "rest", "music"]
# A phone's line (bits a second, latency in ms), throttled by the browser.
PHONE_LINE = (1.6e6, 150)


class PageTest(engines.PageLines, unittest.TestCase):
    """What the groups below share: the page served, and the ways a person uses it."""

    @classmethod
    def setUpClass(cls):
        cls.server = serve.start(PAGE_DIR)
        cls.url = f"http://127.0.0.1:{cls.server.server_port}/"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def open(self, width, height, query="trace=1", flags=(), **window):
        browser = Browser(width, height, extra_flags=flags, **window)
        self.addCleanup(browser.close)
        browser.page("Page.navigate", url=self.url + "?" + query)
        browser.wait_for("window.toyphone && toyphone.firstFrameAt")
        return browser

    def open_screen(self, icon, scene):
        """A page showing the screen of that home icon."""
        browser = self.open(768, 1024)
        self.home_at_rest(browser)
        self.click(browser, icon)
        self.wait_for_line(browser, f"scene {scene}")
        return browser

    def viewport(self, browser, frame=(768, 1024)):
        """Where the game shows its frame (768 x 1024 unless the page laid it
        out for the window) in the window: as large as fits, centred."""
        width, height = json.loads(browser.evaluate("JSON.stringify([innerWidth, innerHeight])"))
        scale = min(width / frame[0], height / frame[1])
        w, h = min(width, round(frame[0] * scale)), min(height, round(frame[1] * scale))
        return (width - w) // 2, (height - h) // 2, w, h

    def to_page(self, browser, point, frame=(768, 1024)):
        x, y, w, h = self.viewport(browser, frame)
        return x + point[0] / 768 * w, y + (1024 - point[1]) / 1024 * h

    def click_at(self, browser, x, y):
        # A mouse moves to where it presses.
        browser.page("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            browser.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def click(self, browser, point):
        self.click_at(browser, *self.to_page(browser, point))

    def touch(self, browser, point, frame=(768, 1024)):
        x, y = self.to_page(browser, point, frame)
        browser.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        time.sleep(0.05)
        browser.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def drag(self, browser, start, end, steps=12):
        (x0, y0), (x1, y1) = self.to_page(browser, start), self.to_page(browser, end)
        browser.page("Input.dispatchMouseEvent", type="mouseMoved", x=x0, y=y0)
        browser.page("Input.dispatchMouseEvent", type="mousePressed", x=x0, y=y0, button="left", clickCount=1)
        for i in range(1, steps + 1):
            time.sleep(0.03)
            browser.page("Input.dispatchMouseEvent", type="mouseMoved", x=x0 + (x1 - x0) * i / steps,
                         y=y0 + (y1 - y0) * i / steps, button="left", buttons=1)
        browser.page("Input.dispatchMouseEvent", type="mouseReleased", x=x1, y=y1, button="left", clickCount=1)

    def downloaded(self, browser):
        """The one picture the page downloaded (waits for it)."""
        deadline = time.monotonic() + 10
        while True:
            files = list(Path(browser.downloads).glob("toyphone-*.png"))
            if files or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        self.assertEqual(len(files), 1, list(Path(browser.downloads).iterdir()))
        self.assertEqual(images.size(str(files[0])), (768, 1024))
        return files[0]

    def key(self, browser, key, code, text=None):
        down = {"text": text} if text else {}
        browser.page("Input.dispatchKeyEvent", type="keyDown", key=key, code=key, windowsVirtualKeyCode=code, **down)
        browser.page("Input.dispatchKeyEvent", type="keyUp", key=key, code=key, windowsVirtualKeyCode=code)

    def kept_for_offline(self, browser):
        """Waits until the service worker has this build and serves the page."""
        browser.wait_for("navigator.serviceWorker.ready.then(r => r.active && r.active.state === 'activated')",
                         timeout=30)

    def reload(self, browser):
        mark_free = "window.toyphone && toyphone.lines.some(l => /scene Main_Level_1/.test(l))"
        browser.page("Page.reload", ignoreCache=False)
        time.sleep(0.3)
        browser.wait_for(mark_free, timeout=30)

    def browser_back(self, browser):
        history = browser.page("Page.getNavigationHistory")
        browser.page("Page.navigateToHistoryEntry", entryId=history["entries"][history["currentIndex"] - 1]["id"])

    def gate(self, browser):
        """The open gate: what it asks for, and the two digits it names."""
        browser.wait_for("!document.getElementById('gate').hidden")
        text = browser.evaluate("document.getElementById('gate-prompt').textContent")
        m = re.fullmatch(r"Grown-ups: to (.+), press (\w+), then (\w+)\.", text)
        self.assertIsNotNone(m, text)
        self.assertNotEqual(m.group(2), m.group(3))
        digits = browser.evaluate("[...document.querySelectorAll('#gate-digits button')].map(b => b.textContent)")
        self.assertEqual(sorted(digits), [str(d) for d in range(10)])
        self.assertEqual(browser.evaluate("document.activeElement.id"), "gate-stay")
        return m.group(1), (WORDS.index(m.group(2)), WORDS.index(m.group(3)))

    def press_digit(self, browser, digit):
        rect = json.loads(browser.evaluate(
            f"JSON.stringify(document.querySelector('#gate-digits [data-digit=\"{digit}\"]')"
            ".getBoundingClientRect())"))
        self.click_at(browser, rect["x"] + rect["width"] / 2, rect["y"] + rect["height"] / 2)

    def open_colouring_book(self):
        """A page showing the colouring book, its opening fade done."""
        browser = self.open(768, 1024)
        self.home_at_rest(browser)
        self.drag(browser, (384, 250), (384, 750))
        time.sleep(0.6)
        self.click(browser, COLOURING_ICON)
        self.wait_for_line(browser, "scene ColorBook")
        time.sleep(0.8)
        return browser

    def wait_for_event(self, browser, method, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                event = browser.events.get(timeout=max(0.01, deadline - time.monotonic()))
            except queue.Empty:
                break
            if event.get("method") == method:
                return event["params"]
        raise TimeoutError(f"no {method} in {timeout} s")

    def fingers(self, browser, kind, points):
        """One touch event with these fingers ({id: design point}) on the glass."""
        touch_points = [dict(zip(("x", "y"), self.to_page(browser, p)), id=f) for f, p in points.items()]
        browser.page("Input.dispatchTouchEvent", type=kind, touchPoints=touch_points)


class LayoutTest(PageTest):
    """The frame letterboxed in any window, and laid out for a phone held upright."""

    def test_the_game_is_letterboxed_and_taps_land_where_they_are_drawn(self):
        # A landscape window: bands left and right. Mouse first, then a finger.
        browser = self.open(1000, 700)
        self.assertEqual(browser.evaluate("[canvas.width, canvas.height].join('x')"), "1000x700")
        home = self.home_at_rest(browser)
        x, _, w, _ = self.viewport(browser)
        self.assertEqual((x, w), (237, 525))
        # Beside it the scene's backdrop, not black.
        width, height, pixels = images.rgb_of_png(browser.screenshot())
        for column in (0, x - 2, x + 2, x + w + 1, width - 1):
            self.assertNotEqual(pixels[(350 * width + column) * 3:(350 * width + column) * 3 + 3], b"\0\0\0", column)
        mark = self.lines(browser)
        self.click(browser, PHONE_ICON)
        self.wait_for_line(browser, "scene Calling_Screen", after=mark)
        self.key(browser, "Escape", 27)
        self.wait_for_line(browser, "scene Main_Level_1", after=home + 1)

        # The window turns to portrait: the canvas follows, and a finger works as the mouse did.
        browser.page("Emulation.setDeviceMetricsOverride", width=600, height=1000, deviceScaleFactor=1,
                     mobile=False)
        browser.wait_for("canvas.width === 600 && canvas.height === 1000")
        time.sleep(1.6)
        mark = self.lines(browser)
        self.touch(browser, CHAT_ICON)
        self.wait_for_line(browser, "scene Chat", after=mark)

    def test_a_laptops_window_is_hardly_black_anywhere(self):
        browser = self.open(1366, 768)
        self.home_at_rest(browser)
        width, height, pixels = images.rgb_of_png(browser.screenshot())
        black = sum(pixels[i:i + 3] == b"\0\0\0" for i in range(0, len(pixels), 3))
        self.assertLess(black, 0.1 * width * height)

    def test_a_portrait_phone_gets_the_tall_layout_and_taps_land_where_it_is_drawn(self):
        # The page lays the game out for the phone's own shape, as --size does natively.
        out = Path(tempfile.mkdtemp(prefix="toyphone-phone-"))
        self.addCleanup(shutil.rmtree, out, ignore_errors=True)
        tour = out / "home.tour"
        tour.write_text("wait 2.7\nshot home.png\n")
        tour_in_browser.run_native(NATIVE, tour, out / "native", ["--size", "1170x2532"])
        tour_in_browser.run_web(PAGE_DIR, tour, out / "web", 60, PHONE)
        difference = images.Difference(str(out / "native" / "home.png"), str(out / "web" / "home.png"),
                                       tour_in_browser.TOLERANCE)
        self.assertLessEqual(difference.mismatched, tour_in_browser.ALLOWED_SHARE * 1170 * 2532, difference)
        # Held sideways from the start: laid out as held upright, and shown turned back a quarter.
        tour_in_browser.run_web(PAGE_DIR, tour, out / "sideways", 60, SIDEWAYS)
        self.assertEqual(images.size(str(out / "sideways" / "home.png")), (2532, 1170))
        subprocess.run(["convert", str(out / "sideways" / "home.png"), "-rotate", "90", str(out / "turned.png")],
                       check=True)
        difference = images.Difference(str(out / "native" / "home.png"), str(out / "turned.png"),
                                       tour_in_browser.TOLERANCE)
        self.assertLessEqual(difference.mismatched, tour_in_browser.ALLOWED_SHARE * 1170 * 2532, difference)

        # A finger on the magic picture's icon, where the tall layout draws it, opens it.
        browser = self.open(**PHONE)
        self.assertEqual(browser.evaluate("[canvas.width, canvas.height].join('x')"), "1170x2532")
        self.home_at_rest(browser)
        mark = self.lines(browser)
        self.touch(browser, (220, 610), frame=(1170, 2532))
        self.wait_for_line(browser, "scene Magic_Draw", after=mark)


    def test_a_phone_turned_sideways_shows_the_game_turned_back_and_whole(self):
        # Laid out upright, then turned anticlockwise; a browser that does not hold the screen upright
        # (not in full screen) turns the window with it.
        browser = self.open(**PHONE)
        self.home_at_rest(browser)
        upright = browser.screenshot()
        self.turn(browser, SIDEWAYS)
        browser.wait_for("innerWidth === 844 && canvas.width === 1170 && canvas.height === 2532")
        time.sleep(0.5)
        out = Path(tempfile.mkdtemp(prefix="toyphone-sideways-"))
        self.addCleanup(shutil.rmtree, out, ignore_errors=True)
        (out / "upright.png").write_bytes(upright)
        (out / "sideways.png").write_bytes(browser.screenshot())
        self.assertEqual(images.size(str(out / "sideways.png")), (2532, 1170))
        # The whole window is the game, turned back a quarter: as it was on the phone's glass (but for
        # the clouds, which drift meanwhile: a game turned the wrong way or moved differs almost everywhere).
        subprocess.run(["convert", str(out / "sideways.png"), "-rotate", "90", str(out / "back.png")], check=True)
        difference = images.Difference(str(out / "upright.png"), str(out / "back.png"), tour_in_browser.TOLERANCE)
        self.assertLessEqual(difference.mismatched, 0.05 * 1170 * 2532, difference)

        # A finger where the magic picture's icon is drawn now opens it.
        x, y = (220 / 768 - 0.5) * 390, ((1024 - 610) / 1024 - 0.5) * 844  # from the upright frame's middle
        mark = self.lines(browser)
        browser.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": 422 + y, "y": 195 - x}])
        time.sleep(0.05)
        browser.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.wait_for_line(browser, "scene Magic_Draw", after=mark)

        # Turned the other way, the game turns the other way; upright again, it is not turned.
        self.turn(browser, dict(SIDEWAYS, angle=270))
        browser.wait_for("canvas.style.transform === 'rotate(90deg)'")
        self.turn(browser, dict(PHONE, angle=0))
        browser.wait_for("canvas.style.transform === '' && canvas.width === 1170")

    def turn(self, browser, window):
        browser.page("Emulation.setDeviceMetricsOverride", width=window["width"], height=window["height"],
                     deviceScaleFactor=window["scale"], mobile=window["mobile"],
                     **screen_orientation(window.get("angle")))

    def test_a_window_of_a_mouse_is_never_turned(self):
        browser = self.open(390, 844)
        browser.page("Emulation.setDeviceMetricsOverride", width=844, height=390, deviceScaleFactor=1, mobile=False)
        browser.wait_for("innerWidth === 844")
        time.sleep(0.3)
        self.assertEqual(browser.evaluate("canvas.style.transform"), "")


class DrawingTest(PageTest):
    """Drawing only changes, and a browser that cannot draw."""

    def test_a_still_screen_draws_only_its_changes(self):
        browser = self.open_screen(MAGIC_ICON, "Magic_Draw")
        time.sleep(1)
        # Only the status bar moves: its signal and battery change about five times a second.
        browser.evaluate("window.loopCalls = 0; Module.preMainLoop = () => { loopCalls++; }")
        time.sleep(2)
        self.assertLess(browser.evaluate("loopCalls"), 30)
        # A touch wakes it at once.
        mark = self.lines(browser)
        self.click(browser, (700, 100))
        self.wait_for_line(browser, r"Vec2\(", after=mark, timeout=2)

    def test_a_browser_that_cannot_draw_is_told_what_to_try(self):
        browser = Browser(768, 1024, extra_flags=["--disable-webgl"])
        self.addCleanup(browser.close)
        browser.page("Page.navigate", url=self.url)
        browser.wait_for("document.readyState === 'complete'")
        time.sleep(1)
        text = browser.evaluate("document.getElementById('status').textContent")
        self.assertIn("cannot draw the game", text)
        self.assertIn("hardware acceleration", text)
        self.assertFalse(browser.evaluate("document.getElementById('loading').hidden"))
        # Nothing else is fetched that could overwrite the message, nor any pack.
        self.assertFalse(browser.evaluate("[...document.scripts].some(s => /toyphone\\.js/.test(s.src))"))
        self.assertEqual(browser.evaluate(
            "performance.getEntriesByType('resource').map(e => e.name).filter(n => /\\.(data|wasm)$/.test(n))"), [])
        # The words keep clear of the window's edges.
        box = browser.evaluate("JSON.stringify(document.getElementById('status').getBoundingClientRect())")
        box = json.loads(box)
        self.assertGreaterEqual(box["left"], 16)
        self.assertLessEqual(box["right"], 768 - 16)


class OfflineTest(PageTest):
    """After one visit: offline and installable."""

    def test_after_one_visit_it_plays_offline_and_can_be_installed(self):
        browser = self.open(768, 1024)
        self.kept_for_offline(browser)
        self.assertEqual(browser.page("Page.getInstallabilityErrors")["installabilityErrors"], [])
        manifest = browser.page("Page.getAppManifest")
        self.assertEqual(manifest.get("errors"), [])
        self.assertIn('"display": "fullscreen"', manifest["data"])
        browser.page("Network.enable")
        browser.page("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
        self.reload(browser)
        # Every pack is there too: an activity opens.
        time.sleep(1.6)
        self.click(browser, PHONE_ICON)
        self.wait_for_line(browser, "scene Calling_Screen")


class NewBuildTest(PageTest):
    """A new build on the server."""

    def test_a_new_build_is_taken_whole_or_not_at_all(self):
        page = Path(tempfile.mkdtemp(prefix="toyphone-page-")) / "page"
        self.addCleanup(shutil.rmtree, page.parent, ignore_errors=True)
        shutil.copytree(PAGE_DIR, page)
        server = serve.start(page)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        url = f"http://127.0.0.1:{server.server_port}/?trace=1"
        browser = Browser(768, 1024)
        self.addCleanup(browser.close)
        # The browser tells what becomes of each version of the worker.
        browser.page("ServiceWorker.enable")
        browser.page("Page.navigate", url=url)
        browser.wait_for("window.toyphone && toyphone.firstFrameAt")
        self.kept_for_offline(browser)
        style = "fetch('page.css').then(r => r.text()).then(t => t.includes('build two'))"
        versions = {}

        def seal():
            subprocess.run([sys.executable, str(ROOT / "tools" / "web" / "seal_page.py"), str(page), "--worker",
                            str(ROOT / "platform" / "web" / "sw.js")], check=True, stdout=subprocess.DEVNULL)

        def heard():
            for event in browser.events_so_far():
                if event.get("method") == "ServiceWorker.workerVersionUpdated":
                    versions.update((int(v["versionId"]), v["status"]) for v in event["params"]["versions"])

        def version_becomes(wanted, newer_than):
            """Waits until a version after newer_than has one of the wanted
            states; returns (its id, that state)."""
            # Chromium checks for a new worker first some seconds after the
            # registration, later still on a busy machine.
            deadline = time.monotonic() + 120
            while True:
                heard()
                found = [(n, state) for n, state in versions.items() if n > newer_than and state in wanted]
                if found:
                    return found[0]
                self.assertLess(time.monotonic(), deadline, f"no worker became {wanted}: {versions}")
                time.sleep(0.05)

        def new_worker():
            """Asks for the server's worker, as a page does; what became of it."""
            heard()
            last = max(versions)
            browser.evaluate("void navigator.serviceWorker.getRegistration().then(r => r.update()).catch(() => {})")
            return version_becomes(("installed", "activating", "activated", "redundant"), last)

        # A second build whose files on the server are not all of it: it is not taken.
        with open(page / "page.css", "a") as f:
            f.write("/* build two */\n")
        seal()
        with open(page / "page.js", "a") as f:
            f.write("// not of build two\n")
        for stale in page.glob("page.js.*"):
            stale.unlink()
        self.assertEqual(new_worker()[1], "redundant")
        self.reload(browser)
        self.assertFalse(browser.evaluate(style))

        # The whole second build: it waits while a page of the first is open, then takes over at once.
        seal()
        second, state = new_worker()
        self.assertEqual(state, "installed")
        self.reload(browser)
        self.assertFalse(browser.evaluate(style), "a page of the first build got a file of the second")
        browser.page("Page.navigate", url="about:blank")
        version_becomes(("activated",), second - 1)
        browser.page("Page.navigate", url=url)
        browser.wait_for("window.toyphone && toyphone.firstFrameAt")
        self.assertTrue(browser.evaluate(style))
        self.assertEqual(len(browser.evaluate("caches.keys()")), 1)


class GateTest(PageTest):
    """The grown-up gate in front of leaving, sharing and the grown-ups' corner."""

    def test_the_browsers_back_is_the_back_key_and_leaves_only_through_the_gate(self):
        browser = self.open(768, 1024)
        home = self.home_at_rest(browser)
        self.click(browser, PHONE_ICON)
        calling = self.wait_for_line(browser, "scene Calling_Screen", after=home)
        # From an activity: the splash, then home.
        self.browser_back(browser)
        splash = self.wait_for_line(browser, "scene Splash_Screen", after=calling)
        home = self.wait_for_line(browser, "scene Main_Level_1", after=splash)
        # On the home screen: the grown-up gate; Stay keeps the page.
        time.sleep(0.3)
        self.browser_back(browser)
        purpose, _ = self.gate(browser)
        self.assertEqual(purpose, "leave Toyphone")
        self.key(browser, "Escape", 27)
        self.wait_for_line(browser, "grown-up gate: stay", after=home)
        self.assertIn("trace=1", browser.evaluate("location.href"))
        # Passed, the page goes back to where the browser came from.
        self.browser_back(browser)
        _, (first, second) = self.gate(browser)
        self.press_digit(browser, first)
        self.press_digit(browser, second)
        browser.wait_for("location.href === 'about:blank'")

    def test_exit_stays_unless_a_grown_up_presses_both_numbers_in_order(self):
        browser = self.open(768, 1024)
        self.wait_for_line(browser, "scene Main_Level_1")
        time.sleep(0.3)
        # Escape on the home screen asks to leave; Escape again answers "stay".
        self.key(browser, "Escape", 27)
        purpose, _ = self.gate(browser)
        self.assertEqual(purpose, "leave Toyphone")
        mark = self.lines(browser)
        self.key(browser, "Escape", 27)
        self.wait_for_line(browser, "grown-up gate: stay", after=mark)
        self.assertTrue(browser.evaluate("document.getElementById('gate').hidden"))
        # A tap beside the box, on an icon under the veil, stays and reaches nothing.
        self.key(browser, "Escape", 27)
        self.gate(browser)
        mark = self.lines(browser)
        self.click(browser, CHAT_ICON)
        self.wait_for_line(browser, "grown-up gate: stay", after=mark)
        time.sleep(0.5)
        self.assertFalse(browser.evaluate(f"toyphone.lines.slice({mark}).some(l => /scene|Count/.test(l))"))
        # Return presses Stay, which has the focus.
        self.key(browser, "Escape", 27)
        self.gate(browser)
        mark = self.lines(browser)
        self.key(browser, "Enter", 13, text="\r")
        self.wait_for_line(browser, "grown-up gate: stay", after=mark)
        # The numbers in the wrong order: stay.
        self.key(browser, "Escape", 27)
        _, (first, second) = self.gate(browser)
        mark = self.lines(browser)
        self.press_digit(browser, second)
        self.wait_for_line(browser, "grown-up gate: stay", after=mark)
        self.assertIn("trace=1", browser.evaluate("location.search"))
        # Both in order: back to the page's start, a fresh game without the address's settings.
        self.key(browser, "Escape", 27)
        _, (first, second) = self.gate(browser)
        self.press_digit(browser, first)
        self.press_digit(browser, second)
        browser.wait_for("location.search === '' && window.toyphone && toyphone.firstFrameAt")

    def test_share_passes_the_gate_then_hands_over_the_picture(self):
        browser = self.open_screen(PHONE_ICON, "Calling_Screen")
        time.sleep(0.5)
        self.click(browser, SETTINGS)
        time.sleep(0.8)
        self.click(browser, SHARE)
        purpose, (first, second) = self.gate(browser)
        self.assertEqual(purpose, "share the picture")
        self.press_digit(browser, first)
        self.press_digit(browser, second)
        # Headless Chromium has no share sheet: the picture arrives as a download.
        self.wait_for_line(browser, r"picture downloaded as toyphone-\d{8}-\d{6}\.png")
        self.downloaded(browser)

    def test_the_grown_ups_corner_opens_behind_the_gate_and_stores_nothing(self):
        browser = self.open(768, 1024)
        self.home_at_rest(browser)
        # A finger held in the corner: the gate comes up while it is still down.
        x, y = self.to_page(browser, CORNER)
        browser.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        purpose, _ = self.gate(browser)
        self.assertEqual(purpose, "open the grown-ups' corner")
        browser.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        mark = self.lines(browser)
        self.key(browser, "Escape", 27)
        self.wait_for_line(browser, "grown-up gate: stay", after=mark)
        time.sleep(0.3)
        self.assertFalse(browser.evaluate(f"toyphone.lines.slice({mark}).some(l => /scene/.test(l))"))

        # The mouse held down there, and the gate passed: the corner, and it answers the next click.
        x, y = self.to_page(browser, CORNER)
        browser.page("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        browser.page("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left", clickCount=1)
        _, (first, second) = self.gate(browser)
        browser.page("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left", clickCount=1)
        self.press_digit(browser, first)
        self.press_digit(browser, second)
        self.wait_for_line(browser, "scene Parent_Corner")
        mark = self.lines(browser)
        self.click(browser, CORNER_MUSIC_HALF)
        self.wait_for_line(browser, r"music-volume 0\.175", after=mark)
        # The browser plays the music at the mixer's own step of that volume.
        self.assertEqual(browser.evaluate("Module.toyphoneMusic.gain.gain.value"), 22 / 128)
        self.key(browser, "Escape", 27)
        self.wait_for_line(browser, "scene Main_Level_1", after=mark)
        self.assertEqual(browser.evaluate("localStorage.length + sessionStorage.length"), 0)


class WordsTest(PageTest):
    """The grown-ups' words in the browser's own language (the catalogue's, from words.js)."""

    def catalogue(self):
        text = (PAGE_DIR / "words.js").read_text(encoding="utf-8")
        return json.loads(text.split("self.toyphoneWords = ", 1)[1].rstrip().rstrip(";"))

    def test_the_question_is_in_the_browsers_language(self):
        catalogue = self.catalogue()
        self.assertGreaterEqual(len(catalogue), 7)
        # The browser's locale as a person sets it; a region or a language we lack finds its way.
        tags = {"de": "de-DE", "fr": "fr-CA", "es": "es-ES", "it": "it-IT", "pt": "pt-PT", "pt_BR": "pt-BR", "nl": "nl-BE",
                "pl": "pl-PL", "en": "ja"}
        self.assertEqual(sorted(tags), sorted([*catalogue, "en"]))
        for lang, tag in tags.items():
            with self.subTest(lang=lang):
                words = catalogue.get(lang, {})

                def tr(text, context=""):
                    return words.get(context + "\u0004" + text if context else text, text)

                browser = self.open(768, 1024, flags=(f"--lang={tag}", f"--accept-lang={tag}"))
                self.assertEqual(browser.evaluate("toyphone.language"), lang)
                self.assertEqual(browser.evaluate("document.documentElement.lang"), lang.replace("_", "-"))
                self.assertIn(f"--lang {lang}", browser.evaluate("Module.arguments.join(' ')"))
                self.home_at_rest(browser)
                self.key(browser, "Escape", 27)
                browser.wait_for("!document.getElementById('gate').hidden")
                shown = json.loads(browser.evaluate(
                    "JSON.stringify(['gate-title', 'gate-prompt', 'gate-hint', 'gate-stay'].map("
                    "id => document.getElementById(id).textContent))"))
                self.assertEqual(shown[0], tr("Grown-ups only"))
                self.assertEqual(shown[3], tr("Stay"))
                self.assertEqual(shown[2], tr("Stay keeps playing."))
                # The question names two digits in words; pressing them in that order leaves.
                names = [tr(w, "digit") for w in WORDS]
                question = tr("Grown-ups: to leave Toyphone, press {first}, then {second}.")
                if lang != "en":
                    self.assertNotEqual(question, "Grown-ups: to leave Toyphone, press {first}, then {second}.")
                group = "(" + "|".join(re.escape(n) for n in names) + ")"
                pattern = re.escape(question).replace(re.escape("{first}"), group).replace(re.escape("{second}"), group)
                m = re.fullmatch(pattern, shown[1])
                self.assertIsNotNone(m, shown[1])
                first, second = names.index(m.group(1)), names.index(m.group(2))
                self.press_digit(browser, first)
                hint = browser.evaluate("document.getElementById('gate-hint').textContent")
                self.assertEqual(hint, tr("Now press {digit}.").replace("{digit}", names[second]))
                self.press_digit(browser, second)
                # Passed: the page starts again, without the address's settings.
                browser.wait_for("location.search === ''")
                browser.close()


class TouchTest(PageTest):
    """Sound after the first touch, the camera, several fingers."""

    def test_sound_waits_for_the_first_touch_and_pauses_while_the_tab_is_hidden(self):
        browser = self.open(768, 1024, flags=["--autoplay-policy=document-user-activation-required"])
        # Count what the mixer hands to the browser, and how loud it and the music are.
        browser.evaluate("""(() => {
            const node = Module.SDL2.audio.scriptProcessorNode, mix = node.onaudioprocess;
            window.audioBlocks = 0; window.audioPeak = 0;
            node.onaudioprocess = (e) => {
                audioBlocks++; mix(e);
                for (const v of e.outputBuffer.getChannelData(0)) audioPeak = Math.max(audioPeak, Math.abs(v));
            };
            window.musicPeak = () => {
                const music = Module.toyphoneMusic;
                if (!music || !music.gain) return 0;
                if (!music.heard) {
                    music.heard = music.ctx.createAnalyser();
                    music.gain.connect(music.heard);
                }
                const samples = new Float32Array(music.heard.fftSize);
                music.heard.getFloatTimeDomainData(samples);
                return Math.max(...samples.map(Math.abs));
            };
        })()""")
        self.wait_for_line(browser, "scene Main_Level_1")
        time.sleep(0.5)
        state = json.loads(browser.evaluate(
            "JSON.stringify([Module.SDL2.audioContext.state, audioBlocks])"))
        self.assertEqual(state, ["suspended", 0], "nothing may be mixed (and so lost) before the first touch")
        self.touch(browser, (700, 100))
        # The music, decoded by the browser, sounds through the game's audio context.
        browser.wait_for("Module.SDL2.audioContext.state === 'running' && musicPeak() > 0.01", timeout=5)
        self.assertTrue(browser.evaluate("Module.toyphoneMusic.ctx === Module.SDL2.audioContext && "
                                         "Module.toyphoneMusic.buffer.duration > 30"))
        # With no effect playing the mixer is not asked for samples; an effect brings it back, and it
        # goes quiet again after.
        browser.wait_for("Module.toyphoneMixerOn === false", timeout=5)
        browser.evaluate("audioPeak = 0")
        mark = self.lines(browser)
        self.click(browser, (220, 814))
        self.wait_for_line(browser, "effect-play", after=mark)
        browser.wait_for("audioPeak > 0.01", timeout=5)
        browser.wait_for("Module.toyphoneMixerOn === false", timeout=10)

        # Another tab in front hides the page: the game goes to the background until it is back.
        mark = self.lines(browser)
        other = browser.call("Target.createTarget", url="about:blank")["targetId"]
        paused = self.wait_for_line(browser, "music-pause", after=mark)
        self.assertFalse(browser.evaluate("Boolean(Module.toyphoneMusic.source)"))
        browser.call("Target.closeTarget", targetId=other)
        self.wait_for_line(browser, "music-resume", after=paused)
        browser.wait_for("Boolean(Module.toyphoneMusic.source)", timeout=5)

    def test_the_camera_downloads_the_picture_at_once(self):
        browser = self.open_colouring_book()
        mark = self.lines(browser)
        self.click(browser, COLOURING_CAMERA)
        self.wait_for_line(browser, r"picture downloaded as toyphone-", after=mark)
        self.assertTrue(browser.evaluate("document.getElementById('gate').hidden"))
        self.downloaded(browser)

    def test_two_fingers_paint_together_and_a_cancelled_touch_saves_nothing(self):
        browser = self.open_colouring_book()
        width, _, before = images.rgb_of_png(browser.screenshot())

        # Two strokes at once across open paper (under the cat's head, over its ears), one finger each.
        strokes = {0: ((250, 480), (350, 480)), 1: ((280, 712), (420, 712))}
        self.fingers(browser, "touchStart", {f: a for f, (a, b) in strokes.items()})
        for i in range(1, 11):
            time.sleep(0.03)
            self.fingers(browser, "touchMove", {f: (a[0] + (b[0] - a[0]) * i / 10, a[1]) for f, (a, b) in strokes.items()})
        self.fingers(browser, "touchEnd", {})
        time.sleep(0.3)
        _, _, after = images.rgb_of_png(browser.screenshot())
        for finger, ((x0, y), (x1, _)) in strokes.items():
            spots = [tuple(round(v) for v in self.to_page(browser, (x, y))) for x in range(x0 + 10, x1 - 9, 10)]
            changed = sum(after[(py * width + px) * 3:(py * width + px) * 3 + 3] !=
                          before[(py * width + px) * 3:(py * width + px) * 3 + 3] for px, py in spots)
            self.assertGreaterEqual(changed, len(spots) - 1, f"finger {finger} painted no stroke")

        # The browser takes a finger on the camera away: no picture, no lift. A tap then saves one.
        mark = self.lines(browser)
        self.fingers(browser, "touchStart", {0: COLOURING_CAMERA})
        time.sleep(0.1)
        browser.page("Input.dispatchTouchEvent", type="touchCancel", touchPoints=[])
        time.sleep(1.0)
        after_cancel = browser.evaluate("JSON.stringify(toyphone.lines.slice(%d))" % mark)
        self.assertNotIn("picture downloaded", after_cancel)
        self.assertNotIn("Vec2(", after_cancel)
        self.touch(browser, COLOURING_CAMERA)
        self.wait_for_line(browser, r"picture downloaded as toyphone-", after=mark)
        self.downloaded(browser)


# Before the page's own script: the calls it makes to full screen and the
# wake lock, which a headless browser cannot show, recorded in order.
RECORD_SCREEN_CALLS = """(() => {
  window.screenCalls = [];
  let full = null;
  Object.defineProperty(Document.prototype, 'fullscreenElement', {get: () => full, configurable: true});
  Element.prototype.requestFullscreen = function () {
    full = this;
    screenCalls.push('full screen');
    return Promise.resolve();
  };
  Document.prototype.exitFullscreen = function () {
    full = null;
    screenCalls.push('full screen ended');
    return Promise.resolve();
  };
  const wakeLock = {
    request(type) {
      screenCalls.push('wake lock ' + type);
      const lock = new EventTarget();
      lock.release = () => {
        screenCalls.push('wake lock released');
        lock.dispatchEvent(new Event('release'));
        return Promise.resolve();
      };
      return Promise.resolve(lock);
    },
  };
  Object.defineProperty(Navigator.prototype, 'wakeLock', {get: () => wakeLock, configurable: true});
  ScreenOrientation.prototype.lock = function (how) {
    screenCalls.push('held ' + how);
    return Promise.resolve();
  };
})();"""


class PhoneTest(PageTest):
    """On a phone: the splash while the home screen's pictures arrive, full
    screen and a screen kept awake."""

    def open_recording(self, window, query="trace=1"):
        browser = Browser(**window)
        self.addCleanup(browser.close)
        browser.page("Page.addScriptToEvaluateOnNewDocument", source=RECORD_SCREEN_CALLS)
        browser.page("Page.navigate", url=self.url + "?" + query)
        browser.wait_for("window.toyphone && toyphone.firstFrameAt")
        return browser

    def screen_calls(self, browser, count):
        """The first `count` recorded calls (waits for them)."""
        browser.wait_for(f"screenCalls.length >= {count}", timeout=5)
        time.sleep(0.3)  # and nothing more comes
        return browser.evaluate("screenCalls")

    def hide_and_show(self, browser):
        """Another tab in front, then closed again."""
        mark = self.lines(browser)
        other = browser.call("Target.createTarget", url="about:blank")["targetId"]
        self.wait_for_line(browser, "music-pause", after=mark)
        browser.call("Target.closeTarget", targetId=other)
        self.wait_for_line(browser, "music-resume", after=mark)

    def test_the_first_touch_fills_a_touch_screen_and_the_screen_stays_awake_while_seen(self):
        phone = self.open_recording(PHONE)
        self.assertEqual(phone.evaluate("screenCalls"), [], "nothing before the first touch")
        self.touch(phone, (700, 100), frame=(1170, 2532))
        # In full screen the screen is held upright.
        self.assertEqual(sorted(self.screen_calls(phone, 3)), ["full screen", "held portrait", "wake lock screen"])
        self.hide_and_show(phone)
        # Hidden, both end; back, the screen is kept awake again (full screen wants another touch).
        self.assertEqual(self.screen_calls(phone, 6)[3:],
                         ["wake lock released", "full screen ended", "wake lock screen"])
        self.touch(phone, (700, 100), frame=(1170, 2532))
        self.assertEqual(len(self.screen_calls(phone, 6)), 6, "full screen is asked for once")

        # With a mouse the window stays as it is; the screen is kept awake all the same.
        desktop = self.open_recording({"width": 768, "height": 1024})
        self.click(desktop, (700, 100))
        self.assertEqual(self.screen_calls(desktop, 1), ["wake lock screen"])

    def test_the_splash_stays_until_the_home_screens_pictures_are_in(self):
        browser = Browser(**PHONE)
        self.addCleanup(browser.close)
        # The home screen's pack is held back on its way, then lost.
        browser.page("Fetch.enable", patterns=[{"urlPattern": "*/data/home.data*"}])
        browser.page("Page.navigate", url=self.url + "?trace=1")
        held = self.wait_for_event(browser, "Fetch.requestPaused")
        browser.wait_for("window.toyphone && toyphone.lines.some(l => /scene Splash_Screen/.test(l))")
        time.sleep(1.5)  # twice the splash's time
        self.assertEqual(browser.evaluate("toyphone.lines.filter(l => / scene /.test(l)).length"), 1)
        width, height, pixels = images.rgb_of_png(browser.screenshot())
        self.assertNotEqual(pixels[(height // 2 * width + width // 2) * 3:][:3], b"\0\0\0", "the title shows")
        # Lost, it is asked for again (nothing else would), and comes.
        browser.page("Fetch.failRequest", requestId=held["requestId"], errorReason="ConnectionFailed")
        browser.page("Fetch.disable")
        self.wait_for_line(browser, "scene Main_Level_1")
        scenes = browser.evaluate("toyphone.lines.filter(l => / scene /.test(l)).map(l => l.split(' ').pop())")
        self.assertEqual(scenes, ["Splash_Screen", "Main_Level_1"])


class StreamingTest(PageTest):
    """On a phone's line: the screen asked for has the line to itself."""

    def test_a_far_icon_tapped_at_once_gets_the_line_and_the_rest_streams_in_order(self):
        browser = Browser(**PHONE)
        self.addCleanup(browser.close)
        browser.page("Network.enable")
        browser.page("Network.setCacheDisabled", cacheDisabled=True)
        bits, latency = PHONE_LINE
        browser.page("Network.emulateNetworkConditions", offline=False, latency=latency,
                     downloadThroughput=bits / 8, uploadThroughput=bits / 8)
        browser.page("Page.navigate", url=self.url + "?trace=1")
        self.wait_for_line(browser, "scene Main_Level_1", timeout=60)
        time.sleep(0.8)  # the icons' opening glide
        wire = Wire(browser)
        before = wire.packs()
        self.assertEqual(before, STREAM_ORDER[:len(before)], "the stream so far")
        tapped = browser.evaluate("performance.now()")
        mark = self.lines(browser)
        self.touch(browser, TALL_DRESS_UP_ICON, frame=TALL)
        opened = self.wait_for_line(browser, "scene Dress_Up", after=mark, timeout=60)
        seconds = (browser.evaluate("performance.now()") - tapped) / 1000
        print(f"the dress-up tapped as soon as home rested played after {seconds:.1f} s", file=sys.stderr)
        scenes = browser.evaluate(f"toyphone.lines.slice({mark}).filter(l => / scene /.test(l))"
                                  ".map(l => l.split(' ').pop())")
        self.assertEqual(scenes, ["Waiting_Screen", "Dress_Up"])
        # From the tap until it played, only what the dress-up needs was asked for; what
        # the stream had under way was put off, not left to share the line.
        after = wire.packs()[len(before):]
        self.assertIn("dressup", after)
        asked = after[:after.index("dressup") + 1]
        under_way = {p for p in before if p not in wire.finished} | set(asked) - {"dressup", "princess", "frame"}
        self.assertLessEqual(under_way, wire.cancelled, f"the stream went on beside the dress-up: {after}")

        # Off the throttle, the rest comes in the stream's order, the music last.
        browser.page("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
        self.wait_for_line(browser, "offline: kept", after=opened, timeout=60)
        rest = wire.packs()[len(before) + len(asked):]
        self.assertEqual(rest, [p for p in STREAM_ORDER if p in rest])
        self.assertEqual(wire.packs()[-1], "music")
        self.assertEqual(set(wire.packs()), set(STREAM_ORDER))


class PacksTest(PageTest):
    """Each screen's packs hold every file it opens."""

    def test_each_activity_opened_first_finds_its_files_in_the_packs_it_waits_for(self):
        for icon, scene in TALL_ICONS:
            with self.subTest(scene=scene):
                browser = Browser(**PHONE)
                self.addCleanup(browser.close)
                # Every pack after the home screen's is held until the tap; then only
                # what the page asks for, for the screen, is let through.
                browser.page("Fetch.enable", patterns=[{"urlPattern": "*/data/*.data*"}])
                browser.page("Page.navigate", url=self.url + "?trace=1")
                passing = {"start", "home"}
                held = []

                def answer(until, timeout=30):
                    deadline = time.monotonic() + timeout
                    while not browser.evaluate(until):
                        self.assertLess(time.monotonic(), deadline, f"waited for {until}")
                        held.extend(e["params"] for e in browser.events_so_far()
                                    if e.get("method") == "Fetch.requestPaused")
                        for request in [r for r in held if re.search(r"/data/(\w+)\.data", r["request"]["url"])
                                        .group(1) in passing]:
                            held.remove(request)
                            browser.page("Fetch.continueRequest", requestId=request["requestId"])
                        time.sleep(0.05)

                answer("window.toyphone && toyphone.lines.some(l => /scene Main_Level_1/.test(l))")
                answer("new Promise(ok => setTimeout(() => ok(true), 800))")
                # What the stream had asked for before the tap is let through only if the screen asks too.
                before = {re.search(r"/data/(\w+)\.data", r["request"]["url"]).group(1) for r in held}
                mark = self.lines(browser)
                self.touch(browser, icon, frame=TALL)
                self.wait_for_line(browser, "scene Waiting_Screen", after=mark)
                # What the game asks the page for, for the screen.
                hurried = browser.evaluate("toyphone.hurried")
                passing |= set(hurried)
                answer(f"toyphone.lines.slice({mark}).some(l => /scene {scene}/.test(l))")
                answer("new Promise(ok => setTimeout(() => ok(true), 1000))")
                lines = browser.evaluate(f"toyphone.lines.slice({mark})")
                self.assertEqual([l for l in lines if "cannot" in l], [], f"{scene} waited for {sorted(hurried)}"
                                 f" (the stream had asked for {sorted(before)})")
                browser.close()


class Wire:
    """The packs the page asked the server for, in order, from the browser's network events."""

    def __init__(self, browser):
        self.browser = browser
        self.names = {}
        self.asked = []
        self.finished = set()
        self.cancelled = set()

    def packs(self):
        for event in self.browser.events_so_far():
            params = event.get("params", {})
            if event.get("method") == "Network.requestWillBeSent":
                m = re.search(r"/data/(\w+)\.data$", params["request"]["url"])
                if m:
                    self.names[params["requestId"]] = m.group(1)
                    self.asked.append(m.group(1))
            elif params.get("requestId") in self.names:
                name = self.names[params["requestId"]]
                if event["method"] == "Network.loadingFinished":
                    self.finished.add(name)
                elif event["method"] == "Network.loadingFailed" and params.get("canceled"):
                    self.cancelled.add(name)
        return list(self.asked)


class LostTest(PageTest):
    """A pack the server lacks, cuts short or damages: a line for grown-ups
    over the game, the pack never used, and the game plays once it comes."""

    def test_a_missing_pack(self):
        browser = self.magic_lost(lambda pack: {"responseCode": 404, "body": ""})
        # The back key still goes home; the line goes once nothing waits.
        mark = self.lines(browser)
        self.key(browser, "Escape", 27)
        self.wait_for_line(browser, "scene Main_Level_1", after=mark, timeout=10)
        browser.wait_for("document.getElementById('notice').hidden", timeout=5)
        self.magic_comes(browser)

    def test_a_pack_cut_short(self):
        self.magic_comes(self.magic_lost(lambda pack: {"responseCode": 200, "body": pack[:len(pack) // 2]}))

    @staticmethod
    def damaged(pack):
        """The pack with 64 bytes in its middle changed, its length kept."""
        middle = len(pack) // 2
        return {"responseCode": 200, "body": pack[:middle] + bytes(b ^ 0x5A for b in pack[middle:middle + 64]) +
                pack[middle + 64:]}

    def test_a_damaged_pack(self):
        browser = self.magic_lost(self.damaged, network=True)
        self.magic_comes(browser)
        # Asked for again past any cache: the browser's cache may hold the damaged copy.
        sent = [e["params"]["headers"] for e in self.network
                if e["method"] == "Network.requestWillBeSentExtraInfo" and e["params"]["requestId"] in self.magic]
        self.assertTrue(sent)
        self.assertTrue(all(h.get("Cache-Control") == "no-cache" for h in sent), sent)
        # The browser's own SHA-256 served: the page's script one was not even asked for.
        self.assertEqual(self.asked_for("sha256.js"), 0)

    def test_a_damaged_pack_on_a_page_that_is_no_secure_context(self):
        browser = self.magic_lost(self.damaged, network=True, secure=False)
        self.assertFalse(browser.evaluate("isSecureContext || Boolean(window.crypto && crypto.subtle)"))
        self.magic_comes(browser)
        # Every pack passes the page's own check, with its script SHA-256 fetched once.
        count = len(json.loads((PAGE_DIR / "data" / "packs.json").read_text())["packs"])
        self.serving(browser, f"toyphone.lines.filter(l => /^data: \\w+ in$/.test(l)).length === {count}", timeout=30)
        damaged = [line for line in browser.evaluate("toyphone.lines") if "damaged" in line]
        self.assertTrue(damaged)
        self.assertEqual([line for line in damaged if "data/magic.data" not in line], [])
        self.assertEqual(self.asked_for("sha256.js"), 1)

    def asked_for(self, name):
        """How often the page asked for that file of its own (Network enabled)."""
        return sum(1 for e in self.network if e["method"] == "Network.requestWillBeSent" and
                   e["params"]["request"]["url"].split("?")[0].endswith("/" + name))

    def magic_lost(self, answer, network=False, secure=True):
        """A phone whose requests for the magic picture's pack get answer(pack's bytes), and
        whose child taps the magic picture: the page tells, and has not used the pack."""
        self.pack = (PAGE_DIR / "data" / "magic.data").read_bytes()
        self.answer = answer
        self.asked = []
        self.network, self.magic = [], set()
        browser = Browser(**PHONE, extra_flags=() if secure else ELSEWHERE_FLAGS)
        self.addCleanup(browser.close)
        if network:
            browser.page("Network.enable")
        browser.page("Fetch.enable", patterns=[{"urlPattern": "*/data/magic.data*"}])
        browser.page("Page.navigate", url=(self.url if secure else elsewhere(self.url)) + "?trace=1")
        self.serving(browser, "toyphone.lines.some(l => /scene Main_Level_1/.test(l))")
        self.serving(browser, "new Promise(ok => setTimeout(() => ok(true), 800))")  # the icons' glide
        tapped = browser.evaluate("performance.now()")
        mark = self.lines(browser)
        self.touch(browser, TALL_MAGIC_ICON, frame=TALL)
        self.serving(browser, "!document.getElementById('notice').hidden", timeout=30)
        seconds = (browser.evaluate("performance.now()") - tapped) / 1000
        print(f"told after {seconds:.1f} s", file=sys.stderr)
        notice = browser.evaluate("document.getElementById('notice').textContent")
        self.assertIn("For grown-ups", notice)
        self.assertIn("online", notice)
        scenes = browser.evaluate(f"toyphone.lines.slice({mark}).filter(l => / scene /.test(l))"
                                  ".map(l => l.split(' ').pop())")
        self.assertEqual(scenes, ["Waiting_Screen"])
        self.assertFalse(browser.evaluate("Module.FS.analyzePath('/data/Magic_Main_1.png').exists"))
        self.assertGreaterEqual(len(self.asked), 2, "asked for again")
        return browser

    def magic_comes(self, browser):
        """The server has the pack again: the magic picture opens and the line goes."""
        self.answer = None
        self.touch(browser, TALL_MAGIC_ICON, frame=TALL)
        self.serving(browser, "toyphone.lines.some(l => /scene Magic_Draw/.test(l))", timeout=40)
        browser.wait_for("document.getElementById('notice').hidden", timeout=5)
        self.assertTrue(browser.evaluate("Module.FS.analyzePath('/data/Magic_Main_1.png').exists"))

    def serving(self, browser, expression, timeout=60):
        """Waits for the expression, answering the paused requests for the pack meanwhile."""
        deadline = time.monotonic() + timeout
        while True:
            for event in browser.events_so_far():
                method = event.get("method", "")
                if method.startswith("Network."):
                    self.network.append(event)
                    params = event["params"]
                    if method == "Network.requestWillBeSent" and "/data/magic.data" in params["request"]["url"]:
                        self.magic.add(params["requestId"])
                if method != "Fetch.requestPaused":
                    continue
                params = event["params"]
                self.asked.append(params["request"]["headers"])
                if self.answer is None:
                    browser.page("Fetch.continueRequest", requestId=params["requestId"])
                    continue
                answer = self.answer(self.pack)
                browser.page("Fetch.fulfillRequest", requestId=params["requestId"], responseCode=answer["responseCode"],
                             responseHeaders=[{"name": "Content-Type", "value": "application/octet-stream"}],
                             body=base64.b64encode(answer["body"] if isinstance(answer["body"], bytes) else
                                                   answer["body"].encode()).decode())
            try:
                if browser.evaluate(expression):
                    return
            except ProtocolError:
                pass
            if time.monotonic() > deadline:
                raise TimeoutError(f"waited {timeout} s for {expression}\n" + "\n".join(browser.console[-20:]))
            time.sleep(0.05)


def main():
    global PAGE_DIR, NATIVE
    scratch.begin()
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", type=Path, required=True)
    parser.add_argument("--native", type=Path, required=True, help="the native program, to compare layouts with")
    args, rest = parser.parse_known_args()
    PAGE_DIR, NATIVE = args.page.resolve(), args.native.resolve()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
