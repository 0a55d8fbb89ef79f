#!/usr/bin/env python3
"""Packs the game's data folder for the page, as platform/web/packs.txt plans it.

    pack_data.py --data DIR --plan FILE --out DIR --work DIR

Each pack becomes OUT/<name>.data (made by emscripten's file packager) and
OUT/packs.json lists them in the plan's order with their sizes, their SHA-256
and the place of every file in its pack. Pictures and sounds go in lighter
under the names the game asks for (tools/web/page_media.py: WebP pictures
within a stated difference of their sources, Ogg Vorbis sounds as loud as
the MP3s, each checked here); WORK/media.txt says what each became, and
WORK keeps them between builds.
"""
import argparse
import concurrent.futures
import fnmatch
import hashlib
import json
import os
import shlex
import subprocess
import sys
from pathlib import Path

PACKAGER = Path("/usr/share/emscripten/tools/file_packager.py")
# The home screen's activities: their packs and icons, which the plan must hold.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import activities
import page_media  # noqa: E402


def read_plan(path):
    plan = []
    for number, line in enumerate(Path(path).read_text().splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, sep, patterns = line.partition(":")
        if not sep or not name.strip().isidentifier():
            sys.exit(f"{path}:{number}: expected 'name: patterns...'")
        plan.append((name.strip(), shlex.split(patterns)))
    return plan


def assign(plan, names, plan_path):
    """{pack: [file, ...]} with each pack's files in the order of its patterns."""
    packs = {name: [] for name, _ in plan}
    owner = {}
    errors = []
    for pack, patterns in plan:
        for pattern in patterns:
            matched = sorted(n for n in names if fnmatch.fnmatchcase(n, pattern))
            if not matched:
                errors.append(f"{plan_path}: {pattern} ({pack}) matches no data file")
            for name in matched:
                if name in owner and owner[name] != pack:
                    errors.append(f"{plan_path}: {name} is in {owner[name]} and {pack}")
                elif name not in owner:
                    owner[name] = pack
                    packs[pack].append(name)
    errors += [f"{plan_path}: {name} is in no pack" for name in sorted(set(names) - set(owner))]
    if errors:
        sys.exit("\n".join(errors))
    return packs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", type=Path, required=True)
    parser.add_argument("--plan", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    args = parser.parse_args()
    missing = page_media.missing_tools()
    if missing:
        sys.exit("the page's pictures and sounds need " + ", ".join(missing))

    names = [p.name for p in args.data.iterdir() if p.is_file()]
    plan = read_plan(args.plan)
    problems = activities.plan_problems(activities.read(), plan)
    if problems:
        sys.exit("\n".join(f"{args.plan}: {p}" for p in problems))
    packs = assign(plan, names, args.plan)
    media = args.work / "media"
    media.mkdir(parents=True, exist_ok=True)
    args.out.mkdir(parents=True, exist_ok=True)

    def lighter(name):
        source = args.data / name
        if name.endswith(".png"):
            path, how, difference = page_media.picture(source, media)
            return path, f"{how}, differs by {difference:.1f}" if how.startswith("near") else how
        if name.endswith(".mp3"):
            path, how, note = page_media.sound(source, media)
            return path, f"{how}: {note}"
        return source, "as it is"

    # Encoding takes a while the first time: all files at once, the largest first.
    order = sorted(names, key=lambda n: -(args.data / n).stat().st_size)
    try:
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
            smaller = dict(zip(order, pool.map(lighter, order)))
    except (RuntimeError, subprocess.CalledProcessError) as e:
        sys.exit(f"pack_data.py: {e}" + (f"\n{e.stderr.decode(errors='replace')}" if getattr(e, "stderr", None)
                                          else ""))
    (args.work / "media.txt").write_text("".join(
        f"{name}: {(args.data / name).stat().st_size} -> {path.stat().st_size} bytes, {how}\n"
        for name, (path, how) in sorted(smaller.items())))
    listing = []
    for pack, files in packs.items():
        target = args.out / f"{pack}.data"
        js = args.work / f"{pack}.js"
        sources = []
        for name in files:
            source = smaller[name][0]
            # The packager's "@" separates source and destination; a literal one is doubled.
            sources.append(str(source).replace("@", "@@") + "@/data/" + name.replace("@", "@@"))
        subprocess.run([sys.executable, str(PACKAGER), str(target), "--preload", *sources, "--separate-metadata",
                        f"--js-output={js}"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        metadata = json.loads(Path(str(js) + ".metadata").read_text())
        listing.append({
            "name": pack,
            "file": target.name,
            "size": metadata["remote_package_size"],
            # The page uses a pack only when its bytes have this digest.
            "sha256": hashlib.sha256(target.read_bytes()).hexdigest(),
            "files": [[f["filename"], f["start"], f["end"]] for f in metadata["files"]],
        })
    (args.out / "packs.json").write_text(json.dumps({"packs": listing}, separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main()
