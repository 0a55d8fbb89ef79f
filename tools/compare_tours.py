#!/usr/bin/env python3
"""Runs every tour on two builds of the game and compares their screenshots
pixel for pixel (all four channels), and their traces line for line.

    python3 tools/compare_tours.py OLD/toyphone NEW/toyphone [--tours DIR] [--work DIR]
        [--new-args "--skip-frames"] [--tolerance LEVELS]

Each tour runs as the tour tests run it (headless, --clock 10:10 --seed 7, in
a folder of its own). Prints one line per tour and every screenshot that
differs, with the number of pixels that differ, their bounding box and the
largest difference of a channel; exits 1 when anything differs or is missing.
With --tolerance, screenshots whose channels all lie within that many levels
of each other are listed but count as matching. Pixels are read with
ImageMagick.
"""
import argparse
import os
import shutil
import subprocess
import sys


def run_tour(program, tour, folder, extra):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    args = [os.path.abspath(program), "--headless", "--trace", "--script", os.path.abspath(tour),
            "--clock", "10:10", "--seed", "7", "--writable", folder] + extra
    done = subprocess.run(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    traces = [line for line in done.stderr.splitlines() if line.startswith("trace ")]
    shots = sorted(f for f in os.listdir(folder) if f.endswith(".png"))
    return done.returncode, traces, shots


def pixels(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], stdout=subprocess.PIPE, check=True,
                          text=True).stdout.split()
    data = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], stdout=subprocess.PIPE,
                          check=True).stdout
    return int(size[0]), int(size[1]), data


def difference(a, b):
    """(None, 0) when equal, else a description and the largest difference
    of a channel (256 for pictures of different sizes)."""
    wa, ha, pa = pixels(a)
    wb, hb, pb = pixels(b)
    if (wa, ha) != (wb, hb):
        return "size %dx%d against %dx%d" % (wa, ha, wb, hb), 256
    if pa == pb:
        return None, 0
    count = 0
    worst = 0
    x0, y0, x1, y1 = wa, ha, -1, -1
    for i in range(0, len(pa), 4):
        if pa[i:i + 4] != pb[i:i + 4]:
            count += 1
            worst = max(worst, max(abs(pa[i + k] - pb[i + k]) for k in range(4)))
            x, y = (i // 4) % wa, (i // 4) // wa
            x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
    return ("%d pixels differ, by at most %d levels, within x %d..%d, y %d..%d (from the top)"
            % (count, worst, x0, x1, y0, y1)), worst


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--tours", default=os.path.join(here, "..", "tours"))
    parser.add_argument("--work", default="/tmp/toyphone-compare-tours")
    parser.add_argument("--old-args", default="", help="more options for the old build")
    parser.add_argument("--new-args", default="", help="more options for the new build")
    parser.add_argument("--tolerance", type=int, default=0,
                        help="screenshots within this many levels in every channel count as matching")
    # "--new-args --skip-frames" as docs/tours.md writes it: a value that starts
    # with a dash is taken for an option unless it is joined to its name.
    argv = []
    args = iter(sys.argv[1:])
    for a in args:
        argv.append("%s=%s" % (a, next(args, "")) if a in ("--old-args", "--new-args") else a)
    o = parser.parse_args(argv)

    tours = sorted(f for f in os.listdir(o.tours) if f.endswith(".tour"))
    if not tours:
        print("no tours in %s" % o.tours)
        return 1
    bad = 0
    total = 0
    for name in tours:
        tour = os.path.join(o.tours, name)
        base = os.path.join(o.work, name[:-5])
        rc_old, trace_old, shots_old = run_tour(o.old, tour, os.path.join(base, "old"), o.old_args.split())
        rc_new, trace_new, shots_new = run_tour(o.new, tour, os.path.join(base, "new"), o.new_args.split())
        problems = []
        if rc_old != 0 or rc_new != 0:
            problems.append("exit status %d against %d" % (rc_old, rc_new))
        if shots_old != shots_new:
            problems.append("screenshots %s against %s" % (shots_old, shots_new))
        if trace_old != trace_new:
            problems.append("traces differ (%d against %d lines)" % (len(trace_old), len(trace_new)))
        near = []
        for shot in sorted(set(shots_old) & set(shots_new)):
            total += 1
            diff, worst = difference(os.path.join(base, "old", shot), os.path.join(base, "new", shot))
            if diff and worst <= o.tolerance:
                near.append("%s: %s" % (shot, diff))
            elif diff:
                problems.append("%s: %s" % (shot, diff))
        if problems:
            bad += 1
            print("%s: DIFFERENT" % name)
            for p in problems + near:
                print("    " + p)
        elif near:
            print("%s: %d screenshots within %d levels, same trace" % (name, len(shots_new), o.tolerance))
            for p in near:
                print("    " + p)
        else:
            print("%s: %d screenshots identical, same trace" % (name, len(shots_new)))
    print("%d tours, %d screenshots compared, %d tours differ" % (len(tours), total, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
