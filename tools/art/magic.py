"""Magic drawing: ten bright pictures, their scratch covers and the magic wand."""

import math
import random

import style as S
import _games_draw as D
import _games_scenes as SC

SIZE = 455          # the 10 x 10 check-points, 45 apart from 25 in, span it
CORNER = 34


def _frame(body, defs=""):
    """Clips a picture to the rounded square shared by every picture and cover."""
    clip = f'<clipPath id="card">{D.rect(0, 0, SIZE, SIZE, CORNER, "")}</clipPath>'
    edge = D.rect(2.5, 2.5, SIZE - 5, SIZE - 5, CORNER - 2, f' fill="none" stroke="{S.OUTLINE}" stroke-width="5"')
    return S.svg(SIZE, SIZE, f'<g clip-path="url(#card)">{body}</g>{edge}', defs + clip)


def _ground(colour, y=0.8):
    return SC.hill(SIZE, SIZE * y, 8, colour, 0.7, 1.2)


def unicorn():
    defs, o = SC.sky(SIZE, SIZE, "#e7d4ff", "#ffd6ec", "m1")
    o += D.place(D.rainbow, SIZE * 0.5, SIZE * 0.5, SIZE * 0.95)
    o += SC.sparkles(SIZE, SIZE * 0.5, 14, 101, ("#ffffff", "#fff3a8"), (6, 12))
    o += D.place(D.cloud, SIZE * 0.14, SIZE * 0.6, SIZE * 0.26) + D.place(D.cloud, SIZE * 0.86, SIZE * 0.6, SIZE * 0.26)
    o += _ground("#bdecd3", 0.84)
    o += D.place(D.unicorn_face, SIZE * 0.5, SIZE * 0.58, SIZE * 0.66)
    return defs, o


def butterfly():
    defs, o = SC.sky(SIZE, SIZE, "#ffe0ef", "#fff6d6", "m2")
    o += SC.sparkles(SIZE, SIZE * 0.6, 10, 102, ("#ffffff", "#ff9fc8"), (5, 10))
    o += _ground("#9be38a", 0.74)
    for x, c in ((0.14, "#ff7b89"), (0.36, "#ffd84d"), (0.64, "#7cc8f2"), (0.86, "#b48ef0")):
        o += D.place(D.flower, SIZE * x, SIZE * 0.8, SIZE * 0.24, petal=c)
    o += D.place(D.butterfly, SIZE * 0.5, SIZE * 0.36, SIZE * 0.6, rot=-8)
    return defs, o


def fish():
    defs, o = SC.sky(SIZE, SIZE, "#6fd0f4", "#2f86c8", "m3")
    o += SC.bubbles(SIZE, SIZE, 14, 103)
    o += f'<path d="M0,{SIZE * 0.86} Q{SIZE * 0.5},{SIZE * 0.78} {SIZE},{SIZE * 0.86} L{SIZE},{SIZE} L0,{SIZE} Z" fill="#ffe3a3" stroke="{S.OUTLINE}" stroke-width="3"/>'
    o += D.place(D.fish, SIZE * 0.5, SIZE * 0.46, SIZE * 0.72, body="#ffb562", fin="#ff6f7f")
    o += D.place(D.star, SIZE * 0.18, SIZE * 0.88, SIZE * 0.14, colour="#ff9a6a")
    o += D.place(D.fish, SIZE * 0.82, SIZE * 0.16, SIZE * 0.2, flip=True, body="#ff9fc8", fin="#b48ef0")
    return defs, o


def rocket():
    defs, o = SC.sky(SIZE, SIZE, "#262a66", "#7a58b8", "m4")
    o += SC.sparkles(SIZE, SIZE, 36, 104, ("#ffffff", "#fff3a8", "#bfe6fb"), (3, 8))
    o += D.place(D.planet, SIZE * 0.2, SIZE * 0.78, SIZE * 0.3, colour="#7cc8f2", ring="#ff9fc8")
    o += D.circle(SIZE * 0.82, SIZE * 0.18, SIZE * 0.09, f' fill="#fff3c4" stroke="{S.OUTLINE}" stroke-width="3"')
    o += D.place(D.rocket, SIZE * 0.54, SIZE * 0.5, SIZE * 0.66, rot=35)
    o += D.place(D.star, SIZE * 0.18, SIZE * 0.22, SIZE * 0.16)
    return defs, o


def cupcake():
    defs, o = SC.sky(SIZE, SIZE, "#fff1c9", "#ffd3e4", "m5")
    rnd = random.Random(105)
    for _ in range(40):
        x, y = rnd.uniform(10, SIZE - 10), rnd.uniform(10, SIZE - 10)
        c = rnd.choice(["#ff7b89", "#7cc8f2", "#8fd36b", "#b48ef0", "#ffb562"])
        o += D.rect(x - 6, y - 2.5, 12, 5, 2.5, f' fill="{c}" transform="rotate({rnd.uniform(0, 180):.0f} {x:.1f} {y:.1f})"')
    o += D.ellipse(SIZE * 0.5, SIZE * 0.86, SIZE * 0.34, SIZE * 0.05, ' fill="#e9b7c8"')
    o += D.place(D.cupcake, SIZE * 0.5, SIZE * 0.52, SIZE * 0.7)
    return defs, o


def kitten():
    defs, o = SC.sky(SIZE, SIZE, "#d6f0ff", "#f0fbff", "m6")
    o += "".join(D.path(D.heart_d(x * SIZE, y * SIZE, 16), ' fill="#ff9fc8"')
                 for x, y in ((0.14, 0.16), (0.86, 0.2), (0.1, 0.5), (0.9, 0.56)))
    o += D.rect(0, SIZE * 0.8, SIZE, SIZE * 0.2, 0, ' fill="#ffcf9e"')
    o += D.place(D.cat_sitting, SIZE * 0.5, SIZE * 0.5, SIZE * 0.72, fur="#c9c9d9", inner="#ffd9e6")
    o += D.circle(SIZE * 0.82, SIZE * 0.84, SIZE * 0.08, f' fill="#ff7b89" stroke="{S.OUTLINE}" stroke-width="4"')
    o += D.path(f"M{SIZE * 0.76},{SIZE * 0.82} Q{SIZE * 0.82},{SIZE * 0.78} {SIZE * 0.88},{SIZE * 0.84} "
                f"M{SIZE * 0.77},{SIZE * 0.87} Q{SIZE * 0.83},{SIZE * 0.83} {SIZE * 0.87},{SIZE * 0.9}",
                f' fill="none" stroke="{S.OUTLINE}" stroke-width="2.5"')
    return defs, o


def elephant():
    defs, o = SC.sky(SIZE, SIZE, "#c9f0ff", "#eefaff", "m7")
    o += D.place(D.sun, SIZE * 0.84, SIZE * 0.14, SIZE * 0.2)
    o += _ground("#9be38a", 0.78)
    o += D.place(D.balloon, SIZE * 0.18, SIZE * 0.22, SIZE * 0.22, colour="#ff7b89")
    o += D.place(D.balloon, SIZE * 0.3, SIZE * 0.16, SIZE * 0.2, colour="#ffd84d")
    o += D.place(D.balloon, SIZE * 0.42, SIZE * 0.24, SIZE * 0.18, colour="#b48ef0")
    o += D.place(D.elephant, SIZE * 0.52, SIZE * 0.6, SIZE * 0.62)
    return defs, o


def owl():
    defs, o = SC.sky(SIZE, SIZE, "#3a3f8f", "#7b6cc4", "m8")
    o += SC.sparkles(SIZE, SIZE * 0.6, 20, 108, ("#ffffff", "#fff3a8"), (3, 7))
    o += D.circle(SIZE * 0.8, SIZE * 0.2, SIZE * 0.11, f' fill="#fff3c4" stroke="{S.OUTLINE}" stroke-width="3"')
    o += D.circle(SIZE * 0.86, SIZE * 0.16, SIZE * 0.1, ' fill="#5a569f"')
    o += (f'<path d="M-10,{SIZE * 0.74} Q{SIZE * 0.5},{SIZE * 0.68} {SIZE + 10},{SIZE * 0.76} L{SIZE + 10},{SIZE * 0.82} '
          f'Q{SIZE * 0.5},{SIZE * 0.74} -10,{SIZE * 0.8} Z" fill="#b9784a" stroke="{S.OUTLINE}" stroke-width="4"/>')
    for x in (0.12, 0.88):
        o += D.ellipse(SIZE * x, SIZE * 0.7, 26, 12, f' fill="#8fd36b" stroke="{S.OUTLINE}" stroke-width="3"', rot=-20)
    o += D.place(D.owl, SIZE * 0.5, SIZE * 0.46, SIZE * 0.62)
    return defs, o


def ice_cream():
    defs, o = SC.sky(SIZE, SIZE, "#ffd0a8", "#fff3dc", "m9")
    o += D.place(D.sun, SIZE * 0.18, SIZE * 0.18, SIZE * 0.26)
    o += D.place(D.cloud, SIZE * 0.82, SIZE * 0.16, SIZE * 0.24)
    o += f'<rect x="0" y="{SIZE * 0.62}" width="{SIZE}" height="{SIZE * 0.4}" fill="#ffe3a3"/>'
    o += D.place(D.ice_cream, SIZE * 0.5, SIZE * 0.52, SIZE * 0.74)
    o += D.place(D.star, SIZE * 0.16, SIZE * 0.86, SIZE * 0.14, colour="#ff9a6a")
    return defs, o


def lion():
    defs, o = SC.sky(SIZE, SIZE, "#fff3a8", "#ffd18a", "m10")
    for i in range(16):
        a = math.radians(i * 22.5)
        o += D.path(f"M{SIZE / 2},{SIZE / 2} L{SIZE / 2 + 400 * math.cos(a - 0.09):.1f},{SIZE / 2 + 400 * math.sin(a - 0.09):.1f} "
                    f"L{SIZE / 2 + 400 * math.cos(a + 0.09):.1f},{SIZE / 2 + 400 * math.sin(a + 0.09):.1f} Z",
                    ' fill="#ffffff" opacity="0.35"')
    o += _ground("#b8e986", 0.84)
    o += D.place(D.lion_face, SIZE * 0.5, SIZE * 0.48, SIZE * 0.7)
    return defs, o


MAINS = [unicorn, butterfly, fish, rocket, cupcake, kitten, elephant, owl, ice_cream, lion]

# Cover foils: base, light and dark tone of the metal, and the pattern colour.
FOILS = [("#c9ced8", "#f4f6fa", "#9aa1b0", "#ffffff"),   # silver
         ("#f2c14e", "#fff0b3", "#c9952a", "#fff8dc"),   # gold
         ("#f49cc4", "#ffe0ef", "#d0649a", "#ffffff"),   # pink
         ("#8ed8c0", "#dcfff2", "#4fae8f", "#ffffff"),   # mint
         ("#b9a2ef", "#ece4ff", "#8a6fd0", "#ffffff"),   # lilac
         ("#8cc9f2", "#e2f4ff", "#4b98cf", "#ffffff"),   # sky
         ("#ffb08a", "#ffe6d6", "#e07c4f", "#ffffff"),   # peach
         ("#c9ced8", "#f4f6fa", "#9aa1b0", "#ffd84d"),   # silver, gold stars
         ("#d98ad0", "#fbe0f7", "#a85aa0", "#ffffff"),   # orchid
         ("#a8dc7a", "#eaffd6", "#6fae3f", "#ffffff")]   # lime


def cover(n):
    """A shiny foil with a sprinkle of stars and a big sparkle that says: rub here."""
    base, light, dark, mark = FOILS[n - 1]
    gid = f"foil{n}"
    defs = (f'<linearGradient id="{gid}" x1="0" y1="0" x2="1" y2="1">'
            f'<stop offset="0" stop-color="{light}"/><stop offset="0.35" stop-color="{base}"/>'
            f'<stop offset="0.55" stop-color="{light}"/><stop offset="0.8" stop-color="{base}"/>'
            f'<stop offset="1" stop-color="{dark}"/></linearGradient>')
    o = f'<rect width="{SIZE}" height="{SIZE}" fill="url(#{gid})"/>'
    # diagonal sheen bands
    for k in range(-2, 5):
        x = k * 130 + (n * 17) % 60
        o += f'<path d="M{x},0 L{x + 40},0 L{x - 415},{SIZE} L{x - 455},{SIZE} Z" fill="#ffffff" opacity="0.16"/>'
    rnd = random.Random(200 + n)
    shapes = ("star", "heart", "dot", "sparkle")
    for j in range(9):
        for i in range(9):
            x = 26 + i * 50.5 + (25 if j % 2 else 0) + rnd.uniform(-5, 5)
            y = 26 + j * 50.5 + rnd.uniform(-5, 5)
            kind = shapes[(i + j * 2 + n) % 4]
            if kind == "star":
                o += D.star_shape(x, y, 10, f' fill="{mark}" opacity="0.75"', 0.45, 5, rnd.uniform(-110, -70))
            elif kind == "heart":
                o += D.path(D.heart_d(x, y, 8), f' fill="{mark}" opacity="0.6"')
            elif kind == "dot":
                o += D.circle(x, y, 4.5, f' fill="{dark}" opacity="0.35"')
            else:
                o += D.star_shape(x, y, 9, f' fill="{mark}" opacity="0.85"', 0.3, 4, 0)
    c = SIZE / 2
    o += D.circle(c, c, 92, f' fill="{dark}" opacity="0.25"')
    o += D.circle(c, c, 80, f' fill="{light}" stroke="{S.OUTLINE}" stroke-width="5"')
    o += D.star_shape(c, c + 4, 60, f' fill="{S.LEMON_DARK}" stroke="{S.OUTLINE}" stroke-width="5" stroke-linejoin="round"', 0.48)
    o += D.star_shape(c - 12, c - 10, 14, ' fill="#ffffff" opacity="0.7"', 0.45)
    for dx, dy, r in ((-88, -70, 16), (84, -80, 12), (92, 66, 15), (-80, 84, 11)):
        o += D.star_shape(c + dx, c + dy, r, f' fill="#ffffff" stroke="{S.OUTLINE}" stroke-width="2.5" stroke-linejoin="round"', 0.32, 4, 0)
    return _frame(o, defs)


def main(n):
    defs, body = MAINS[n - 1]()
    return _frame(body, defs)


WAND = 200


def wand():
    """Handle end near (20, 20) from the lower left, star near (170, 170): the anchor
    (0.1, 0.1) holds the handle and the star sits where the rubbing happens."""
    body = (f'<path d="M18,182 L160,40" stroke="{S.OUTLINE}" stroke-width="18" stroke-linecap="round"/>'
            f'<path d="M18,182 L160,40" stroke="{S.ACCENT}" stroke-width="11" stroke-linecap="round"/>'
            f'<path d="M40,160 L60,140 M80,120 L100,100 M120,80 L140,60" stroke="#ffffff" stroke-width="11" '
            f'stroke-linecap="butt" opacity="0.9"/>'
            f'<path d="M16,178 L156,38" stroke="#ffffff" stroke-width="2.5" opacity="0.5" stroke-linecap="round"/>')
    sx, sy = 170, 30
    body += D.circle(sx, sy, 30, ' fill="#fff3a8" opacity="0.6"')
    body += D.star_shape(sx, sy + 2, 27, f' fill="{S.LEMON_DARK}" stroke="{S.OUTLINE}" stroke-width="4" stroke-linejoin="round"', 0.5)
    body += D.star_shape(sx - 5, sy - 3, 8, ' fill="#ffffff" opacity="0.8"', 0.45)
    for dx, dy, r in ((-30, 14, 8), (14, 32, 7), (-14, -20, 6), (26, -22, 5)):
        body += D.star_shape(sx + dx, sy + dy, r, ' fill="#ffffff" stroke="#f5a623" stroke-width="1.5"', 0.3, 4, 0)
    return S.svg(WAND, WAND, body)


def pictures():
    out = {}
    for n in range(1, 11):
        out[f"Magic_Main_{n}.png"] = main(n)
        out[f"Magic_Top_{n}.png"] = cover(n)
    out["magic_wand.png"] = wand()
    return out
