"""Pixels of PNG files (decoded by ImageMagick) and their differences."""
import shutil
import subprocess


def _convert():
    for name in ("convert", "magick"):
        if shutil.which(name):
            return name
    raise RuntimeError("ImageMagick (convert) is needed to read the screenshots")


def size(path):
    out = subprocess.run([_convert(), path, "-format", "%w %h", "info:"], check=True, stdout=subprocess.PIPE,
                         text=True).stdout
    width, height = out.split()
    return int(width), int(height)


def rgb(path):
    """(width, height, bytes): 8-bit RGB rows, top row first, alpha flattened on black."""
    width, height = size(path)
    data = subprocess.run([_convert(), path, "-background", "black", "-alpha", "remove", "-depth", "8", "rgb:-"],
                          check=True, stdout=subprocess.PIPE).stdout
    return width, height, data


class Difference:
    """How far two pictures of the same size are apart, channel by channel."""

    def __init__(self, a, b, tolerance):
        (wa, ha, pa), (wb, hb, pb) = rgb(a), rgb(b)
        if (wa, ha) != (wb, hb):
            raise ValueError(f"{a} is {wa}x{ha} but {b} is {wb}x{hb}")
        self.width, self.height = wa, ha
        self.tolerance = tolerance
        self.largest = 0
        self.over = 0        # pixels with a channel further apart than the tolerance
        total = 0
        for i in range(0, len(pa), 3):
            d = max(abs(pa[i] - pb[i]), abs(pa[i + 1] - pb[i + 1]), abs(pa[i + 2] - pb[i + 2]))
            total += d
            if d > self.largest:
                self.largest = d
            if d > tolerance:
                self.over += 1
        self.mean = total / (wa * ha)

    def __str__(self):
        return (f"largest channel difference {self.largest}, mean {self.mean:.3f}, "
                f"{self.over} of {self.width * self.height} pixels beyond {self.tolerance}")


def write_diff(a, b, out):
    """A picture of where a and b differ, for a person to look at."""
    subprocess.run(["compare", a, b, out], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
