"""Lighter pictures and sounds for the page, each checked against its source.

Pictures become WebP, which the page's image library (SDL2_image with
libwebp) reads whatever the file's name says: lossless, or near-lossless
where that is smaller and no channel of the picture, shown over black and
over white, moves by more than SHOWN_BOUND steps of 255 from the source
shown the same way. (The game premultiplies every picture, so what a picture
shows over any background lies between those two; the web tours allow 16
steps against the desktop's screenshots, and the page's drawing differs from
the desktop's by a few already.) Pictures drawn over themselves many times,
whose differences add up, stay lossless: the brush, stamped dozens of
times along a stroke, and the particles, added up where they cross. Where
neither is smaller the PNG stays.

Sounds become Ogg Vorbis at quality VORBIS_QUALITY where that is smaller
(the shortest clicks stay MP3: Vorbis's own headers take 4 kB). The check:
as long as the MP3, as loud within LOUDNESS_STEP, and its true peak not above
the ceiling the sound was mastered to (tools/sound/make_sounds.py); the
sound is lowered a little and encoded again where it would be.

The results are kept in a work folder by their source's digest and the
settings, so a build does each only once.
"""
import fnmatch
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "sound"))
import levels  # noqa: E402
import make_sounds  # noqa: E402

SHOWN_BOUND = 12
ONLY_LOSSLESS = ("Brush_1.png", "particle_*.png")
# cwebp's near-lossless levels tried (100 is lossless): each 20 lower lets a
# channel move about twice as far where the picture is smooth.
NEAR_LOSSLESS = (60, 40, 20)
VORBIS_QUALITY = 4
LOUDNESS_STEP = 0.5
TOOLS = {"cwebp": "webp", "convert": "imagemagick", "oggenc": "vorbis-tools", "oggdec": "vorbis-tools",
         "lame": "lame", "sox": "sox"}
# A new recipe gives new results.
RECIPE = hashlib.sha256(
    f"{SHOWN_BOUND} {NEAR_LOSSLESS} {VORBIS_QUALITY} {LOUDNESS_STEP} {ONLY_LOSSLESS} 2".encode()).hexdigest()[:12]


def missing_tools():
    return [f"{tool} (apt-get install {package})" for tool, package in TOOLS.items() if not shutil.which(tool)]


def _run(*cmd):
    subprocess.run([str(c) for c in cmd], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _trial(path):
    """A file name beside path for writing it whole before it is put in place."""
    return path.with_name(f".{os.getpid()}.{threading.get_ident()}.{path.name}")


def shown_difference(source, candidate):
    """The largest channel difference (steps of 255) between the two pictures
    shown over black and over white."""
    largest = 0.0
    for background in ("black", "white"):
        out = subprocess.run(
            ["convert", "(", str(source), "-background", background, "-alpha", "remove", "-alpha", "off", ")",
             "(", str(candidate), "-background", background, "-alpha", "remove", "-alpha", "off", ")",
             "-metric", "PAE", "-compare", "-format", "%[distortion]", "info:"],
            check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True).stdout
        largest = max(largest, float(out) * 255)
    return largest


def same_size(source, candidate):
    out = subprocess.run(["convert", str(source), str(candidate), "-format", "%w %h\n", "info:"], check=True,
                         stdout=subprocess.PIPE, text=True).stdout.split("\n")
    return out[0] == out[1]


def picture(source, work):
    """(path, how, difference): the smallest form of the PNG within the bound."""
    digest = hashlib.sha256(source.read_bytes()).hexdigest()
    only_lossless = any(fnmatch.fnmatchcase(source.name, pattern) for pattern in ONLY_LOSSLESS)
    choice = work / f"{digest}.{RECIPE}.{'lossless' if only_lossless else 'any'}.json"
    if choice.exists():
        kept = json.loads(choice.read_text())
        path = Path(kept["path"]) if kept["how"] == "png" else work / kept["path"]
        if path.exists():
            return path, kept["how"], kept["difference"]
    forms = [("lossless", ["-lossless"])]
    if not only_lossless:
        forms += [(f"near-lossless {level}", ["-near_lossless", str(level)]) for level in NEAR_LOSSLESS]
    best = (source, "png", 0.0)
    for how, options in forms:
        recipe = hashlib.sha256(" ".join(options).encode()).hexdigest()[:8]
        out = work / f"{digest}.{recipe}.webp"
        if not out.exists():
            trial = _trial(out)
            _run("cwebp", "-quiet", "-z", "9", *options, "-metadata", "none", source, "-o", trial)
            trial.replace(out)
        if out.stat().st_size >= best[0].stat().st_size:
            continue
        if not same_size(source, out):
            raise RuntimeError(f"{source.name}: its WebP ({how}) has another size")
        difference = shown_difference(source, out)
        if how == "lossless" and difference > 0:
            raise RuntimeError(f"{source.name}: its lossless WebP differs by {difference:.1f}")
        if difference <= SHOWN_BOUND:
            best = (out, how, difference)
    path, how, difference = best
    trial = _trial(choice)
    trial.write_text(json.dumps({"path": str(path) if how == "png" else path.name, "how": how,
                                 "difference": difference}))
    trial.replace(choice)
    return best


def _wav(work):
    handle, path = tempfile.mkstemp(suffix=".wav", dir=work)
    os.close(handle)
    return path


def sound(source, work):
    """(path, how, note): the sound as Ogg Vorbis where that is smaller and
    passes the check, else the MP3."""
    digest = hashlib.sha256(source.read_bytes()).hexdigest()
    out = work / f"{digest}.{RECIPE}.ogg"
    note = work / f"{digest}.{RECIPE}.txt"
    if note.exists():
        how, _, text = note.read_text().partition("\n")
        if how == "mp3" or out.exists():
            return (out if how == "ogg" else source), how, text
    _, ceiling = make_sounds.level_of(source.name)
    files = [_wav(work)]
    try:
        mp3 = files[0]
        _run("lame", "--quiet", "--decode", source, mp3)
        original = levels.measure(mp3)
        how, text, gain = "mp3", "Ogg Vorbis is not smaller", 0.0
        for _attempt in range(4):
            wav = mp3
            if gain:
                wav = _wav(work)
                files.append(wav)
                _run("sox", mp3, wav, "gain", f"{gain:.2f}")
            trial = _trial(out)
            _run("oggenc", "-Q", "-q", str(VORBIS_QUALITY), "-o", trial, wav)
            if trial.stat().st_size >= source.stat().st_size:
                trial.unlink()
                break
            decoded = _wav(work)
            files.append(decoded)
            _run("oggdec", "-Q", "-o", decoded, trial)
            got = levels.measure(decoded)
            problem = None
            if abs(got.seconds - original.seconds) > 0.001:
                problem = f"its Ogg lasts {got.seconds:.3f} s, the MP3 {original.seconds:.3f} s"
            elif got.true_peak <= ceiling and got.clipped == 0 and \
                    abs(got.loudness - original.loudness) > LOUDNESS_STEP:
                problem = f"its Ogg is {got.loudness:.1f} LUFS, the MP3 {original.loudness:.1f}"
            if problem:
                trial.unlink()
                raise RuntimeError(f"{source.name}: {problem}")
            if got.true_peak <= ceiling and got.clipped == 0:
                trial.replace(out)
                how = "ogg"
                text = (f"{got.loudness:.1f} LUFS (MP3 {original.loudness:.1f}), true peak {got.true_peak:.1f} "
                        f"dBTP (ceiling {ceiling})")
                break
            trial.unlink()
            gain -= got.true_peak - ceiling + 0.1
        else:
            text = f"its Ogg stays above the ceiling of {ceiling} dBTP"
    finally:
        for f in files:
            os.unlink(f)
    trial = _trial(note)
    trial.write_text(f"{how}\n{text}")
    trial.replace(note)
    return (out if how == "ogg" else source), how, text
