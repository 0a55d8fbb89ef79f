#!/usr/bin/env python3
"""What the page does with its address, in headless Chromium: a setting it
cannot use is said on the page, and a tour too long for a request line
still plays when it follows '#'.

    page_addresses.py --page DIR [unittest options]
"""
import argparse
import json
import sys
import unittest
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "web"))
import serve  # noqa: E402
from browser import Browser  # noqa: E402

PAGE_DIR = None


class AddressTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve.start(PAGE_DIR)
        cls.url = f"http://127.0.0.1:{cls.server.server_port}/"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def open(self, address):
        browser = Browser(768, 1024)
        self.addCleanup(browser.close)
        browser.page("Page.navigate", url=self.url + address)
        return browser

    def test_a_bad_setting_is_said_on_the_page(self):
        cases = {
            "?clock=99:99": "--clock takes HH:MM",
            "?clock=--help": "--clock takes HH:MM",
            "?seed=nan": "--seed takes a whole number",
            "?seed=4294967296": "--seed takes a whole number",
            "#seed=-1": "--seed takes a whole number",
        }
        for address, reason in cases.items():
            with self.subTest(address=address):
                browser = self.open(address)
                shown = json.loads(browser.wait_for(
                    "document.getElementById('status').textContent.startsWith('Toyphone stopped') && "
                    "JSON.stringify({text: document.getElementById('status').textContent, "
                    "hidden: document.getElementById('loading').hidden})", timeout=30))
                self.assertIn("The page's address has a bad setting: " + reason, shown["text"])
                self.assertFalse(shown["hidden"])

    def test_an_empty_tour_plays_as_the_page_does_without_one(self):
        browser = self.open("?tour=")
        browser.wait_for("document.getElementById('loading').hidden", timeout=60)
        self.assertFalse(browser.evaluate("toyphone.tourEnded"))
        self.assertNotIn("--script", browser.evaluate("Module.arguments"))

    def test_a_tour_longer_than_a_request_line_plays_after_the_hash(self):
        # Comment lines make it long; the server takes request lines up to 64 kB.
        tour = "# a long tour\n" * 6000 + "wait 2\ntap 220 814\nwait 1\n"
        self.assertGreater(len(urllib.parse.quote(tour)), 65536)
        browser = self.open("#" + urllib.parse.urlencode({"clock": "10:10", "seed": "7", "trace": "1",
                                                          "tour": tour}))
        ended = json.loads(browser.wait_for("window.toyphone && toyphone.tourEnded && "
                                            "JSON.stringify(toyphone.tourEnded)", timeout=60))
        self.assertTrue(ended["ok"], ended["message"])
        lines = browser.evaluate("toyphone.lines")
        self.assertTrue(any(line.endswith("scene Calling_Screen") for line in lines), lines[-10:])


def main():
    global PAGE_DIR
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", type=Path, required=True)
    args, rest = parser.parse_known_args()
    PAGE_DIR = args.page.resolve()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
