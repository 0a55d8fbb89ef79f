#!/usr/bin/env python3
"""What the game holds beyond a bare GLES2 program on the same driver:

    python3 bench/peer/memory_floor.py BUILD BENCH_BUILD [--tour tours/shell.tour] [--pairs 5]

Runs, in turn, the tour headless (as the tour tests do) and
toyphone_gles_floor (the same surface, one compiled program, one quad
presented every 1/60 s) for as long as the tour took, --pairs times, and
prints for each the peak resident memory (the kernel's high-water mark) and
the mean resident memory sampled every 10 ms, then the medians and what the
game holds beyond the floor. --clear-only measures against the floor that
presents cleared frames without any program.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(args, cwd):
    """Peak and mean resident memory (MB) and seconds of one run."""
    start = time.monotonic()
    proc = subprocess.Popen(args, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    samples = []
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid == proc.pid:
            proc.returncode = status
            break
        try:
            with open("/proc/%d/status" % proc.pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        samples.append(int(line.split()[1]) / 1024.0)
        except OSError:
            pass
        time.sleep(0.01)
    seconds = time.monotonic() - start
    mean = statistics.mean(samples) if samples else float("nan")
    return usage.ru_maxrss / 1024.0, mean, seconds


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("bench_build")
    parser.add_argument("--tour", default=os.path.join(here, "..", "..", "tours", "shell.tour"))
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("--clear-only", action="store_true")
    o = parser.parse_args()
    game = os.path.abspath(os.path.join(o.build, "toyphone"))
    floor = os.path.abspath(os.path.join(o.bench_build, "bench", "peer", "toyphone_gles_floor"))
    rows = {"game": [], "floor": []}
    with tempfile.TemporaryDirectory(prefix="toyphone-memory-") as work:
        print("pair  game peak  game mean   floor peak  floor mean  (MB)")
        for pair in range(o.pairs):
            g = run([game, "--headless", "--script", os.path.abspath(o.tour), "--clock", "10:10", "--seed", "7",
                     "--writable", work], work)
            f = run([floor, "%.2f" % max(g[2], 0.5)] + (["--clear-only"] if o.clear_only else []), work)
            rows["game"].append(g)
            rows["floor"].append(f)
            print("%4d  %9.1f  %9.1f   %10.1f  %10.1f" % (pair + 1, g[0], g[1], f[0], f[1]))
            sys.stdout.flush()
    med = {k: (statistics.median(r[0] for r in v), statistics.median(r[1] for r in v)) for k, v in rows.items()}
    print(" med  %9.1f  %9.1f   %10.1f  %10.1f" % (med["game"][0], med["game"][1], med["floor"][0], med["floor"][1]))
    print("the game holds %.1f MB beyond the floor at its peak, %.1f MB on the mean"
          % (med["game"][0] - med["floor"][0], med["game"][1] - med["floor"][1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
