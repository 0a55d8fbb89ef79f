"""The toy phone: frame, screen backdrops, status bar, dial pad and chat frame."""

import random

import style
import _phone_glyphs as g
from _phone_draw import (OPEN_X0, OPEN_X1, OPEN_Y1, RIM, RIM_COLOUR, SCREEN_TONE,
                         darken, heart_path, lighten, opening_path, place, rrect,
                         rrect_path, sparkle_path, sticker, sy, vgrad)
from style import star_points

W, H = style.DESIGN_W, style.DESIGN_H
O = style.OUTLINE

# Phone body in SVG coordinates: a magenta bumper around a pastel face.
BODY = (28, 6, 740, 1018)
BODY_R = 78
FACE_INSET = 11


def _frame():
    x0, y0, x1, y1 = BODY
    fi = FACE_INSET
    side_buttons = (rrect(x1 - 8, 250, x1 + 8, 340, 7, f'fill="{style.PINK_DARK}" stroke="{O}" stroke-width="4"')
                    + rrect(x1 - 8, 362, x1 + 8, 410, 7, f'fill="{style.PINK_DARK}" stroke="{O}" stroke-width="4"')
                    + rrect(x0 - 8, 280, x0 + 8, 360, 7, f'fill="{style.PINK_DARK}" stroke="{O}" stroke-width="4"'))
    body = (rrect(x0, y0, x1, y1, BODY_R, f'fill="{style.ACCENT}" stroke="{O}" stroke-width="5"')
            + f'<path d="M{x0 + 14},{y0 + 170} V{y0 + BODY_R + 8} Q{x0 + 14},{y0 + 14} {x0 + BODY_R + 8},{y0 + 14} '
              f'H{x0 + 220}" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="7" '
              f'stroke-linecap="round"/>'
            + rrect(x0 + fi, y0 + fi, x1 - fi, y1 - fi, BODY_R - fi, 'fill="url(#face)"')
            + f'<path d="{rrect_path(x0 + fi + 8, y0 + fi + 8, x1 - fi - 8, y1 - fi - 8, BODY_R - fi - 8)}" '
              f'fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="3"/>'
            + f'<path d="{opening_path(RIM + 4)}" fill="{darken(style.PINK, 0.12)}"/>'
            + f'<path d="{opening_path(RIM)}" fill="{RIM_COLOUR}"/>')
    # Earpiece and camera in the top bezel, between the settings button's
    # corner and the right edge.
    top = sy(OPEN_Y1) / 2 + 4
    details = (rrect(344, top - 7, 424, top + 7, 7, f'fill="{RIM_COLOUR}"')
               + f'<circle cx="462" cy="{top:.1f}" r="10" fill="{RIM_COLOUR}"/>'
               + f'<circle cx="459" cy="{top - 3:.1f}" r="3" fill="#ffffff" opacity="0.7"/>'
               + _face_stickers())
    defs = (vgrad("face", lighten(style.PINK, 0.45), style.PINK)
            + f'<mask id="hole"><rect width="{W}" height="{H}" fill="#ffffff"/>'
              f'<path d="{opening_path()}" fill="#000000"/></mask>')
    return style.svg(W, H, f'<g mask="url(#hole)">{side_buttons}{body}{details}</g>', defs)


def _face_stickers():
    """Small stickers on the side bezels, away from every button."""
    x_l, x_r = (BODY[0] + OPEN_X0 - RIM) / 2 + 5, (BODY[2] + OPEN_X1 + RIM) / 2 - 5
    parts = (sticker([("f", f'path d="{heart_path(x_r, 935, 15)}"', style.PINK_DARK, 0)], o=3)
             + sticker([("f", f'polygon points="{star_points(x_l, 935, 17, 8)}"', style.LEMON, 0)], o=3)
             + sticker([("f", f'path d="{sparkle_path(x_l, 560, 11)}"', "#ffffff", 0)], o=2.5)
             + sticker([("f", f'path d="{sparkle_path(x_r, 600, 9)}"', "#ffffff", 0)], o=2.5)
             + sticker([("f", f'path d="{heart_path(x_r, 180, 10)}"', style.LILAC, 0)], o=2.5))
    return parts


def _screen_glass(gid, top, bottom, grow=6):
    return (vgrad(gid, top, bottom), f'<path d="{opening_path(grow)}" fill="url(#{gid})"/>')


def _blue():
    defs, glass = _screen_glass("blue", "#cfeeff", "#9fd5f5", 0)
    rng = random.Random(3)
    bubbles = "".join(
        f'<circle cx="{rng.uniform(OPEN_X0 + 30, OPEN_X1 - 30):.1f}" cy="{rng.uniform(sy(OPEN_Y1) + 30, sy(28) - 30):.1f}" '
        f'r="{rng.choice((10, 16, 24, 34)):.1f}" fill="#ffffff" opacity="{rng.uniform(0.12, 0.28):.2f}"/>'
        for _ in range(22))
    body = (f'<path d="{opening_path(RIM)}" fill="{RIM_COLOUR}"/>' + glass
            + f'<g clip-path="url(#scr)">{bubbles}</g>')
    defs += f'<clipPath id="scr"><path d="{opening_path()}"/></clipPath>'
    return style.svg(W, H, body, defs)


def _pattern_bg(ground, step, glass_top, motifs):
    """A soft repeating pattern around the phone, alternating two motifs by
    row; plain glass inside the opening so that backdrops smaller than the
    screen leave a clean edge."""
    cells = []
    row = 0
    y = step / 2
    while y < H + step:
        x = (step / 2) if row % 2 == 0 else 0
        while x < W + step:
            cells.append(motifs[row % 2](x, y))
            x += step
        y += step * 0.8
        row += 1
    defs, glass = _screen_glass("glass", glass_top, SCREEN_TONE)
    return style.svg(W, H, f'<rect width="{W}" height="{H}" fill="{ground}"/>' + "".join(cells) + glass, defs)


# Ground, spacing, glass tint and the two motifs of each background.
BACKGROUNDS = {
    "Phone_Bg_1.png": ("#fde4ef", 64, "#fbf3fb", (
        lambda x, y: f'<circle cx="{x:.1f}" cy="{y:.1f}" r="8" fill="{style.PINK}" opacity="0.9"/>',
        lambda x, y: f'<path d="{heart_path(x, y, 11)}" fill="#ffffff" opacity="0.75"/>')),
    "calling_Bg_1.png": ("#ece2fb", 70, "#f6f0fd", (
        lambda x, y: f'<path d="{sparkle_path(x, y, 9)}" fill="{style.LILAC}"/>',
        lambda x, y: f'<polygon points="{star_points(x, y, 13, 6)}" fill="#ffffff" opacity="0.8"/>')),
    "Puzzle_Bg.png": ("#def6ea", 66, "#f2fbf6", (
        lambda x, y: f'<circle cx="{x:.1f}" cy="{y:.1f}" r="9" fill="{style.MINT}"/>',
        lambda x, y: (f'<rect x="{x - 11:.1f}" y="{y - 11:.1f}" width="22" height="22" rx="6" '
                      f'fill="#ffffff" opacity="0.7" transform="rotate(45 {x:.1f} {y:.1f})"/>'))),
}


def _signal(lit):
    bars = []
    for i in range(4):
        h = 10 + 7 * i
        fill = style.ACCENT if i < lit else "#ffffff"
        op = "1" if i < lit else "0.75"
        bars.append(rrect(5 + 13.5 * i, 33 - h, 15 + 13.5 * i, 33, 3,
                          f'fill="{fill}" fill-opacity="{op}" stroke="{O}" stroke-width="2.5"'))
    return style.svg(60, 36, "".join(bars))


def _battery(lit):
    segs = "".join(rrect(7 + 10.5 * i, 10, 15.5 + 10.5 * i, 27, 2.5, f'fill="{style.MINT_DARK}"')
                   for i in range(lit))
    return style.svg(60, 36,
                     rrect(50, 12, 57, 25, 3, f'fill="{O}"')
                     + rrect(3, 6, 52, 31, 7, f'fill="#ffffff" fill-opacity="0.85" stroke="{O}" stroke-width="3"')
                     + segs)


KEY_GLYPHS = "123456789#0*"
KEY_COLOURS = (style.PINK, style.PEACH, style.LEMON, style.MINT, style.SKY, style.LILAC)


def _dial_key(i):
    colour = KEY_COLOURS[(i + (i // 3)) % len(KEY_COLOURS)]
    glyph = sticker(g.dial(KEY_GLYPHS[i], 13, style.ACCENT), outline="#ffffff", o=4)
    body = (f'<circle cx="62" cy="65" r="56" fill="{O}" opacity="0.28"/>'
            f'<circle cx="62" cy="61" r="56" fill="{darken(colour, 0.12)}" stroke="{O}" stroke-width="4"/>'
            f'<circle cx="62" cy="58" r="47" fill="{lighten(colour, 0.55)}"/>'
            f'<ellipse cx="62" cy="30" rx="30" ry="12" fill="#ffffff" opacity="0.55"/>'
            + place(glyph, 62, 59))
    return style.svg(124, 124, body)


def _chat_to_svg(x, y):
    """Design point to the chat pictures' own pixels (drawn at (394, 412))."""
    return x - 10, 924 - y


def _chat_bg():
    rng = random.Random(8)
    dots = []
    for k in range(90):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        if k % 3 == 0:
            dots.append(f'<path d="{heart_path(x, y, rng.uniform(7, 12))}" fill="{style.PINK}" opacity="0.35"/>')
        elif k % 3 == 1:
            dots.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rng.uniform(4, 9):.1f}" fill="{style.LILAC}" opacity="0.4"/>')
        else:
            dots.append(f'<path d="{sparkle_path(x, y, rng.uniform(6, 11))}" fill="#ffffff" opacity="0.9"/>')
    defs = vgrad("wall", "#fbf6ff", "#f1e6fc") + _chat_clip()
    return style.svg(W, H, f'<g clip-path="url(#inphone)"><rect width="{W}" height="{H}" fill="url(#wall)"/>'
                     + "".join(dots) + '</g>', defs)


def _chat_clip():
    """The chat pictures stand off-centre and would show beside the phone;
    they are clipped to the screen and the rim that the frame covers."""
    grown = opening_path(RIM)
    return f'<clipPath id="inphone"><path d="{grown}" transform="translate(-10,-100)"/></clipPath>'


# Conversation window and keyboard tray of the chat overlay, in design units.
CHAT_TRAY_TOP = 338
CHAT_WINDOW = (112, 656, 906)
CHAT_BED = (122, 52, 646, 326)


def _chat_overlay():
    wx0, wx1, wtop = CHAT_WINDOW
    px0, top = _chat_to_svg(wx0, wtop)
    px1, bottom = _chat_to_svg(wx1, CHAT_TRAY_TOP)
    frame = (f'<path fill-rule="evenodd" fill="{SCREEN_TONE}" d="M0,0 H{W} V{H} H0 Z '
             f'{rrect_path(px0, top, px1, bottom + 40, 26)}"/>'
             f'<path d="{rrect_path(px0, top, px1, bottom + 40, 26)}" fill="none" stroke="{style.LILAC_DARK}" '
             f'stroke-width="4"/>')
    tray = (f'<rect x="0" y="{bottom:.1f}" width="{W}" height="{H - bottom:.1f}" fill="{style.LILAC}"/>'
            f'<path d="M0,{bottom:.1f} H{W}" stroke="{O}" stroke-width="4"/>'
            f'<path d="M0,{bottom + 5:.1f} H{W}" stroke="#ffffff" stroke-opacity="0.5" stroke-width="3"/>')
    bx0, by1 = _chat_to_svg(CHAT_BED[0], CHAT_BED[1])
    bx1, by0 = _chat_to_svg(CHAT_BED[2], CHAT_BED[3])
    bed = (rrect(bx0, by0 + 3, bx1, by1 + 3, 28, f'fill="{O}" opacity="0.25"')
           + rrect(bx0, by0, bx1, by1, 28, f'fill="{style.CREAM}" stroke="{O}" stroke-width="4"')
           + rrect((bx0 + bx1) / 2 - 34, by0 + 12, (bx0 + bx1) / 2 + 34, by0 + 22, 5, f'fill="{style.LILAC}"'))
    return style.svg(W, H, f'<g clip-path="url(#inphone)">{frame}{tray}{bed}</g>', _chat_clip())


def pictures():
    out = {
        "New_Phone.png": _frame(),
        "Blue_Bg.png": _blue(),
        "chat_Bg.png": _chat_bg(),
        "chat_Bg1.png": _chat_overlay(),
    }
    for name, args in BACKGROUNDS.items():
        out[name] = _pattern_bg(*args)
    for n in range(1, 5):
        out[f"Tawore_{n}.png"] = _signal(n)
        out[f"Betrry_{n}.png"] = _battery(n)
    for i in range(12):
        out[f"Phone_Number_{i + 1}.png"] = _dial_key(i)
    return out
