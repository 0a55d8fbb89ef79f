#!/usr/bin/env python3
"""tools/web/serve.py serves the page's own files and nothing else, and
answers what it will not serve with a plain 400 or 404."""
import http.client
import os
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "web"))
import serve  # noqa: E402


class PageServerTest(unittest.TestCase):
    def setUp(self):
        root = Path(tempfile.mkdtemp(prefix="toyphone-serve-"))
        self.addCleanup(lambda: os.system(f"rm -rf '{root}'"))
        page = root / "page"
        (page / "licences").mkdir(parents=True)
        (page / "index.html").write_text("the page")
        (page / "licences" / "SDL2.txt").write_text("a licence")
        (root / "secret.txt").write_text("outside")
        (page / "away.txt").symlink_to(root / "secret.txt")
        (page / "away").symlink_to(root)
        (page / "same.html").symlink_to("index.html")
        os.mkfifo(page / "pipe.js")
        self.server = serve.start(page)
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)

    def get(self, path):
        connection = http.client.HTTPConnection("127.0.0.1", self.server.server_port, timeout=10)
        self.addCleanup(connection.close)
        connection.request("GET", path)
        answer = connection.getresponse()
        return answer.status, answer.read()

    def test_the_pages_files_are_served(self):
        for path, body in (("/", b"the page"), ("/index.html?seed=7", b"the page"),
                           ("/licences/SDL2.txt", b"a licence"), ("/same.html", b"the page")):
            with self.subTest(path=path):
                self.assertEqual(self.get(path), (200, body))

    def test_nothing_else_is(self):
        cases = {
            "/away.txt": 404,                  # a link out of the folder
            "/away/secret.txt": 404,           # a folder linked from outside
            "/../secret.txt": 404,
            "/%2e%2e/secret.txt": 404,
            "/licences/": 404,                 # no listings
            "/licences": 404,
            "/pipe.js": 404,                   # would block the answer for good
            "/missing.js": 404,
            "/%00": 400,
            "/index.html%00.js": 400,
            "/%ff": 400,
        }
        for path, status in cases.items():
            with self.subTest(path=path):
                got, body = self.get(path)
                self.assertEqual(got, status)
                self.assertNotIn(b"outside", body)
                self.assertNotIn(b"Traceback", body)


if __name__ == "__main__":
    unittest.main(verbosity=2)
