#!/usr/bin/env python3
"""The catalogue of the grown-ups' words (po/): gettext's template and
translations, and what the build makes of them.

  words.py update              the template from the sources, then every language merged with it
  words.py check               the template matches the sources; every language is complete
  words.py table OUT.cpp       the game's table (texts of the C++ sources)
  words.py page OUT.js         the page's table (texts of platform/web/)

po/POTFILES lists the sources, po/LINGUAS the languages. Texts are marked
with tr(), N_() and NC_() in C++ and tr() in page.js; {name} stands for what
the program fills in, and every translation must keep the same names.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

try:
    import polib
except ImportError:
    sys.exit("words.py needs polib: apt-get install python3-polib")

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PO = os.path.join(ROOT, "po")
TEMPLATE = os.path.join(PO, "toyphone.pot")
KEYWORDS = ["-ktr:1,1t", "-ktr:1c,2,2t", "-kN_", "-kNC_:1c,2"]
PLACEHOLDER = re.compile(r"\{[a-z]+\}")


def sources():
    with open(os.path.join(PO, "POTFILES"), encoding="utf-8") as f:
        names = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    for name in names:
        if not os.path.isfile(os.path.join(ROOT, name)):
            sys.exit(f"po/POTFILES names {name}, which is not there: a source moved?")
    return names


def linguas():
    with open(os.path.join(PO, "LINGUAS"), encoding="utf-8") as f:
        return [w for line in f if not line.startswith("#") for w in line.split()]


def extract(out):
    res = subprocess.run(["xgettext", "--from-code=UTF-8", "--add-comments=TRANSLATORS:", "--add-location=file",
                          "--sort-by-file", "--package-name=toyphone", *KEYWORDS, "-o", out, *sources()],
                         cwd=ROOT, capture_output=True, text=True)
    if res.returncode != 0:
        sys.exit(res.stderr)


def ids(catalogue):
    return {(e.msgctxt or "", e.msgid) for e in catalogue if not e.obsolete}


def update():
    extract(TEMPLATE)
    for lang in linguas():
        path = os.path.join(PO, lang + ".po")
        if os.path.exists(path):
            subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--add-location=file",
                            path, TEMPLATE], check=True)
            # Texts the sources no longer have go.
            subprocess.run(["msgattrib", "--no-obsolete", "-o", path, path], check=True)
        else:
            subprocess.run(["msginit", "--no-translator", "--no-wrap", f"--locale={lang}.UTF-8", "-i", TEMPLATE,
                            "-o", path], check=True)
        print(f"po/{lang}.po: {problems_summary(lang)}")


def problems(lang, template):
    """What keeps a language from being complete, one line each."""
    path = os.path.join(PO, lang + ".po")
    if not os.path.exists(path):
        return [f"po/{lang}.po is missing"]
    po = polib.pofile(path)
    out = []
    for ctxt, msgid in sorted(ids(template) - ids(po)):
        out.append(f"po/{lang}.po lacks {msgid!r}")
    for e in po:
        if e.obsolete:
            continue
        where = f"po/{lang}.po, {e.msgid!r}"
        if not e.msgstr:
            out.append(f"{where}: not translated")
        elif "fuzzy" in e.flags:
            out.append(f"{where}: marked fuzzy")
        elif sorted(PLACEHOLDER.findall(e.msgid)) != sorted(PLACEHOLDER.findall(e.msgstr)):
            out.append(f"{where}: the translation must keep {sorted(set(PLACEHOLDER.findall(e.msgid)))}")
    res = subprocess.run(["msgfmt", "--check", "-o", os.devnull, path], capture_output=True, text=True)
    if res.returncode != 0:
        out.append(res.stderr.strip())
    return out


def problems_summary(lang):
    found = problems(lang, polib.pofile(TEMPLATE))
    return "complete" if not found else f"{len(found)} to do"


def check():
    with tempfile.TemporaryDirectory() as work:
        fresh = os.path.join(work, "fresh.pot")
        extract(fresh)
        template = polib.pofile(TEMPLATE)
        new, gone = ids(polib.pofile(fresh)) - ids(template), ids(template) - ids(polib.pofile(fresh))
    found = [f"the sources have {m!r}, po/toyphone.pot has not" for _, m in sorted(new)]
    found += [f"po/toyphone.pot has {m!r}, the sources have not" for _, m in sorted(gone)]
    if found:
        found.append("run python3 tools/words/words.py update")
    for lang in linguas():
        found += problems(lang, template)
    for line in found:
        print(line)
    return 1 if found else 0


def translations(used_in):
    """{language: [(context, id, text)]} of the entries some source under used_in uses."""
    table = {}
    for lang in linguas():
        po = polib.pofile(os.path.join(PO, lang + ".po"))
        rows = []
        for e in po:
            if e.obsolete or not e.msgstr or "fuzzy" in e.flags:
                continue
            if not any(used_in(name) for name, _ in e.occurrences):
                continue
            if sorted(PLACEHOLDER.findall(e.msgid)) != sorted(PLACEHOLDER.findall(e.msgstr)):
                sys.exit(f"po/{lang}.po, {e.msgid!r}: the translation must keep the same {{names}}")
            rows.append((e.msgctxt or "", e.msgid, e.msgstr))
        table[lang] = sorted(rows)
    return table


def c_string(text):
    out = []
    for ch in text.encode("utf-8"):
        if ch in (0x22, 0x5C):
            out.append("\\" + chr(ch))
        elif ch < 0x20 or ch == 0x7F:
            out.append(f"\\{ch:03o}")
        else:
            out.append(chr(ch) if ch < 0x80 else f"\\{ch:03o}")
    return '"' + "".join(out) + '"'


def write(path, text):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def table(out):
    langs = translations(lambda name: name.endswith((".cpp", ".hpp")))
    lines = ["// Made by tools/words/words.py from po/*.po; do not edit.",
             '#include "engine/base/Words.hpp"', "", "namespace eng {", "namespace {", ""]
    for lang, rows in langs.items():
        lines.append(f"const WordsEntry k_{lang}[] = {{")
        lines += [f"    {{{c_string(c)}, {c_string(i)}, {c_string(t)}}}," for c, i, t in rows]
        lines += ["};", ""]
    lines += ["}  // namespace", "", "const WordsLanguage kWordsLanguages[] = {"]
    lines += [f'    {{"{lang}", k_{lang}, sizeof k_{lang} / sizeof k_{lang}[0]}},' for lang in langs]
    lines += ["};", "const size_t kWordsLanguageCount = sizeof kWordsLanguages / sizeof kWordsLanguages[0];", "",
              "}  // namespace eng", ""]
    write(out, "\n".join(lines))


def page(out):
    langs = translations(lambda name: name.startswith("platform/web/"))
    # gettext's separator between a context and its text.
    texts = {lang: {(c + "\x04" if c else "") + i: t for c, i, t in rows} for lang, rows in langs.items()}
    write(out, "// Made by tools/words/words.py from po/*.po: the page's texts in each language.\n"
                          "self.toyphoneWords = " + json.dumps(texts, ensure_ascii=False, sort_keys=True) + ";\n")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = ap.add_subparsers(dest="command", required=True)
    sub.add_parser("update")
    sub.add_parser("check")
    sub.add_parser("table").add_argument("out")
    sub.add_parser("page").add_argument("out")
    args = ap.parse_args(argv)
    if args.command == "update":
        update()
    elif args.command == "check":
        return check()
    elif args.command == "table":
        table(args.out)
    else:
        page(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
