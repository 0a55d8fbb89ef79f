#!/usr/bin/env python3
"""Finishes a built page: the app icons for the manifest, the service
worker's list of this build's files, each file compressed beside it, and
the sizes of the code and the packs as sent in the list of packs.

    seal_page.py PAGE_DIR --worker platform/web/sw.js

Icons: icon-192.png and icon-512.png, drawn from the app icon's art
(tools/art/app_icon.py) by rsvg-convert, and apple-touch-icon.png (180 x
180, opaque to its edges) for a home screen that takes no manifest. The worker (sw.js) is the template
with the build's name and every file's SHA-256 filled in: it keeps exactly
this set for playing offline. Compressed copies (NAME.br with brotli where
it is installed, NAME.gz) are kept only where they save something, and
made again only where the file changed; the page's server sends them to
browsers that take them (tools/web/serve.py).
"""
import argparse
import gzip
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ICON_SIZES = (192, 512)
TOUCH_ICON_SIZE = 180
# Not part of a build's set: the worker itself, the compressed copies, the licences (read online only)
# and the SHA-256 of pages that are no secure context (which have no worker).
LEFT_OUT = ("sw.js", "licences/", "sha256.js")
# The page's list of packs, given the sizes as sent here.
LISTING = "data/packs.json"


def draw_icons(page):
    sys.path.insert(0, str(ROOT / "tools" / "art"))
    sys.dont_write_bytecode = True
    import app_icon  # noqa: E402
    icons = [(f"icon-{size}.png", size, app_icon.icon()) for size in ICON_SIZES]
    icons.append(("apple-touch-icon.png", TOUCH_ICON_SIZE, app_icon.icon(full_bleed=True)))
    for name, size, svg in icons:
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(page / name)], input=svg.encode(),
                       check=True)


def build_files(page):
    files = {}
    for path in sorted(page.rglob("*")):
        name = path.relative_to(page).as_posix()
        if not path.is_file() or path.suffix in (".br", ".gz") or name.startswith(LEFT_OUT):
            continue
        files[name] = hashlib.sha256(path.read_bytes()).hexdigest()
    return files


def unpacked(target, brotli):
    """What a compressed copy holds; None when it cannot be read."""
    try:
        if target.suffix == ".gz":
            return gzip.decompress(target.read_bytes())
        result = subprocess.run([brotli, "-d", "-c", str(target)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return result.stdout if result.returncode == 0 else None
    except (OSError, EOFError, gzip.BadGzipFile):
        return None


def compress(page, names, prune=True):
    """NAME.gz and NAME.br beside each file where they save a twentieth.
    Brotli, which takes long on the large data packs, is tried only where
    gzip saves that much already (on pictures and sounds it gains no more
    than gzip). A copy that holds the file's bytes already (from the build
    before) is kept."""
    brotli = shutil.which("brotli")
    wanted = set()
    for name in names:
        path = page / name
        data = path.read_bytes()
        for suffix in [".gz"] + ([".br"] if brotli else []):
            target = path.with_name(path.name + suffix)
            if target.exists() and unpacked(target, brotli) == data:
                wanted.add(target)
                continue
            if suffix == ".gz":
                packed = gzip.compress(data, 9, mtime=0)
            else:
                packed = subprocess.run([brotli, "-q", "11", "-c"], input=data, check=True,
                                        stdout=subprocess.PIPE).stdout
            if len(packed) >= 0.95 * len(data):
                break
            target.write_bytes(packed)
            wanted.add(target)
    if not prune:
        return
    for old in list(page.rglob("*.br")) + list(page.rglob("*.gz")):
        if old not in wanted:
            old.unlink()


def sent_size(path):
    """Bytes on the wire: the file's smallest compressed copy, or the file."""
    copies = [path.with_name(path.name + suffix) for suffix in (".br", ".gz")]
    return min([path.stat().st_size] + [c.stat().st_size for c in copies if c.exists()])


def note_sizes(page):
    """The list of packs gets the code's size and what each file costs as
    sent, so that the page's loading bar follows both by their bytes."""
    path = page / LISTING
    listing = json.loads(path.read_text())
    for pack in listing["packs"]:
        pack["sent"] = sent_size(page / "data" / pack["file"])
    code = page / "toyphone.wasm"
    listing["code"] = {"file": code.name, "size": code.stat().st_size, "sent": sent_size(code)}
    path.write_text(json.dumps(listing, separators=(",", ":")) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page", type=Path)
    parser.add_argument("--worker", type=Path, required=True, help="the service worker's template")
    args = parser.parse_args()
    draw_icons(args.page)
    compress(args.page, [name for name in build_files(args.page) if name != LISTING], prune=False)
    note_sizes(args.page)
    files = build_files(args.page)
    build = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    worker = args.worker.read_text()
    for key, value in (("@BUILD@", json.dumps(build)), ("@FILES@", json.dumps(files, indent=1))):
        if key not in worker:
            sys.exit(f"{args.worker}: no {key} to fill in")
        worker = worker.replace(key, value)
    (args.page / "sw.js").write_text(worker)
    compress(args.page, list(files) + ["sw.js", "sha256.js"])
    print(f"page build {build}: {len(files)} files")


if __name__ == "__main__":
    main()
