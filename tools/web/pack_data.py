#!/usr/bin/env python3
"""Packs the game's data folder for the page, as platform/web/packs.txt plans it.

    pack_data.py --data DIR --plan FILE --out DIR --work DIR

Each pack becomes OUT/<name>.data (made by emscripten's file packager) and
OUT/packs.json lists them in the plan's order with their sizes, their SHA-256
and the place of every file in its pack. Pictures go in smaller but the same: recompressed without loss
by optipng, or, in the first two packs (what the splash and the home screen
wait for), by zopflipng, which takes a while longer for a tenth less. Both
leave every pixel as it was. WORK keeps the recompressed pictures between
builds.
"""
import argparse
import concurrent.futures
import fnmatch
import hashlib
import json
import os
import shlex
import shutil
import subprocess
import sys
import threading
from pathlib import Path

PACKAGER = Path("/usr/share/emscripten/tools/file_packager.py")
# The home screen's activities: their packs and icons, which the plan must hold.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import activities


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


def smaller_picture(source, work, harder):
    """The picture recompressed without loss (kept in WORK by its content's digest)."""
    data = source.read_bytes()
    kept = work / (hashlib.sha256(data).hexdigest() + (".zopfli.png" if harder else ".png"))
    if not kept.exists():
        trial = kept.with_suffix(f".{os.getpid()}.{threading.get_ident()}.png")
        if harder:
            # It writes nothing where it cannot shrink the picture.
            subprocess.run(["zopflipng", "-y", str(source), str(trial)], check=True, stdout=subprocess.DEVNULL)
            if not trial.exists():
                shutil.copyfile(source, trial)
        else:
            shutil.copyfile(source, trial)
            # optipng leaves a file it cannot shrink as it was.
            subprocess.run(["optipng", "-quiet", "-o2", "-nc", "-nb", "-np", "-strip", "all", str(trial)], check=True)
        trial.replace(kept)
    return kept


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", type=Path, required=True)
    parser.add_argument("--plan", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    args = parser.parse_args()
    for tool, package in (("optipng", "optipng"), ("zopflipng", "zopfli")):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed to pack the page's pictures (apt-get install {package})")

    names = [p.name for p in args.data.iterdir() if p.is_file()]
    plan = read_plan(args.plan)
    problems = activities.plan_problems(activities.read(), plan)
    if problems:
        sys.exit("\n".join(f"{args.plan}: {p}" for p in problems))
    packs = assign(plan, names, args.plan)
    harder = {name for files in list(packs.values())[:2] for name in files}
    pictures = args.work / "pictures"
    pictures.mkdir(parents=True, exist_ok=True)
    args.out.mkdir(parents=True, exist_ok=True)
    # Recompressing takes a while the first time: all pictures at once, the slowest first.
    order = sorted(names, key=lambda n: (n not in harder, n))
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        smaller = dict(zip(order, pool.map(
            lambda n: smaller_picture(args.data / n, pictures, n in harder) if n.endswith(".png") else args.data / n,
            order)))
    listing = []
    for pack, files in packs.items():
        target = args.out / f"{pack}.data"
        js = args.work / f"{pack}.js"
        sources = []
        for name in files:
            source = smaller[name]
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
