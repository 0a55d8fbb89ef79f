#!/usr/bin/env python3
"""Checks the includes of the layers: each layer, and each module of engine/,
includes only what stands below it (docs/architecture.md), and SDL, GL and the
mixer are included only inside engine/.

    python3 tools/check_house.py [SOURCE_DIR]

Prints every include that breaks a rule and exits 1; exits 0 when none does.
"""
import pathlib
import re
import sys

# Bottom to top.
LAYERS = ["engine", "platform", "app", "shell", "activities", "main"]
MODULES = ["base", "time", "render", "audio", "scene", "widgets", "platform"]
# Modules that need the module above them by design: their sources may include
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


def engine_module(relative):
    """The module of a path inside engine/ ("engine/scene/Node.hpp" -> "scene"), or None."""
    parts = pathlib.PurePosixPath(relative).parts
    return parts[1] if len(parts) > 2 and parts[0] == "engine" else None


def check(root):
    problems = []
    for layer in LAYERS:
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            name = path.relative_to(root).as_posix()
            module = engine_module(name)
            if layer == "engine" and module not in MODULES:
                problems.append(f"{name}: engine/{module or ''} is no module of the engine (see MODULES)")
                continue
            for number, target, local in includes(path):
                where = f"{name}:{number}: "
                if not local:
                    if layer != "engine":
                        problems.append(where + f"<{target}>: SDL and GL stay inside engine/")
                    continue
                top = target.split("/", 1)[0]
                if top not in LAYERS:
                    continue
                if LAYERS.index(top) > LAYERS.index(layer):
                    problems.append(where + f'"{target}": the layer {top}/ is above {layer}/')
                    continue
                if layer != "engine" or top != "engine":
                    continue
                upper = engine_module(target)
                if upper not in MODULES:
                    problems.append(where + f'"{target}": no module of the engine')
                elif MODULES.index(upper) > MODULES.index(module):
                    if (module, upper) not in PAIRS:
                        problems.append(where + f'"{target}": the module {upper}/ is above {module}/')
                    elif path.suffix != ".cpp":
                        problems.append(where + f'"{target}": headers of {module}/ only declare what {upper}/ has')
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the order of the layers and modules (docs/architecture.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
