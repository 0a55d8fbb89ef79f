#!/usr/bin/env python3
"""Synthesises every sound of the game with sox and festival, masters it and encodes it to MP3 with lame.

Usage as a script: make_sounds.py OUT_DIR [NAME ...]
           make_sounds.py --report DATA_DIR   (levels of the built sounds)
The asset build imports it and calls make(name, out_path, work_dir) per sound.
"""

import os
import shutil
import subprocess
import sys
import tempfile

import levels

RATE = 44100
# Working level of a sound before mastering.
PEAK_DB = -3

# Mastering: (loudness of the loudest stretch in LUFS, true-peak ceiling in dBTP)
# for each kind of sound, loudness as heard with a mono sound on both speakers.
# The game plays effects at full volume and the music at 0.35 under
# everything, and any two effects may overlap, so the ceilings are set for the
# worst case: on the call screen the voice's peak plus an effect's plus the
# music's stays below full scale (0.69 + 0.16 + 0.12); elsewhere (leaving the
# call screen stops every effect) two effects and the music do (0.28 + 0.28 +
# 0.12). Within them the voice is the loudest thing in a call, effects sit
# clearly below it and the music below everything. A sound whose ceiling
# comes first ends up quieter than its target.
LEVELS = {
    "voice": (-13.0, -3.2),
    "call": (-21.0, -16.0),
    "effect": (-21.0, -11.0),
    "music": (-18.0, -9.5),
}
KIND = {"princess_Voice.mp3": "voice", "bg_Music.mp3": "music"}
# Effects that can sound while the caller speaks: the call screen's own and the settings panel's tap.
KIND.update((n, "call") for n in ("princess_Calling.mp3", "calling.mp3", "Call_Rec_Cut.mp3", "chat.mp3",
                                  "button_Click.mp3", "tap_button.mp3"))
# Effects that ask for another loudness than the others.
TARGET = {
    "princess_Calling.mp3": -19.0,  # the ringtone must be heard across the room, still below the voice
    "dianti2.mp3": -19.0,           # the reward chime
    "towel RUB.mp3": -24.0,         # loops for as long as the child rubs
    "lullaby.mp3": -23.0,           # the goodnight scene: soft, with the music silent
    "night_chime.mp3": -27.0,       # every touch on the goodnight scene: barely more than a whisper
}
# Encoding can raise the peaks a little: aim this far below each ceiling.
ENCODER_MARGIN_DB = 0.3

# Equal-tempered note names -> Hz (A4 = 440).
_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(note):
    """Frequency of a note name such as "C5", "F#4" or "Bb3"."""
    name, octave = note[:-1], int(note[-1])
    semis = _STEPS[name[0]] + name[1:].count("#") - name[1:].count("b")
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12)


class Workspace:
    """A scratch folder of numbered WAV files for one sound.

    A fade to the end ("-0") must not share a sox call with reverb/remix:
    sox then misjudges the length and cuts the sound in half.
    """

    def __init__(self, root):
        os.makedirs(root, exist_ok=True)
        self.dir = tempfile.mkdtemp(dir=root)
        self.count = 0

    def new(self):
        self.count += 1
        return os.path.join(self.dir, f"{self.count}.wav")

    def sox(self, *args):
        """Runs sox writing a new file; '{out}' in args marks where the output goes."""
        out = self.new()
        cmd = ["sox"] + [out if a == "{out}" else str(a) for a in args]
        res = subprocess.run(cmd, capture_output=True, text=True)
        if res.returncode != 0:
            raise RuntimeError(f"{' '.join(cmd)}: {res.stderr.strip()}")
        return out

    def synth(self, dur, *tones_and_effects):
        """A mono tone of dur seconds: sox synth arguments, then effects."""
        # Several tones make one channel each: callers mix them down with remix.
        return self.sox("-n", "-r", RATE, "-b", "16", "{out}",
                        "synth", f"{dur:.4f}", *tones_and_effects)

    def silence(self, dur):
        return self.sox("-n", "-r", RATE, "-c", "1", "-b", "16", "{out}", "trim", "0", f"{dur:.4f}")

    def concat(self, parts):
        return self.sox(*parts, "{out}")

    def mix(self, layers):
        """layers: (file, start seconds, gain); summed, each delayed by its start."""
        inputs = []
        for path, start, gain in layers:
            placed = self.sox(path, "{out}", "pad", f"{start:.4f}", "0") if start > 0 else path
            inputs += ["-v", f"{gain:.3f}", placed]
        if len(layers) == 1:
            return self.sox(*inputs, "{out}")
        return self.sox("-m", *inputs, "{out}")

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def note(ws, dur, freq, kind="sine", attack=0.01, release=None, gain=1.0):
    """One enveloped note filling exactly dur seconds."""
    release = dur * 0.6 if release is None else min(release, dur - attack)
    return ws.synth(dur, kind, f"{freq:.3f}", "fade", "q", f"{attack:.4f}", f"{dur:.4f}",
                    f"{release:.4f}", "vol", f"{gain:.3f}")


def sequence(ws, notes, beat, **kw):
    """notes: (note name or None for a rest, beats); played one after another."""
    parts = []
    for name, beats in notes:
        dur = beats * beat
        parts.append(ws.silence(dur) if name is None else note(ws, dur, hz(name), **kw))
    return ws.concat(parts)


# ---- the calm background loop ----

_MUSIC_BEAT = 60 / 90
# Chord per bar (C major, 12 bars); the last bar lets the tonic ring out to silence.
_MUSIC_CHORDS = ["C", "Am", "F", "G", "C", "Am", "F", "G", "C", "Am", "G", "C"]
_CHORD_NOTES = {"C": ("C4", "E4", "G4"), "Am": ("A3", "C4", "E4"),
                "F": ("F3", "A3", "C4"), "G": ("G3", "B3", "D4")}
_BASS = {"C": ("C3", "G2"), "Am": ("A2", "E2"), "F": ("F2", "C3"), "G": ("G2", "D3")}
_MELODY = [
    ("E5", 1), ("D5", .5), ("C5", .5), ("G4", 2),
    ("A4", 1), ("C5", 1), ("E5", 2),
    ("F5", 1), ("E5", .5), ("D5", .5), ("C5", 1), ("A4", 1),
    ("G4", 1), ("B4", 1), ("D5", 2),
    ("G5", 1), ("E5", 1), ("C5", 1), ("E5", 1),
    ("A5", 1.5), ("G5", .5), ("E5", 2),
    ("F5", 1), ("A5", 1), ("G5", 1), ("F5", 1),
    ("E5", 1), ("D5", 1), ("B4", 2),
    ("E5", 1), ("D5", .5), ("C5", .5), ("G4", 2),
    ("A4", 1), ("C5", 1), ("E5", 2),
    ("D5", 1), ("F5", 1), ("E5", 1), ("D5", 1),
    ("C5", 3), (None, 1),
]


def bg_music(ws):
    bar = 4 * _MUSIC_BEAT
    melody = sequence(ws, _MELODY, _MUSIC_BEAT, kind="pluck", attack=0.005, gain=0.9)
    pads, bass = [], []
    for i, chord in enumerate(_MUSIC_CHORDS):
        last = i == len(_MUSIC_CHORDS) - 1
        tones = []
        for n in _CHORD_NOTES[chord]:
            tones += ["sine", f"{hz(n):.3f}"]
        # Soft pad: slow swell and release so the chords blend; the last one dies away.
        pads.append(ws.synth(bar, *tones, "remix", "-", "fade", "h", f"{bar * 0.3:.3f}",
                             f"{bar:.3f}", f"{bar * (0.7 if last else 0.45):.3f}"))
        root, fifth = _BASS[chord]
        bass.append(note(ws, 2 * _MUSIC_BEAT, hz(root), attack=0.02, release=0.8))
        bass.append(note(ws, 2 * _MUSIC_BEAT, hz(fifth), attack=0.02,
                         release=2 * _MUSIC_BEAT * (0.95 if last else 0.4)))
    mixed = ws.mix([(melody, 0, 0.55), (ws.concat(pads), 0, 0.3), (ws.concat(bass), 0, 0.35)])
    # Gentle room and a soft top end, then short fades so the loop seam meets silence.
    wet = ws.sox(mixed, "{out}", "lowpass", "5000", "reverb", "35", "50", "60", "remix", "-",
                 "trim", "0", f"{len(_MUSIC_CHORDS) * bar:.4f}")
    return ws.sox(wet, "{out}", "fade", "t", "0.02", "-0", "0.3")


# ---- ringing and the caller ----

def princess_calling(ws):
    """A cheerful marimba-like jingle, played twice."""
    beat = 0.14
    tune = [("C6", 1), ("E6", 1), ("G6", 1), ("E6", 1), ("C7", 2), ("G6", 2),
            ("A6", 1), ("G6", 1), ("E6", 1), ("D6", 1), ("C6", 2), (None, 2),
            ("D6", 1), ("F6", 1), ("A6", 1), ("F6", 1), ("B6", 2), ("G6", 2),
            ("C7", 1), ("B6", 1), ("G6", 1), ("D6", 1), ("C6", 4), (None, 2)]
    phrase = sequence(ws, tune, beat, kind="pluck", attack=0.003, release=beat * 1.5)
    octave_low = sequence(ws, [(n[:-1] + str(int(n[-1]) - 1) if n else None, b) for n, b in tune],
                          beat, kind="sine", attack=0.003, release=beat, gain=0.6)
    once = ws.mix([(phrase, 0, 0.7), (octave_low, 0, 0.3)])
    return ws.sox(once, once, "{out}", "fade", "t", "0.005", "-0", "0.05")


def calling(ws):
    """Ring-back tone: one dual-tone burr, then the pause before the next."""
    burr = ws.synth(1.4, "sine", "440", "sine", "480", "remix", "-", "tremolo", "20", "30",
                    "fade", "h", "0.03", "1.4", "0.08")
    return ws.concat([burr, ws.silence(0.6)])


GREETING = "Hello! It's me, the princess! How are you?"
# The caller speaks a moment after picking up, once the answer's click and beeps are over.
VOICE_LEAD_IN = 0.35


def princess_voice(ws):
    """The greeting in festival's HTS voice of a young woman (cmu_us_slt_arctic_hts)."""
    raw = ws.new()
    res = subprocess.run(["text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)", "-o", raw],
                         input=GREETING, capture_output=True, text=True)
    if res.returncode != 0 or not os.path.exists(raw):
        raise RuntimeError("text2wave failed (apt-get install festival festvox-us-slt-hts): "
                           + res.stderr.strip())
    # Trim the synthesiser's leading and trailing silence and any rumble below the voice.
    trimmed = ws.sox(raw, "-r", RATE, "-c", "1", "-b", "16", "{out}", "highpass", "70",
                     "silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%", "reverse")
    faded = ws.sox(trimmed, "{out}", "fade", "t", "0.01", "-0", "0.05")
    return ws.sox(faded, "{out}", "pad", f"{VOICE_LEAD_IN:.2f}", "0")


# ---- short clicks and pops: each a different gesture ----

def call_rec_cut(ws):
    """Hang-up: two falling beeps."""
    hi = ws.synth(0.09, "square", "880", "lowpass", "3000", "fade", "h", "0.005", "0.09", "0.03")
    lo = ws.synth(0.1, "square", "587", "lowpass", "3000", "fade", "h", "0.005", "0.1", "0.05")
    return ws.concat([hi, ws.silence(0.03), lo])


def chat(ws):
    """Bubble pop: a quick rising sweep."""
    return ws.synth(0.12, "sine", "300:1100", "fade", "q", "0.004", "0.12", "0.07")


def tap_button(ws):
    """Wooden tap: a short high pluck."""
    return ws.synth(0.08, "pluck", "1320", "fade", "l", "0.001", "0.08", "0.07")


def btn_click(ws):
    """Crisp click: a burst of bright noise over a tick."""
    noise = ws.synth(0.03, "whitenoise", "highpass", "2500", "fade", "l", "0.001", "0.03", "0.028")
    tick = ws.synth(0.05, "sine", "2400", "fade", "l", "0.001", "0.05", "0.045")
    return ws.mix([(noise, 0, 0.6), (tick, 0, 0.5)])


def button_click(ws):
    """Soft bloop: a low falling tone."""
    return ws.synth(0.16, "sine", "620:330", "fade", "q", "0.005", "0.16", "0.1")


def dianti2(ws):
    """Sparkle chime: a rising arpeggio of bell tones with shimmering overtones."""
    layers = []
    for i, n in enumerate(("C6", "E6", "G6", "C7", "E7")):
        f = hz(n)
        bell = ws.synth(0.6, "sine", f"{f:.2f}", "sine", f"{f * 2.76:.2f}", "sine", f"{f * 5.4:.2f}",
                        "remix", "1v0.7,2v0.2,3v0.1", "fade", "l", "0.002", "0.6", "0.58")
        layers.append((bell, i * 0.08, 0.6))
    wet = ws.sox(ws.mix(layers), "{out}", "reverb", "20", "50", "80", "remix", "-", "pad", "0", "0.2")
    return ws.sox(wet, "{out}", "trim", "0", "1.0", "fade", "t", "0", "-0", "0.15")


def towel_rub(ws):
    """Rubbing: soft band-passed noise swelling with each stroke; starts and ends silent to loop."""
    return ws.synth(1.5, "pinknoise", "bandpass", "1400", "1.2q", "lowpass", "4000",
                    "tremolo", "2", "90", "fade", "h", "0.1", "1.5", "0.1")


# ---- goodnight ----

# A music box in 3/4: two four-bar phrases in F major, the second coming home.
_LULLABY_BEAT = 0.45
_LULLABY_TUNE = [
    ("A4", 2), ("C5", 1), ("Bb4", 2), ("G4", 1), ("A4", 1), ("F4", 1), ("G4", 1), ("E4", 3),
    ("F4", 2), ("A4", 1), ("G4", 2), ("Bb4", 1), ("A4", 1), ("G4", 1), ("E4", 1), ("F4", 3),
]
_LULLABY_BASS = ["F3", "Bb2", "F3", "C3", "F3", "C3", "C3", "F3"]


def lullaby(ws):
    """A short music-box lullaby over soft low notes, dying away."""
    bar = 3 * _LULLABY_BEAT
    box = sequence(ws, _LULLABY_TUNE, _LULLABY_BEAT, kind="sine", attack=0.004, release=_LULLABY_BEAT * 1.6)
    shimmer = sequence(ws, [(n[:-1] + str(int(n[-1]) + 1), b) for n, b in _LULLABY_TUNE], _LULLABY_BEAT,
                       kind="sine", attack=0.004, release=_LULLABY_BEAT, gain=0.25)
    bass = ws.concat([note(ws, bar, hz(n), attack=0.08, release=bar * 0.8) for n in _LULLABY_BASS])
    mixed = ws.mix([(box, 0, 0.6), (shimmer, 0, 0.5), (bass, 0, 0.35)])
    # Padded first, so that the reverb has room to ring out.
    wet = ws.sox(mixed, "{out}", "pad", "0", "1.5", "lowpass", "3500", "reverb", "50", "50", "80", "remix", "-")
    return ws.sox(wet, "{out}", "fade", "t", "0.01", "-0", "1.8")


def night_chime(ws):
    """A soft low bell that fades slowly."""
    f = hz("A5")
    bell = ws.synth(0.9, "sine", f"{f:.2f}", "sine", f"{f * 2.01:.2f}", "remix", "1v0.85,2v0.15",
                    "fade", "q", "0.02", "0.9", "0.85")
    wet = ws.sox(bell, "{out}", "pad", "0", "0.3", "lowpass", "2500", "reverb", "30", "50", "60", "remix", "-")
    return ws.sox(wet, "{out}", "trim", "0", "1.1", "fade", "t", "0", "-0", "0.2")


SOUNDS = {
    "bg_Music.mp3": bg_music,
    "princess_Calling.mp3": princess_calling,
    "calling.mp3": calling,
    "princess_Voice.mp3": princess_voice,
    "Call_Rec_Cut.mp3": call_rec_cut,
    "chat.mp3": chat,
    "tap_button.mp3": tap_button,
    "btn_click.mp3": btn_click,
    "button_Click.mp3": button_click,
    "dianti2.mp3": dianti2,
    "towel RUB.mp3": towel_rub,
    "lullaby.mp3": lullaby,
    "night_chime.mp3": night_chime,
}


def level_of(name):
    """(loudness target, true-peak ceiling) of a sound."""
    target, ceiling = LEVELS[KIND.get(name, "effect")]
    return TARGET.get(name, target), ceiling


def encode(ws, wav, gain_db, out_path):
    """Writes wav with the gain as MP3 to out_path; returns the levels of the decoded file."""
    mastered = ws.sox(wav, "{out}", "gain", f"{gain_db:.2f}")
    subprocess.run(["lame", "--quiet", "-q", "2", "-b", "128", "--resample", "44.1", mastered, out_path],
                   check=True, capture_output=True)
    decoded = ws.new()
    subprocess.run(["lame", "--quiet", "--decode", out_path, decoded], check=True, capture_output=True)
    return levels.measure(decoded)


def make(name, out_path, work_dir):
    """Synthesises sound `name`, masters it to its level and writes it as MP3 to out_path."""
    ws = Workspace(work_dir)
    try:
        wav = SOUNDS[name](ws)
        level = ws.sox(wav, "-r", RATE, "-c", "1", "-b", "16", "{out}", "norm", str(PEAK_DB))
        target, ceiling = level_of(name)
        raw = levels.measure(level)
        gain = min(target - raw.loudness, ceiling - ENCODER_MARGIN_DB - raw.true_peak)
        tmp = out_path + ".part"
        for _attempt in range(4):
            got = encode(ws, level, gain, tmp)
            if got.true_peak <= ceiling and got.clipped == 0:
                os.replace(tmp, out_path)
                return
            gain -= got.true_peak - ceiling + 0.1
        raise RuntimeError(f"{name}: true peak {got.true_peak:.2f} dBTP stays above {ceiling} dBTP")
    finally:
        ws.close()


def report(data_dir):
    """One line per built sound: loudness, true peak, clipped samples."""
    for name in SOUNDS:
        ws = Workspace(tempfile.gettempdir())
        try:
            decoded = ws.new()
            subprocess.run(["lame", "--quiet", "--decode", os.path.join(data_dir, name), decoded],
                           check=True, capture_output=True)
            got = levels.measure(decoded)
        finally:
            ws.close()
        print(f"{name:22} {KIND.get(name, 'effect'):7} {got.loudness:6.1f} LUFS  "
              f"{got.true_peak:6.2f} dBTP  {got.clipped} clipped  {got.seconds:5.2f} s")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if sys.argv[1] == "--report" and len(sys.argv) == 3:
        report(sys.argv[2])
        sys.exit(0)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for n in sys.argv[2:] or SOUNDS:
        make(n, os.path.join(out, n), os.path.join(out, ".work"))
        print(n)
