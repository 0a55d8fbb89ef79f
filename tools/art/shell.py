"""Home screen: sky and meadow, clouds, flowers, grass and the eight app icons."""

import math
import random

import style
import _phone_glyphs as g
from _phone_draw import darken, heart_path, lighten, place, rrect, smiley, sparkle_path, sticker, vgrad
from style import star_points

W, H = style.DESIGN_W, style.DESIGN_H
O = style.OUTLINE


def _daisy(x, y, r, petal, centre=style.LEMON):
    petals = "".join(f'<circle cx="{x + r * math.cos(math.radians(a)):.1f}" '
                     f'cy="{y + r * math.sin(math.radians(a)):.1f}" r="{r * 0.7:.1f}" fill="{petal}"/>'
                     for a in range(0, 360, 72))
    return petals + f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r * 0.6:.1f}" fill="{centre}"/>'


def _level_bg():
    rng = random.Random(11)
    sky = f'<rect width="{W}" height="{H}" fill="url(#sky)"/>'
    sun = (f'<circle cx="660" cy="110" r="110" fill="{style.LEMON}" opacity="0.35"/>'
           f'<circle cx="660" cy="110" r="64" fill="{style.LEMON}" stroke="{style.LEMON_DARK}" stroke-width="4"/>')
    rainbow = "".join(f'<path d="M-60,760 A440,440 0 0 1 820,760" fill="none" stroke="{c}" '
                      f'stroke-width="22" opacity="0.22" transform="translate(0,{k * 22})"/>'
                      for k, c in enumerate((style.PINK_DARK, style.PEACH_DARK, style.LEMON_DARK,
                                             style.MINT_DARK, style.SKY_DARK, style.LILAC_DARK)))
    far = (f'<path d="M0,700 C120,640 230,650 330,690 C450,630 620,620 768,680 V{H} H0 Z" '
           f'fill="{lighten(style.MINT, 0.35)}" stroke="{darken(style.MINT, 0.1)}" stroke-width="3"/>')
    near = (f'<path d="M0,790 C160,740 300,760 420,790 C540,750 660,740 768,770 V{H} H0 Z" '
            f'fill="url(#meadow)" stroke="{darken(style.MINT, 0.2)}" stroke-width="3"/>')
    dots = "".join(_daisy(rng.uniform(20, 748), rng.uniform(820, 1010), rng.uniform(5, 8),
                          rng.choice((style.WHITE, style.PINK, style.LILAC)))
                   for _ in range(26))
    defs = vgrad("sky", "#9fd8f7", "#e9f7ff") + vgrad("meadow", "#a9e6c0", "#7fd3a1")
    return style.svg(W, H, sky + sun + rainbow + far + near + dots, defs)


def _cloud():
    puffs = [("f", f'circle cx="{x}" cy="{y}" r="{r}"', "#ffffff", 0)
             for x, y, r in ((52, 66, 30), (92, 46, 36), (140, 56, 32), (168, 74, 22))]
    puffs.append(("f", 'rect x="26" y="62" width="160" height="36" rx="18"', "#ffffff", 0))
    shade = '<path d="M40,90 H172" stroke="#d9ecfa" stroke-width="10" stroke-linecap="round"/>'
    return style.svg(200, 110, sticker(puffs, outline=lighten(O, 0.45), o=3) + shade)


def _flower():
    stem = (f'<path d="M60,148 C58,120 64,100 60,78" fill="none" stroke="{O}" stroke-width="12" stroke-linecap="round"/>'
            f'<path d="M60,148 C58,120 64,100 60,78" fill="none" stroke="{style.MINT_DARK}" stroke-width="6" '
            f'stroke-linecap="round"/>')
    leaves = sticker([("f", 'ellipse cx="38" cy="118" rx="22" ry="10" transform="rotate(-30 38 118)"', style.MINT_DARK, 0),
                      ("f", 'ellipse cx="82" cy="108" rx="22" ry="10" transform="rotate(30 82 108)"', style.MINT_DARK, 0)],
                     o=2.5)
    petals = [("f", f'circle cx="{60 + 28 * math.cos(math.radians(a)):.1f}" '
                    f'cy="{54 + 28 * math.sin(math.radians(a)):.1f}" r="20"', style.PINK, 0)
              for a in range(-90, 270, 60)]
    head = sticker(petals, o=3) + smiley(60, 54, 21, style.LEMON)
    return style.svg(120, 150, stem + leaves + head)


def _blades(rng, base, tip_lo, tip_hi, w_lo, w_hi):
    """A row of soft, leaning grass blades along a baseline, closed below."""
    d = [f"M0,130 V{base}"]
    x = 0.0
    while x < W:
        w = rng.uniform(w_lo, w_hi)
        tip = rng.uniform(tip_lo, tip_hi)
        lean = rng.uniform(-6, 6)
        d.append(f"Q{x + w * 0.2:.1f},{tip + 10:.1f} {x + w / 2 + lean:.1f},{tip:.1f} "
                 f"Q{x + w * 0.8:.1f},{tip + 10:.1f} {x + w:.1f},{base:.1f}")
        x += w
    d.append(f"L{W},{base} V130 Z")
    return " ".join(d)


def _grass():
    rng = random.Random(5)
    back = _blades(rng, 44, 6, 22, 22, 32)
    front = _blades(rng, 66, 30, 46, 26, 38)
    flowers = "".join(_daisy(x, rng.uniform(70, 100), 7, rng.choice((style.WHITE, style.PINK, style.LEMON)),
                             style.PEACH_DARK)
                      for x in range(40, W, 96))
    return style.svg(W, 130,
                     f'<path d="{back}" fill="{style.MINT_DARK}" stroke="{darken(style.MINT_DARK, 0.35)}" '
                     f'stroke-width="3" stroke-linejoin="round"/>'
                     f'<path d="{front}" fill="#8fdcad" stroke="{darken(style.MINT_DARK, 0.2)}" '
                     f'stroke-width="2.5" stroke-linejoin="round"/>' + flowers)


# ---- app icons -----------------------------------------------------------

def _icon(colour, art):
    """Rounded-square app icon with a thick bottom edge and a soft gloss."""
    edge = darken(colour, 0.22)
    defs = vgrad("ic", lighten(colour, 0.35), colour)
    body = (rrect(10, 16, 230, 234, 54, f'fill="{O}" opacity="0.3"')
            + rrect(10, 8, 230, 228, 54, f'fill="{edge}" stroke="{O}" stroke-width="5"')
            + rrect(18, 14, 222, 214, 48, 'fill="url(#ic)"')
            + '<path d="M40,40 Q120,20 200,40" fill="none" stroke="#ffffff" stroke-opacity="0.45" '
              'stroke-width="10" stroke-linecap="round"/>'
            + art)
    return style.svg(240, 240, body, defs)


def _dress_art():
    silhouette = [("f", 'circle cx="94" cy="78" r="16"', style.PINK_DARK, 0),
                  ("f", 'circle cx="146" cy="78" r="16"', style.PINK_DARK, 0),
                  ("f", 'path d="M98,66 Q120,84 142,66 L138,122 H102 Z"', style.PINK_DARK, 0),
                  ("f", 'path d="M102,116 H138 L186,182 Q172,198 156,188 Q143,202 130,190 '
                        'Q120,204 110,190 Q97,202 84,188 Q68,198 54,182 Z"', style.PINK, 0)]
    belt = sticker([("f", 'rect x="98" y="112" width="44" height="14" rx="6"', style.LEMON, 0),
                    ("f", 'path d="M120,119 L104,108 V130 Z"', style.LEMON_DARK, 0),
                    ("f", 'path d="M120,119 L136,108 V130 Z"', style.LEMON_DARK, 0),
                    ("f", 'circle cx="120" cy="119" r="6"', style.LEMON, 0)], o=2.5)
    dots = "".join(f'<path d="{heart_path(x, y, 6)}" fill="#ffffff" opacity="0.85"/>'
                   for x, y in ((96, 160), (120, 148), (144, 160), (108, 178), (132, 178), (120, 170)))
    hanger = (f'<path d="M120,66 V52 Q120,40 130,40 Q140,40 138,30" fill="none" stroke="{O}" stroke-width="6" '
              f'stroke-linecap="round"/>')
    return _icon(style.LILAC, hanger + sticker(silhouette, o=3.5) + belt + dots)


def _piece_path(x, y, a, tabs):
    """Jigsaw piece: a square of side a at (x, y) with tabs (+1 out, -1 in,
    0 flat) on the top, right, bottom and left edges."""
    corners = [(x, y), (x + a, y), (x + a, y + a), (x, y + a)]
    d = [f"M{x:.1f},{y:.1f}"]
    for k in range(4):
        (x0, y0), (x1, y1) = corners[k], corners[(k + 1) % 4]
        ux, uy = (x1 - x0) / a, (y1 - y0) / a
        nx, ny = uy, -ux  # outward normal for a clockwise walk
        t = tabs[k]
        if t == 0:
            d.append(f"L{x1:.1f},{y1:.1f}")
            continue
        p0 = (x0 + ux * a * 0.36, y0 + uy * a * 0.36)
        p1 = (x0 + ux * a * 0.64, y0 + uy * a * 0.64)
        r = a * 0.17
        d.append(f"L{p0[0]:.1f},{p0[1]:.1f} "
                 f"C{p0[0] + nx * t * r * 0.6 - ux * r:.1f},{p0[1] + ny * t * r * 0.6 - uy * r:.1f} "
                 f"{p0[0] + nx * t * r * 1.9 - ux * r * 0.6:.1f},{p0[1] + ny * t * r * 1.9 - uy * r * 0.6:.1f} "
                 f"{(p0[0] + p1[0]) / 2 + nx * t * r * 1.9:.1f},{(p0[1] + p1[1]) / 2 + ny * t * r * 1.9:.1f} "
                 f"C{p1[0] + nx * t * r * 1.9 + ux * r * 0.6:.1f},{p1[1] + ny * t * r * 1.9 + uy * r * 0.6:.1f} "
                 f"{p1[0] + nx * t * r * 0.6 + ux * r:.1f},{p1[1] + ny * t * r * 0.6 + uy * r:.1f} "
                 f"{p1[0]:.1f},{p1[1]:.1f} L{x1:.1f},{y1:.1f}")
    return " ".join(d) + " Z"


def _jigsaw_art():
    a, x, y = 60, 58, 62
    left = _piece_path(x, y, a, (0, 1, -1, 0))
    right = _piece_path(x + a + 8, y - 6, a, (1, 0, 0, -1))
    low = _piece_path(x + 4, y + a + 10, a, (1, 1, 0, 0))
    return _icon(style.MINT,
                 '<g transform="rotate(-6 120 120)">'
                 + sticker([("f", f'path d="{left}"', style.SKY_DARK, 0)], o=3.5)
                 + sticker([("f", f'path d="{right}"', style.LEMON_DARK, 0)], o=3.5)
                 + sticker([("f", f'path d="{low}"', style.PINK_DARK, 0)], o=3.5)
                 + '<circle cx="88" cy="92" r="9" fill="#ffffff" opacity="0.45"/>'
                 + '<circle cx="158" cy="86" r="9" fill="#ffffff" opacity="0.45"/>'
                 + '</g>')


def _magic_art():
    stick = sticker([("s", 'path d="M62,184 L132,114"', O, 16)], outline=O, o=3)
    stripes = "".join(f'<path d="M{62 + 70 * t:.1f},{184 - 70 * t:.1f} L{62 + 70 * (t + 0.1):.1f},'
                      f'{184 - 70 * (t + 0.1):.1f}" stroke="#ffffff" stroke-width="14" stroke-linecap="butt"/>'
                      for t in (0.05, 0.3, 0.55, 0.8))
    star = sticker([("f", f'polygon points="{star_points(146, 98, 52, 24)}"', style.LEMON, 0)], o=4)
    face = smiley(146, 102, 17, style.LEMON)
    sparks = "".join(sticker([("f", f'path d="{sparkle_path(x, y, r)}"', "#ffffff", 0)], o=2.5)
                     for x, y, r in ((70, 70, 15), (200, 170, 13), (196, 50, 10), (104, 136, 8)))
    return _icon("#9f8ae6", stick + stripes + star + face + sparks)


def _phone_art():
    return _icon("#6fd08f", place(sticker(g.handset(), o=3.5 / 1.5), 120, 118, 1.5, -135)
                 + "".join(f'<path d="M{150 + 16 * k},{62 - 4 * k} A{30 + 16 * k},{30 + 16 * k} 0 0 1 '
                           f'{182 + 20 * k},{96 + 4 * k}" fill="none" stroke="#ffffff" stroke-width="8" '
                           f'stroke-linecap="round"/>' for k in range(2)))


def _camera_art():
    return _icon(style.PEACH, place(sticker(g.camera(style.SKY_DARK), o=3.5 / 1.55), 120, 118, 1.55)
                 + sticker([("f", f'path d="{sparkle_path(196, 56, 14)}"', "#ffffff", 0)], o=2.5))


def _crayon(x, y, angle, colour):
    body = [("f", 'rect x="-13" y="-48" width="26" height="86" rx="5"', colour, 0),
            ("f", 'path d="M-13,-46 L0,-76 L13,-46 Z"', style.PEACH, 0),
            ("f", 'path d="M-5,-64 L0,-76 L5,-64 Z"', colour, 0),
            ("f", 'rect x="-13" y="-30" width="26" height="8"', lighten(colour, 0.5), 0),
            ("f", 'rect x="-13" y="20" width="26" height="8"', lighten(colour, 0.5), 0)]
    return place(sticker(body, o=3), x, y, 1.0, angle)


def _colouring_art():
    scribble = (f'<path d="M44,196 C70,170 90,206 116,182 C140,160 160,200 196,176" fill="none" '
                f'stroke="{style.PINK_DARK}" stroke-width="9" stroke-linecap="round"/>')
    return _icon(style.LEMON, scribble + _crayon(82, 126, -24, "#ef5a6f") + _crayon(120, 116, 0, style.SKY_DARK)
                 + _crayon(158, 126, 24, style.MINT_DARK))


def _memory_art():
    back = sticker([("f", 'rect x="-34" y="-46" width="68" height="92" rx="10"', style.LILAC_DARK, 0)], o=3.5)
    back += (rrect(-24, -36, 24, 36, 6, 'fill="none" stroke="#ffffff" stroke-width="3" stroke-dasharray="5 5"')
             + f'<polygon points="{star_points(0, 0, 16, 7)}" fill="#ffffff"/>')
    front = sticker([("f", 'rect x="-34" y="-46" width="68" height="92" rx="10"', "#ffffff", 0)], o=3.5)
    front += sticker([("f", f'path d="{heart_path(0, 2, 24)}"', "#ef5a6f", 0)], o=3)
    return _icon(style.SKY, place(back, 84, 124, 1.0, -12) + place(front, 156, 118, 1.0, 10))


def _chat_art():
    big = sticker([("f", 'rect x="30" y="46" width="128" height="92" rx="40"', "#ffffff", 0),
                   ("f", 'path d="M56,126 L44,164 L90,132 Z"', "#ffffff", 0)], o=3.5)
    small = sticker([("f", 'rect x="106" y="118" width="104" height="76" rx="34"', style.LILAC, 0),
                     ("f", 'path d="M186,182 L204,210 L168,188 Z"', style.LILAC, 0)], o=3.5)
    return _icon(style.PINK, big + smiley(94, 92, 28) + small + smiley(158, 156, 23, style.PEACH))


def pictures():
    return {
        "Level_Bg.png": _level_bg(),
        "Cloud.png": _cloud(),
        "Flower_1.png": _flower(),
        "Grass.png": _grass(),
        "Level_1.png": _dress_art(),
        "Level_2.png": _jigsaw_art(),
        "Level_3.png": _magic_art(),
        "Level_4.png": _phone_art(),
        "Level_5.png": _camera_art(),
        "Level_6.png": _colouring_art(),
        "Level_7.png": _memory_art(),
        "Level_8.png": _chat_art(),
    }
