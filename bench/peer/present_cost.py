#!/usr/bin/env python3
"""What presenting costs on a virtual X display, by the way a frame goes to
the X server, counting the X server's CPU with the program's:

    python3 bench/peer/present_cost.py BENCH_BUILD [--size 1440x2560]
        [--damage 40x20,400x400,full] [--pairs 3] [--seconds 6]

For each changed rectangle (full: the whole window) and way of presenting
(egl: a whole-window swap through EGL; glx-swap: the same through GLX;
glx-copy: GLX copying only the changed rectangle, GLX_MESA_copy_sub_buffer)
toyphone_present_cost runs for --seconds at 60 frames a second, the ways in
turn, --pairs times; it prints the program's and the X server's CPU in
cores (user + system, from /proc) and the medians.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cpu_ratio import cpu_seconds, start_display  # noqa: E402

WAYS = ("egl", "glx-swap", "glx-copy")


def run(program, env, xvfb, way, seconds, size, damage):
    proc = subprocess.Popen([program, way, str(seconds), size, damage], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    # The first second (the window opening) is left out.
    time.sleep(1.0)
    c0, x0, t0 = cpu_seconds(proc.pid), cpu_seconds(xvfb.pid), time.monotonic()
    time.sleep(seconds - 2.0)
    c1, x1, t1 = cpu_seconds(proc.pid), cpu_seconds(xvfb.pid), time.monotonic()
    out, err = proc.communicate(timeout=30)
    if proc.returncode != 0:
        raise SystemExit("present_cost.py: %s %s failed: %s" % (way, damage, err.strip()))
    return (c1 - c0) / (t1 - t0), (x1 - x0) / (t1 - t0)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bench_build")
    parser.add_argument("--size", default="1440x2560")
    parser.add_argument("--damage", default="40x20,400x400,full")
    parser.add_argument("--pairs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=6.0)
    o = parser.parse_args()
    program = os.path.join(o.bench_build, "bench", "peer", "toyphone_present_cost")
    width, height = (int(v) for v in o.size.split("x"))
    xvfb, display = start_display(width + 64, height + 64)
    env = dict(os.environ, DISPLAY=display)
    env.pop("SDL_VIDEODRIVER", None)
    try:
        print("damage     way       program  X server  both  (cores)")
        for damage in o.damage.split(","):
            rect = o.size if damage == "full" else damage
            rows = {way: [] for way in WAYS}
            for _ in range(o.pairs):
                for way in WAYS:
                    rows[way].append(run(program, env, xvfb, way, o.seconds, o.size, rect))
            for way in WAYS:
                own = statistics.median(r[0] for r in rows[way])
                server = statistics.median(r[1] for r in rows[way])
                both = statistics.median(r[0] + r[1] for r in rows[way])
                spread = "%.3f-%.3f" % (min(r[0] + r[1] for r in rows[way]), max(r[0] + r[1] for r in rows[way]))
                print("%-10s %-9s %7.3f  %8.3f  %5.3f  (%s)" % (damage, way, own, server, both, spread))
                sys.stdout.flush()
    finally:
        xvfb.terminate()
        xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
