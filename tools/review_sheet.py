#!/usr/bin/env python3
"""Renders the built pictures into review images so the art can be judged at a glance.

Usage: review_sheet.py DATA_DIR OUT_DIR

Writes into OUT_DIR:
  contact_sheet.png  every picture of assets/manifest.txt, labelled, on a checkerboard
  dressup.png        the dress-up screen (eyes open and closed) and the six variants
  call.png           the caller as the call screen places her
  dialpad.png        the dial pad laid out by the key-width cursor rule
  jigsaw.png         per puzzle: the twelve pieces at their places, the finished picture,
                     and in red where the two differ by more than a pixel of antialiasing;
                     beside them the board with some pieces placed
  memory_4.png, memory_12.png   the boards with some cards open, some face down
Pictures that are missing are left out and listed.
"""

import concurrent.futures
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MANIFEST = os.path.join(ROOT, "assets", "manifest.txt")

# Design size; positions below are y-up (origin bottom left) like the game's.
W, H = 768, 1024

JIGSAW_CENTRE = (W / 2, H / 2 + 27)
JIGSAW_PLACES = [(225.26, 697.61), (322.1, 670.66), (442.9, 694.62), (561.71, 668.66),
                 (202.3, 536.88), (320.1, 536.88), (442.9, 536.88), (540.74, 538.87),
                 (225.26, 380.13), (323.1, 409.09), (443.9, 381.13), (559.71, 409.09)]
MEMORY_BOARDS = {
    4: (1.0, [(258.22, 584.8), (508.79, 584.8), (258.22, 326.27), (508.79, 326.27)]),
    12: (0.6, [(215.28, 690), (385.01, 690), (215.28, 525), (385.01, 525), (215.28, 365),
               (385.01, 365), (215.28, 204), (385.01, 204), (551.72, 690), (551.72, 525),
               (551.72, 365), (551.72, 204)]),
}


class Canvas:
    """Collects sprites (centre in design units, y-up) and renders them with ImageMagick."""

    def __init__(self, data_dir, missing, width=W, height=H):
        self.data_dir, self.missing = data_dir, missing
        self.width, self.height = width, height
        self.args = []

    def size_of(self, name):
        return png_size(os.path.join(self.data_dir, name))

    def have(self, name):
        if os.path.exists(os.path.join(self.data_dir, name)):
            return True
        self.missing.add(name)
        return False

    def sprite(self, name, x, y, sx=1.0, sy=None, anchor=(0.5, 0.5)):
        """Draws name with its anchor point at (x, y), scaled (sx, sy), at subpixel precision."""
        if not self.have(name):
            return
        sy = sx if sy is None else sy
        w, h = self.size_of(name)
        left = x - anchor[0] * w * sx
        top = self.height - (y + (1 - anchor[1]) * h * sy)
        # Unscaled: bilinear lookup, as the game samples a sprite; scaled: a proper filter.
        sampling = ["-filter", "point", "-interpolate", "bilinear"] if (sx, sy) == (1, 1) else []
        self.args += ["(", os.path.join(self.data_dir, name), "-virtual-pixel", "transparent",
                      *sampling, "+distort", "SRT", f"0,0 {sx},{sy} 0 {left:.3f},{top:.3f}", ")"]

    def text(self, s, x, y, size, colour="#980b61"):
        """A line of text centred at (x, y) in the game's font."""
        if not self.have("GOTHICI.ttf"):
            return
        self.args += ["(", "-size", f"{self.width}x{self.height}", "xc:none",
                      "-font", os.path.join(self.data_dir, "GOTHICI.ttf"), "-pointsize", str(size),
                      "-fill", colour, "-gravity", "center", "-annotate",
                      f"{round(x - self.width / 2):+d}{round(self.height / 2 - y):+d}", s, ")"]

    def save(self, path, background="none"):
        run(["convert", "-size", f"{self.width}x{self.height}", f"xc:{background}"]
            + self.args + ["-background", "none", "-flatten", "-depth", "8", path])


def run(cmd):
    res = subprocess.run(cmd, capture_output=True, text=True)
    if res.returncode != 0:
        raise SystemExit(f"{cmd[0]} failed: {res.stderr.strip()}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def checker(path, width, height, cell=16):
    """A mid-grey checkerboard: transparent parts show, and so do white and dark pictures."""
    run(["convert", "-size", f"{cell * 2}x{cell * 2}", "xc:#c8c8c8", "-fill", "#9c9c9c",
         "-draw", f"rectangle 0,0 {cell - 1},{cell - 1}",
         "-draw", f"rectangle {cell},{cell} {cell * 2 - 1},{cell * 2 - 1}",
         "-write", "mpr:tile", "+delete", "-size", f"{width}x{height}", "tile:mpr:tile", path])


def on_checker(src, dst, tmp):
    w, h = png_size(src)
    board = os.path.join(tmp, "checker.png")
    checker(board, w, h)
    run(["convert", board, src, "-composite", dst])


def side_by_side(paths, dst, gap=12):
    run(["convert", "-background", "white"] + [p for p in paths] + ["-splice", f"{gap}x0",
         "+append", "-chop", f"{gap}x0", dst])


def stacked(paths, dst, gap=12):
    run(["convert", "-background", "white"] + paths + ["-splice", f"0x{gap}", "-append",
         "-chop", f"0x{gap}", dst])


def manifest_pictures():
    names = []
    with open(MANIFEST, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#") and line.endswith(".png"):
                names.append(line)
    return names


def contact_sheet(data_dir, out, tmp, missing):
    present = []
    for name in manifest_pictures():
        if os.path.exists(os.path.join(data_dir, name)):
            present.append(name)
        else:
            missing.add(name)
    if not present:
        return

    def thumbnail(i):
        # Shrunk side by side, the label stored in the thumbnail: montage is slow with both.
        thumb = os.path.join(tmp, f"thumb{i}.png")
        w, h = png_size(os.path.join(data_dir, present[i]))
        run(["convert", os.path.join(data_dir, present[i]), "-thumbnail", "150x150>",
             "-set", "label", f"{present[i]}\\n{w}x{h}", thumb])
        return thumb

    with concurrent.futures.ThreadPoolExecutor() as pool:
        thumbs = list(pool.map(thumbnail, range(len(present))))
    tile = os.path.join(tmp, "tile.png")
    checker(tile, 64, 64, cell=8)
    font = os.path.join(data_dir, "GOTHICI.ttf")
    run(["montage", "-font", font if os.path.exists(font) else "DejaVu-Sans", "-pointsize", "11",
         "-texture", tile, "-background", "none", "-fill", "black", "-geometry", "150x150>+6+6",
         "-tile", "16x", "-label", "%l"] + thumbs + ["-depth", "8", out])


def frame(c, bg, backdrop, backdrop_pos):
    """The activity frame: background, screen backdrop, then phone and status bar."""
    c.sprite(bg, W / 2, H / 2)
    c.sprite(backdrop, *backdrop_pos)
    c.sprite("New_Phone.png", W / 2, H / 2)
    status_bar(c)


def status_bar(c):
    c.text("10:25", W / 2, 840, 38)
    c.sprite("Tawore_4.png", 190, 840)
    c.sprite("Betrry_4.png", 580, 840)


def character(c, layer_scale, offset, items, eyes):
    """Sprites of a layer scaled about the screen centre, then shifted by offset."""
    for name, (x, y) in items:
        if name == "Close_Eye.png" and not eyes:
            continue
        c.sprite(name, W / 2 + layer_scale * (x - W / 2) + offset[0],
                 H / 2 + layer_scale * (y - H / 2) + offset[1], layer_scale)


def dressup_items(variant):
    # z order: the closed eyes (z 10) come last.
    return [("Princess_Face.png", (W / 2, H / 2 + 150)), ("Lips_2.png", (W / 2 - 7, H / 2 + 125)),
            (f"Dress_{variant}.png", (W / 2 - 6, H / 2 - 110)),
            (f"Crown_{variant}.png", (W / 2 - 6, H / 2 + 290)),
            (f"purse_{variant}.png", (W / 2 + 118, H / 2 - 62)),
            ("Close_Eye.png", (W / 2 - 6, H / 2 + 162))]


def dressup(data_dir, out, tmp, missing):
    screens = []
    for eyes in (False, True):
        c = Canvas(data_dir, missing)
        c.sprite("calling_Bg_1.png", W / 2, H / 2)
        c.sprite("Dressup_Bg.png", W / 2 - 3, H / 2 - 60)
        character(c, 0.95, (0, -20), dressup_items(1), eyes)
        c.sprite("Crown_Thumb.png", W / 2, H / 2 - 390)
        c.sprite("Dress_Thumb.png", W / 2 - 150, H / 2 - 390)
        c.sprite("Purse_Thumb.png", W / 2 + 150, H / 2 - 390)
        c.sprite("New_Phone.png", W / 2, H / 2)
        status_bar(c)
        path = os.path.join(tmp, f"dressup_{eyes}.png")
        c.save(path)
        screens.append(path)
    variants = []
    for v in range(1, 7):
        c = Canvas(data_dir, missing)
        character(c, 0.95, (0, -20), dressup_items(v), False)
        raw, path = os.path.join(tmp, f"v{v}.png"), os.path.join(tmp, f"v{v}c.png")
        c.save(raw)
        # The character's part of the screen only.
        run(["convert", raw, "-crop", "420x760+174+40", "+repage", raw])
        on_checker(raw, path, tmp)
        variants.append(path)
    top, bottom = os.path.join(tmp, "top.png"), os.path.join(tmp, "bottom.png")
    side_by_side(screens, top)
    side_by_side(variants[:3], bottom)
    bottom2 = os.path.join(tmp, "bottom2.png")
    side_by_side(variants[3:], bottom2)
    run(["convert", bottom, "-resize", f"{2 * W + 12}x", bottom])
    run(["convert", bottom2, "-resize", f"{2 * W + 12}x", bottom2])
    stacked([top, bottom, bottom2], out)


def call(data_dir, out, tmp, missing):
    items = [("Princess_Face.png", (W / 2, H / 2 + 200)), ("Lips_1.png", (W / 2 - 7, H / 2 + 175)),
             ("Dress_1.png", (W / 2 - 6, H / 2 - 60)), ("Crown_1.png", (W / 2 - 6, H / 2 + 360)),
             ("Close_Eye.png", (W / 2 - 6, H / 2 + 212))]
    screens = []
    for eyes in (False, True):
        c = Canvas(data_dir, missing)
        c.sprite("Phone_Bg_1.png", W / 2, H / 2)
        c.sprite("Blue_Bg.png", W / 2, H / 2)
        c.sprite("New_Phone.png", W / 2, H / 2)
        status_bar(c)
        c.sprite("Blue_Bg.png", W / 2, H / 2)
        c.text("Princess is calling", W / 2, 800, 50)
        c.sprite("Dail_Call_reject.png", W / 2 - 50, 200)
        c.sprite("Dail_Call_recive.png", W / 2 + 50, 200)
        character(c, 0.7, (0, -50), items, eyes)
        path = os.path.join(tmp, f"call_{eyes}.png")
        c.save(path)
        screens.append(path)
    side_by_side(screens, out)


def dialpad(data_dir, out, tmp, missing):
    c = Canvas(data_dir, missing)
    c.sprite("Phone_Bg_1.png", W / 2, H / 2)
    c.sprite("Blue_Bg.png", W / 2, H / 2)
    c.sprite("New_Phone.png", W / 2, H / 2)
    status_bar(c)
    x, y = 235.0, 660.0
    for i in range(1, 13):
        name = f"Phone_Number_{i}.png"
        c.sprite(name, x, y)
        kw = c.size_of(name)[0] if c.have(name) else 124
        x += kw + 25
        if i % 3 == 0:
            # The row step uses the key's width.
            x, y = 235.0, y - kw - 10
    c.sprite("calling_Btn.png", W / 2, 130)
    c.text("0123456789", W / 2, 770, 50)
    c.save(out)


def beyond_one_pixel(assembled, finished, out, tmp, tolerance="15.7%"):
    """Grey finished picture, red where the assembly leaves the range of the finished
    picture's 3 x 3 neighbourhood by more than tolerance (in any colour or alpha)."""
    def t(n):
        return os.path.join(tmp, n + ".png")
    for src, tag in ((assembled, "a"), (finished, "f")):
        # Colour over black is the premultiplied colour; alpha goes beside it as grey.
        run(["convert", "(", src, "-background", "black", "-flatten", ")",
             "(", src, "-alpha", "extract", ")", "+append", t(tag)])
    run(["convert", t("f"), "-morphology", "Dilate", "Square:1", t("hi")])
    run(["convert", t("f"), "-morphology", "Erode", "Square:1", t("lo")])
    run(["convert", "(", t("a"), t("hi"), "-compose", "minus_src", "-composite", ")",
         "(", t("lo"), t("a"), "-compose", "minus_src", "-composite", ")",
         "-compose", "lighten", "-composite", "-separate", "-evaluate-sequence", "max", t("dev")])
    w, h = png_size(t("dev"))
    run(["convert", "(", t("dev"), "-crop", f"{w // 2}x{h}+0+0", "+repage", ")",
         "(", t("dev"), "-crop", f"{w // 2}x{h}+{w // 2}+0", "+repage", ")",
         "-compose", "lighten", "-composite", "-threshold", tolerance, t("bad")])
    run(["convert", "(", finished, "-background", "white", "-flatten", "-colorspace", "gray",
         "-level", "-60%,100%", ")",
         "(", "-size", f"{w // 2}x{h}", "xc:red", t("bad"), "-alpha", "off",
         "-compose", "copy_opacity", "-composite", ")", "-compose", "over", "-composite", out])


def jigsaw_row(data_dir, p, tmp, missing):
    tmp = os.path.join(tmp, f"puzzle{p}")
    os.makedirs(tmp)
    pieces = Canvas(data_dir, missing)
    for k, (x, y) in enumerate(JIGSAW_PLACES, 1):
        pieces.sprite(f"jigsaw_{p}_{k}.png", x, y)
    whole = Canvas(data_dir, missing)
    whole.sprite(f"Jigsaw_{p}.png", *JIGSAW_CENTRE)
    a, b = os.path.join(tmp, "pieces.png"), os.path.join(tmp, "whole.png")
    pieces.save(a)
    whole.save(b)
    # The board region: the finished picture's box and a margin.
    for src in (a, b):
        run(["convert", src, "-crop", "560x560+104+205", "+repage", src])
    parts = []
    for src in (a, b):
        dst = src[:-4] + "_checker.png"
        on_checker(src, dst, tmp)
        parts.append(dst)
    parts.append(os.path.join(tmp, "diff.png"))
    beyond_one_pixel(a, b, parts[-1], tmp)
    row = os.path.join(tmp, "row.png")
    side_by_side(parts, row)
    return row


def jigsaw(data_dir, out, tmp, missing):
    with concurrent.futures.ThreadPoolExecutor() as pool:
        rows = list(pool.map(lambda p: jigsaw_row(data_dir, p, tmp, missing), range(1, 7)))
    scene = Canvas(data_dir, missing)
    frame(scene, "Puzzle_Bg.png", "jigsaw_Bg.png", (W / 2 - 3, H / 2 - 60))
    scene.sprite("jigsaw_panel.png", W / 2, H / 2 - 50)
    scene.sprite("border.png", W / 2, H / 2 + 27)
    for k in (1, 2, 5, 6, 7, 11):
        scene.sprite(f"jigsaw_1_{k}.png", *JIGSAW_PLACES[k - 1])
    for slot, k in zip(((200, 207), (320, 207), (440, 207), (560, 207)), (3, 4, 9, 12)):
        scene.sprite(f"jigsaw_1_{k}.png", *slot, 0.5)
    s = os.path.join(tmp, "jscene.png")
    scene.save(s)
    grid = os.path.join(tmp, "jgrid.png")
    stacked(rows, grid)
    run(["convert", s, "-resize", f"x{png_size(grid)[1]}", s])
    side_by_side([grid, s], out)


def memory(data_dir, out, cards, missing):
    scale, places = MEMORY_BOARDS[cards]
    c = Canvas(data_dir, missing)
    frame(c, "Phone_Bg_1.png", "Blue_Bg.png", (W / 2 - 3, H / 2))
    for k, (x, y) in enumerate(places, 1):
        pic = f"Memory_{(k + 1) // 2}.png"
        c.sprite(pic, x, y, scale)
        if k % 4 in (0, 3) and c.have(pic):
            # Face down: the back hangs from the card's top edge and covers it.
            w, h = c.size_of(pic)
            c.sprite("Memory_Top.png", x, y + h * scale / 2, scale, anchor=(0.5, 1.0))
    c.save(out)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    data_dir, out_dir = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    os.makedirs(out_dir, exist_ok=True)
    missing = set()
    jobs = [(contact_sheet, "contact_sheet.png"), (dressup, "dressup.png"), (call, "call.png"),
            (dialpad, "dialpad.png"), (jigsaw, "jigsaw.png")]
    jobs += [(lambda d, o, t, m, n=n: memory(d, o, n, m), f"memory_{n}.png") for n in MEMORY_BOARDS]
    with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor() as pool:
        def job(i):
            fn, name = jobs[i]
            scratch = os.path.join(tmp, str(i))
            os.makedirs(scratch)
            fn(data_dir, os.path.join(out_dir, name), scratch, missing)
        list(pool.map(job, range(len(jobs))))
    if missing:
        print(f"missing {len(missing)} pictures: " + ", ".join(sorted(missing)))
    print(f"review images written to {out_dir}")


if __name__ == "__main__":
    main(sys.argv)
