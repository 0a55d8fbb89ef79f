#!/usr/bin/env python3
"""Makes the README's gallery: runs every tour of tours/ with the built game and
keeps a small thumbnail of each of its screenshots.

Usage: tools/gallery.py [--build DIR] [--width PX]

Thumbnails go to docs/gallery/<tour>/<shot>.png (the folder is made anew, so
screenshots that a tour no longer takes disappear), and the part of README.md
between the gallery markers is written again: per tour its opening comment
and its thumbnails, in the order the tour takes them.
"""

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOURS = os.path.join(ROOT, "tours")
GALLERY = os.path.join(ROOT, "docs", "gallery")
README = os.path.join(ROOT, "README.md")
BEGIN = "<!-- gallery: made by tools/gallery.py, do not edit by hand -->"
END = "<!-- /gallery -->"
FIRST = "shell.tour"


def read_tour(path):
    """(caption from the opening comment lines, screenshot names in order,
    the names of those that are question boxes)."""
    caption, shots, boxes, opening = [], [], set(), True
    with open(path, encoding="utf-8") as f:
        for line in f:
            text = line.strip()
            if opening and text.startswith("#"):
                caption.append(text.lstrip("#").strip())
                continue
            opening = False
            words = text.split("#", 1)[0].split()
            # A question box drawn by "question FILE" is a screenshot too.
            if len(words) == 2 and words[0] in ("shot", "question"):
                shots.append(words[1])
                if words[0] == "question":
                    boxes.add(words[1])
    return " ".join(caption), shots, boxes


def run_tour(program, tour, work):
    """Runs the tour headless in its own folder as the tour tests do; returns that folder."""
    name = os.path.splitext(os.path.basename(tour))[0]
    folder = os.path.join(work, name)
    os.makedirs(folder)
    res = subprocess.run([program, "--headless", "--script", tour, "--clock", "10:10", "--seed", "7",
                          "--writable", folder], cwd=folder, capture_output=True, text=True)
    if res.returncode != 0:
        raise RuntimeError(f"tours/{name}.tour failed: {res.stderr.strip().splitlines()[-1:]}")
    return folder


def thumbnail(src, dst, width):
    # A small palette keeps each picture near 10 kB; -strip drops dates, so an unchanged screen
    # gives the same file again.
    subprocess.run(["convert", src, "-resize", f"{width}x", "-strip", "-colors", "96",
                    "-define", "png:compression-level=9", "PNG8:" + dst], check=True, capture_output=True)


def gallery_markdown(entries):
    lines = [BEGIN, ""]
    for name, caption, shots in entries:
        lines.append(f"**{name}**: {caption}" if caption else f"**{name}**")
        lines.append("")
        lines.append(" ".join(f'![{os.path.splitext(s)[0]}](docs/gallery/{name}/{s} "{os.path.splitext(s)[0]}")'
                              for s in shots))
        lines.append("")
    lines.append(END)
    return "\n".join(lines)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"), help="build folder with the toyphone program")
    ap.add_argument("--width", type=int, default=150, help="thumbnail width in pixels")
    args = ap.parse_args(argv)
    program = os.path.join(os.path.abspath(args.build), "toyphone")
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} not found: build the game first (sh tools/setup.sh)")
    if shutil.which("convert") is None:
        sys.exit("convert not found: apt-get install imagemagick")
    # The start-up tour first, then the activities' tours by name.
    tours = sorted((os.path.join(TOURS, f) for f in os.listdir(TOURS) if f.endswith(".tour")),
                   key=lambda t: (os.path.basename(t) != FIRST, os.path.basename(t)))
    with open(README, encoding="utf-8") as f:
        readme = f.read()
    if BEGIN not in readme or END not in readme:
        sys.exit(f"README.md has no gallery markers ({BEGIN} ... {END})")

    with tempfile.TemporaryDirectory() as work:
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
            folders = list(pool.map(lambda t: run_tour(program, t, work), tours))
        shutil.rmtree(GALLERY, ignore_errors=True)
        entries = []
        for tour, folder in zip(tours, folders):
            name = os.path.splitext(os.path.basename(tour))[0]
            caption, shots, boxes = read_tour(tour)
            os.makedirs(os.path.join(GALLERY, name))
            for shot in shots:
                # A box's words stay readable at twice the width.
                width = 2 * args.width if shot in boxes else args.width
                thumbnail(os.path.join(folder, shot), os.path.join(GALLERY, name, shot), width)
            entries.append((name, caption, shots))

    head, rest = readme.split(BEGIN, 1)
    tail = rest.split(END, 1)[1]
    with open(README, "w", encoding="utf-8") as f:
        f.write(head + gallery_markdown(entries) + tail)
    count = sum(len(s) for _, _, s in entries)
    size = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(GALLERY) for f in fs)
    print(f"{count} screenshots of {len(entries)} tours in docs/gallery ({size // 1024} kB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
