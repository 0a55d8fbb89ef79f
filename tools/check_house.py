#!/usr/bin/env python3
"""Checks the includes of the house: each floor, and each room of engine/,
includes only what stands below it (CONVENTIONS.md), and SDL, GL and the
mixer are included only inside engine/.

    python3 tools/check_house.py [SOURCE_DIR]

Prints every include that breaks a rule and exits 1; exits 0 when none does.
"""
import pathlib
import re
import sys

# Bottom to top.
FLOORS = ["engine", "platform", "app", "shell", "activities", "main"]
ROOMS = ["base", "time", "render", "audio", "scene", "widgets", "platform"]
# Rooms that need the room above them by design: their sources may include
# it, their headers only declare its types.
PAIRS = {
    ("time", "scene"),  # actions move nodes, which run them
}
SOURCE_SUFFIXES = {".cpp", ".hpp", ".h"}
LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<((?:SDL|GLES\d*|EGL|GL)\b[^>]*)>")


def includes(path):
    """(line number, text, is local) of every include of a file."""
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = LOCAL_INCLUDE.match(line)
        if m:
            yield number, m.group(1), True
            continue
        m = SYSTEM_INCLUDE.match(line)
        if m:
            yield number, m.group(1), False


def engine_room(relative):
    """The room of a path inside engine/ ("engine/scene/Node.hpp" -> "scene"), or None."""
    parts = pathlib.PurePosixPath(relative).parts
    return parts[1] if len(parts) > 2 and parts[0] == "engine" else None


def check(root):
    problems = []
    for floor in FLOORS:
        for path in sorted((root / floor).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            name = path.relative_to(root).as_posix()
            room = engine_room(name)
            if floor == "engine" and room not in ROOMS:
                problems.append(f"{name}: engine/{room or ''} is no room of the engine (see ROOMS)")
                continue
            for number, target, local in includes(path):
                where = f"{name}:{number}: "
                if not local:
                    if floor != "engine":
                        problems.append(where + f"<{target}>: SDL and GL stay inside engine/")
                    continue
                top = target.split("/", 1)[0]
                if top not in FLOORS:
                    continue
                if FLOORS.index(top) > FLOORS.index(floor):
                    problems.append(where + f'"{target}": the floor {top}/ is above {floor}/')
                    continue
                if floor != "engine" or top != "engine":
                    continue
                upper = engine_room(target)
                if upper not in ROOMS:
                    problems.append(where + f'"{target}": no room of the engine')
                elif ROOMS.index(upper) > ROOMS.index(room):
                    if (room, upper) not in PAIRS:
                        problems.append(where + f'"{target}": the room {upper}/ is above {room}/')
                    elif path.suffix != ".cpp":
                        problems.append(where + f'"{target}": headers of {room}/ only declare what {upper}/ has')
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the order of the house (CONVENTIONS.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
