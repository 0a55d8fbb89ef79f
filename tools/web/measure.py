#!/usr/bin/env python3
"""Figures of the browser edition, measured in Debian's headless Chromium:
the page's size (as served and gzipped), the time from opening the page to
its first drawn frame (the splash), and the home screen's frame time.

    python3 tools/web/measure.py [PAGE_DIR] [--loads N] [--frames N]

The native figure to hold the frame time against is the benchmark
BM_HomeScreenFrame (README, Benchmarks), which steps and draws the same way.
"""
import argparse
import gzip
import json
import statistics
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "web"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import serve  # noqa: E402
from browser import Browser  # noqa: E402

# Wraps each main-loop call: its own time, and its time until the GPU has
# drawn it too (reading one pixel back waits for that), and the time between
# animation frames.
FRAME_HOOKS = """(() => {
  window.frameTimes = {own: [], drawn: [], between: []};
  let start = 0, last = 0;
  Module.preMainLoop = () => { start = performance.now(); };
  Module.postMainLoop = () => {
    const own = performance.now();
    GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, new Uint8Array(4));
    const drawn = performance.now();
    frameTimes.own.push(own - start);
    frameTimes.drawn.push(drawn - start);
    if (last) frameTimes.between.push(start - last);
    last = start;
  };
})()"""


def sizes(page):
    rows = []
    for name in ("toyphone.wasm", "toyphone.js", "toyphone.data", "index.html", "page.js", "page.css"):
        data = (page / name).read_bytes()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page_dir", nargs="?", type=Path, default=ROOT / "build" / "web" / "page")
    parser.add_argument("--loads", type=int, default=5)
    parser.add_argument("--frames", type=int, default=600)
    args = parser.parse_args()

    print("page size (bytes)       served     gzip -9")
    total = [0, 0]
    for name, raw, packed in sizes(args.page_dir):
        print(f"  {name:16} {raw:12,} {packed:11,}")
        total[0] += raw
        total[1] += packed
    print(f"  {'all':16} {total[0]:12,} {total[1]:11,}")

    server = serve.start(args.page_dir)
    url = f"http://127.0.0.1:{server.server_port}/"
    try:
        firsts = []
        for _ in range(args.loads):
            # A new browser each time: nothing cached.
            with Browser(768, 1024) as browser:
                browser.page("Page.navigate", url=url)
                firsts.append(browser.wait_for("window.toyphone && toyphone.firstFrameAt"))
        print(f"opening to the first drawn splash (ms, {args.loads} cold loads): median "
              f"{statistics.median(firsts):.0f}, from {min(firsts):.0f} to {max(firsts):.0f}")

        with Browser(768, 1024) as browser:
            browser.page("Page.navigate", url=url + "?trace=1")
            browser.wait_for("window.toyphone && toyphone.lines.some(l => /scene Main_Level_1/.test(l))")
            time.sleep(2)  # past the icons' opening glide
            browser.evaluate(FRAME_HOOKS)
            times = json.loads(browser.wait_for(
                f"frameTimes.own.length >= {args.frames} && JSON.stringify(frameTimes)", timeout=120))
        for key, what in (("own", "the main-loop call (step, draw)"),
                          ("drawn", "the call until the GPU has drawn it"),
                          ("between", "between animation frames")):
            values = times[key]
            print(f"home screen frame, {what}: median {statistics.median(values):.2f} ms, "
                  f"mean {statistics.mean(values):.2f} ms ({len(values)} frames)")
    finally:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
