"""Pixels of PNG files (decoded by ImageMagick) and their differences."""
import shutil
import subprocess
import tempfile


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


def rgb_of_png(png):
    """rgb() of PNG bytes in memory."""
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        f.write(png)
        f.flush()
        return rgb(f.name)


def size_of_png(png):
    """size() of PNG bytes in memory."""
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        f.write(png)
        f.flush()
        return size(f.name)


def crop_png(png, x, y, width, height):
    """The rectangle of PNG bytes at x, y (top left), as PNG bytes."""
    return subprocess.run([_convert(), "png:-", "-crop", f"{width}x{height}+{x}+{y}", "+repage", "png:-"],
                          input=png, check=True, stdout=subprocess.PIPE).stdout


class Difference:
    """How far two pictures of the same size are apart.

    A pixel matches when its channels are within `tolerance` steps of the
    other picture's pixel at the same place or at one of its eight
    neighbours, looked at from both pictures: two renderers may sample the
    edge of a scaled or turned picture half a pixel apart, but a missing,
    moved or recoloured thing does not match."""

    def __init__(self, a, b, tolerance):
        (wa, ha, pa), (wb, hb, pb) = rgb(a), rgb(b)
        if (wa, ha) != (wb, hb):
            raise ValueError(f"{a} is {wa}x{ha} but {b} is {wb}x{hb}")
        self.width, self.height = wa, ha
        self.tolerance = tolerance
        self.largest = 0      # the largest channel difference at the same place
        self.beyond = 0       # pixels beyond the tolerance at the same place
        self.mismatched = 0   # pixels beyond it at every neighbour too
        if pa == pb:
            return

        def close(p, i, q, j):
            return (abs(p[i] - q[j]) <= tolerance and abs(p[i + 1] - q[j + 1]) <= tolerance
                    and abs(p[i + 2] - q[j + 2]) <= tolerance)

        def near(p, q, x, y):
            i = (y * wa + x) * 3
            for ny in range(max(0, y - 1), min(ha, y + 2)):
                for nx in range(max(0, x - 1), min(wa, x + 2)):
                    if close(p, i, q, (ny * wa + nx) * 3):
                        return True
            return False

        for i in range(0, len(pa), 3):
            d = max(abs(pa[i] - pb[i]), abs(pa[i + 1] - pb[i + 1]), abs(pa[i + 2] - pb[i + 2]))
            if d <= tolerance:
                continue
            self.largest = max(self.largest, d)
            self.beyond += 1
            x, y = (i // 3) % wa, (i // 3) // wa
            if not (near(pa, pb, x, y) and near(pb, pa, x, y)):
                self.mismatched += 1

    def __str__(self):
        return (f"{self.beyond} of {self.width * self.height} pixels beyond {self.tolerance} in place "
                f"(largest {self.largest}), {self.mismatched} beyond it at every neighbour")


def write_diff(a, b, out):
    """A picture of where a and b differ, for a person to look at."""
    subprocess.run(["compare", a, b, out], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
