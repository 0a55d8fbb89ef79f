#!/usr/bin/env python3
"""Times the game's start against a plain SDL2 program, as whole processes on
one virtual X display: each run lasts from exec to its first presented frame
(the game with TOYPHONE_QUIT_AFTER_FIRST_FRAME=1, build/first_frame by
itself), the two alternate run by run, and the ratio is taken pair by pair.

    python3 tools/start_time.py [--runs N] [GAME [PLAIN]]

GAME defaults to build/toyphone, PLAIN to build/first_frame (a command line:
"build/first_frame --game-surface" gives it the game's drawing surface).
Needs Xvfb.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time


def start_display():
    """An Xvfb on a free display number; returns (process, ':N')."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x1280x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        sys.exit("start_time: Xvfb did not start")
    return xvfb, ":" + number


def timed(cmd, env):
    start = time.perf_counter()
    result = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if result.returncode != 0:
        sys.exit(f"start_time: {' '.join(cmd)} ended with {result.returncode}")
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("game", nargs="?", default="build/toyphone")
    parser.add_argument("plain", nargs="?", default="build/first_frame")
    args = parser.parse_args()
    xvfb, display = start_display()
    try:
        with tempfile.TemporaryDirectory() as writable:
            env = dict(os.environ, DISPLAY=display, TOYPHONE_QUIT_AFTER_FIRST_FRAME="1")
            env.pop("WAYLAND_DISPLAY", None)
            game = [os.path.abspath(args.game), "--writable", writable]
            plain = shlex.split(args.plain)
            plain[0] = os.path.abspath(plain[0])
            timed(game, env), timed(plain, env)  # warm-up: disk caches, the display's first clients
            pairs = [(timed(game, env), timed(plain, env)) for _ in range(args.runs)]
    finally:
        xvfb.terminate()
        xvfb.wait()
    ms = lambda values: f"{statistics.median(values) * 1000:.0f} ms ({min(values) * 1000:.0f} to {max(values) * 1000:.0f})"
    print(f"game   {ms([g for g, _ in pairs])}")
    print(f"plain  {ms([p for _, p in pairs])}")
    ratios = [g / p for g, p in pairs]
    print(f"ratio  {statistics.median(ratios):.2f} ({min(ratios):.2f} to {max(ratios):.2f}), {len(pairs)} pairs")


if __name__ == "__main__":
    main()
