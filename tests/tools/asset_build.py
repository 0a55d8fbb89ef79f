#!/usr/bin/env python3
"""The asset build on a small tree of its own: what it made and no longer makes goes.

    asset_build.py WORK

A picture whose module was removed, one whose SVG was renamed (a rename keeps the
file's time, so no input is newer) and a half-written file of a killed run are
removed; a file the build never made stays, and so do a failed module's pictures.
"""
import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

TOP = """cmake_minimum_required(VERSION 3.18)
project(assets_fixture NONE)
include(GNUInstallDirs)
set(TOYPHONE_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(TOYPHONE_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/fixture)
add_subdirectory(assets)
"""
SVG = '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#f00"/></svg>'


def module(names, fails=False):
    body = "    raise RuntimeError('broken')\n" if fails else f"    return {{n: {SVG!r} for n in {names!r}}}\n"
    return "def pictures():\n" + body


def build(tree, expect_ok=True):
    result = subprocess.run(["cmake", "--build", str(tree / "build")], capture_output=True, text=True)
    if (result.returncode == 0) != expect_ok:
        sys.exit(f"FAIL: the build {'failed' if expect_ok else 'passed'}:\n{result.stdout}{result.stderr}")


def main(work):
    shutil.rmtree(work, ignore_errors=True)
    src = work / "src"
    for path, text in ((src / "CMakeLists.txt", TOP),
                       (src / "assets/manifest.txt", "# nothing is required here\n"),
                       (src / "tools/art/dots.py", module(["Dot.png"])),
                       (src / "tools/art/kept.py", module(["Kept.png"])),
                       (src / "assets/pictures/old.svg", SVG)):
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    shutil.copy(ROOT / "tools/build_assets.py", src / "tools")
    shutil.copy(ROOT / "assets/CMakeLists.txt", src / "assets")
    data = work / "build/data"
    data.mkdir(parents=True)
    (data / "mine.txt").write_text("not the build's\n")
    subprocess.run(["cmake", "-S", str(src), "-B", str(work / "build")], check=True, capture_output=True)
    build(work)
    for name in ("Dot.png", "Kept.png", "old.png"):
        if not (data / name).is_file():
            sys.exit(f"FAIL: the first build made no {name}")

    (src / "tools/art/dots.py").unlink()
    os.rename(src / "assets/pictures/old.svg", src / "assets/pictures/new.svg")
    build(work)
    expect(data, gone=("Dot.png", "old.png"), kept=("new.png", "Kept.png", "mine.txt"))

    (data / "Kept.png.part").write_bytes(b"half")
    (src / "tools/art/kept.py").write_text(module([], fails=True))
    build(work, expect_ok=False)
    expect(data, gone=("Kept.png.part",), kept=("Kept.png", "new.png", "mine.txt"))
    print("stale outputs removed, the others kept")


def expect(data, gone, kept):
    left = sorted(p.name for p in data.iterdir())
    stayed = [n for n in gone if n in left]
    lost = [n for n in kept if n not in left]
    if stayed or lost:
        sys.exit(f"FAIL: stayed {stayed}, lost {lost}; the data folder holds {left}")

if __name__ == "__main__":
    main(Path(sys.argv[1]).resolve())
