#!/usr/bin/env python3
"""Builds every picture, sound, particle file and the font into one flat data folder.

Usage: build_assets.py --out DIR [--jobs N] [--allow-missing]

Pictures come from the modules in tools/art (each has pictures() -> {name: svg})
and from assets/pictures/**/*.svg; they are rendered with rsvg-convert only when
their SVG changed. Sounds come from tools/sound/make_sounds.py, particle files
are copied, and the font is taken from its Debian package. At the end every
name of assets/manifest.txt must exist in DIR. What it wrote is recorded in
DIR-cache/state.json; a file it made before and makes no more is removed, any
other file in DIR is left alone.
"""

import argparse
import concurrent.futures
import hashlib
import importlib
import json
import os
import shutil
import subprocess
import sys
import traceback
import xml.etree.ElementTree as ET

# Importing the picture modules must not litter the source tree.
sys.dont_write_bytecode = True

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART_DIR = os.path.join(ROOT, "tools", "art")
SOUND_DIR = os.path.join(ROOT, "tools", "sound")
PICTURE_DIR = os.path.join(ROOT, "assets", "pictures")
PARTICLE_DIR = os.path.join(ROOT, "assets", "particles")
MANIFEST = os.path.join(ROOT, "assets", "manifest.txt")

# The game's font: a free rounded font from Debian, installed under the name the game loads.
FONT_NAME = "GOTHICI.ttf"
FONT_PACKAGE = "fonts-quicksand"
FONT_SOURCE = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"
FONT_LICENSE_NAME = "GOTHICI.LICENSE.txt"
FONT_LICENSE_SOURCE = "/usr/share/doc/fonts-quicksand/copyright"
# The caller's voice is spoken by a voice model from Debian; its licence goes beside it.
VOICE_LICENSE_NAME = "princess_Voice.LICENSE.txt"
VOICE_LICENSE_SOURCE = "/usr/share/doc/festvox-us-slt-hts/copyright"
VOICE_PACKAGE = "festvox-us-slt-hts"

# Bump to force every output to be made again (e.g. after changing render options).
RECIPE_VERSION = "2"


class BuildError(Exception):
    pass


def digest(*parts):
    h = hashlib.sha256(RECIPE_VERSION.encode())
    for p in parts:
        h.update(b"\0")
        h.update(p if isinstance(p, bytes) else p.encode("utf-8"))
    return h.hexdigest()


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def check_name(name, origin):
    # The game loads bare names from one flat folder.
    if not name or "/" in name or "\\" in name or name.startswith("."):
        raise BuildError(f"{origin}: bad file name {name!r}")


def collect_module_pictures(errors):
    """Returns {name: (svg_text, origin)} from every picture module."""
    sys.path.insert(0, ART_DIR)
    found = {}
    modules = sorted(f[:-3] for f in os.listdir(ART_DIR)
                     if f.endswith(".py") and f != "style.py" and not f.startswith("_"))
    for mod_name in modules:
        origin = f"tools/art/{mod_name}.py"
        try:
            mod = importlib.import_module(mod_name)
            pics = mod.pictures()
        except Exception:
            errors.append(f"{origin}: failed to import or run pictures():\n"
                          + traceback.format_exc(limit=-3))
            continue
        if not isinstance(pics, dict):
            errors.append(f"{origin}: pictures() must return a dict, got {type(pics).__name__}")
            continue
        for name, svg in pics.items():
            try:
                check_name(name, origin)
                if not name.endswith(".png"):
                    raise BuildError(f"{origin}: picture name {name!r} must end with .png")
                if not isinstance(svg, str):
                    raise BuildError(f"{origin}: {name}: SVG must be a string")
            except BuildError as e:
                errors.append(str(e))
                continue
            add_unique(found, name, (svg, origin), errors)
    return found


def add_unique(found, name, value, errors):
    if name in found:
        errors.append(f"{name} is produced twice: by {found[name][1]} and by {value[1]}")
    else:
        found[name] = value


def collect_static_pictures(found, errors):
    if not os.path.isdir(PICTURE_DIR):
        return
    for dirpath, _dirs, files in sorted(os.walk(PICTURE_DIR)):
        for f in sorted(files):
            if not f.endswith(".svg"):
                continue
            path = os.path.join(dirpath, f)
            origin = os.path.relpath(path, ROOT)
            name = f[:-4] + ".png"
            with open(path, encoding="utf-8") as fh:
                add_unique(found, name, (fh.read(), origin), errors)


def render(svg_text, svg_path, out_path):
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(svg_text)
    tmp = out_path + ".part"
    res = subprocess.run(["rsvg-convert", "--format", "png", "--output", tmp, svg_path],
                         capture_output=True, text=True)
    if res.returncode != 0:
        if os.path.exists(tmp):
            os.remove(tmp)
        raise BuildError(f"rsvg-convert failed on {svg_path}: {res.stderr.strip()}")
    # rsvg-convert drops the alpha channel of fully opaque pictures; every picture stays RGBA.
    if png_color_type(tmp) != PNG_RGBA:
        res = subprocess.run(["convert", tmp, "-strip", "PNG32:" + tmp], capture_output=True, text=True)
        if res.returncode != 0:
            raise BuildError(f"convert to RGBA failed on {tmp}: {res.stderr.strip()}")
    os.replace(tmp, out_path)


PNG_RGBA = 6


def png_color_type(path):
    with open(path, "rb") as f:
        head = f.read(26)
    return head[25] if len(head) == 26 and head[12:16] == b"IHDR" else None


def copy_file(src, out_path):
    tmp = out_path + ".part"
    shutil.copyfile(src, tmp)
    os.replace(tmp, out_path)


def plist_texture(path):
    """The textureFileName of a particle plist, or None."""
    root = ET.parse(path).getroot()
    d = root.find("dict")
    if d is None:
        return None
    items = list(d)
    for key, value in zip(items[::2], items[1::2]):
        if key.tag == "key" and key.text == "textureFileName":
            return (value.text or "").strip()
    return None


def read_manifest():
    names = []
    with open(MANIFEST, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n").strip()
            if line and not line.startswith("#"):
                names.append(line)
    return names


def load_sound_recipes(errors):
    """Returns (module, source digest) of the sound script, or (None, None)."""
    script = os.path.join(SOUND_DIR, "make_sounds.py")
    if not os.path.exists(script):
        # The manifest check names every sound that is then missing.
        return None, None
    sys.path.insert(0, SOUND_DIR)
    try:
        mod = importlib.import_module("make_sounds")
    except Exception:
        errors.append("tools/sound/make_sounds.py: failed to import:\n"
                      + traceback.format_exc(limit=-3))
        return None, None
    sources = sorted(f for f in os.listdir(SOUND_DIR) if not f.startswith("."))
    src_digest = digest(*[f.encode() + file_bytes(os.path.join(SOUND_DIR, f))
                          for f in sources if os.path.isfile(os.path.join(SOUND_DIR, f))])
    return mod, src_digest


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="data folder to fill")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--allow-missing", action="store_true",
                    help="only warn about manifest files that were not produced")
    args = ap.parse_args(argv)

    out_dir = os.path.abspath(args.out)
    cache_dir = out_dir.rstrip("/") + "-cache"
    svg_dir = os.path.join(cache_dir, "svg")
    work_dir = os.path.join(cache_dir, "work")
    state_path = os.path.join(cache_dir, "state.json")
    for d in (out_dir, svg_dir, work_dir):
        os.makedirs(d, exist_ok=True)
    try:
        with open(state_path, encoding="utf-8") as f:
            old_state = json.load(f)
    except (OSError, ValueError):
        old_state = {}

    errors = []
    pictures = collect_module_pictures(errors)
    collect_static_pictures(pictures, errors)

    # Every output: name -> (digest, job making it).
    outputs = {}
    for name, (svg, _origin) in pictures.items():
        svg_path = os.path.join(svg_dir, name[:-4] + ".svg")
        outputs[name] = (digest("svg", svg),
                         lambda svg=svg, s=svg_path, o=os.path.join(out_dir, name): render(svg, s, o))

    particles = sorted(f for f in os.listdir(PARTICLE_DIR) if f.endswith(".plist")) \
        if os.path.isdir(PARTICLE_DIR) else []
    for f in particles:
        src = os.path.join(PARTICLE_DIR, f)
        if f in outputs:
            errors.append(f"{f} is produced twice")
            continue
        outputs[f] = (digest("copy", file_bytes(src)),
                      lambda s=src, o=os.path.join(out_dir, f): copy_file(s, o))

    sounds, sound_digest = load_sound_recipes(errors)
    if sounds is not None:
        for name in sounds.SOUNDS:
            if name in outputs:
                errors.append(f"{name} is produced twice")
                continue
            outputs[name] = (digest("sound", sound_digest, name),
                             lambda n=name, o=os.path.join(out_dir, name):
                             sounds.make(n, o, os.path.join(work_dir, "sound")))

    if not (os.path.isfile(FONT_SOURCE) and os.path.isfile(FONT_LICENSE_SOURCE)):
        errors.append(f"font {FONT_SOURCE} not found: apt-get install {FONT_PACKAGE}")
    else:
        for name, src in ((FONT_NAME, FONT_SOURCE), (FONT_LICENSE_NAME, FONT_LICENSE_SOURCE)):
            outputs[name] = (digest("copy", file_bytes(src)),
                             lambda s=src, o=os.path.join(out_dir, name): copy_file(s, o))

    if not os.path.isfile(VOICE_LICENSE_SOURCE):
        errors.append(f"{VOICE_LICENSE_SOURCE} not found: apt-get install {VOICE_PACKAGE}")
    else:
        outputs[VOICE_LICENSE_NAME] = (digest("copy", file_bytes(VOICE_LICENSE_SOURCE)),
                                       lambda o=os.path.join(out_dir, VOICE_LICENSE_NAME):
                                       copy_file(VOICE_LICENSE_SOURCE, o))

    old_outputs = old_state.get("outputs", {})
    # Every output is written as NAME.part first; a killed run leaves that behind.
    for name in set(outputs) | set(old_outputs):
        part = os.path.join(out_dir, name + ".part")
        if os.path.isfile(part):
            os.remove(part)
    todo = [name for name, (d, _job) in sorted(outputs.items())
            if old_outputs.get(name) != d or not os.path.exists(os.path.join(out_dir, name))]

    # Outputs that no source makes any more would hide a missing file. After a source
    # failed, its files are kept: they are not stale, only not made this time.
    stale = sorted(set(old_outputs) - set(outputs))
    if not errors:
        for name in stale:
            path = os.path.join(out_dir, name)
            if os.path.exists(path):
                os.remove(path)
                print(f"removed {name} (no longer produced)")
        stale = []

    new_outputs = {n: d for n, d in old_outputs.items()
                   if (n in outputs and n not in todo) or n in stale}
    if todo:
        print(f"building {len(todo)} of {len(outputs)} files with {args.jobs} jobs")
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {pool.submit(outputs[n][1]): n for n in todo}
        for fut in concurrent.futures.as_completed(futures):
            name = futures[fut]
            try:
                fut.result()
                new_outputs[name] = outputs[name][0]
            except Exception as e:
                errors.append(f"{name}: {e}")

    # Written even after errors, so that the next run redoes only what failed.
    tmp_state = state_path + ".part"
    with open(tmp_state, "w", encoding="utf-8") as f:
        json.dump({"outputs": new_outputs}, f, indent=0, sort_keys=True)
    os.replace(tmp_state, state_path)

    # Particle textures are ordinary pictures; an effect naming a missing one shows nothing.
    for f in particles:
        try:
            tex = plist_texture(os.path.join(PARTICLE_DIR, f))
        except ET.ParseError as e:
            errors.append(f"assets/particles/{f}: not an XML plist: {e}")
            continue
        if not tex:
            errors.append(f"assets/particles/{f}: no textureFileName")
        elif tex not in outputs:
            errors.append(f"assets/particles/{f}: texture {tex} is not produced by any source")

    manifest = read_manifest()
    missing = [n for n in manifest if not os.path.exists(os.path.join(out_dir, n))]
    unlisted = sorted(set(outputs) - set(manifest) - {FONT_LICENSE_NAME, VOICE_LICENSE_NAME})

    for e in errors:
        print(f"error: {e}", file=sys.stderr)
    if unlisted:
        print(f"note: {len(unlisted)} produced files are not in assets/manifest.txt: "
              + ", ".join(unlisted))
    if missing:
        msg = f"{len(missing)} files of assets/manifest.txt are missing: " + ", ".join(missing)
        if args.allow_missing:
            print(f"warning: {msg}")
        else:
            print(f"error: {msg}", file=sys.stderr)
    if errors or (missing and not args.allow_missing):
        return 1
    print(f"assets up to date in {out_dir} ({len(outputs)} files, {len(todo)} rebuilt)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
