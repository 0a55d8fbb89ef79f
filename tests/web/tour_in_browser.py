#!/usr/bin/env python3
"""Plays one tour in the page in a browser (headless Chromium, or Firefox or
WebKitGTK on a virtual display) and in the native program headless, and
checks that every screenshot of the page matches the native one within a
small per-pixel tolerance (images.Difference).

    tour_in_browser.py --page DIR --native EXE --tour FILE --out DIR [--engine NAME]

The pictures land in OUT/native, OUT/web and, where they differ, OUT/diff.
"""
import argparse
import json
import subprocess
import sys
import time
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "web"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import scratch  # noqa: E402
import engines  # noqa: E402
import images  # noqa: E402
import serve  # noqa: E402

WIDTH, HEIGHT = 768, 1024
CLOCK, SEED = "10:10", "7"
# Channel steps two renderers may differ by (blending and filtering rounding),
# and the share of pixels that may differ more, at every neighbour too: a
# squashed picture (a card in mid-turn) samples other texture rows on another
# renderer. A changed digit of the clock alone is ten times as many.
TOLERANCE = 16
ALLOWED_SHARE = 0.0002


def run_native(native, tour, out, extra=()):
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob("*.png"):
        old.unlink()
    # The snapshot for the host goes elsewhere: only the tour's shots are compared.
    with open(out / "log.txt", "w") as log:
        subprocess.run([native, "--headless", "--script", str(tour), "--clock", CLOCK, "--seed", SEED,
                        "--writable", str(out / "writable"), *extra], cwd=out, check=True, stdout=subprocess.DEVNULL,
                       stderr=log)


def run_web(page, tour, out, timeout, window=None, engine="chromium"):
    """Plays the tour in the page; returns the shots' names and the page's log.
    window: the browser's viewport (default: WIDTH x HEIGHT at scale 1)."""
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob("*.png"):
        old.unlink()
    server = serve.start(page)
    query = urllib.parse.urlencode({"clock": CLOCK, "seed": SEED, "tour": tour.read_text()})
    shots = []
    try:
        with engines.open_engine(engine, **(window or {"width": WIDTH, "height": HEIGHT})) as browser:
            browser.navigate(f"http://127.0.0.1:{server.server_port}/?{query}")
            deadline = time.monotonic() + timeout
            while True:
                state = browser.wait_for(
                    "window.toyphone && (toyphone.waitingShot || toyphone.tourEnded) && "
                    "JSON.stringify({shot: toyphone.waitingShot, ended: toyphone.tourEnded,"
                    " canvas: document.getElementById('safe-area').getBoundingClientRect()})",
                    timeout=max(1, deadline - time.monotonic()))
                state = json.loads(state)
                if state["shot"]:
                    c = state["canvas"]
                    clip = {"x": c["x"], "y": c["y"], "width": c["width"], "height": c["height"]}
                    (out / Path(state["shot"]).name).write_bytes(browser.screenshot(clip))
                    shots.append(state["shot"])
                    browser.evaluate("toyphone.resume()")
                    continue
                if not state["ended"]["ok"]:
                    sys.exit(f"the tour failed in the page: {state['ended']['message']}")
                return shots, browser.evaluate("toyphone.lines")
    finally:
        server.shutdown()
        server.server_close()


def main():
    scratch.begin()
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", type=Path, required=True)
    parser.add_argument("--native", type=Path, required=True)
    parser.add_argument("--tour", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--timeout", type=float, default=240)
    parser.add_argument("--engine", choices=engines.ENGINES, default="chromium")
    args = parser.parse_args()
    why = engines.missing(args.engine)
    if why:
        print(f"skipped: {why}")
        sys.exit(77)
    args.native, args.tour, args.page = args.native.resolve(), args.tour.resolve(), args.page.resolve()

    native_dir, web_dir, diff_dir = args.out / "native", args.out / "web", args.out / "diff"
    started = time.monotonic()
    run_native(args.native, args.tour, native_dir)
    # What `question FILE` draws is the desktop's question box; the page asks its own.
    boxes = {line.split()[1] for line in args.tour.read_text().splitlines()
             if line.split("#", 1)[0].split()[:1] == ["question"]}
    native_shots = sorted(p.name for p in native_dir.glob("*.png") if p.name not in boxes)
    shots, _ = run_web(args.page, args.tour, web_dir, args.timeout, engine=args.engine)
    print(f"{args.tour.name} in {args.engine}: {len(shots)} screenshots in {time.monotonic() - started:.1f} s")

    failures = []
    if sorted(Path(s).name for s in shots) != native_shots:
        failures.append(f"the page took {sorted(shots)}, the native program {native_shots}")
    for name in native_shots:
        if not (web_dir / name).exists():
            continue
        difference = images.Difference(str(native_dir / name), str(web_dir / name), TOLERANCE)
        print(f"  {name}: {difference}")
        if difference.mismatched > ALLOWED_SHARE * difference.width * difference.height:
            diff_dir.mkdir(parents=True, exist_ok=True)
            images.write_diff(str(native_dir / name), str(web_dir / name), str(diff_dir / name))
            failures.append(f"{name} differs: {difference} (see {diff_dir / name})")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
