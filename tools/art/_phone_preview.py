"""Composes the phone, shell and button pictures into screens for a look.

Usage: python3 tools/art/_phone_preview.py [OUT_DIR]

Renders this folder's phone, shell and buttons pictures with rsvg-convert
and places them as the screens do (centre anchors, y up), so that fits can
be judged by eye. Pictures of other modules (avatars, emoji) are used when
their module exists, otherwise plain stand-ins mark their boxes.
"""

import importlib
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

W, H = 768, 1024
MINE = ("phone", "shell", "buttons")
# The caller's pictures with their places in the call screen's caller layer.
CALLER = ("Princess_Face.png", "Lips_1.png", "Dress_1.png", "Crown_1.png")
CALLER_AT = ((384, 712), (377, 687), (378, 452), (378, 872))


def _borrowed(name):
    return name in ("prince.png", "princess.png") + CALLER or name.startswith("Emoji_")


def _modules():
    """Own modules first, then any other picture module that exists."""
    others = sorted(f[:-3] for f in os.listdir(HERE)
                    if f.endswith(".py") and not f.startswith("_") and f[:-3] not in MINE + ("style",))
    return list(MINE) + others


def _render(out):
    names = {}
    for mod_name in _modules():
        try:
            mod = importlib.import_module(mod_name)
        except ImportError:
            continue
        for name, svg in mod.pictures().items():
            if mod_name not in MINE and not _borrowed(name):
                continue
            svg_path = os.path.join(out, "src", name[:-4] + ".svg")
            with open(svg_path, "w") as f:
                f.write(svg)
            png = os.path.join(out, "png", name)
            subprocess.run(["rsvg-convert", "-o", png, svg_path], check=True)
            names[name] = png
    return names


def _size(png):
    res = subprocess.run(["identify", "-format", "%w %h", png], check=True,
                         capture_output=True, text=True)
    w, h = res.stdout.split()
    return int(w), int(h)


class Screen:
    """A 768 x 1024 canvas; sprites are placed by their centre, y up."""

    def __init__(self, pics, tmp):
        self.pics = pics
        self.tmp = tmp
        self.ops = []

    def put(self, name, x, y, flip=False, opacity=1.0, scale=1.0):
        png = self.pics.get(name)
        if png is None:
            png = self._stand_in(name)
        w, h = _size(png)
        w, h = w * scale, h * scale
        left, top = round(x - w / 2), round(H - y - h / 2)
        src = ["(", png, "-resize", f"{scale * 100:.2f}%"]
        if flip:
            src.append("-flop")
        if opacity < 1.0:
            src += ["-channel", "A", "-evaluate", "multiply", str(opacity), "+channel"]
        src.append(")")
        self.ops += src + ["-geometry", f"{left:+d}{top:+d}", "-composite"]

    def _stand_in(self, name):
        size = {"prince.png": (80, 90), "princess.png": (80, 90)}.get(name, (70, 70))
        png = os.path.join(self.tmp, "stand_" + name)
        if not os.path.exists(png):
            subprocess.run(["convert", "-size", f"{size[0]}x{size[1]}", "xc:none", "-fill", "#999999c0",
                            "-draw", f"roundrectangle 0,0 {size[0] - 1},{size[1] - 1} 18,18", png], check=True)
        return png

    def save(self, path):
        subprocess.run(["convert", "-size", f"{W}x{H}", "xc:#808080"] + self.ops + [path], check=True)


def _status(s):
    s.put("Tawore_3.png", 190, 840)
    s.put("Betrry_4.png", 580, 840)


def call_screen(pics, tmp):
    s = Screen(pics, tmp)
    s.put("Phone_Bg_1.png", W / 2, H / 2)
    s.put("Blue_Bg.png", W / 2, H / 2)
    s.put("New_Phone.png", W / 2, H / 2)
    _status(s)
    for i in range(12):
        s.put(f"Phone_Number_{i + 1}.png", (235, 384, 533)[i % 3], (660, 526, 392, 258)[i // 3])
    s.put("calling_Btn.png", W / 2, 130)
    s.put("setting.png", 69, 952)
    for k, name in enumerate(("level.png", "sound_on.png", "music_off.png", "share.png")):
        s.put(name, 69 + 105 * (k + 1), 952)
    return s


def ringing(pics, tmp):
    s = Screen(pics, tmp)
    s.put("Phone_Bg_1.png", W / 2, H / 2)
    s.put("New_Phone.png", W / 2, H / 2)
    s.put("Blue_Bg.png", W / 2, H / 2)
    # The caller layer: shifted down 50 and scaled 0.7 about the screen centre.
    for name, (x, y) in zip(CALLER, CALLER_AT):
        if name in pics:
            s.put(name, W / 2 + (x - W / 2) * 0.7, H / 2 + (y - H / 2) * 0.7 - 50, scale=0.7)
    s.put("Dail_Call_reject.png", W / 2 - 50, 200)
    s.put("Dail_Call_recive.png", W / 2 + 50, 200)
    s.put("setting.png", 69, 952)
    return s


def home_screen(pics, tmp):
    s = Screen(pics, tmp)
    s.put("Level_Bg.png", W / 2, H / 2)
    for x, y, flip in ((580, 850, False), (80, 700, True), (330, 445, False)):
        s.put("Cloud.png", x, y, flip)
    s.put("Flower_1.png", 180, 180)
    s.put("Flower_1.png", 580, 200)
    for i in range(8):
        x = 220 if i < 4 else 540
        y = 80 + 250 + 320 * (i % 4)
        s.put(f"Level_{i + 1}.png", x, y)
    s.put("Grass.png", 384, 60)
    return s


def chat_screen(pics, tmp):
    s = Screen(pics, tmp)
    s.put("Phone_Bg_1.png", W / 2, H / 2)
    s.put("chat_Bg.png", W / 2 + 10, H / 2 - 100)
    rows = [("prince.png", 190, y, 140) for y in (180, 380, 600, 820)]
    rows += [("princess.png", 580, y, -50) for y in (180, 490, 710)]
    for n, (avatar, x, y, dx) in enumerate(rows):
        s.put(avatar, x, y)
        aw = _size(s.pics[avatar])[0] if avatar in s.pics else 80
        s.put(f"Emoji_{n % 30 + 1}.png", x - aw / 2 + dx, y)
    s.put("chat_Bg1.png", W / 2 + 10, H / 2 - 100)
    s.put("New_Phone.png", W / 2, H / 2)
    _status(s)
    for k in range(6):
        s.put(f"Emoji_{k + 1}.png", 140 + 40 + 80 * k, 40 + 180)
        s.put(f"Emoji_{k + 16}.png", 140 + 40 + 80 * k, 40 + 90)
    s.put("setting.png", 69, 952)
    return s


def colour_screen(pics, tmp):
    s = Screen(pics, tmp)
    s.put("Puzzle_Bg.png", W / 2, H / 2)
    s.put("New_Phone.png", W / 2, H / 2)
    _status(s)
    s.put("img_next.png", 600, 712)
    s.put("img_next.png", 167, 712, flip=True, opacity=150 / 255)
    for x, name in zip((220, 330, 440, 550), ("Reload_Btn.png", "Eraser_Btn.png", "Share_Btn.png",
                                              "Camera_Btn.png")):
        s.put(name, x, 780)
    for x, name in zip((240, 390, 540), ("Photo_Btn_1.png", "Photo_Btn_2.png", "Photo_Btn_3.png")):
        s.put(name, x, 130)
    s.put("setting.png", 69, 952)
    return s


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/phone_preview"
    for sub in ("src", "png"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    pics = _render(out)
    for name, build in (("call", call_screen), ("ringing", ringing), ("home", home_screen),
                        ("chat", chat_screen), ("colour_photo", colour_screen)):
        path = os.path.join(out, f"{name}.png")
        build(pics, out).save(path)
        print(path)


if __name__ == "__main__":
    main()
