"""Renders the character pictures and composes them the way the scenes place them.

Usage: python3 tools/art/_people_preview.py OUTDIR [dress crown purse]
Writes OUTDIR/png/*.png and the composites dressup.png, call.png, photo_N.png,
dressup_all.png (every variant), title.png with its closed eyes, chat.png.
Frame pictures of other modules are used when their modules exist; otherwise a
plain stand-in frame marks the screen opening.
"""

import glob
import importlib
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

W, H = 768, 1024


def _render_all(out):
    png = os.path.join(out, "png")
    os.makedirs(png, exist_ok=True)
    pics = {}
    for f in sorted(glob.glob(os.path.join(HERE, "*.py"))):
        name = os.path.basename(f)[:-3]
        if name == "style" or name.startswith("_"):
            continue
        try:
            pics.update(importlib.import_module(name).pictures())
        except Exception as e:  # another module may be half done
            print(f"skipping {name}: {e}")
    for fname, svg in pics.items():
        src = os.path.join(png, fname[:-4] + ".svg")
        dst = os.path.join(png, fname)
        old = open(src).read() if os.path.exists(src) else None
        if old != svg or not os.path.exists(dst):
            with open(src, "w") as fh:
                fh.write(svg)
            subprocess.run(["rsvg-convert", "-o", dst, src], check=True)
    _stand_ins(png)
    return png


def _stand_ins(png):
    """Plain frame and backgrounds where the owning module has not drawn them yet."""
    def make(name, args):
        p = os.path.join(png, name)
        if not os.path.exists(p):
            subprocess.run(["convert"] + args + [p], check=True)
    make("New_Phone.png", ["-size", f"{W}x{H}", "xc:#f08cc0", "-fill", "none", "-draw",
                           f"fill black rectangle 100,{H - 930} 668,{H - 30}",
                           "-alpha", "set", "-channel", "A", "-fx",
                           "(r<0.1&&g<0.1)?0:1", "+channel"])
    for n in ("Phone_Bg_1.png", "calling_Bg_1.png"):
        make(n, ["-size", f"{W}x{H}", "xc:#fde6f0"])
    make("Blue_Bg.png", ["-size", f"{W}x{H}", "xc:#cfe9fb"])
    for i in (1, 2, 3):
        make(f"Photo_Btn_{i}.png", ["-size", "110x110", "xc:none", "-fill", "#ffffffc0",
                                    "-draw", "circle 55,55 55,5"])


class Canvas:
    """Collects ImageMagick placements in y-up design coordinates."""

    def __init__(self, png):
        self.png = png
        self.ops = []

    def size(self, name):
        out = subprocess.run(["identify", "-format", "%w %h", os.path.join(self.png, name)],
                             capture_output=True, text=True, check=True).stdout
        w, h = out.split()
        return int(w), int(h)

    def put(self, name, x, y, scale=1.0, anchor=(0.5, 0.5), sy=None):
        sy = scale if sy is None else sy
        if not os.path.exists(os.path.join(self.png, name)):
            return 0, 0, scale
        w, h = self.size(name)
        sw, sh = w * scale, h * sy
        left = x - anchor[0] * sw
        top = (H - y) - (1 - anchor[1]) * sh
        self.ops += ["(", os.path.join(self.png, name), "-filter", "Triangle", "-resize",
                     f"{max(1, round(sw))}x{max(1, round(sh))}!", ")", "-geometry",
                     f"+{round(left)}+{round(top)}", "-composite"]
        return left, H - top - sh, scale

    def save(self, path, marks=()):
        cmd = ["convert", "-size", f"{W}x{H}", "xc:#808080"] + self.ops
        for x, y in marks:
            cmd += ["-fill", "none", "-stroke", "red", "-draw",
                    f"line {x - 8},{H - y} {x + 8},{H - y}", "-draw",
                    f"line {x},{H - y - 8} {x},{H - y + 8}"]
        subprocess.run(cmd + [path], check=True)


def _layer(scale, ox, oy):
    def f(x, y):
        return 384 + (x - 384) * scale + ox, 512 + (y - 512) * scale + oy
    return f


def _character(c, tf, s, dress, crown, purse, lips, crown_y=802, with_purse=True, eyes=False,
               sy=None):
    # Offsets of the dress-up; the call screen passes its own crown height.
    items = [("Princess_Face.png", 384, 662), (f"Lips_{lips}.png", 377, 637),
             ("Close_Eye.png", 378, 674) if eyes else None,
             (f"Dress_{dress}.png", 378, 402), (f"Crown_{crown}.png", 378, crown_y),
             (f"purse_{purse}.png", 502, 450) if with_purse else None]
    for it in items:
        if it:
            x, y = tf(it[1], it[2])
            c.put(it[0], x, y, s, sy=sy)


def _frame(c, thumbs=False, buttons=False):
    c.put("New_Phone.png", 384, 512)
    c.put("Tawore_4.png", 190, 840)
    c.put("Betrry_4.png", 580, 840)
    if thumbs:
        for name, x in (("Dress_Thumb.png", 234), ("Crown_Thumb.png", 384),
                        ("Purse_Thumb.png", 534)):
            c.put(name, x, 122)
    if buttons:
        for i in (1, 2, 3):
            c.put(f"Photo_Btn_{i}.png", 240 + 150 * (i - 1), 130)


def dressup(png, out, d, cr, p, eyes=False, squash=1.0):
    c = Canvas(png)
    c.put("calling_Bg_1.png", 384, 512)
    c.put("Dressup_Bg.png", 381, 452)
    tf = _layer(0.95, 0, -20)
    _character(c, lambda x, y: (tf(x, y)[0], 512 + ((y - 512) * 0.95) * squash - 20), 0.95,
               d, cr, p, 2, eyes=eyes, sy=0.95 * squash)
    _frame(c, thumbs=True)
    c.save(out, marks=[(384, 840)])


def call(png, out, lips=1, eyes=False):
    c = Canvas(png)
    c.put("Phone_Bg_1.png", 384, 512)
    c.put("Blue_Bg.png", 384, 512)
    base = _layer(0.7, 0, -50)
    # Call positions: face (W/2, H/2+200); the rest keep the same offsets, crown +160.
    def tf(x, y):
        return base(x, y + 50)
    _character(c, tf, 0.7, 1, 1, 1, lips, crown_y=822, with_purse=False, eyes=eyes)
    _frame(c)
    c.save(out, marks=[(384, 800)])


def photo(png, out, bg, d, cr, p, eyes=False):
    c = Canvas(png)
    c.put("Phone_Bg_1.png", 384, 512)
    c.put(f"Photoshoot_Bg_{bg}.png", 381, 452)
    left, bottom, s = c.put("prince_Photoshoot.png", 520, 300, 0.9, anchor=(0.6, 0.3))
    if eyes:
        c.put("prince_Close_Eye.png", left + 92.47 * 0.9, bottom + 373.03 * 0.9, 0.9)
    _character(c, _layer(0.63, -100, -130), 0.63, d, cr, p, 2, eyes=eyes)
    _frame(c, buttons=True)
    c.save(out)


def title(png, out, eyes):
    c = Canvas(png)
    c.put("title.png", 384, 512)
    if eyes:
        c.put("Close_Eye1.png", 393, 642)
    c.save(out)


def chat(png, out):
    c = Canvas(png)
    c.put("Phone_Bg_1.png", 384, 512)
    c.put("chat_Bg.png", 394, 412)
    rows = [("prince.png", 190, 380, 3), ("princess.png", 580, 490, 17),
            ("prince.png", 190, 600, 25), ("princess.png", 580, 710, 8),
            ("prince.png", 190, 820, 12), ("prince.png", 190, 180, 6),
            ("princess.png", 580, 180, 6)]
    for name, x, y, emoji in rows:
        left, bottom, _ = c.put(name, x, y)
        aw, ah = c.size(name)
        ex = left + 140 if name == "prince.png" else left - 50
        c.put(f"Emoji_{emoji}.png", ex, bottom + ah / 2)
    c.put("chat_Bg1.png", 394, 412)
    _frame(c)
    c.save(out)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/people"
    d, cr, p = (int(v) for v in (sys.argv[2:5] if len(sys.argv) >= 5 else (1, 1, 1)))
    png = _render_all(out)
    dressup(png, os.path.join(out, "dressup.png"), d, cr, p)
    dressup(png, os.path.join(out, "dressup_blink.png"), d, cr, p, eyes=True, squash=0.92 / 0.95)
    call(png, os.path.join(out, "call.png"), lips=2)
    call(png, os.path.join(out, "call_blink.png"), lips=3, eyes=True)
    tiles = []
    for n in range(1, 7):
        t = os.path.join(out, f"dressup_{n}.png")
        dressup(png, t, n, n, n)
        tiles.append(t)
    subprocess.run(["montage"] + tiles + ["-tile", "6x1", "-geometry", "256x341+4+4",
                                          os.path.join(out, "dressup_all.png")], check=True)
    tiles = []
    for n in range(1, 6):
        t = os.path.join(out, f"photo_{n}.png")
        if os.path.exists(os.path.join(png, f"Photoshoot_Bg_{n}.png")):
            photo(png, t, n, n, 7 - n, (n % 6) + 1, eyes=(n == 2))
            tiles.append(t)
    if tiles:
        subprocess.run(["montage"] + tiles + ["-tile", f"{len(tiles)}x1", "-geometry",
                                              "256x341+4+4", os.path.join(out, "photo_all.png")],
                       check=True)
    if os.path.exists(os.path.join(png, "title.png")):
        title(png, os.path.join(out, "title_open.png"), False)
        title(png, os.path.join(out, "title_closed.png"), True)
    if os.path.exists(os.path.join(png, "prince.png")):
        chat(png, os.path.join(out, "chat.png"))
    parts = [os.path.join(png, f) for f in sorted(os.listdir(png)) if f.endswith(".png")]
    subprocess.run(["montage", "-label", "%f", "-background", "#bbbbbb"] + parts
                   + ["-tile", "8x", "-geometry", "150x150+4+4",
                      os.path.join(out, "sheet.png")], check=True)


if __name__ == "__main__":
    main()
