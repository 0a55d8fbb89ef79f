#!/usr/bin/env python3
"""Figures of the browser edition, measured in Debian's headless Chromium:
the page's size (as built and as sent compressed), the time from opening the
page to the first splash and to the home screen on a phone's line with the
bytes received before it, each home screen icon tapped as soon as the home
screen rests, a lost pack told, the CPU the page takes on a still screen,
and the home screen's frame time. A benchmark: nothing here passes or fails.

    python3 tools/web/measure.py [PAGE_DIR] [--loads N] [--frames N] [--only WHAT] [--icon NAME]

The phone is 390 x 844 CSS pixels at scale 3, with touch, every load cold.
Its lines are throttled by the DevTools protocol: "slow" is 1.6 Mbit/s down
with 150 ms latency, "fast" 10 Mbit/s with the same latency, "slowest"
400 kbit/s with 400 ms. The taps ("taps") are timed on the slow and the
slowest line, from the tap to the activity's scene line, for each icon;
"lost" has the server lose the magic picture's pack (missing, cut short,
damaged) and times the line for grown-ups from the tap. The still screen is
the magic picture, untouched, for 10 s: the CPU time of all Chromium's
processes over that time, in cores (by kind of process, with its music and
silent), with the frames drawn a second; beside it the same for a bare WebGL
canvas of the phone's size drawing a few pixels as often, which is what the
headless browser takes to show a frame at all. The native figure to hold
the frame time against is the benchmark BM_HomeScreenFrame
(docs/benchmarks.md). "digest" times the page's check of the largest pack's
SHA-256, with the browser's own and, on a page that is no secure context
(this computer under another name), with the page's script one.
"""
import argparse
import base64
import json
import shutil
import statistics
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "web"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import serve  # noqa: E402
from browser import ELSEWHERE_FLAGS, Browser, ProtocolError, elsewhere  # noqa: E402

PHONE = {"width": 390, "height": 844, "scale": 3, "mobile": True}
LINES = {"slow": (1.6e6, 150), "fast": (10e6, 150), "slowest": (0.4e6, 400)}  # bits per second, latency in ms
# The home screen's icons as it offers them (row by row), where the tall
# layout draws them (design units, origin bottom left), and their screens.
ICONS = [
    ("calls", (220, 850.75), "Calling_Screen"),
    ("chat", (540, 850.75), "Chat"),
    ("magic", (220, 610.25), "Magic_Draw"),
    ("memory", (540, 610.25), "Memory_View"),
    ("jigsaw", (220, 370.75), "Puzzle"),
    ("colouring", (540, 370.75), "ColorBook"),
    ("dressup", (220, 130.75), "Dress_Up"),
    ("photos", (540, 130.75), "Photo_View"),
]
# The opening glide of the home screen's icons; a tap during it only stops it.
GLIDE = 0.8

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

# Before the page's own script: when each console line came, since the page was opened.
LINE_TIMES = """window.lineTimes = [];
(() => {
  const log = console.log.bind(console);
  console.log = (...args) => { lineTimes.push([performance.now(), args.join(' ')]); log(...args); };
})();"""


def sizes(page):
    """(name, bytes, bytes as sent): the page's files, its data packs
    included, the licences (read online only) left out."""
    rows = []
    for path in sorted(page.rglob("*")):
        name = path.relative_to(page).as_posix()
        if not path.is_file() or path.suffix in (".gz", ".br") or name.startswith("licences/"):
            continue
        data = path.read_bytes()
        sent = [len(data)]
        for packed in (path.with_name(path.name + ".br"), path.with_name(path.name + ".gz")):
            if packed.exists():
                sent.append(packed.stat().st_size)
        rows.append((name, len(data), min(sent)))
    return rows


def throttled_phone(line):
    """A phone's browser on that line, cold, its console lines timed."""
    bits, latency = LINES[line]
    browser = Browser(PHONE["width"], PHONE["height"], scale=PHONE["scale"], mobile=PHONE["mobile"])
    browser.page("Network.enable")
    browser.page("Network.setCacheDisabled", cacheDisabled=True)
    browser.page("Network.emulateNetworkConditions", offline=False, latency=latency,
                 downloadThroughput=bits / 8, uploadThroughput=bits / 8)
    browser.page("Page.addScriptToEvaluateOnNewDocument", source=LINE_TIMES)
    return browser


def line_time(browser, pattern, timeout=180):
    """When (ms since the page was opened) the first console line matching pattern came."""
    return browser.wait_for(f"window.lineTimes && (lineTimes.find(([t, l]) => /{pattern}/.test(l)) || [])[0]",
                            timeout=timeout)


def bytes_until(browser, until_ms):
    """Bytes the page received (as sent: compressed, with headers) until that
    time (ms since it was opened), from the network events so far."""
    opened, chunks, finished = None, {}, {}
    for event in browser.events_so_far():
        method, params = event.get("method"), event.get("params", {})
        if method == "Network.requestWillBeSent" and opened is None:
            opened = params["timestamp"]
        if opened is None or (params.get("timestamp", opened) - opened) * 1000 > until_ms:
            continue
        request = params.get("requestId")
        if method == "Network.dataReceived":
            chunks[request] = chunks.get(request, 0) + params["encodedDataLength"]
        elif method == "Network.loadingFinished":
            finished[request] = params["encodedDataLength"]
    # A finished request's total has its headers too; one under way counts what came.
    return sum(max(chunks.get(r, 0), finished.get(r, 0)) for r in set(chunks) | set(finished))


def tap(browser, point):
    """Taps the home screen icon drawn there; returns when (ms since the page was opened)."""
    x, y = icon_on_page(browser, point)
    tapped = browser.evaluate("performance.now()")
    browser.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    browser.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
    return tapped


# What the server does to the magic picture's pack (its bytes) in the lost-pack figures.
FAULTS = {
    "missing": lambda pack: (404, b""),
    "cut short": lambda pack: (200, pack[:len(pack) // 2]),
    "damaged": lambda pack: (200, pack[:len(pack) // 2] + bytes(b ^ 0x5A for b in pack[len(pack) // 2:][:64]) +
                             pack[len(pack) // 2 + 64:]),
}


def told_after(url, page_dir, fault, line="slow", give_up=40):
    """Seconds from a tap on the magic picture, whose pack the server loses
    that way, until the page tells (None: not in give_up seconds), and
    whether the game got the pack's files all the same."""
    pack = (page_dir / "data" / "magic.data").read_bytes()
    status, body = FAULTS[fault](pack)
    with throttled_phone(line) as browser:
        browser.page("Fetch.enable", patterns=[{"urlPattern": "*/data/magic.data*"}])
        browser.page("Page.navigate", url=url + "?trace=1")

        def answer_until(expression, seconds):
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline:
                for event in browser.events_so_far():
                    if event.get("method") == "Fetch.requestPaused":
                        browser.page("Fetch.fulfillRequest", requestId=event["params"]["requestId"],
                                     responseCode=status, body=base64.b64encode(body).decode())
                try:
                    value = browser.evaluate(expression)
                except ProtocolError:
                    value = None
                if value:
                    return value
                time.sleep(0.05)
            return None

        answer_until("window.toyphone && toyphone.lines.some(l => /scene Main_Level_1/.test(l))", 180)
        answer_until("false", GLIDE)
        tapped = tap(browser, ICONS[2][1])
        told = answer_until("(() => { const n = document.getElementById('notice'); "
                            "return n && !n.hidden && performance.now(); })()", give_up)
        used = browser.evaluate("Module.FS.analyzePath('/data/Magic_Main_1.png').exists")
        return (told - tapped) / 1000 if told else None, used


def load_on_phone(url, line, icon=None):
    """One cold load on the line: seconds to the first splash and the home
    screen, bytes received before it, and with an icon, the seconds from a tap
    on it as soon as the home screen rests to its screen."""
    with throttled_phone(line) as browser:
        browser.page("Page.navigate", url=url + "?trace=1")
        home = line_time(browser, "scene Main_Level_1")
        splash = browser.evaluate("Math.min(toyphone.splashAt || Infinity, toyphone.firstFrameAt || Infinity)")
        result = {"splash": splash / 1000, "home": home / 1000, "before home": bytes_until(browser, home)}
        if icon:
            time.sleep(GLIDE)
            tapped = tap(browser, icon[1])
            opened = line_time(browser, f"scene {icon[2]}", timeout=120)
            result["activity"] = (opened - tapped) / 1000
        return result


# Counts the frames in which the game drew anything (the browser presents those).
COUNT_DRAWN = """(() => {
  window.framesDrawn = 0;
  let drew = false;
  for (const call of ['clear', 'drawArrays', 'drawElements']) {
    const own = GLctx[call].bind(GLctx);
    GLctx[call] = (...args) => { drew = true; return own(...args); };
  }
  Module.postMainLoop = () => { if (drew) framesDrawn++; drew = false; };
})()"""

# The browser's own share: a WebGL canvas of the phone's size that changes a
# few pixels at the still screen's rate and does nothing else.
BARE_CANVAS = """<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; overflow: hidden } canvas { display: block; width: 100vw; height: 100vh }</style>
<canvas></canvas><script>
const canvas = document.querySelector('canvas');
canvas.width = Math.round(innerWidth * devicePixelRatio);
canvas.height = Math.round(innerHeight * devicePixelRatio);
const gl = canvas.getContext('webgl', {alpha: false, antialias: false, preserveDrawingBuffer: true});
gl.enable(gl.SCISSOR_TEST);
let n = 0;
window.framesDrawn = 0;
setInterval(() => requestAnimationFrame(() => {
  gl.scissor(10, 10, 40, 20);
  gl.clearColor(++n % 2, 0.5, 0.2, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  framesDrawn++;
}), 1000 / RATE);
</script>"""


def cores_while(browser, seconds):
    """Cores by kind of process, and frames drawn per second, over `seconds`."""
    before, drawn = browser.cpu_seconds_by_kind(), browser.evaluate("framesDrawn")
    time.sleep(seconds)
    after = browser.cpu_seconds_by_kind()
    cores = {kind: (after[kind] - before.get(kind, 0)) / seconds for kind in after}
    return cores, (browser.evaluate("framesDrawn") - drawn) / seconds


def still_cpu(url, seconds=10, silent=False):
    """Cores the browser takes while the magic picture stands still (with its
    music, or silent), and the frames it draws a second."""
    with Browser(PHONE["width"], PHONE["height"], scale=PHONE["scale"], mobile=PHONE["mobile"]) as browser:
        browser.page("Page.navigate", url=url + "?trace=1")
        browser.wait_for("window.toyphone && toyphone.lines.some(l => /scene Main_Level_1/.test(l))")
        time.sleep(1.5)  # the icons' opening glide
        x, y = icon_on_page(browser, ICONS[2][1])
        for kind in ("touchStart", "touchEnd"):
            points = [{"x": x, "y": y}] if kind == "touchStart" else []
            browser.page("Input.dispatchTouchEvent", type=kind, touchPoints=points)
        browser.wait_for("toyphone.lines.some(l => /scene Magic_Draw/.test(l))")
        time.sleep(3)
        if silent:
            browser.evaluate("Module.SDL2.audioContext.suspend().then(() => true)")
        browser.evaluate(COUNT_DRAWN)
        return cores_while(browser, seconds)


def bare_canvas_cpu(rate, seconds=10):
    """Cores and frames a second of the bare canvas on the phone."""
    folder = Path(tempfile.mkdtemp(prefix="toyphone-canvas-"))
    (folder / "index.html").write_text(BARE_CANVAS.replace("RATE", repr(rate)))
    server = serve.start(folder)
    try:
        with Browser(PHONE["width"], PHONE["height"], scale=PHONE["scale"], mobile=PHONE["mobile"]) as browser:
            browser.page("Page.navigate", url=f"http://127.0.0.1:{server.server_port}/")
            browser.wait_for("window.framesDrawn > 0")
            time.sleep(1)
            return cores_while(browser, seconds)
    finally:
        server.shutdown()
        server.server_close()
        shutil.rmtree(folder, ignore_errors=True)


def show_cores(what, cores, frames):
    total = sum(cores.values())
    kinds = ", ".join(f"{kind} {value:.3f}" for kind, value in sorted(cores.items(), key=lambda kv: -kv[1])
                      if value >= 0.001)
    per_frame = f", {1000 * total / frames:.0f} ms a frame" if frames else ""
    print(f"{what}: {total:.3f} cores over 10 s ({kinds}); {frames:.1f} frames drawn a second{per_frame}")


def icon_on_page(browser, tall_point):
    """Where the page shows a home screen icon: the frame the game was laid out
    for (its first log line) letterboxed into the window, and the icon's place
    in the tall layout, or in the usual one (a row 116.25 units lower)."""
    frame = browser.evaluate("toyphone.lines.find(l => /^toyphone: [0-9.]+ , [0-9.]+$/.test(l))")
    fw, fh = (float(v) for v in frame.split(": ")[1].split(" , "))
    tall = min(fw, fh) / max(fw, fh) <= 0.7
    design = tall_point if tall else (tall_point[0], (tall_point[1] - 130.75) * 4 / 3 - 146)
    width, height = json.loads(browser.evaluate("JSON.stringify([innerWidth, innerHeight])"))
    scale = min(width / fw, height / fh)
    w, h = round(fw * scale), round(fh * scale)
    return (width - w) // 2 + design[0] / 768 * w, (height - h) // 2 + (1024 - design[1]) / 1024 * h


def frame_times(url, frames):
    with Browser(768, 1024) as browser:
        browser.page("Page.navigate", url=url + "?trace=1")
        browser.wait_for("window.toyphone && toyphone.lines.some(l => /scene Main_Level_1/.test(l))")
        time.sleep(2)  # past the icons' opening glide
        browser.evaluate(FRAME_HOOKS)
        # A still home screen draws no frames: a finger held on the sky keeps them coming.
        browser.page("Input.dispatchMouseEvent", type="mousePressed", x=700, y=300, button="left", clickCount=1)
        moves = 0
        while not browser.evaluate(f"frameTimes.own.length >= {frames}"):
            moves += 1
            browser.page("Input.dispatchMouseEvent", type="mouseMoved", x=700, y=300 + moves % 2, button="left",
                         buttons=1)
            time.sleep(0.01)
        browser.page("Input.dispatchMouseEvent", type="mouseReleased", x=700, y=300, button="left", clickCount=1)
        return json.loads(browser.evaluate("JSON.stringify(frameTimes)"))


def digest_times(url, page_dir, secure, runs=20):
    """The largest pack's name and what the page takes to check its digest
    (ms: the first time, the median of runs): with the browser's SHA-256, or
    on a page that is no secure context, with the page's own script."""
    largest = max(json.loads((page_dir / "data" / "packs.json").read_text())["packs"], key=lambda p: p["size"])
    with Browser(**PHONE, extra_flags=() if secure else ELSEWHERE_FLAGS) as browser:
        browser.page("Page.navigate", url=(url if secure else elsewhere(url)) + "?trace=1")
        browser.wait_for("window.toyphone && toyphone.lines.some(l => /scene Main_Level_1/.test(l))")
        times = json.loads(browser.evaluate(f"""(async () => {{
          const bytes = new Uint8Array(await (await fetch('data/{largest["file"]}')).arrayBuffer());
          const times = [];
          for (let i = 0; i < {runs}; i++) {{
            const start = performance.now();
            if (await toyphone.digestOf(bytes) !== {json.dumps(largest["sha256"])}) throw new Error('wrong digest');
            times.push(performance.now() - start);
          }}
          return JSON.stringify(times);
        }})()"""))
    return largest, times[0], statistics.median(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page_dir", nargs="?", type=Path, default=ROOT / "build" / "web" / "page")
    parser.add_argument("--loads", type=int, default=3, help="cold loads per line")
    parser.add_argument("--frames", type=int, default=600)
    parser.add_argument("--only", choices=("sizes", "slow", "fast", "taps", "lost", "still", "frames", "digest"),
                        action="append")
    parser.add_argument("--icon", action="append", help="with taps: only these icons (calls, magic, ...)")
    args = parser.parse_args()
    only = set(args.only or ("sizes", "slow", "fast", "taps", "lost", "still", "frames", "digest"))

    if "sizes" in only:
        print("page size (bytes)              built     as sent")
        total = [0, 0]
        for name, raw, sent in sizes(args.page_dir):
            print(f"  {name:24} {raw:10,} {sent:11,}")
            total[0] += raw
            total[1] += sent
        print(f"  {'all':24} {total[0]:10,} {total[1]:11,}")

    server = serve.start(args.page_dir)
    url = f"http://127.0.0.1:{server.server_port}/"
    try:
        for line in ("slow", "fast"):
            if line not in only:
                continue
            bits, latency = LINES[line]
            runs = [load_on_phone(url, line) for _ in range(args.loads)]
            splash = statistics.median(r["splash"] for r in runs)
            home = statistics.median(r["home"] for r in runs)
            before = statistics.median(r["before home"] for r in runs)
            print(f"phone, {bits / 1e6:g} Mbit/s, {latency} ms ({args.loads} cold loads, median): "
                  f"first splash {splash:.1f} s, home screen {home:.1f} s, {before / 1000:.0f} kB received before it")
        if "taps" in only:
            # Each icon tapped as soon as the home screen rests, on a cold load each.
            icons = [i for i in ICONS if not args.icon or i[0] in args.icon]
            for line in ("slow", "slowest"):
                bits, latency = LINES[line]
                medians = {}
                for icon in icons:
                    medians[icon[0]] = statistics.median(load_on_phone(url, line, icon)["activity"]
                                                         for _ in range(args.loads))
                listed = ", ".join(f"{name} {value:.1f} s" for name, value in medians.items())
                print(f"phone, {bits / 1e6:g} Mbit/s, {latency} ms: an icon tapped as soon as home rests plays "
                      f"after (median of {args.loads}) {listed}; the longest {max(medians.values()):.1f} s")
        if "lost" in only:
            for fault in FAULTS:
                told, used = told_after(url, args.page_dir, fault)
                print(f"the magic picture's pack {fault} on the server: "
                      + (f"told {told:.1f} s after the tap" if told is not None else "not told in 40 s")
                      + ("; its files were used all the same" if used else "; never used"))
        if "still" in only:
            show_cores("still magic picture, phone", *still_cpu(url))
            cores, frames = still_cpu(url, silent=True)
            show_cores("the same, silent", cores, frames)
            show_cores("a bare WebGL canvas of that size drawing as often", *bare_canvas_cpu(frames))
        if "frames" in only:
            times = frame_times(url, args.frames)
            for key, what in (("own", "the main-loop call (step, draw)"),
                              ("drawn", "the call until the GPU has drawn it"),
                              ("between", "between animation frames")):
                values = times[key]
                print(f"home screen frame, {what}: median {statistics.median(values):.2f} ms, "
                      f"mean {statistics.mean(values):.2f} ms ({len(values)} frames)")
        if "digest" in only:
            for secure, how in ((True, "the browser's SHA-256"), (False, "no secure context: the page's script")):
                pack, first, median = digest_times(url, args.page_dir, secure)
                print(f"the largest pack's digest ({pack['file']}, {pack['size']:,} bytes), {how}: "
                      f"{first:.1f} ms the first time, median {median:.1f} ms")
    finally:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
