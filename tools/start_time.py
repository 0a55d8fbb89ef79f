#!/usr/bin/env python3
"""Times the game's start against bare SDL2 programs on the same drawing
surface, on one virtual X display: each run lasts from its launch to its
first presented frame, as the preloaded frame counter sees it (the game with
TOYPHONE_QUIT_AFTER_FIRST_FRAME=1, so that it ends there; build/first_frame
opening through EGL, as the yardstick, and through GLX), the three alternate
run by run, and the ratios are taken run by run against the same round's
bare programs.

    python3 tools/start_time.py [--runs N] [--build DIR] [GAME]

GAME defaults to DIR/toyphone, DIR to build (which holds first_frame and
bench/peer/libtoyphone_swaps.so). Needs Xvfb.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time


def start_display():
    """An Xvfb on a free display number; returns (process, ':N')."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x1280x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        sys.exit("start_time: Xvfb did not start")
    return xvfb, ":" + number


def timed(cmd, env):
    """Milliseconds from launch to the first present."""
    env = dict(env, TOYPHONE_LAUNCHED_NS=str(time.monotonic_ns()))
    result = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    found = re.search(r"first present after ([\d.]+) ms", result.stderr)
    if result.returncode != 0 or not found:
        sys.exit(f"start_time: {' '.join(cmd)} ended with {result.returncode} and no first present")
    return float(found.group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--build", default="build")
    parser.add_argument("game", nargs="?")
    args = parser.parse_args()
    game = os.path.abspath(args.game or os.path.join(args.build, "toyphone"))
    plain = os.path.abspath(os.path.join(args.build, "first_frame"))
    counter = os.path.abspath(os.path.join(args.build, "bench", "peer", "libtoyphone_swaps.so"))
    if not os.path.exists(counter):
        sys.exit(f"start_time: no frame counter at {counter} (build the target toyphone_swaps)")
    xvfb, display = start_display()
    try:
        with tempfile.TemporaryDirectory() as writable:
            env = dict(os.environ, DISPLAY=display, TOYPHONE_QUIT_AFTER_FIRST_FRAME="1", LD_PRELOAD=counter)
            env.pop("WAYLAND_DISPLAY", None)
            env.pop("SDL_VIDEODRIVER", None)
            runs = {"game": [game, "--writable", writable], "bare EGL": [plain], "bare GLX": [plain, "--glx"]}
            for cmd in runs.values():  # warm-up: disk caches, the display's first clients
                timed(cmd, env)
            rounds = [{name: timed(cmd, env) for name, cmd in runs.items()} for _ in range(args.runs)]
    finally:
        xvfb.terminate()
        xvfb.wait()

    def line(label, values, unit):
        return f"{label:<16} {statistics.median(values):7.{1 if unit == 'ms' else 2}f} {unit} " \
               f"({min(values):.{1 if unit == 'ms' else 2}f} to {max(values):.{1 if unit == 'ms' else 2}f})"
    for name in runs:
        print(line(name, [r[name] for r in rounds], "ms"))
    for bare in ("bare EGL", "bare GLX"):
        print(line(f"game / {bare}", [r["game"] / r[bare] for r in rounds], "x"))
    print(f"{len(rounds)} rounds, launch to first present")


if __name__ == "__main__":
    main()
