"""Scenes around the character: thumbnails, backdrops, the prince, avatars, title."""

import math
import random

import style as st
import _people_character as ch
from _people_character import circle, path, star, heart, flower, tube, ol

W, H = st.DESIGN_W, st.DESIGN_H
# Backdrops are drawn 3 left and 60 below the screen centre: the phone's
# screen opening shows x 103..671, y 34..934 of the picture (SVG y down).
VIEW = (103, 34, 671, 934)

# ---------------------------------------------------------------- thumbnails

THUMB = 130


def _thumb(fill, rim, icon):
    s = THUMB
    return st.svg(s, s, (
        f'<rect x="6" y="8" width="{s - 12}" height="{s - 12}" rx="28" fill="{rim}"/>'
        f'<rect x="6" y="4" width="{s - 12}" height="{s - 14}" rx="28" fill="{fill}" {ol()}/>'
        f'<circle cx="{s / 2}" cy="{s / 2 - 3}" r="44" fill="{st.WHITE}" opacity="0.75"/>'
        f'{icon}'))


def _dress_icon():
    skirt = path("M -36 186 C -70 230 -130 300 -140 372 Q 0 400 140 372 C 130 300 70 230 36 186 Z",
                 st.PINK_DARK, True, 8)
    bodice = path("M -54 100 Q -58 150 -38 188 L 38 188 Q 58 150 54 100 Q 30 90 22 90 "
                  "Q 0 116 -22 90 Q -30 90 -54 100 Z", st.PINK_DARK, True, 8)
    puffs = circle(-56, 108, 24, st.PINK, True, 8) + circle(56, 108, 24, st.PINK, True, 8)
    bow = path("M 0 188 L -30 174 L -30 204 Z", st.ACCENT) + path("M 0 188 L 30 174 L 30 204 Z",
                                                                  st.ACCENT)
    return (f'<g transform="translate(65 61) scale(0.29) translate(0 -236)">'
            f'{skirt}{bodice}{puffs}{bow}</g>')


def thumbs():
    crown = f'<g transform="translate(65 64) scale(0.78)">{ch.crown_1()}</g>'
    purse = f'<g transform="translate(65 64) scale(0.82)">{ch.purse_1()}</g>'
    return {
        "Dress_Thumb.png": _thumb(st.PINK, st.PINK_DARK, _dress_icon()),
        "Crown_Thumb.png": _thumb(st.LEMON, st.LEMON_DARK, crown),
        "Purse_Thumb.png": _thumb(st.LILAC, st.LILAC_DARK, purse),
    }


# ---------------------------------------------------------------- scenery pieces

def _rect(x, y, w, h, fill, outline=True, rx=0):
    o = ol() if outline else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" {o}/>'


def _cloud(x, y, s, fill=st.WHITE):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            + path("M -60 20 Q -74 -6 -44 -12 Q -40 -44 -6 -38 Q 14 -62 40 -36 Q 72 -38 66 -8 "
                   "Q 86 14 60 22 Z", fill, True, 4 / s) + "</g>")


def _sun(x, y, r):
    rays = "".join(
        f'<path d="M {x + (r + 10) * math.cos(a):.1f} {y + (r + 10) * math.sin(a):.1f} '
        f'L {x + (r + 30) * math.cos(a):.1f} {y + (r + 30) * math.sin(a):.1f}" '
        f'stroke="{ch.GOLD_DARK}" stroke-width="8" stroke-linecap="round"/>'
        for a in (math.radians(i * 30) for i in range(12)))
    return (rays + circle(x, y, r, ch.GOLD) + circle(x - r * 0.35, y - r * 0.1, r * 0.1, ch.PLUM,
                                                     False)
            + circle(x + r * 0.35, y - r * 0.1, r * 0.1, ch.PLUM, False)
            + f'<path d="M {x - r * 0.3} {y + r * 0.25} Q {x} {y + r * 0.5} {x + r * 0.3} '
              f'{y + r * 0.25}" fill="none" stroke="{ch.PLUM}" stroke-width="5" '
              f'stroke-linecap="round"/>')


def _bunting(y, x0=80, x1=690, n=9, sag=40):
    out = [f'<path d="M {x0} {y} Q {(x0 + x1) / 2} {y + 2 * sag} {x1} {y}" fill="none" '
           f'stroke="{st.OUTLINE}" stroke-width="4"/>']
    cols = (st.PINK_DARK, st.LEMON_DARK, st.SKY_DARK, st.MINT_DARK, st.LILAC_DARK)
    for i in range(n):
        t = (i + 0.5) / n
        x = (1 - t) ** 2 * x0 + 2 * t * (1 - t) * (x0 + x1) / 2 + t * t * x1
        yy = (1 - t) ** 2 * y + 2 * t * (1 - t) * (y + 2 * sag) + t * t * y
        out.append(path(f"M {x - 22:.0f} {yy - 2:.0f} L {x + 22:.0f} {yy - 2:.0f} "
                        f"L {x:.0f} {yy + 40:.0f} Z", cols[i % len(cols)]))
    return "".join(out)


def _grass_flowers(rng, y0, y1, n):
    cols = (st.PINK_DARK, st.LEMON, st.WHITE, st.LILAC_DARK, st.PEACH_DARK)
    out = []
    for i in range(n):
        x = rng.uniform(110, 660)
        y = rng.uniform(y0, y1)
        out.append(flower(round(x), round(y), rng.choice((12, 14, 16)), cols[i % len(cols)]))
    return "".join(out)


def _tree(x, y, s):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            + _rect(-14, -20, 28, 110, "#c98a5a")
            + circle(0, -70, 62, st.MINT_DARK) + circle(-44, -30, 42, st.MINT_DARK)
            + circle(44, -30, 42, st.MINT_DARK) + circle(-18, -86, 10, st.PINK, False)
            + circle(26, -50, 10, st.PINK, False) + circle(-30, -40, 10, st.PINK, False)
            + "</g>")


# ---------------------------------------------------------------- dress-up room

def dressup_bg():
    wall = _rect(0, 0, W, H, "#fde3ee", False)
    stripes = "".join(_rect(x, 0, 28, 700, "#fbd3e4", False) for x in range(0, W, 72))
    dots = "".join(heart(x, y, 7, "#f7c0d8", False)
                   for x in range(36, W, 72) for y in range(60 + (x // 72 % 2) * 50, 680, 100))
    floor = _rect(0, 640, W, H - 640, "#f2cfae", False)
    boards = "".join(f'<path d="M 0 {y} L {W} {y}" stroke="#e5b994" stroke-width="4"/>'
                     for y in range(690, H, 60))
    skirting = _rect(-10, 628, W + 20, 22, st.WHITE)
    rug = (f'<ellipse cx="384" cy="770" rx="280" ry="70" fill="{st.LILAC}" {ol()}/>'
           f'<ellipse cx="384" cy="770" rx="230" ry="50" fill="none" stroke="{st.WHITE}" '
           f'stroke-width="6" stroke-dasharray="14 12"/>')
    # Wardrobe on the left, doors ajar with dresses inside.
    wardrobe = (_rect(96, 250, 180, 400, "#f3a6c8", True, 18)
                + _rect(110, 276, 152, 330, "#fff2f8", True, 8)
                + f'<path d="M 118 300 L 254 300" stroke="{st.OUTLINE}" stroke-width="5"/>'
                + "".join(path(f"M {x} 300 L {x - 22} 330 L {x - 30} 420 Q {x} 432 {x + 30} 420 "
                               f"L {x + 22} 330 Z", c)
                          for x, c in ((146, st.SKY), (188, st.LEMON), (230, st.MINT)))
                + _rect(86, 226, 200, 34, st.PINK_DARK, True, 12)
                + heart(186, 243, 11, st.WHITE, False)
                + _rect(110, 612, 26, 36, st.PINK_DARK, True, 6)
                + _rect(236, 612, 26, 36, st.PINK_DARK, True, 6))
    # Window with curtains and a view of the sky on the right.
    window = (_rect(520, 170, 150, 190, st.SKY, True, 70)
              + _cloud(582, 250, 0.45)
              + f'<path d="M 595 172 L 595 358 M 522 270 L 668 270" stroke="{st.WHITE}" '
                f'stroke-width="8"/>'
              + path("M 506 156 Q 540 260 516 380 L 548 380 Q 560 260 540 156 Z", st.PINK_DARK)
              + path("M 684 156 Q 650 260 674 380 L 642 380 Q 630 260 650 156 Z", st.PINK_DARK)
              + _rect(496, 142, 198, 18, st.ACCENT, True, 9))
    # Dressing table with a round mirror, lower right.
    table = (circle(596, 470, 56, st.LEMON_DARK) + circle(596, 470, 44, "#e9f7ff")
             + f'<path d="M 572 452 Q 584 440 600 442" fill="none" stroke="{st.WHITE}" '
               f'stroke-width="7" stroke-linecap="round"/>'
             + _rect(516, 526, 160, 30, st.LEMON_DARK, True, 10)
             + _rect(526, 552, 140, 80, st.LEMON, True, 8)
             + circle(596, 592, 8, st.PEACH_DARK)
             + _rect(534, 624, 16, 28, st.LEMON_DARK) + _rect(642, 624, 16, 28, st.LEMON_DARK)
             + path("M 540 526 L 546 504 L 558 504 L 564 526 Z", st.PINK)
             + circle(656, 512, 12, st.LILAC_DARK))
    return st.svg(W, H, wall + stripes + dots + floor + boards + skirting + rug + wardrobe
                  + window + table + _bunting(150, 96, 300, 4, 22))


# ---------------------------------------------------------------- photo sets

def _sky(top, bottom):
    return (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient>')


def photo_garden():
    rng = random.Random(11)
    body = (_rect(0, 0, W, H, "url(#sky)", False) + _sun(570, 260, 50)
            + _cloud(220, 250, 0.9) + _cloud(630, 390, 0.5)
            + path("M -20 600 Q 200 470 420 560 Q 600 480 800 560 L 800 1100 L -20 1100 Z",
                   "#a8e4b8")
            + path("M -20 680 Q 300 600 800 670 L 800 1100 L -20 1100 Z", st.MINT)
            + _tree(160, 520, 0.9) + _tree(640, 540, 0.7)
            + "".join(_rect(x, 600, 22, 110, st.WHITE, True, 8) for x in range(100, 700, 48))
            + _rect(90, 620, 600, 16, st.WHITE) + _rect(90, 670, 600, 16, st.WHITE)
            + path("M -20 730 Q 384 690 800 730 L 800 1100 L -20 1100 Z", "#8fd6a8")
            + _grass_flowers(rng, 790, 900, 16))
    return st.svg(W, H, body, _sky("#8fd0f6", "#e3f5ff"))


def _beach_ball(x, y, r):
    segs = ""
    for i, c in enumerate((st.PINK_DARK, st.WHITE, st.SKY_DARK, st.WHITE, st.LEMON_DARK, st.WHITE)):
        a0, a1 = math.radians(i * 60 - 90), math.radians(i * 60 - 30)
        segs += (f'<path d="M {x} {y} L {x + r * math.cos(a0):.1f} {y + r * math.sin(a0):.1f} '
                 f'A {r} {r} 0 0 1 {x + r * math.cos(a1):.1f} {y + r * math.sin(a1):.1f} Z" '
                 f'fill="{c}"/>')
    return (segs + circle(x, y, r, "none") + circle(x, y, r * 0.2, st.WHITE)
            + circle(x - r * 0.4, y - r * 0.45, r * 0.12, st.WHITE, False))


def photo_beach():
    rng = random.Random(12)
    waves = "".join(f'<path d="M {x} 640 q 20 -14 40 0 q 20 14 40 0" fill="none" '
                    f'stroke="{st.WHITE}" stroke-width="5" stroke-linecap="round"/>'
                    for x in range(90, 700, 130))
    palm = (path("M 150 760 Q 130 600 190 440 L 208 446 Q 154 600 174 760 Z", "#c98a5a")
            + "".join(path(d, st.MINT_DARK) for d in (
                "M 198 440 Q 120 380 60 430 Q 130 410 198 446 Z",
                "M 198 440 Q 150 340 80 340 Q 150 370 196 446 Z",
                "M 198 440 Q 240 350 320 360 Q 250 380 202 446 Z",
                "M 198 440 Q 280 410 330 470 Q 270 440 200 448 Z"))
            + circle(192, 454, 12, "#a0643a") + circle(210, 458, 12, "#a0643a"))
    boat = (path("M 520 560 L 620 560 L 604 582 L 536 582 Z", st.PINK_DARK)
            + path("M 570 556 L 570 470 L 620 548 Z", st.WHITE))
    shells = "".join(path(f"M {x - 14} {y} Q {x} {y - 26} {x + 14} {y} Z", c)
                     for x, y, c in ((200, 860, st.PINK), (560, 880, st.PEACH), (420, 920,
                                                                                 st.LILAC)))
    starfish = star(620, 820, 22, st.PEACH_DARK)
    body = (_rect(0, 0, W, H, "url(#sky)", False) + _sun(190, 260, 50) + _cloud(520, 250, 0.8)
            + _rect(0, 540, W, 200, st.SKY_DARK, False) + _rect(0, 600, W, 140, "#7cc6ee", False)
            + waves + boat
            + path("M -20 700 Q 384 650 800 700 L 800 1100 L -20 1100 Z", st.LEMON)
            + "".join(circle(rng.uniform(100, 680), rng.uniform(740, 940), 3, st.LEMON_DARK,
                             False) for _ in range(40))
            + palm + shells + starfish
            + _beach_ball(600, 800, 30))
    return st.svg(W, H, body, _sky("#9fdcfb", "#fff6e0"))


def _tower(x, y, w, h, fill, roof):
    return (_rect(x - w / 2, y - h, w, h, fill)
            + path(f"M {x - w / 2 - 10} {y - h} L {x} {y - h - w * 1.1} L {x + w / 2 + 10} {y - h} Z",
                   roof)
            + f'<path d="M {x} {y - h - w * 1.1} L {x} {y - h - w * 1.1 - 30}" stroke="{st.OUTLINE}" '
              f'stroke-width="4"/>'
            + path(f"M {x} {y - h - w * 1.1 - 30} L {x + 26} {y - h - w * 1.1 - 22} "
                   f"L {x} {y - h - w * 1.1 - 14} Z", st.LEMON_DARK)
            + _rect(x - 10, y - h + 30, 20, 30, st.SKY, True, 10))


def photo_castle():
    rng = random.Random(13)
    castle = (_tower(180, 600, 80, 260, st.PINK, st.LILAC_DARK)
              + _tower(588, 600, 80, 260, st.PINK, st.LILAC_DARK)
              + _rect(220, 380, 328, 220, "#fbd0e2")
              + "".join(_rect(x, 356, 30, 30, "#fbd0e2") for x in range(224, 540, 52))
              + _tower(384, 420, 110, 200, st.PINK, st.ACCENT)
              + path("M 344 600 L 344 520 Q 384 470 424 520 L 424 600 Z", st.LILAC_DARK)
              + _rect(270, 450, 26, 40, st.SKY, True, 12) + _rect(472, 450, 26, 40, st.SKY,
                                                                   True, 12))
    castle = f'<g transform="translate(0 50)">{castle}</g>'
    hedges = "".join(circle(x, 640, 40, st.MINT_DARK) for x in range(60, 800, 70))
    path_ = path("M 340 600 L 428 600 L 560 1100 L 208 1100 Z", "#f8e6c4")
    body = (_rect(0, 0, W, H, "url(#sky)", False) + _cloud(180, 230, 0.7) + _cloud(610, 250, 0.6)
            + _rect(0, 560, W, 100, "#b6e8c6", False) + castle + hedges
            + _rect(0, 660, W, 400, st.MINT, False) + path_
            + _grass_flowers(rng, 700, 920, 14)
            + "".join(heart(rng.uniform(120, 650), rng.uniform(180, 320), 10, st.WHITE, False)
                      for _ in range(6)))
    return st.svg(W, H, body, _sky("#f5c4e4", "#fff0f8"))


def photo_stars():
    rng = random.Random(14)
    stars = "".join(star(rng.uniform(100, 680), rng.uniform(240, 560), rng.uniform(6, 15),
                         rng.choice((ch.GOLD, st.WHITE, st.LEMON)), False) for _ in range(36))
    twinkles = "".join(circle(rng.uniform(100, 680), rng.uniform(230, 600), 2.5, st.WHITE, False)
                       for _ in range(54))
    # The magenta clock and the status icons would be lost on the night sky:
    # a band of pale evening clouds runs behind the status bar.
    edge = "".join(f"A 40 34 0 0 1 {x} {150 + 8 * (i % 2)} "
                   for i, x in enumerate(range(704, -100, -96)))
    cloud_band = path(f"M -20 -20 L 788 -20 L 788 154 L 800 154 {edge} L -20 -20 Z", "#e6defa")
    moon = path("M 570 270 A 70 70 0 1 0 640 354 A 60 60 0 1 1 570 270 Z", st.LEMON)
    planet = (circle(200, 380, 40, st.PEACH_DARK)
              + f'<ellipse cx="200" cy="380" rx="66" ry="14" fill="none" stroke="{st.LEMON}" '
                f'stroke-width="7" transform="rotate(-18 200 380)"/>')
    shooting = (f'<path d="M 290 300 L 410 350" stroke="{st.WHITE}" stroke-width="5" '
                f'stroke-linecap="round" opacity="0.8"/>' + star(414, 352, 14, ch.GOLD, False))
    hills = (path("M -20 700 Q 200 600 420 680 Q 600 610 800 680 L 800 1100 L -20 1100 Z",
                  "#8a74cc")
             + path("M -20 760 Q 384 700 800 760 L 800 1100 L -20 1100 Z", st.LILAC_DARK))
    mushrooms = "".join(
        _rect(x - 8, 800, 16, 30, st.CREAM) + path(f"M {x - 30} 804 Q {x} 760 {x + 30} 804 Z",
                                                   c)
        for x, c in ((150, st.PINK_DARK), (640, st.SKY_DARK)))
    fireflies = "".join(circle(rng.uniform(110, 660), rng.uniform(760, 920), 5, ch.GOLD, False)
                        for _ in range(14))
    body = (_rect(0, 0, W, H, "url(#sky)", False) + cloud_band + twinkles + stars + moon
            + planet + shooting + hills + mushrooms + fireflies)
    return st.svg(W, H, body, _sky("#3f3680", "#8e76d0"))


def _balloon(x, y, r, fill):
    return (f'<path d="M {x} {y + r * 1.2} Q {x - 10} {y + r * 2} {x + 6} {y + r * 3}" '
            f'fill="none" stroke="{st.OUTLINE}" stroke-width="3"/>'
            + f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r * 1.2}" fill="{fill}" {ol()}/>'
            + path(f"M {x - 6} {y + r * 1.2 + 8} L {x} {y + r * 1.2 - 2} L {x + 6} "
                   f"{y + r * 1.2 + 8} Z", fill)
            + f'<ellipse cx="{x - r * 0.35}" cy="{y - r * 0.45}" rx="{r * 0.16}" '
              f'ry="{r * 0.28}" fill="{st.WHITE}" opacity="0.7"/>')


def photo_balloons():
    rng = random.Random(15)
    cols = (st.PINK_DARK, st.SKY_DARK, st.LEMON_DARK, st.MINT_DARK, st.LILAC_DARK, st.PEACH_DARK)
    balloons = "".join(_balloon(x, y, r, cols[i % len(cols)]) for i, (x, y, r) in enumerate(
        ((150, 260, 44), (230, 180, 38), (620, 250, 46), (540, 170, 36), (130, 430, 34),
         (650, 420, 36), (384, 220, 30))))
    confetti = ""
    for _ in range(40):
        x, y = rng.uniform(100, 670), rng.uniform(170, 620)
        confetti += (f'<rect x="{x:.0f}" y="{y:.0f}" width="12" height="6" rx="2" '
                     f'fill="{rng.choice(cols)}" transform="rotate({rng.uniform(0, 180):.0f} '
                     f'{x:.0f} {y:.0f})"/>')
    stripes = "".join(_rect(x, 0, 40, 680, "#fff3c8", False) for x in range(0, W, 80))
    stage = (_rect(0, 660, W, 400, st.PEACH, False)
             + path("M -20 660 L 800 660 L 800 690 L -20 690 Z", st.PEACH_DARK)
             + "".join(circle(x, 666, 18, st.PINK_DARK) for x in range(0, W + 40, 40)))
    gifts = (_rect(140, 740, 80, 70, st.SKY_DARK, True, 6) + _rect(172, 740, 16, 70, st.LEMON,
                                                                      False)
             + heart(180, 736, 14, st.LEMON) + _rect(570, 760, 70, 60, st.MINT_DARK, True, 6)
             + _rect(598, 760, 14, 60, st.PINK, False) + heart(605, 756, 12, st.PINK))
    body = (_rect(0, 0, W, H, "#fff8dc", False) + stripes + confetti
            + _bunting(160, 90, 300, 4, 24) + _bunting(160, 468, 680, 4, 24) + balloons + stage + gifts)
    return st.svg(W, H, body)


PHOTO_SETS = (photo_garden, photo_beach, photo_castle, photo_stars, photo_balloons)


# ---------------------------------------------------------------- the prince

PRINCE_SIZE = (300, 500)
# His eyes' centre, in the picture (SVG y down): given by where the overlay is placed.
PRINCE_EYES = (92.47, 500 - 373.03)
JACKET = "#6f8fe0"
JACKET_DARK = "#4b67b8"
CAPE = "#d2477f"
SKIN = st.SKIN


def _prince_head():
    """Head in prince space: origin between the eyes, y down."""
    hair_back = path("M -62 -10 C -70 -70 -36 -92 0 -92 C 36 -92 70 -70 62 -10 "
                     "L 54 -6 L -54 -6 Z", st.HAIR_PRINCE)
    face = f'<ellipse cx="0" cy="-6" rx="58" ry="54" fill="{SKIN}" {ol()}/>'
    ears = circle(-57, 2, 11, SKIN) + circle(57, 2, 11, SKIN)
    fringe = path("M -62 -14 C -66 -72 -30 -90 0 -90 C 36 -90 68 -70 62 -14 "
                  "Q 52 -40 30 -44 Q 14 -30 -4 -46 Q -24 -30 -40 -44 Q -56 -40 -62 -14 Z",
                  st.HAIR_PRINCE)
    crown = (path("M -30 -80 L -34 -112 L -16 -96 L 0 -120 L 16 -96 L 34 -112 L 30 -80 "
                  "Q 0 -72 -30 -80 Z", ch.GOLD)
             + circle(0, -86, 5, st.ACCENT) + circle(0, -122, 5, st.WHITE))
    eyes = "".join(
        f'<ellipse cx="{x}" cy="0" rx="10" ry="13" fill="{ch.PLUM}"/>'
        + circle(x + 3, -5, 4, st.WHITE, False) + circle(x - 3, 5, 2, st.WHITE, False)
        + f'<path d="M {x - 10} -9 Q {x} -17 {x + 10} -9" fill="none" stroke="{ch.PLUM}" '
          f'stroke-width="3.5" stroke-linecap="round"/>'
        for x in (-24, 24))
    brows = (f'<path d="M -34 -24 Q -24 -30 -14 -26 M 14 -26 Q 24 -30 34 -24" fill="none" '
             f'stroke="{st.HAIR_PRINCE}" stroke-width="4" stroke-linecap="round"/>')
    blush = (f'<ellipse cx="-40" cy="18" rx="10" ry="7" fill="{ch.BLUSH}" opacity="0.8"/>'
             f'<ellipse cx="40" cy="18" rx="10" ry="7" fill="{ch.BLUSH}" opacity="0.8"/>')
    mouth = path("M -12 22 Q 0 36 12 22 Q 0 28 -12 22 Z", ch.MOUTH, True, 3)
    nose = ('<path d="M -4 10 Q 0 14 4 10" fill="none" stroke="#e89f86" stroke-width="3" '
            'stroke-linecap="round"/>')
    return hair_back + ears + face + blush + nose + eyes + brows + mouth + fringe + crown


def _prince_body():
    cape = path("M -44 64 Q 60 60 140 330 Q 70 346 20 330 L -40 330 Z", CAPE)
    cape_lining = path("M 40 70 Q 100 150 140 330 Q 110 336 90 334 Q 70 200 30 90 Z",
                       st.LEMON)
    legs = (_rect(-34, 196, 30, 100, st.WHITE) + _rect(4, 196, 30, 100, st.WHITE)
            + path("M -38 280 L -2 280 L -2 320 L -46 326 Q -50 312 -38 304 Z", "#7a4a3a")
            + path("M 38 280 L 2 280 L 2 320 L 46 326 Q 50 312 38 304 Z", "#7a4a3a"))
    left_arm = tube([(-48, 78), (-72, 130), (-70, 176)], 20, JACKET) + circle(-70, 186, 12, SKIN)
    right_arm = tube([(46, 76), (92, 60), (112, 8)], 20, JACKET) + (
        '<g transform="rotate(-12 114 -6)">'
        + f'<ellipse cx="114" cy="-6" rx="15" ry="18" fill="{SKIN}" {ol()}/>'
        + "".join(f'<path d="M {114 + dx} -20 L {114 + dx} -32" stroke="{st.OUTLINE}" '
                  f'stroke-width="11" stroke-linecap="round"/><path d="M {114 + dx} -20 L '
                  f'{114 + dx} -32" stroke="{SKIN}" stroke-width="5" stroke-linecap="round"/>'
                  for dx in (-8, 0, 8)) + "</g>")
    neck = _rect(-12, 40, 24, 28, SKIN)
    jacket = path("M -48 70 Q 0 60 48 70 L 56 204 Q 0 214 -56 204 Z", JACKET)
    placket = (f'<path d="M 0 70 L 0 206" stroke="{JACKET_DARK}" stroke-width="4"/>'
               + "".join(circle(-10, y, 4.5, ch.GOLD) + circle(10, y, 4.5, ch.GOLD)
                         for y in (100, 128, 156, 184)))
    sash = path("M -44 78 L -28 70 L 52 170 L 40 184 Z", st.ACCENT)
    belt = _rect(-56, 188, 112, 16, "#7a4a3a", True, 4) + _rect(-10, 186, 20, 20, ch.GOLD, True, 3)
    collar = path("M -20 64 L 0 84 L 20 64 L 14 58 L 0 70 L -14 58 Z", st.WHITE)
    epaulettes = (f'<ellipse cx="-48" cy="74" rx="18" ry="10" fill="{ch.GOLD}" {ol()}/>'
                  f'<ellipse cx="48" cy="74" rx="18" ry="10" fill="{ch.GOLD}" {ol()}/>')
    return (cape + cape_lining + legs + neck + jacket + placket + sash + belt + left_arm
            + collar + epaulettes + right_arm)


def prince_art():
    return _prince_body() + _prince_head()


def prince_closed_eyes(scale=1.0):
    out = ""
    for x in (-24, 24):
        out += (f'<ellipse cx="{x}" cy="0" rx="15" ry="18" fill="{SKIN}"/>'
                f'<path d="M {x - 11} -2 Q {x} 9 {x + 11} -2" fill="none" stroke="{ch.PLUM}" '
                f'stroke-width="3.5" stroke-linecap="round"/>')
    return out


def prince_pictures():
    w, h = PRINCE_SIZE
    ex, ey = PRINCE_EYES
    pic = st.svg(w, h, f'<g transform="translate({ex} {ey})">{prince_art()}</g>')
    eyes = st.svg(90, 44, f'<g transform="translate(45 22)">{prince_closed_eyes()}</g>')
    return {"prince_Photoshoot.png": pic, "prince_Close_Eye.png": eyes}


# ---------------------------------------------------------------- chat avatars

AVATAR = 90


def _avatar(bg, ring, inner, name):
    s = AVATAR
    clip = (f'<clipPath id="{name}"><circle cx="{s / 2}" cy="{s / 2}" r="{s / 2 - 4}"/>'
            f'</clipPath>')
    return st.svg(s, s, (
        f'<circle cx="{s / 2}" cy="{s / 2}" r="{s / 2 - 4}" fill="{bg}"/>'
        f'<g clip-path="url(#{name})">{inner}</g>'
        f'<circle cx="{s / 2}" cy="{s / 2}" r="{s / 2 - 4}" fill="none" stroke="{ring}" '
        f'stroke-width="5"/>'), clip)


def avatars():
    princess = (f'<g transform="translate(45 46) scale(0.25) translate(0 42)">'
                f'{ch.dress_1()}{ch.face_art()}'
                f'<g transform="translate(0 -146)">{ch.crown_1()}</g></g>')
    prince = (f'<g transform="translate(45 47) scale(0.37) translate(0 16)">{prince_art()}</g>')
    return {
        "princess.png": _avatar(st.PINK, st.ACCENT, princess, "clipPrincess"),
        "prince.png": _avatar(st.SKY, JACKET_DARK, prince, "clipPrince"),
    }


# ---------------------------------------------------------------- title

TITLE_SCALE = 1.8
TITLE_EYES = (393, H - 642)


def _phone(x, y, s):
    return (f'<g transform="translate({x} {y}) rotate(12) scale({s})">'
            + _rect(-32, -56, 64, 112, st.ACCENT, True, 14)
            + _rect(-24, -44, 48, 76, st.SKY, False, 6)
            + heart(0, -8, 12, st.PINK_DARK, False)
            + circle(0, 44, 6, st.PINK, False) + "</g>")


def title_bg():
    rng = random.Random(21)
    rays = ""
    cx, cy = 384, 420
    for i in range(16):
        a0 = math.radians(i * 22.5)
        a1 = math.radians(i * 22.5 + 11.25)
        rays += (f'<path d="M {cx} {cy} L {cx + 1400 * math.cos(a0):.0f} '
                 f'{cy + 1400 * math.sin(a0):.0f} L {cx + 1400 * math.cos(a1):.0f} '
                 f'{cy + 1400 * math.sin(a1):.0f} Z" fill="#c4e9fc"/>')
    arcs = ""
    for k, c in enumerate((st.PINK_DARK, st.PEACH_DARK, st.LEMON_DARK, st.MINT_DARK,
                           st.SKY_DARK, st.LILAC_DARK)):
        r = 420 - k * 24
        arcs += (f'<path d="M {384 - r} 470 A {r} {r} 0 0 1 {384 + r} 470" fill="none" '
                 f'stroke="{c}" stroke-width="24" opacity="0.55"/>')
    floaters = ""
    for _ in range(40):
        x, y = rng.uniform(30, 740), rng.uniform(30, 1000)
        if abs(x - 393) < 260 and y > 20:
            continue
        if rng.random() < 0.5:
            floaters += heart(round(x), round(y), rng.choice((14, 18, 22)), st.PINK_DARK)
        else:
            floaters += star(round(x), round(y), rng.choice((16, 20, 26)), ch.GOLD)
    clouds = (_cloud(90, 900, 1.1) + _cloud(680, 940, 1.2) + _cloud(384, 1010, 1.6))
    return (_rect(0, 0, W, H, "#9fd8f7", False) + rays + arcs + floaters + clouds)


def title_figure():
    s = TITLE_SCALE
    ex, ey = TITLE_EYES
    # Right hand raised beside the cheek, holding the toy phone.
    hand = (104, 40)
    fig = (ch.face_art() + ch.lips_art(2) + ch.dress_1(arm_right=hand)
           + f'<g transform="translate(0 -150)">{ch.crown_1()}</g>'
           + _phone(hand[0] + 14, hand[1] - 44, 1.0)
           + circle(hand[0] - 4, hand[1] - 2, 13, st.SKIN))
    return (f'<g transform="translate({ex} {ey - ch.EYES_AT[1] * s}) scale({s})">{fig}</g>')


def title_pictures():
    s = TITLE_SCALE
    # Even pixel sizes keep the overlay's centre on a pixel corner, like the title's eyes.
    w, h = (2 * round(v * s / 2) for v in ch.EYES_SIZE)
    eyes = st.svg(w, h, ch.placed((w, h), ch.EYES_AT, ch.closed_eyes_art(), s))
    return {"title.png": st.svg(W, H, title_bg() + title_figure()), "Close_Eye1.png": eyes}


def pictures():
    pics = thumbs()
    pics["Dressup_Bg.png"] = dressup_bg()
    for n, draw in enumerate(PHOTO_SETS, 1):
        pics[f"Photoshoot_Bg_{n}.png"] = draw()
    pics.update(prince_pictures())
    pics.update(avatars())
    pics.update(title_pictures())
    return pics
