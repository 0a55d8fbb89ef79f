#!/usr/bin/env python3
"""Serves the browser edition on this computer only.

    python3 tools/web/serve.py [PAGE_DIR] [--port N]

PAGE_DIR defaults to build/web/page; then open http://127.0.0.1:8000/.
"""
import argparse
import email.utils
import functools
import http.server
import os
import stat
import sys
import threading
import urllib.parse
from http import HTTPStatus
from pathlib import Path


class PageHandler(http.server.SimpleHTTPRequestHandler):
    """The page's own files and nothing else: no folder listings, no file
    that a link leads to outside the folder, no pipes or devices."""

    # Browsers compile WebAssembly while it downloads only when it says what it is.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".webmanifest": "application/manifest+json"}

    def page_file(self):
        """(status, path): the regular file in the folder that the request
        names (a folder's index.html), with every link resolved."""
        try:
            name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path, errors="strict")
        except (UnicodeDecodeError, ValueError):
            return HTTPStatus.BAD_REQUEST, None
        if "\0" in name:
            return HTTPStatus.BAD_REQUEST, None
        root = os.path.realpath(self.directory)
        path = os.path.realpath(os.path.join(root, *[word for word in name.split("/") if word]))
        if os.path.isdir(path):
            path = os.path.realpath(os.path.join(path, "index.html"))
        if os.path.commonpath([root, path]) != root:
            return HTTPStatus.NOT_FOUND, None
        try:
            regular = stat.S_ISREG(os.stat(path).st_mode)
        except OSError:
            regular = False
        return (HTTPStatus.OK, path) if regular else (HTTPStatus.NOT_FOUND, None)

    def send_head(self):
        status, self.checked_path = self.page_file()
        if status is not HTTPStatus.OK:
            self.send_error(status)
            return None
        answered, body = send_compressed(self)
        return body if answered else super().send_head()

    def translate_path(self, path):
        # send_head has found and checked the file already.
        return self.checked_path

    def end_headers(self):
        # A rebuilt page is seen on the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def send_compressed(handler):
    """Sends the compressed copy of the asked-for file (NAME.br or NAME.gz,
    made by tools/web/seal_page.py) when the browser takes that encoding.
    Returns (answered, open file or None); not answered: send the file itself."""
    path = handler.translate_path(handler.path)
    root = os.path.realpath(handler.directory)
    accepted = {e.split(";")[0].strip() for e in handler.headers.get("Accept-Encoding", "").split(",")}
    for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
        copy = os.path.realpath(path + suffix)
        if encoding not in accepted or os.path.commonpath([root, copy]) != root:
            continue
        try:
            info = os.stat(copy)
        except OSError:
            continue
        if not stat.S_ISREG(info.st_mode):
            continue
        since = handler.headers.get("If-Modified-Since")
        if since:
            try:
                if int(info.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    handler.send_response(304)
                    handler.send_header("Vary", "Accept-Encoding")
                    handler.end_headers()
                    return True, None
            except (TypeError, ValueError):
                pass
        f = open(copy, "rb")
        handler.send_response(200)
        handler.send_header("Content-Type", handler.guess_type(path))
        handler.send_header("Content-Encoding", encoding)
        handler.send_header("Content-Length", str(info.st_size))
        handler.send_header("Last-Modified", handler.date_time_string(int(info.st_mtime)))
        handler.send_header("Vary", "Accept-Encoding")
        handler.end_headers()
        return True, f
    return False, None


def start(page_dir, port=0, verbose=False):
    """A server for page_dir on 127.0.0.1 (port 0: any free one), answering
    in a background thread. Returns the server; server.server_port is its port."""
    handler = functools.partial(PageHandler, directory=str(page_dir))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.verbose = verbose
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    root = Path(__file__).resolve().parents[2]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page_dir", nargs="?", type=Path, default=root / "build" / "web" / "page")
    parser.add_argument("--port", type=int, default=8000)
    args = parser.parse_args()
    if not (args.page_dir / "index.html").exists():
        sys.exit(f"no page in {args.page_dir}: build it with sh tools/web/build.sh")
    server = start(args.page_dir, args.port, verbose=True)
    print(f"toyphone: open http://127.0.0.1:{server.server_port}/ (Ctrl+C stops)", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()
