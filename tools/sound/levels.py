"""Loudness and peaks of a WAV file, measured with libebur128 (Debian's libebur128-1).

Loudness here is that of the loudest stretch of the sound: the loudest 400 ms
window (EBU R 128 momentary loudness), or the whole sound when it is shorter,
so that a 50 ms click and a 30 s tune are measured alike. A mono file counts
as the game plays it, on both speakers. The asset tests measure the built
files the same way.
"""

import array
import ctypes
import ctypes.util
import math
import wave
from dataclasses import dataclass

_MODE_M = 1
_MODE_SAMPLE_PEAK = (1 << 4) | _MODE_M
_MODE_TRUE_PEAK = (1 << 5) | _MODE_M | _MODE_SAMPLE_PEAK
_DUAL_MONO = 6
WINDOW_MS = 400
STEP_MS = 10


def _library():
    name = ctypes.util.find_library("ebur128") or "libebur128.so.1"
    try:
        lib = ctypes.CDLL(name)
    except OSError as e:
        raise RuntimeError(f"{e}: apt-get install libebur128-1") from e
    lib.ebur128_init.restype = ctypes.c_void_p
    lib.ebur128_init.argtypes = [ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.ebur128_add_frames_short.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_short), ctypes.c_size_t]
    lib.ebur128_loudness_window.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_double)]
    lib.ebur128_true_peak.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(ctypes.c_double)]
    lib.ebur128_sample_peak.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(ctypes.c_double)]
    lib.ebur128_destroy.argtypes = [ctypes.POINTER(ctypes.c_void_p)]
    lib.ebur128_set_channel.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int]
    return lib


_lib = None


@dataclass
class Levels:
    loudness: float     # LUFS of the loudest stretch
    true_peak: float    # dBTP
    sample_peak: float  # dBFS
    clipped: int        # samples at full scale
    seconds: float


def _db(amplitude):
    return 20 * math.log10(amplitude) if amplitude > 0 else -math.inf


def measure(path):
    """Levels of a 16-bit PCM WAV file."""
    global _lib
    if _lib is None:
        _lib = _library()
    with wave.open(path) as w:
        if w.getsampwidth() != 2:
            raise ValueError(f"{path}: 16-bit samples expected")
        channels, rate = w.getnchannels(), w.getframerate()
        samples = array.array("h", w.readframes(w.getnframes()))
    frames = len(samples) // channels
    window = max(STEP_MS, min(WINDOW_MS, frames * 1000 // rate))
    state = _lib.ebur128_init(channels, rate, _MODE_TRUE_PEAK)
    if not state:
        raise RuntimeError(f"{path}: libebur128 cannot measure {channels} channels at {rate} Hz")
    try:
        if channels == 1:
            _lib.ebur128_set_channel(state, 0, _DUAL_MONO)
        step = rate * STEP_MS // 1000 * channels
        value = ctypes.c_double()
        loudest = -math.inf
        for start in range(0, len(samples), step):
            chunk = samples[start:start + step]
            buf = (ctypes.c_short * len(chunk)).from_buffer(chunk)
            _lib.ebur128_add_frames_short(state, buf, len(chunk) // channels)
            if _lib.ebur128_loudness_window(state, window, ctypes.byref(value)) == 0:
                loudest = max(loudest, value.value)
        true_peak = sample_peak = 0.0
        for c in range(channels):
            _lib.ebur128_true_peak(state, c, ctypes.byref(value))
            true_peak = max(true_peak, value.value)
            _lib.ebur128_sample_peak(state, c, ctypes.byref(value))
            sample_peak = max(sample_peak, value.value)
    finally:
        handle = ctypes.c_void_p(state)
        _lib.ebur128_destroy(ctypes.byref(handle))
    clipped = sum(1 for s in samples if s >= 32767 or s <= -32768)
    return Levels(loudest, _db(true_peak), _db(sample_peak), clipped, frames / rate)
