#!/usr/bin/env python3
"""The page as a person uses it in Firefox or WebKitGTK, as far as their
automation reaches: a finger (Firefox sends touch events; WebKitGTK has
none and sends a mouse), sound after it, the browser's back, the grown-up
gate, offline after one visit, and the page's head for home screens.

    page_in_engines.py --page DIR --engine firefox|webkit [GROUP ...] [unittest options]

Exits 77 (skipped) when the engine is not installed.
"""
import argparse
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "web"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import scratch  # noqa: E402
import engines  # noqa: E402
import serve  # noqa: E402

PAGE_DIR = None
ENGINE = None
# Design points (origin bottom left) of what the tests press.
PHONE_ICON = (220, 814)


class EngineTest(engines.PageLines, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve.start(PAGE_DIR)

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def url(self, server=None, query="trace=1"):
        return f"http://127.0.0.1:{(server or self.server).server_port}/?{query}"

    def open(self, server=None, width=768, height=1024):
        browser = engines.open_engine(ENGINE, width, height)
        self.addCleanup(browser.close)
        browser.navigate(self.url(server))
        browser.wait_for("window.toyphone && toyphone.firstFrameAt")
        return browser

    def to_page(self, browser, point):
        """A design point in the window: the 768 x 1024 frame as large as fits, centred."""
        width, height = browser.evaluate("[innerWidth, innerHeight]")
        scale = min(width / 768, height / 1024)
        w, h = round(768 * scale), round(1024 * scale)
        return (width - w) // 2 + point[0] * scale, (height - h) // 2 + (1024 - point[1]) * scale

    def gate_digits(self, browser):
        """The two digits the open gate asks for, in order."""
        browser.wait_for("!document.getElementById('gate').hidden")
        text = browser.evaluate("document.getElementById('gate-prompt').textContent")
        words = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
        named = [w.strip(",.") for w in text.split() if w.strip(",.") in words]
        self.assertEqual(len(named), 2, text)
        return [words.index(w) for w in named]

    def press_digit(self, browser, digit):
        rect = browser.evaluate(f"document.querySelector('#gate-digits [data-digit=\"{digit}\"]')"
                                ".getBoundingClientRect().toJSON()")
        browser.tap(rect["x"] + rect["width"] / 2, rect["y"] + rect["height"] / 2, kind="mouse")


class PlayTest(EngineTest):
    def test_a_finger_opens_an_icon_and_starts_the_sound(self):
        browser = self.open()
        home = self.home_at_rest(browser)
        before = browser.evaluate("Module.SDL2.audioContext.state")
        browser.tap(*self.to_page(browser, PHONE_ICON))
        self.wait_for_line(browser, "scene Calling_Screen", after=home)
        if ENGINE == "firefox":
            # Its audio context waits for a sound device, and a virtual display has none.
            self.assertEqual(before, "suspended", "no sound before the first touch")
            return
        browser.wait_for("Module.SDL2.audioContext.state === 'running'", timeout=5)
        print(f"\n  {ENGINE}: sound {before} before the first touch, running after it")

    def test_the_browsers_back_is_the_back_key_before_any_touch_and_after(self):
        for touched in (False, True):
            with self.subTest(touched=touched):
                browser = self.open()
                home = self.home_at_rest(browser)
                if touched:
                    browser.tap(*self.to_page(browser, (700, 100)))
                    time.sleep(0.3)
                browser.back()
                time.sleep(1)
                if not touched and not browser.evaluate("Boolean(window.toyphone)"):
                    # WebKit skips history entries made before any touch and has no close watcher.
                    print(f"\n  {ENGINE}: the browser's back before any touch leaves the page")
                    self.assertEqual(ENGINE, "webkit")
                    continue
                self.gate_digits(browser)
                self.assertTrue(browser.evaluate("toyphone.lines.slice(%d).some(l => /gate: to leave/.test(l))"
                                                 % home))
                first, second = self.gate_digits(browser)
                self.press_digit(browser, first)
                self.press_digit(browser, second)
                browser.wait_for("location.href === 'about:blank'")


class GateTest(EngineTest):
    def test_leaving_asks_a_grown_up_for_both_numbers_in_order(self):
        browser = self.open()
        self.home_at_rest(browser)
        browser.press_key(engines.ESCAPE)
        first, second = self.gate_digits(browser)
        mark = self.lines(browser)
        self.press_digit(browser, second)
        self.wait_for_line(browser, "grown-up gate: stay", after=mark)
        self.assertTrue(browser.evaluate("document.getElementById('gate').hidden"))
        self.assertIn("trace=1", browser.evaluate("location.search"))
        browser.press_key(engines.ESCAPE)
        first, second = self.gate_digits(browser)
        self.press_digit(browser, first)
        self.press_digit(browser, second)
        browser.wait_for("location.search === '' && window.toyphone && toyphone.firstFrameAt")


class OfflineTest(EngineTest):
    def test_after_one_visit_it_plays_with_the_server_gone(self):
        server = serve.start(PAGE_DIR)
        browser = self.open(server)
        browser.wait_for("navigator.serviceWorker.ready.then(r => r.active && r.active.state === 'activated')",
                         timeout=30)
        server.shutdown()
        server.server_close()
        browser.reload()
        time.sleep(0.3)
        browser.wait_for("window.toyphone && toyphone.lines.some(l => /scene Main_Level_1/.test(l))", timeout=30)
        # Every pack is there for the screens still to come.
        self.assertTrue(browser.evaluate(
            "fetch('data/packs.json').then(r => r.json()).then(l => Promise.all(l.packs.map(p =>"
            " fetch('data/' + p.file).then(r => r.ok && r.arrayBuffer()).then(b => b.byteLength === p.size))))"
            ".then(all => all.every(Boolean))"))

    def test_the_head_names_the_app_for_home_screens_with_and_without_a_manifest(self):
        browser = self.open()
        meta = browser.evaluate("Object.fromEntries([...document.querySelectorAll('meta[name]')]"
                                ".map(m => [m.name, m.content]))")
        self.assertEqual(meta.get("apple-mobile-web-app-capable"), "yes")
        self.assertEqual(meta.get("apple-mobile-web-app-status-bar-style"), "black-translucent")
        self.assertEqual(meta.get("apple-mobile-web-app-title"), "Toyphone")
        self.assertIn("viewport-fit=cover", meta.get("viewport", ""))
        # The links come once the first screens have their data.
        browser.wait_for("Boolean(document.querySelector('link[rel=\"apple-touch-icon\"]') &&"
                         " document.querySelector('link[rel=\"manifest\"]'))", timeout=30)
        icon = browser.evaluate("(() => { const i = new Image();"
                                " i.src = document.querySelector('link[rel=\"apple-touch-icon\"]').href;"
                                " return i.decode().then(() => [i.naturalWidth, i.naturalHeight]); })()")
        self.assertEqual(icon, [180, 180])
        manifest = browser.evaluate("fetch(document.querySelector('link[rel=\"manifest\"]').href).then(r => r.json())")
        self.assertEqual((manifest["display"], manifest["orientation"]), ("fullscreen", "portrait"))
        # Opaque to its corners: a home screen shows what is transparent there as black.
        corners = browser.evaluate("""(() => { const i = new Image();
            i.src = 'apple-touch-icon.png';
            return i.decode().then(() => { const c = document.createElement('canvas'); c.width = c.height = 180;
              const g = c.getContext('2d'); g.drawImage(i, 0, 0);
              return [[0, 0], [179, 0], [0, 179], [179, 179]].map(([x, y]) => g.getImageData(x, y, 1, 1).data[3]);
            }); })()""")
        self.assertEqual(corners, [255] * 4)


def main():
    global PAGE_DIR, ENGINE
    scratch.begin()
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", type=Path, required=True)
    parser.add_argument("--engine", choices=("firefox", "webkit"), required=True)
    args, rest = parser.parse_known_args()
    PAGE_DIR, ENGINE = args.page.resolve(), args.engine
    why = engines.missing(ENGINE)
    if why:
        print(f"skipped: {why}")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
