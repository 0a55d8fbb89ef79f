"""White button glyphs, each a list of sticker parts in a box of -50..50."""

import math

import style
from _phone_draw import heart_path, sparkle_path
from style import star_points

W = style.WHITE


def _f(elem, colour=W):
    return ("f", elem, colour, 0)


def _s(d, width, colour=W):
    return ("s", f'path d="{d}"', colour, width)


# Stroke shapes of the dial glyphs, drawn with round caps inside about
# -24..24 wide and -38..38 high; no font is needed to show them.
_DIGITS = {
    "1": "M-14,-22 L6,-38 V38",
    "2": "M-20,-18 C-20,-44 22,-44 22,-18 C22,2 -22,16 -22,38 H24",
    "3": "M-20,-28 C-10,-44 22,-42 20,-20 C18,-6 6,-2 -2,-2 C14,-2 24,8 22,18 "
         "C20,40 -10,46 -22,28",
    "4": "M12,38 V-38 L-24,14 H26",
    "5": "M20,-38 H-16 L-20,-4 C-6,-12 24,-10 24,14 C24,40 -12,46 -24,28",
    "6": "M18,-34 C4,-44 -24,-38 -24,0 C-24,28 -12,38 0,38 C14,38 24,28 24,14 "
         "C24,0 14,-8 0,-8 C-12,-8 -22,0 -24,8",
    "7": "M-24,-38 H24 L-8,38",
    "8": "M0,-2 C-14,-2 -20,-12 -20,-20 C-20,-32 -10,-38 0,-38 C10,-38 20,-32 20,-20 "
         "C20,-12 14,-2 0,-2 C-14,-2 -24,8 -24,18 C-24,30 -12,38 0,38 C12,38 24,30 24,18 "
         "C24,8 14,-2 0,-2 Z",
    "9": "M-18,34 C-4,44 24,38 24,0 C24,-28 12,-38 0,-38 C-14,-38 -24,-28 -24,-14 "
         "C-24,0 -14,8 0,8 C12,8 22,0 24,-8",
    "0": "M0,-38 C16,-38 24,-20 24,0 C24,20 16,38 0,38 C-16,38 -24,20 -24,0 "
         "C-24,-20 -16,-38 0,-38 Z",
    "#": "M-8,-36 L-14,36 M12,-36 L6,36 M-26,-12 H28 M-28,12 H26",
}


def dial(char, width=14, colour=W):
    if char == "*":
        d = " ".join(f"M0,0 L{26 * math.sin(math.radians(a)):.2f},{-26 * math.cos(math.radians(a)):.2f}"
                     for a in range(0, 360, 60))
        return [_s(d, width + 2, colour)]
    return [_s(_DIGITS[char], width, colour)]


def gear():
    teeth = []
    for i in range(8):
        teeth.append(_f(f'rect x="-9" y="-44" width="18" height="22" rx="5" '
                        f'transform="rotate({i * 45})"'))
    return teeth + [_f('circle cx="0" cy="0" r="30"')]


def gear_hole(colour):
    return [_f('circle cx="0" cy="0" r="11"', colour)]


def house(door_colour):
    return [_f('path d="M0,-40 L40,-4 H30 V36 H-30 V-4 H-40 Z"'),
            _f('rect x="18" y="-36" width="11" height="22" rx="2"'),
            _f('rect x="-10" y="10" width="20" height="26" rx="7"', door_colour)]


def speaker(waves=True):
    parts = [_f('path d="M-34,-12 H-18 L4,-32 V32 L-18,12 H-34 Z"')]
    if waves:
        parts += [_s("M14,-14 Q22,0 14,14", 7), _s("M24,-26 Q38,0 24,26", 7)]
    return parts


def slash():
    return [("s", 'path d="M-36,-36 L36,36"', "#ef3b5d", 10)]


def note():
    return [_f('ellipse cx="-20" cy="26" rx="13" ry="10" transform="rotate(-20 -20 26)"'),
            _f('ellipse cx="22" cy="18" rx="13" ry="10" transform="rotate(-20 22 18)"'),
            _s("M-8,24 V-28 L34,-38 V16", 7),
            _f('path d="M-11,-30 L37,-41 V-26 L-11,-15 Z"')]


def share():
    return [_s("M-20,0 L20,-22 M-20,0 L20,22", 8),
            _f('circle cx="-22" cy="0" r="13"'),
            _f('circle cx="22" cy="-24" r="13"'),
            _f('circle cx="22" cy="24" r="13"')]


def camera(lens_colour):
    return [_f('rect x="-40" y="-22" width="80" height="54" rx="12"'),
            _f('rect x="-16" y="-34" width="32" height="18" rx="6"'),
            _f('circle cx="0" cy="5" r="19"', lens_colour),
            _f('circle cx="0" cy="5" r="9"', style.SKY),
            _f('circle cx="28" cy="-12" r="4"', style.LEMON)]


def handset():
    """Classic receiver, lying flat, ends down; rotate it for the answer key."""
    return [_f('path d="M-46,12 C-48,-10 -28,-28 0,-28 C28,-28 48,-10 46,12 '
               'L43,24 Q40,31 31,29 L17,25 Q10,22 12,14 L15,4 Q0,-4 -15,4 L-12,14 '
               'Q-10,22 -17,25 L-31,29 Q-40,31 -43,24 Z"')]


def arrow_right():
    return [_f('path d="M-34,-12 H4 V-32 L38,0 L4,32 V12 H-34 Z"')]


def reload_arrow():
    r = 25
    a0, a1 = math.radians(120), math.radians(30)
    x0, y0 = r * math.cos(a0), r * math.sin(a0)
    x1, y1 = r * math.cos(a1), r * math.sin(a1)
    # Arrowhead at the end of the clockwise arc, along its tangent.
    tx, ty = -math.sin(a1), math.cos(a1)
    nx, ny = math.cos(a1), math.sin(a1)
    tip = (x1 + 18 * tx, y1 + 18 * ty)
    b1 = (x1 + 16 * nx - 4 * tx, y1 + 16 * ny - 4 * ty)
    b2 = (x1 - 16 * nx - 4 * tx, y1 - 16 * ny - 4 * ty)
    return [_s(f"M{x0:.2f},{y0:.2f} A{r},{r} 0 1 1 {x1:.2f},{y1:.2f}", 12),
            _f(f'path d="M{tip[0]:.2f},{tip[1]:.2f} L{b1[0]:.2f},{b1[1]:.2f} L{b2[0]:.2f},{b2[1]:.2f} Z"')]


def eraser():
    return [_f('rect x="-36" y="-16" width="72" height="34" rx="8" transform="rotate(-30)"'),
            _f('path d="M-8,-17 H28 A8,8 0 0 1 36,-9 V10 A8,8 0 0 1 28,18 H-8 Z" transform="rotate(-30)"',
               style.PINK_DARK),
            _s("M-34,38 H34", 5)]


def picture_next(sky, hill):
    return [_f('rect x="-40" y="-32" width="70" height="56" rx="8"'),
            _f('rect x="-33" y="-25" width="56" height="42" rx="4"', sky),
            _f('path d="M-33,17 L-14,-6 L0,8 L10,-2 L23,17 Z"', hill),
            _f('circle cx="11" cy="-13" r="6"', style.LEMON),
            _f('path d="M12,22 H26 V12 L44,28 L26,44 V34 H12 Z"', style.WHITE)]


def sparkles():
    return [_f(f'path d="{sparkle_path(-4, 2, 36)}"'),
            _f(f'path d="{sparkle_path(28, -28, 14)}"'),
            _f(f'path d="{sparkle_path(26, 30, 10)}"'),
            _f(f'polygon points="{star_points(-32, -30, 10, 4.5)}"')]


def heart(cx=0, cy=0, s=30, colour=W):
    return [_f(f'path d="{heart_path(cx, cy, s)}"', colour)]
