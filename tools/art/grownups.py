"""The grown-ups' corner (levels, play time, leaving) and the goodnight scene."""

import random

import style
import _phone_glyphs as g
from _phone_draw import (OPEN_X0, OPEN_X1, OPEN_Y0, OPEN_Y1, RIM, RIM_COLOUR, darken, heart_path,
                         lighten, opening_path, place, round_button, rrect, sparkle_path, sticker, sy, vgrad)
from style import star_points

W, H = style.DESIGN_W, style.DESIGN_H
O = style.OUTLINE
GREEN = "#58c878"
NIGHT_TOP = "#1c2250"
NIGHT_BOTTOM = "#3d3a86"


# Where the corner's pieces are, in design units (y up); shell/Parent_Corner.cpp
# puts its knobs, values, buttons and words on the same lines. The words are
# the game's own labels, in the parent's language: none is drawn here.
TITLE_Y = 932
LEVEL_ROWS = ((770, style.LILAC_DARK, "note"), (640, style.MINT_DARK, "speaker"))
TRACK_X, TRACK_W, TRACK_H = 372, 460, 64
LIMITS_Y = 455


def _inline(picture, cx, cy):
    """One of these pictures drawn into another, centred at SVG (cx, cy)."""
    size = [float(v) for v in picture.split('viewBox="0 0 ', 1)[1].split('"', 1)[0].split()]
    inner = picture[picture.index(">") + 1:picture.rindex("</svg>")]
    return f'<g transform="translate({cx - size[0] / 2:.1f},{cy - size[1] / 2:.1f})">{inner}</g>'


def _track():
    """A wedge from quiet (thin, left) to loud (thick, right)."""
    w, c = TRACK_W, TRACK_H / 2
    d = (f"M14,{c - 6} L{w - 30},{c - 22} A22,22 0 0 1 {w - 30},{c + 22} L14,{c + 6} "
         f"A6,6 0 0 1 14,{c - 6} Z")
    defs = ('<linearGradient id="loud" x1="0" y1="0" x2="1" y2="0">'
            f'<stop offset="0" stop-color="{lighten(style.MINT, 0.4)}"/>'
            f'<stop offset="1" stop-color="{style.MINT_DARK}"/></linearGradient>')
    body = (f'<path d="{d}" fill="{O}" opacity="0.22" transform="translate(0,3)"/>'
            f'<path d="{d}" fill="url(#loud)" stroke="{O}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M24,{c - 4} L{w - 40},{c - 16}" stroke="#ffffff" stroke-width="4" '
            f'stroke-linecap="round" opacity="0.45"/>')
    return style.svg(w, TRACK_H, body, defs)


def _corner_bg():
    ground = f'<rect width="{W}" height="{H}" fill="#ece2fb"/>'
    motifs = []
    for row, y in enumerate(range(30, H + 60, 60)):
        for x in range(0 if row % 2 else 35, W + 70, 70):
            if row % 2:
                motifs.append(f'<path d="{sparkle_path(x, y, 9)}" fill="{style.LILAC}"/>')
            else:
                motifs.append(f'<path d="{heart_path(x, y, 9)}" fill="#ffffff" opacity="0.7"/>')
    card = (rrect(44, 70, 724, 990, 52, f'fill="{O}" opacity="0.22"')
            + rrect(44, 60, 724, 980, 52, f'fill="{style.CREAM}" stroke="{O}" stroke-width="5"')
            + rrect(58, 74, 710, 966, 40, 'fill="none" stroke="#ffffff" stroke-width="4" opacity="0.9"'))
    ribbon = (rrect(150, 52, 618, 136, 42, f'fill="{darken(style.PINK_DARK, 0.2)}" stroke="{O}" stroke-width="5"')
              + rrect(158, 56, 610, 124, 36, f'fill="{style.PINK_DARK}"')
              + rrect(190, 62, 578, 80, 9, 'fill="#ffffff" opacity="0.3"'))
    # Soft dotted rules between the three parts.
    rules = "".join(f'<path d="M110,{sy(y)} H658" stroke="{style.LILAC}" stroke-width="5" '
                    f'stroke-linecap="round" stroke-dasharray="0 16"/>' for y in (582, 322))
    levels = "".join(_inline(round_button(64, colour, [getattr(g, glyph)()]), 100, sy(y))
                     + _inline(_track(), TRACK_X, sy(y))
                     for y, colour, glyph in LEVEL_ROWS)
    limits = _inline(_clock_icon(), 100, sy(LIMITS_Y + 82))
    stickers = (sticker([("f", f'polygon points="{star_points(96, 130, 20, 9)}"', style.LEMON, 0)], o=3)
                + sticker([("f", f'path d="{heart_path(672, 128, 16)}"', style.PINK, 0)], o=3)
                + sticker([("f", f'path d="{sparkle_path(96, 930, 16)}"', style.SKY, 0)], o=3)
                + sticker([("f", f'polygon points="{star_points(672, 930, 18, 8)}"', style.MINT, 0)], o=3))
    return style.svg(W, H, ground + "".join(motifs) + card + rules + ribbon + levels + limits + stickers)


def _knob():
    s = 76
    c = s / 2
    return style.svg(s, s,
                     f'<circle cx="{c}" cy="{c + 3}" r="32" fill="{O}" opacity="0.28"/>'
                     f'<circle cx="{c}" cy="{c}" r="32" fill="{style.ACCENT}" stroke="{O}" stroke-width="4"/>'
                     f'<circle cx="{c}" cy="{c - 1}" r="22" fill="#ffffff"/>'
                     f'<circle cx="{c}" cy="{c - 1}" r="9" fill="{style.PINK}"/>'
                     f'<ellipse cx="{c}" cy="{c - 18}" rx="14" ry="5" fill="#ffffff" opacity="0.5"/>')


def _limit(on):
    s = 100
    c = s / 2
    face = style.ACCENT if on else "#ffffff"
    ring = darken(style.ACCENT, 0.2) if on else style.LILAC
    body = (f'<circle cx="{c}" cy="{c + 3}" r="42" fill="{O}" opacity="0.25"/>'
            f'<circle cx="{c}" cy="{c}" r="42" fill="{ring}" stroke="{O}" stroke-width="4"/>'
            f'<circle cx="{c}" cy="{c - 2}" r="35" fill="{face}"/>'
            f'<ellipse cx="{c}" cy="{c - 24}" rx="20" ry="7" fill="#ffffff" opacity="{0.35 if on else 0.8}"/>')
    if on:
        body += sticker([("f", f'polygon points="{star_points(c + 30, c - 30, 13, 6)}"', style.LEMON, 0)], o=2.5)
    return style.svg(s, s, body)


def _pill(w, h, colour, glyph):
    r = h / 2 - 4
    return style.svg(w, h,
                     rrect(4, 8, w - 4, h - 2, r, f'fill="{O}" opacity="0.28"')
                     + rrect(4, 4, w - 4, h - 6, r, f'fill="{darken(colour, 0.18)}" stroke="{O}" stroke-width="4"')
                     + rrect(10, 9, w - 10, h - 14, r - 6, f'fill="{colour}"')
                     + rrect(34, 13, w - 34, 13 + h * 0.2, h * 0.1, 'fill="#ffffff" opacity="0.3"')
                     + glyph)


def _play_button():
    w, h = 400, 120
    triangle = sticker([("f", 'path d="M-16,-22 L24,0 L-16,22 Z"', "#ffffff", 0)], o=3)
    return _pill(w, h, GREEN, place(triangle, 64, h / 2 - 3, 1.2))


def _leave_button():
    w, h = 400, 88
    door = sticker([("f", 'rect x="-16" y="-22" width="32" height="44" rx="5"', style.SKY_DARK, 0),
                    ("f", 'path d="M8,-2 L22,-2"', style.SKY_DARK, 0)], o=2.5)
    arrow = sticker([("s", 'path d="M6,0 H30 M20,-10 L30,0 L20,10"', "#ffffff", 6)], o=2.5)
    knob = '<circle cx="8" cy="2" r="3" fill="#ffffff"/>'
    return _pill(w, h, style.PEACH, place(door + knob + arrow, 52, h / 2 - 3, 1.0))


def _clock_icon():
    s = 72
    c = s / 2
    return style.svg(s, s,
                     f'<circle cx="{c}" cy="{c + 2}" r="28" fill="{O}" opacity="0.25"/>'
                     f'<circle cx="{c}" cy="{c}" r="28" fill="#ffffff" stroke="{O}" stroke-width="4"/>'
                     f'<circle cx="{c}" cy="{c}" r="21" fill="{lighten(style.SKY, 0.4)}"/>'
                     + "".join(f'<circle cx="{c + 17 * dx}" cy="{c + 17 * dy}" r="2.5" fill="{O}"/>'
                               for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)))
                     + f'<path d="M{c},{c} V{c - 14} M{c},{c} L{c + 10},{c + 5}" stroke="{style.ACCENT}" '
                       f'stroke-width="5" stroke-linecap="round"/>'
                     f'<circle cx="{c}" cy="{c}" r="4" fill="{style.ACCENT}"/>')


# ---- goodnight --------------------------------------------------------------

def _night_screen():
    """The phone's screen at night: it fades in over the day screen."""
    rng = random.Random(7)
    x0, x1, top, bottom = OPEN_X0, OPEN_X1, sy(OPEN_Y1), sy(OPEN_Y0)
    stars = []
    for _ in range(34):
        x, y = rng.uniform(x0 + 24, x1 - 24), rng.uniform(top + 24, bottom - 220)
        if rng.random() < 0.3:
            stars.append(f'<path d="{sparkle_path(x, y, rng.uniform(7, 12))}" fill="#fff6c8" '
                         f'opacity="{rng.uniform(0.6, 0.95):.2f}"/>')
        else:
            stars.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rng.uniform(1.5, 3.2):.1f}" fill="#ffffff" '
                         f'opacity="{rng.uniform(0.4, 0.9):.2f}"/>')
    hills = (f'<path d="M{x0 - 10},{bottom - 150} C{x0 + 120},{bottom - 210} {x0 + 260},{bottom - 190} '
             f'{x0 + 330},{bottom - 150} C{x0 + 420},{bottom - 200} {x1 - 60},{bottom - 200} {x1 + 10},{bottom - 160} '
             f'V{bottom + 10} H{x0 - 10} Z" fill="#2c2a6a"/>'
             f'<path d="M{x0 - 10},{bottom - 80} C{x0 + 160},{bottom - 130} {x0 + 320},{bottom - 110} '
             f'{x1 + 10},{bottom - 90} V{bottom + 10} H{x0 - 10} Z" fill="#24235a"/>')
    glow = f'<circle cx="{W / 2}" cy="{sy(520)}" r="230" fill="url(#glow)"/>'
    defs = (vgrad("night", NIGHT_TOP, NIGHT_BOTTOM)
            + '<radialGradient id="glow"><stop offset="0" stop-color="#fff3a8" stop-opacity="0.28"/>'
              '<stop offset="1" stop-color="#fff3a8" stop-opacity="0"/></radialGradient>'
            + f'<clipPath id="scr"><path d="{opening_path()}"/></clipPath>')
    body = (f'<path d="{opening_path(RIM)}" fill="{RIM_COLOUR}"/>'
            f'<path d="{opening_path()}" fill="url(#night)"/>'
            f'<g clip-path="url(#scr)">{glow}{"".join(stars)}{hills}</g>')
    return style.svg(W, H, body, defs)


def _sleep_face():
    """A round moon face fast asleep under a nightcap."""
    s = 360
    c = s / 2
    cy = c + 24
    face = (f'<circle cx="{c}" cy="{cy + 5}" r="118" fill="{O}" opacity="0.25"/>'
            f'<circle cx="{c}" cy="{cy}" r="118" fill="{style.LEMON}" stroke="{O}" stroke-width="6"/>'
            f'<circle cx="{c + 62}" cy="{cy + 76}" r="11" fill="{style.LEMON_DARK}" opacity="0.35"/>'
            f'<circle cx="{c - 52}" cy="{cy + 86}" r="7" fill="{style.LEMON_DARK}" opacity="0.35"/>')
    eyes = "".join(f'<path d="M{c + dx - 24},{cy - 4} Q{c + dx},{cy + 18} {c + dx + 24},{cy - 4}" fill="none" '
                   f'stroke="{O}" stroke-width="7" stroke-linecap="round"/>' for dx in (-44, 44))
    lashes = "".join(f'<path d="M{c + dx + k * 12},{cy + 8} l{k * 4},{8}" stroke="{O}" stroke-width="4" '
                     f'stroke-linecap="round"/>' for dx in (-44, 44) for k in (-1, 0, 1))
    cheeks = "".join(f'<ellipse cx="{c + dx}" cy="{cy + 30}" rx="20" ry="12" fill="{style.PINK_DARK}" '
                     f'opacity="0.4"/>' for dx in (-74, 74))
    mouth = (f'<path d="M{c - 14},{cy + 50} Q{c},{cy + 62} {c + 14},{cy + 50}" fill="none" stroke="{O}" '
             f'stroke-width="6" stroke-linecap="round"/>')
    cap = sticker([("f", f'path d="M{c - 120},{cy - 40} C{c - 110},{cy - 150} {c + 20},{cy - 200} '
                         f'{c + 150},{cy - 150} C{c + 110},{cy - 130} {c + 100},{cy - 100} {c + 112},{cy - 40} '
                         f'C{c + 40},{cy - 70} {c - 50},{cy - 70} {c - 120},{cy - 40} Z"', style.LILAC, 0),
                   ("f", f'path d="M{c - 128},{cy - 34} C{c - 50},{cy - 78} {c + 50},{cy - 78} {c + 120},{cy - 34} '
                         f'L{c + 118},{cy - 12} C{c + 50},{cy - 54} {c - 50},{cy - 54} {c - 126},{cy - 10} Z"',
                    "#ffffff", 0),
                   ("f", f'circle cx="{c + 150}" cy="{cy - 150}" r="22"', "#ffffff", 0)], o=5)
    dots = "".join(f'<circle cx="{c + x}" cy="{cy + y}" r="7" fill="#ffffff" opacity="0.8"/>'
                   for x, y in ((-60, -100), (0, -128), (60, -120), (-20, -90), (40, -86)))
    return style.svg(s, s, face + cheeks + eyes + lashes + mouth + cap + dots)


def _zzz():
    letters = []
    for x, y, k in ((16, 110, 1.0), (62, 62, 0.75), (100, 24, 0.55)):
        d = f"M{x},{y} h{30 * k} l{-30 * k},{30 * k} h{30 * k}"
        letters.append(sticker([("s", f'path d="{d}"', "#ffffff", 9 * k)], outline=style.LILAC_DARK, o=3))
    return style.svg(150, 150, "".join(letters))


def pictures():
    out = {
        "Corner_Bg.png": _corner_bg(),
        "Corner_Knob.png": _knob(),
        "Corner_Play.png": _play_button(),
        "Corner_Leave.png": _leave_button(),
        "Night_Screen.png": _night_screen(),
        "Sleep_Face.png": _sleep_face(),
        "Sleep_Zzz.png": _zzz(),
    }
    out["Corner_Limit.png"] = _limit(False)
    out["Corner_Limit_On.png"] = _limit(True)
    return out
