"""Drawing helpers shared by the phone, shell and button pictures."""

import style

# Screen opening of the phone frame in design units (y up); everything the
# activities place on the screen lies inside it.
OPEN_X0, OPEN_X1 = 100, 668
OPEN_Y0, OPEN_Y1 = 28, 935
OPEN_R = 34
# Dark rim around the opening, shared by the frame and the blue screen so
# that the blue screen drawn over the frame keeps the phone's look.
RIM = 10
RIM_COLOUR = "#5a2d52"
# Light glass tone shown wherever an activity's backdrop leaves the
# opening uncovered.
SCREEN_TONE = "#f4ecfb"

H = style.DESIGN_H


def sy(y):
    """Design y (up) to SVG y (down) on a full-screen picture."""
    return H - y


def rrect(x0, y0, x1, y1, r, attrs=""):
    """Rounded rectangle from SVG corners."""
    return (f'<rect x="{x0:.2f}" y="{y0:.2f}" width="{x1 - x0:.2f}" '
            f'height="{y1 - y0:.2f}" rx="{r:.2f}" {attrs}/>')


def rrect_path(x0, y0, x1, y1, r):
    """Rounded rectangle as path data, for even-odd cut-outs."""
    return (f"M{x0 + r:.2f},{y0:.2f} H{x1 - r:.2f} A{r},{r} 0 0 1 {x1:.2f},{y0 + r:.2f} "
            f"V{y1 - r:.2f} A{r},{r} 0 0 1 {x1 - r:.2f},{y1:.2f} H{x0 + r:.2f} "
            f"A{r},{r} 0 0 1 {x0:.2f},{y1 - r:.2f} V{y0 + r:.2f} "
            f"A{r},{r} 0 0 1 {x0 + r:.2f},{y0:.2f} Z")


def opening_path(grow=0):
    """The screen opening (optionally grown outwards) as SVG path data."""
    return rrect_path(OPEN_X0 - grow, sy(OPEN_Y1) - grow, OPEN_X1 + grow,
                      sy(OPEN_Y0) + grow, OPEN_R + grow)


def lighten(hex_colour, amount):
    """Mixes a colour towards white by amount (0..1)."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    mix = [round(c + (255 - c) * amount) for c in (r, g, b)]
    return "#%02x%02x%02x" % tuple(mix)


def darken(hex_colour, amount):
    """Mixes a colour towards black by amount (0..1)."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    mix = [round(c * (1 - amount)) for c in (r, g, b)]
    return "#%02x%02x%02x" % tuple(mix)


def vgrad(gid, top, bottom):
    """Vertical linear gradient definition."""
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient>')


# A glyph is a list of parts (kind, element, colour, width): kind "f" is a
# filled shape, "s" a stroked line of the given width. `sticker` draws all
# parts outlined as one piece, so touching parts merge into one silhouette.
def sticker(parts, outline=style.OUTLINE, o=4.0):
    back, front = [], []
    for kind, elem, colour, width in parts:
        if kind == "f":
            back.append(f'<{elem} fill="{outline}" stroke="{outline}" '
                        f'stroke-width="{2 * o:.2f}" stroke-linejoin="round"/>')
            front.append(f'<{elem} fill="{colour}"/>')
        else:
            back.append(f'<{elem} fill="none" stroke="{outline}" stroke-width="{width + 2 * o:.2f}" '
                        f'stroke-linecap="round" stroke-linejoin="round"/>')
            front.append(f'<{elem} fill="none" stroke="{colour}" stroke-width="{width:.2f}" '
                         f'stroke-linecap="round" stroke-linejoin="round"/>')
    return "".join(back) + "".join(front)


def place(body, cx, cy, scale=1.0, rotate=0.0):
    return (f'<g transform="translate({cx:.2f},{cy:.2f}) rotate({rotate:.2f}) '
            f'scale({scale:.4f})">{body}</g>')


def heart_path(cx, cy, s):
    """Heart of width about 2s centred near (cx, cy)."""
    return (f"M{cx:.2f},{cy + 0.85 * s:.2f} "
            f"C{cx - 1.3 * s:.2f},{cy - 0.05 * s:.2f} {cx - 0.95 * s:.2f},{cy - 1.05 * s:.2f} "
            f"{cx:.2f},{cy - 0.45 * s:.2f} "
            f"C{cx + 0.95 * s:.2f},{cy - 1.05 * s:.2f} {cx + 1.3 * s:.2f},{cy - 0.05 * s:.2f} "
            f"{cx:.2f},{cy + 0.85 * s:.2f} Z")


def sparkle_path(cx, cy, r, waist=0.22):
    """Four-pointed twinkle star."""
    w = r * waist
    return (f"M{cx:.2f},{cy - r:.2f} Q{cx + w:.2f},{cy - w:.2f} {cx + r:.2f},{cy:.2f} "
            f"Q{cx + w:.2f},{cy + w:.2f} {cx:.2f},{cy + r:.2f} "
            f"Q{cx - w:.2f},{cy + w:.2f} {cx - r:.2f},{cy:.2f} "
            f"Q{cx - w:.2f},{cy - w:.2f} {cx:.2f},{cy - r:.2f} Z")


def smiley(cx, cy, r, fill=style.LEMON, outline=style.OUTLINE):
    """Small round smiling face."""
    lw = max(1.5, r * 0.12)
    return (f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r:.2f}" fill="{fill}" stroke="{outline}" stroke-width="{lw:.2f}"/>'
            f'<circle cx="{cx - r * 0.35:.2f}" cy="{cy - r * 0.2:.2f}" r="{r * 0.12:.2f}" fill="{outline}"/>'
            f'<circle cx="{cx + r * 0.35:.2f}" cy="{cy - r * 0.2:.2f}" r="{r * 0.12:.2f}" fill="{outline}"/>'
            f'<path d="M{cx - r * 0.45:.2f},{cy + r * 0.15:.2f} Q{cx:.2f},{cy + r * 0.65:.2f} '
            f'{cx + r * 0.45:.2f},{cy + r * 0.15:.2f}" fill="none" stroke="{outline}" '
            f'stroke-width="{lw:.2f}" stroke-linecap="round"/>'
            f'<circle cx="{cx - r * 0.58:.2f}" cy="{cy + r * 0.2:.2f}" r="{r * 0.13:.2f}" fill="{style.PINK_DARK}" opacity="0.45"/>'
            f'<circle cx="{cx + r * 0.58:.2f}" cy="{cy + r * 0.2:.2f}" r="{r * 0.13:.2f}" fill="{style.PINK_DARK}" opacity="0.45"/>')


def round_button(size, colour, layers, glyph_scale=1.0, rotate=0.0):
    """A glossy round toy button; each layer is a list of glyph parts in a
    100-unit box, outlined on its own and drawn over the previous one."""
    c = size / 2
    r = size / 2 - 5
    s = (r * 1.25 / 100) * glyph_scale
    ring = darken(colour, 0.18)
    glyph = "".join(sticker(parts, o=3.0 / s) for parts in layers)
    return style.svg(size, size,
                     f'<circle cx="{c:.2f}" cy="{c + 3:.2f}" r="{r:.2f}" fill="{style.OUTLINE}" opacity="0.28"/>'
                     f'<circle cx="{c:.2f}" cy="{c:.2f}" r="{r:.2f}" fill="{ring}" stroke="{style.OUTLINE}" '
                     f'stroke-width="{style.OUTLINE_WIDTH}"/>'
                     f'<circle cx="{c:.2f}" cy="{c - 2:.2f}" r="{r - 6:.2f}" fill="{colour}"/>'
                     f'<ellipse cx="{c:.2f}" cy="{c - r * 0.55:.2f}" rx="{r * 0.62:.2f}" ry="{r * 0.28:.2f}" '
                     f'fill="#ffffff" opacity="0.30"/>'
                     + place(glyph, c, c, s, rotate))
