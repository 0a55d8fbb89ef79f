#!/usr/bin/env python3
"""The home screen's activities as app/Activities.def lists them, and a check
that the other lists of the tree agree with it.

    python3 tools/activities.py check [SOURCE_DIR]

The check fails (exit 1, one line per fault) when a tag or a screen comes
twice, a screen is not registered in activities/Screens.cpp, an icon is not
in assets/manifest.txt, or the page's pack plan (platform/web/packs.txt)
lacks a pack an activity's line names or puts its icon elsewhere than in the
home screen's pack. The page's build (tools/web/pack_data.py) checks its
plan the same way.
"""
import fnmatch
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "app" / "Activities.def"
ROW = re.compile(r'^ACTIVITY\(\s*(\d+)\s*,\s*(\w+)\s*,\s*"([^"]+)"\s*,\s*"([^"]+)"\s*\)\s*$')
# The pack of the home screen's own files, icons included (app/SceneTable.cpp).
HOME_PACK = "home"


def read(path=TABLE):
    """[{tag, scene, icon, packs: [name, ...]}] in the order of the icons."""
    rows = []
    for number, line in enumerate(pathlib.Path(path).read_text().splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("//"):
            continue
        m = ROW.match(line)
        if not m:
            sys.exit(f"{path}:{number}: expected ACTIVITY(tag, Scene, \"icon.png\", \"pack ...\")")
        rows.append({"tag": int(m.group(1)), "scene": m.group(2), "icon": m.group(3), "packs": m.group(4).split()})
    return rows


def plan_problems(activities, plan):
    """What the pack plan ([(pack, [patterns])], as read by pack_data.read_plan) gets wrong."""
    problems = []
    names = [name for name, _ in plan]
    for a in activities:
        if not a["packs"]:
            problems.append(f"{a['scene']}: no pack named")
        for pack in a["packs"]:
            if pack not in names:
                problems.append(f"{a['scene']}: the pack plan has no pack {pack}")
        # A file goes to the first pack with a pattern that matches it.
        owner = next((name for name, patterns in plan if any(fnmatch.fnmatchcase(a["icon"], p) for p in patterns)),
                     None)
        if owner != HOME_PACK:
            where = f"in the pack {owner}" if owner else "in no pack"
            problems.append(f"{a['scene']}: its icon {a['icon']} is {where}, not in {HOME_PACK}")
    return problems


def tree_problems(root, activities):
    problems = []
    for key in ("tag", "scene"):
        seen = [a[key] for a in activities]
        problems += [f"{TABLE.name}: the {key} {v} comes more than once" for v in sorted(set(seen), key=str)
                     if seen.count(v) > 1]
    screens = (root / "activities" / "Screens.cpp").read_text()
    manifest = {line.strip() for line in (root / "assets" / "manifest.txt").read_text().splitlines()}
    for a in activities:
        if f"registerScene(SceneId::{a['scene']}," not in screens:
            problems.append(f"{a['scene']}: not registered in activities/Screens.cpp")
        if a["icon"] not in manifest:
            problems.append(f"{a['scene']}: its icon {a['icon']} is not in assets/manifest.txt")
    sys.path.insert(0, str(ROOT / "tools" / "web"))
    from pack_data import read_plan
    problems += plan_problems(activities, read_plan(root / "platform" / "web" / "packs.txt"))
    return problems


def main(argv):
    if len(argv) < 2 or argv[1] != "check":
        sys.exit(__doc__)
    root = pathlib.Path(argv[2]) if len(argv) > 2 else ROOT
    problems = tree_problems(root, read(root / "app" / "Activities.def"))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
