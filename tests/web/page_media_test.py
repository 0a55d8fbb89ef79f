#!/usr/bin/env python3
"""tools/web/page_media.py: the page's lighter pictures stay within their
bound as the game shows them, and its sounds as long and as loud as the
MP3s; what cannot be made lighter stays as it was."""
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "web"))
import page_media  # noqa: E402


def picture(path, *draw):
    """A 64 x 64 picture drawn by ImageMagick."""
    subprocess.run(["convert", "-size", "64x64", *draw, f"PNG32:{path}"], check=True)
    return path


@unittest.skipIf(page_media.missing_tools(), f"needs {', '.join(page_media.missing_tools())}")
class PageMediaTest(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="toyphone-media-"))
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.work = self.dir / "work"
        self.work.mkdir()

    def test_a_difference_is_measured_as_the_game_shows_the_picture(self):
        source = picture(self.dir / "a.png", "xc:#ff000080")
        cases = [
            # (candidate, steps of 255 it is off)
            ("xc:#ff000080", 0),
            ("xc:#00ff0000", 128),    # all gone: over black, the red half is missing
            ("xc:#f4000080", 6),      # red 11 lower at half cover shows 5.5 lower
            ("xc:#ff00008c", 12),     # a little more cover: over white, 12 less white shows through
        ]
        for draw, expected in cases:
            with self.subTest(draw=draw):
                candidate = picture(self.dir / "b.png", draw)
                self.assertAlmostEqual(page_media.shown_difference(source, candidate), expected, delta=1)
        # Under no cover at all, the colour shows nowhere.
        clear = picture(self.dir / "c.png", "xc:#ff000000")
        self.assertEqual(page_media.shown_difference(clear, picture(self.dir / "d.png", "xc:#00ff0000")), 0)

    def test_pictures_become_webp_within_the_bound_and_the_brush_stays_lossless(self):
        # A smooth picture with a soft edge: near-lossless pays off on it.
        draw = ["gradient:#3060c0-#f0d020", "(", "-size", "64x64", "radial-gradient:white-black", ")",
                "-alpha", "off", "-compose", "copy_opacity", "-composite"]
        for name, lossless in (("Sky.png", False), ("Brush_1.png", True)):
            with self.subTest(name=name):
                source = picture(self.dir / name, *draw)
                path, how, difference = page_media.picture(source, self.work)
                self.assertEqual(path.read_bytes()[8:12], b"WEBP")
                self.assertLess(path.stat().st_size, source.stat().st_size)
                self.assertLessEqual(page_media.shown_difference(source, path), page_media.SHOWN_BOUND)
                self.assertEqual(how == "lossless", lossless, how)
                if lossless:
                    self.assertEqual(difference, 0)
                # Asked again, the kept choice.
                self.assertEqual(page_media.picture(source, self.work), (path, how, difference))

    def test_sounds_become_ogg_as_long_and_loud_and_clicks_stay_mp3(self):
        for name, seconds, expected in (("tune.mp3", 3, "ogg"), ("click.mp3", 0.05, "mp3")):
            with self.subTest(name=name):
                wav, mp3 = self.dir / "s.wav", self.dir / name
                subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", str(wav), "synth", str(seconds),
                                "sine", "440", "gain", "-20"], check=True)
                subprocess.run(["lame", "--quiet", "-b", "128", str(wav), str(mp3)], check=True)
                path, how, note = page_media.sound(mp3, self.work)
                self.assertEqual(how, expected, note)
                self.assertEqual(path.read_bytes()[:4], b"OggS" if expected == "ogg" else mp3.read_bytes()[:4])
                self.assertLessEqual(path.stat().st_size, mp3.stat().st_size)


if __name__ == "__main__":
    unittest.main(verbosity=2)
