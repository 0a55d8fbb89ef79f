"""Drawing kit shared by the game pictures: ink styles and a library of motifs.

Every motif draws into a 100 x 100 box centred on (0, 0), y down, and is placed
with `place`. The same motif serves as a coloured picture and, with line ink,
as colouring-book line art (closed outlines, transparent inside).
"""

import math

import style as S
from style import star_points


class Ink:
    """How a motif is painted: coloured with soft outlines, or black line art."""

    def __init__(self, line=False, px=4.0, scale=1.0, paper=False):
        self.line = line or paper
        self.px = px
        self.scale = scale
        # Paper ink fills every shape white, so that nearer shapes hide the
        # outlines behind them; `line_art_filter` then turns white into clear.
        self.paper = paper

    def scaled(self, factor):
        return Ink(self.line, self.px, self.scale * factor, self.paper)

    def w(self, k=1.0):
        return k * self.px / self.scale

    @property
    def stroke(self):
        return "#1a1a1a" if self.line else S.OUTLINE

    @property
    def dark(self):
        return "#1a1a1a" if self.line else "#4a2340"

    def fill(self, colour):
        if self.paper:
            return "#ffffff"
        return "none" if self.line else colour

    def sh(self, colour, k=1.0):
        """Attributes of a filled, outlined shape."""
        return (f' fill="{self.fill(colour)}" stroke="{self.stroke}" '
                f'stroke-width="{self.w(k):.2f}" stroke-linejoin="round" stroke-linecap="round"')

    def ln(self, k=1.0):
        """Attributes of an open outline stroke."""
        return (f' fill="none" stroke="{self.stroke}" stroke-width="{self.w(k):.2f}" '
                f'stroke-linejoin="round" stroke-linecap="round"')

    def solid(self, colour):
        """Attributes of a flat shape without outline; none at all in line art."""
        return f' fill="{colour}" stroke="none"'


COLOUR = Ink()



def line_art_filter(width, height):
    """Filter `#lineart`: dark where the drawing is dark, transparent where it is white.

    Alpha is scaled so that the line colour (#1a1a1a) comes out fully opaque:
    paint under a line must not show through it."""
    return (f'<filter id="lineart" filterUnits="userSpaceOnUse" x="0" y="0" width="{width}" '
            f'height="{height}" color-interpolation-filters="sRGB">'
            '<feColorMatrix type="matrix" values="0 0 0 0 0.1  0 0 0 0 0.1  0 0 0 0 0.1  '
            '-0.3707 -0.3707 -0.3707 1.112 0"/></filter>')


def place(motif, cx, cy, size, ink=COLOUR, rot=0.0, flip=False, **kw):
    """Draws motif(ink) scaled so that its 100-unit box spans `size` pixels."""
    k = size / 100.0
    fx = -1 if flip else 1
    body = motif(ink.scaled(k), **kw)
    return (f'<g transform="translate({cx:.2f},{cy:.2f}) rotate({rot:.1f}) '
            f'scale({k * fx:.4f},{k:.4f})">{body}</g>')


def circle(x, y, r, attrs):
    return f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{r:.2f}"{attrs}/>'


def ellipse(x, y, rx, ry, attrs, rot=0.0):
    t = f' transform="rotate({rot:.1f} {x:.2f} {y:.2f})"' if rot else ""
    return f'<ellipse cx="{x:.2f}" cy="{y:.2f}" rx="{rx:.2f}" ry="{ry:.2f}"{attrs}{t}/>'


def rect(x, y, w, h, r, attrs):
    return f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" rx="{r:.2f}"{attrs}/>'


def path(d, attrs):
    return f'<path d="{d}"{attrs}/>'


def star_shape(cx, cy, r_out, attrs, inner=0.5, n=5, rot=-90.0):
    return f'<polygon points="{star_points(cx, cy, r_out, r_out * inner, n, rot)}"{attrs}/>'


def heart_d(cx, cy, s):
    """A plump heart of width about 2s centred near (cx, cy)."""
    return (f"M{cx:.2f},{cy + 0.85 * s:.2f} "
            f"C{cx - 0.2 * s:.2f},{cy + 0.65 * s:.2f} {cx - 1.05 * s:.2f},{cy + 0.15 * s:.2f} "
            f"{cx - 1.0 * s:.2f},{cy - 0.35 * s:.2f} "
            f"C{cx - 0.95 * s:.2f},{cy - 0.95 * s:.2f} {cx - 0.2 * s:.2f},{cy - 1.0 * s:.2f} "
            f"{cx:.2f},{cy - 0.45 * s:.2f} "
            f"C{cx + 0.2 * s:.2f},{cy - 1.0 * s:.2f} {cx + 0.95 * s:.2f},{cy - 0.95 * s:.2f} "
            f"{cx + 1.0 * s:.2f},{cy - 0.35 * s:.2f} "
            f"C{cx + 1.05 * s:.2f},{cy + 0.15 * s:.2f} {cx + 0.2 * s:.2f},{cy + 0.65 * s:.2f} "
            f"{cx:.2f},{cy + 0.85 * s:.2f} Z")


# ---- face features -------------------------------------------------------

def eyes(ink, x, y, gap, r=4.5):
    """Two shiny dot eyes centred at x, `gap` apart."""
    out = ""
    for ex in (x - gap / 2, x + gap / 2):
        out += circle(ex, y, r, f' fill="{ink.dark}"')
        if not ink.line:
            out += circle(ex + r * 0.35, y - r * 0.4, r * 0.35, ' fill="#ffffff"')
    return out


def smile(ink, x, y, w, depth=None, k=1.0):
    d = depth if depth is not None else w * 0.45
    return path(f"M{x - w / 2:.2f},{y:.2f} Q{x:.2f},{y + d:.2f} {x + w / 2:.2f},{y:.2f}", ink.ln(k))


def cheeks(ink, x, y, gap, r=5.0, colour="#ff9fb8"):
    if ink.line:
        return ""
    return (ellipse(x - gap / 2, y, r, r * 0.65, f' fill="{colour}" opacity="0.75"')
            + ellipse(x + gap / 2, y, r, r * 0.65, f' fill="{colour}" opacity="0.75"'))


# ---- animals ---------------------------------------------------------------

def cat_face(ink, fur="#ffb562", inner="#ffd9e6"):
    o = path("M-36,-8 L-34,-44 L-10,-28 Z", ink.sh(fur))
    o += path("M36,-8 L34,-44 L10,-28 Z", ink.sh(fur))
    if not ink.line:
        o += path("M-30,-18 L-30,-36 L-17,-27 Z", ink.solid(inner))
        o += path("M30,-18 L30,-36 L17,-27 Z", ink.solid(inner))
    o += ellipse(0, 6, 40, 34, ink.sh(fur))
    if not ink.line:
        o += path("M-6,-27 Q0,-20 6,-27", f' fill="none" stroke="{S.PEACH_DARK}" stroke-width="{ink.w(1.1):.2f}" stroke-linecap="round"')
    o += eyes(ink, 0, 0, 28, 5)
    o += path("M-4,9 L4,9 L0,13 Z", ink.sh(S.PINK_DARK, 0.6))
    o += path("M0,13 Q-4,19 -9,17 M0,13 Q4,19 9,17", ink.ln(0.8))
    for s in (-1, 1):
        o += path(f"M{s * 16},12 L{s * 36},8 M{s * 16},16 L{s * 35},19", ink.ln(0.55))
    o += cheeks(ink, 0, 12, 44, 5)
    return o


def dog_face(ink, fur="#fde6c2", ear="#b9784a"):
    o = ellipse(-34, 2, 13, 26, ink.sh(ear), rot=18)
    o += ellipse(34, 2, 13, 26, ink.sh(ear), rot=-18)
    o += ellipse(0, 4, 34, 36, ink.sh(fur))
    if not ink.line:
        o += ellipse(13, -8, 11, 10, ink.solid("#e9b983"))
    o += ellipse(0, 18, 17, 13, ink.sh("#ffffff" if not ink.line else fur, 0.7))
    o += eyes(ink, 0, -4, 26, 5)
    o += ellipse(0, 11, 7, 5, f' fill="{ink.dark}"')
    o += path("M0,15 L0,20 M-7,22 Q0,28 7,22", ink.ln(0.8))
    if not ink.line:
        o += path("M-3,24 Q0,33 3,24 Z", ink.sh(S.PINK_DARK, 0.5))
    o += cheeks(ink, 0, 10, 46, 4.5)
    return o


def bunny_face(ink, fur="#ffffff", inner="#ffc2d8"):
    o = ellipse(-14, -30, 10, 22, ink.sh(fur), rot=-8)
    o += ellipse(14, -30, 10, 22, ink.sh(fur), rot=8)
    if not ink.line:
        o += ellipse(-14, -30, 5, 15, ink.solid(inner), rot=-8)
        o += ellipse(14, -30, 5, 15, ink.solid(inner), rot=8)
    o += ellipse(0, 16, 34, 29, ink.sh(fur))
    o += eyes(ink, 0, 12, 26, 4.5)
    o += path("M-3.5,21 L3.5,21 L0,24.5 Z", ink.sh(S.PINK_DARK, 0.6))
    o += path("M0,24.5 Q-3,30 -7,28 M0,24.5 Q3,30 7,28", ink.ln(0.7))
    o += cheeks(ink, 0, 24, 40, 4.5)
    return o


def bear_face(ink, fur="#c98a5a", snout="#f2d2ae"):
    o = circle(-26, -24, 12, ink.sh(fur)) + circle(26, -24, 12, ink.sh(fur))
    if not ink.line:
        o += circle(-26, -24, 6, ink.solid(snout)) + circle(26, -24, 6, ink.solid(snout))
    o += ellipse(0, 4, 36, 33, ink.sh(fur))
    o += ellipse(0, 15, 14, 11, ink.sh(snout, 0.7))
    o += eyes(ink, 0, -2, 26, 4.5)
    o += ellipse(0, 10, 5.5, 4, f' fill="{ink.dark}"')
    o += path("M0,13 L0,17 M-5,19 Q0,23 5,19", ink.ln(0.7))
    o += cheeks(ink, 0, 8, 44, 4.5)
    return o


def frog_face(ink, skin="#8fd36b", belly="#d6f5b8"):
    o = circle(-18, -22, 13, ink.sh(skin)) + circle(18, -22, 13, ink.sh(skin))
    o += ellipse(0, 8, 40, 28, ink.sh(skin))
    o += circle(-18, -22, 7.5, ink.sh("#ffffff" if not ink.line else skin, 0.6))
    o += circle(18, -22, 7.5, ink.sh("#ffffff" if not ink.line else skin, 0.6))
    o += eyes(ink, 0, -21, 36, 4)
    if not ink.line:
        o += ellipse(0, 20, 22, 8, ink.solid(belly))
    o += path("M-22,8 Q0,26 22,8", ink.ln(1.0))
    o += cheeks(ink, 0, 8, 58, 5)
    return o


def chick(ink, body="#ffe066", beak="#ff9a3c"):
    o = path("M-6,-38 Q-2,-48 2,-38 Q8,-46 8,-36", ink.ln(0.9))
    o += ellipse(0, 6, 34, 36, ink.sh(body))
    o += path("M-33,6 Q-46,12 -38,24 Q-30,22 -28,14", ink.sh(body))
    o += path("M33,6 Q46,12 38,24 Q30,22 28,14", ink.sh(body))
    o += eyes(ink, 0, -6, 24, 4.5)
    o += path("M-7,3 L7,3 L0,12 Z", ink.sh(beak, 0.8))
    o += path("M-14,41 L-14,47 M-19,47 L-9,47 M14,41 L14,47 M9,47 L19,47", f' fill="none" stroke="{ink.fill(beak) if not ink.line else ink.stroke}" stroke-width="{ink.w(1.2):.2f}" stroke-linecap="round"')
    o += cheeks(ink, 0, 8, 36, 4.5)
    return o


def pig_face(ink, skin="#ffb3c6", snout="#ff8fab"):
    o = path("M-32,-14 L-30,-40 L-10,-30 Z", ink.sh(skin))
    o += path("M32,-14 L30,-40 L10,-30 Z", ink.sh(skin))
    o += ellipse(0, 4, 38, 33, ink.sh(skin))
    o += ellipse(0, 12, 15, 11, ink.sh(snout, 0.8))
    o += ellipse(-5, 12, 2.8, 4, f' fill="{ink.dark}"') + ellipse(5, 12, 2.8, 4, f' fill="{ink.dark}"')
    o += eyes(ink, 0, -6, 30, 4.5)
    o += path("M-8,28 Q0,32 8,28", ink.ln(0.8))
    o += cheeks(ink, 0, 6, 50, 5, "#ff7fa0")
    return o


def fish(ink, body="#7cc8f2", fin="#ffb562", stripe="#ffffff"):
    o = path("M22,0 L48,-20 Q42,0 48,20 Z", ink.sh(fin))
    o += path("M-8,-22 Q2,-40 16,-24 Z", ink.sh(fin))
    o += path("M-44,0 C-40,-30 10,-34 30,0 C10,34 -40,30 -44,0 Z", ink.sh(body))
    if not ink.line:
        o += path("M-8,-20 Q-2,0 -8,22", f' fill="none" stroke="{stripe}" stroke-width="{ink.w(2.2):.2f}" stroke-linecap="round" opacity="0.8"')
    else:
        o += path("M-8,-20 Q-2,0 -8,22", ink.ln(0.8))
    o += path("M4,6 Q10,14 6,20", ink.ln(0.7))
    o += eyes(ink, -26, -4, 0, 5)
    o += path("M-38,8 Q-34,12 -30,9", ink.ln(0.8))
    o += cheeks(ink, -28, 8, 0, 3.5)
    return o


def butterfly(ink, wing="#f7a8d8", wing2="#c6a7f2", spot="#fff3a8"):
    o = ""
    for s in (-1, 1):
        o += path(f"M0,-4 C{s * 18},-44 {s * 50},-44 {s * 46},-14 C{s * 44},2 {s * 18},2 0,0 Z", ink.sh(wing))
        o += path(f"M0,2 C{s * 16},2 {s * 42},8 {s * 36},30 C{s * 30},44 {s * 10},34 0,6 Z", ink.sh(wing2))
        if not ink.line:
            o += circle(s * 28, -20, 7, ink.solid(spot)) + circle(s * 20, 20, 5, ink.solid(spot))
        else:
            o += circle(s * 28, -20, 7, ink.ln(0.7)) + circle(s * 20, 20, 5, ink.ln(0.7))
    o += ellipse(0, 4, 6, 26, ink.sh("#8a5a9a" if not ink.line else "none"))
    o += path("M-2,-20 Q-8,-34 -14,-38 M2,-20 Q8,-34 14,-38", ink.ln(0.8))
    o += circle(-14, -38, 2.5, f' fill="{ink.dark}"') + circle(14, -38, 2.5, f' fill="{ink.dark}"')
    return o


def elephant(ink, skin="#b7c4e8", ear="#f7c4d8"):
    o = path("M-4,-30 C-40,-48 -62,-14 -44,14 C-36,26 -16,18 -12,6 Z", ink.sh(skin))
    if not ink.line:
        o += path("M-12,-22 C-36,-34 -50,-12 -40,6 C-34,14 -22,8 -18,0 Z", ink.solid(ear))
    o += path("M-20,6 C-26,40 -12,46 -6,46 L-6,26 L14,26 L14,46 L30,46 L30,26 "
              "C44,22 48,4 40,-10 C32,-30 6,-34 -10,-20 Z", ink.sh(skin))
    o += path("M34,-14 C52,-8 56,14 50,26 C48,32 54,36 56,30 L60,32 C56,44 42,42 42,30 "
              "C44,16 40,4 30,2 Z", ink.sh(skin))
    o += eyes(ink, 22, -16, 0, 4.5)
    o += cheeks(ink, 26, -4, 0, 4.5)
    o += path("M-20,20 Q-30,24 -30,16", ink.ln(0.8))
    return o


def owl(ink, body="#c9a27e", belly="#f5e1c8"):
    o = path("M-30,-30 L-22,-44 L-12,-34 Q0,-38 12,-34 L22,-44 L30,-30 Q40,0 30,30 "
             "Q0,48 -30,30 Q-40,0 -30,-30 Z", ink.sh(body))
    o += ellipse(0, 16, 20, 22, ink.sh(belly, 0.7))
    for s in (-1, 1):
        o += circle(s * 13, -16, 11, ink.sh("#ffffff" if not ink.line else "none", 0.8))
    o += eyes(ink, 0, -16, 26, 5)
    o += path("M-5,-6 L5,-6 L0,3 Z", ink.sh(S.PEACH_DARK, 0.7))
    return o


def cat_sitting(ink, fur="#ffb562", inner="#ffd9e6"):
    o = path("M26,40 C52,40 56,10 44,0 C38,-6 36,4 42,8 C48,14 44,30 26,32", ink.sh(fur))
    o += path("M-26,44 C-34,20 -26,-4 0,-6 C26,-4 34,20 26,44 Z", ink.sh(fur))
    if not ink.line:
        o += ellipse(0, 26, 13, 16, ink.solid("#fff0dc"))
    o += path("M-18,44 L-18,34 M18,44 L18,34", ink.ln(0.8))
    o += ellipse(-10, 44, 9, 5, ink.sh(fur, 0.8)) + ellipse(10, 44, 9, 5, ink.sh(fur, 0.8))
    o += f'<g transform="translate(0,-26) scale(0.62)">{cat_face(ink.scaled(0.62), fur, inner)}</g>'
    return o


def lion_face(ink, mane="#f59a5a", fur="#ffd36b"):
    o = ""
    for i in range(12):
        a = math.radians(i * 30)
        o += circle(34 * math.cos(a), 2 + 34 * math.sin(a), 14, ink.sh(mane))
    o += circle(0, 2, 32, ink.sh(fur))
    o += circle(-20, -24, 8, ink.sh(fur)) + circle(20, -24, 8, ink.sh(fur))
    o += eyes(ink, 0, -4, 24, 4.5)
    o += path("M-5,6 L5,6 L0,11 Z", ink.sh("#a0522d", 0.6))
    o += path("M0,11 Q-5,18 -10,15 M0,11 Q5,18 10,15", ink.ln(0.8))
    o += cheeks(ink, 0, 10, 40, 4.5)
    return o


def penguin(ink, body="#4c5f86", belly="#ffffff"):
    o = ellipse(0, 4, 32, 42, ink.sh(body))
    o += ellipse(-32, 8, 8, 20, ink.sh(body), rot=20) + ellipse(32, 8, 8, 20, ink.sh(body), rot=-20)
    o += path("M0,-22 C-26,-24 -26,6 -22,22 C-14,44 14,44 22,22 C26,6 26,-24 0,-22 Z", ink.sh(belly if not ink.line else "none", 0.7))
    o += eyes(ink, 0, -12, 22, 4)
    o += path("M-6,-4 L6,-4 L0,4 Z", ink.sh(S.PEACH_DARK, 0.7))
    o += ellipse(-12, 46, 10, 4, ink.sh(S.PEACH_DARK, 0.7)) + ellipse(12, 46, 10, 4, ink.sh(S.PEACH_DARK, 0.7))
    o += cheeks(ink, 0, 2, 34, 4)
    return o


# ---- fruit -----------------------------------------------------------------

def apple(ink, skin="#ff6b6b", leaf="#7ccf6a"):
    o = path("M0,-30 Q2,-40 8,-46", ink.ln(1.2))
    o += path("M4,-36 C14,-48 30,-44 32,-36 C22,-30 10,-30 4,-36 Z", ink.sh(leaf))
    o += path("M0,-26 C-20,-40 -46,-30 -44,0 C-42,30 -20,46 0,38 C20,46 42,30 44,0 "
              "C46,-30 20,-40 0,-26 Z", ink.sh(skin))
    if not ink.line:
        o += ellipse(-24, -10, 6, 11, ' fill="#ffffff" opacity="0.55"', rot=20)
    return o


def strawberry(ink, skin="#ff5d73", leaf="#6cc46a"):
    o = path("M0,-28 C28,-34 44,-20 40,0 C36,22 14,42 0,44 C-14,42 -36,22 -40,0 "
             "C-44,-20 -28,-34 0,-28 Z", ink.sh(skin))
    o += path("M-24,-28 L-10,-22 L-6,-36 L0,-24 L8,-36 L10,-22 L24,-28 L16,-16 L0,-20 L-16,-16 Z",
              ink.sh(leaf, 0.8))
    seeds = [(-20, -4), (0, -6), (20, -4), (-12, 12), (10, 12), (-2, 28), (-26, 10), (26, 10)]
    for x, y in seeds:
        o += ellipse(x, y, 2, 3.2, f' fill="{"#fff3a8" if not ink.line else ink.stroke}"')
    return o


def grapes(ink, grape="#b07de0", leaf="#7ccf6a"):
    o = path("M0,-34 Q2,-42 6,-46", ink.ln(1.2))
    o += path("M2,-36 C10,-50 30,-48 32,-38 C22,-30 10,-30 2,-36 Z", ink.sh(leaf))
    rows = [(-24, -22), (0, -24), (24, -22), (-12, -2), (12, -2), (-30, 2), (30, 2),
            (0, 18), (-18, 20), (18, 20), (-8, 36), (10, 36)]
    for x, y in rows:
        o += circle(x, y, 12, ink.sh(grape, 0.8))
        if not ink.line:
            o += circle(x - 4, y - 4, 3, ' fill="#ffffff" opacity="0.6"')
    return o


def watermelon(ink, flesh="#ff6f8b", rind="#6cc46a"):
    o = path("M-46,-14 A46,46 0 0 0 46,-14 Z", ink.sh(rind))
    o += path("M-38,-14 A38,38 0 0 0 38,-14 Z", ink.sh("#f5fbe8" if not ink.line else "none", 0.5))
    o += path("M-34,-14 A34,34 0 0 0 34,-14 Z", ink.sh(flesh))
    for x, y in ((-18, -4), (0, 2), (18, -4), (-8, 12), (10, 12)):
        o += ellipse(x, y, 2.4, 4, f' fill="{ink.dark}"')
    return o


def banana(ink, skin="#ffe066"):
    o = path("M-40,-10 C-30,30 20,40 42,-6 C44,-12 38,-14 34,-8 C14,20 -20,16 -32,-14 Z", ink.sh(skin))
    o += path("M-40,-10 L-44,-18 L-36,-18 Z", ink.sh("#a0522d", 0.7))
    return o


def cherries(ink, skin="#ff4d6d", leaf="#7ccf6a"):
    o = path("M-16,14 Q-10,-20 6,-40 M18,18 Q14,-14 6,-40", ink.ln(1.2))
    o += path("M6,-40 C16,-50 34,-46 34,-36 C22,-30 12,-32 6,-40 Z", ink.sh(leaf))
    o += circle(-18, 22, 18, ink.sh(skin)) + circle(20, 26, 18, ink.sh(skin))
    if not ink.line:
        o += circle(-24, 16, 4, ' fill="#ffffff" opacity="0.6"') + circle(14, 20, 4, ' fill="#ffffff" opacity="0.6"')
    return o


# ---- things ----------------------------------------------------------------

def heart(ink, colour="#ff6f9f"):
    o = path(heart_d(0, 2, 44), ink.sh(colour))
    if not ink.line:
        o += ellipse(-22, -16, 7, 10, ' fill="#ffffff" opacity="0.5"', rot=30)
    return o


def star(ink, colour="#ffd84d", face=True):
    o = star_shape(0, 4, 48, ink.sh(colour), 0.5)
    if face:
        o += eyes(ink, 0, 2, 16, 3.5)
        o += smile(ink, 0, 10, 12, 6, 0.8)
        o += cheeks(ink, 0, 10, 26, 3.5)
    return o


def sun(ink, colour="#ffd84d", ray="#ffb347", face=True):
    o = ""
    for i in range(12):
        a = math.radians(i * 30)
        x2, y2 = 47 * math.cos(a), 47 * math.sin(a)
        pa, pb = math.radians(i * 30 - 9), math.radians(i * 30 + 9)
        o += path(f"M{30 * math.cos(pa):.2f},{30 * math.sin(pa):.2f} L{x2:.2f},{y2:.2f} "
                  f"L{30 * math.cos(pb):.2f},{30 * math.sin(pb):.2f} Z", ink.sh(ray, 0.8))
    o += circle(0, 0, 31, ink.sh(colour))
    if face:
        o += eyes(ink, 0, -4, 22, 4)
        o += smile(ink, 0, 7, 18, 9, 0.9)
        o += cheeks(ink, 0, 6, 34, 4.5)
    return o


def cloud(ink, colour="#ffffff"):
    d = ("M-38,18 C-52,18 -52,-4 -36,-4 C-38,-22 -14,-28 -6,-14 C0,-32 30,-30 30,-8 "
         "C46,-10 52,18 36,18 Z")
    return path(d, ink.sh(colour))


def rainbow(ink, bands=("#ff7b89", "#ffb562", "#ffe066", "#8fd36b", "#7cc8f2", "#b48ef0")):
    o = ""
    r = 46
    for c in bands:
        o += path(f"M{-r},20 A{r},{r} 0 0 1 {r},20 Z", ink.sh(c, 0.7))
        r -= 6
    o += path(f"M{-r},20 A{r},{r} 0 0 1 {r},20 Z", ink.sh("#e8f6ff" if not ink.line else "none", 0.7))
    return o


def flower(ink, petal="#ff9fc8", centre="#ffe066", stem="#6cc46a", petals=6):
    o = path("M0,10 Q-4,30 0,50", ink.ln(1.6) if ink.line else
             f' fill="none" stroke="{ink.stroke}" stroke-width="{ink.w(4.5):.2f}" stroke-linecap="round"')
    if not ink.line:
        o += path("M0,10 Q-4,30 0,50", f' fill="none" stroke="{stem}" stroke-width="{ink.w(2.6):.2f}" stroke-linecap="round"')
    o += path("M0,36 C10,24 24,26 28,30 C20,38 8,40 0,36 Z", ink.sh(stem, 0.8))
    o += path("M0,42 C-10,30 -24,32 -28,36 C-20,44 -8,46 0,42 Z", ink.sh(stem, 0.8))
    for i in range(petals):
        a = i * 360.0 / petals
        o += f'<g transform="rotate({a:.1f} 0 -6)">{ellipse(0, -28, 11, 15, ink.sh(petal, 0.9))}</g>'
    o += circle(0, -6, 12, ink.sh(centre))
    o += eyes(ink, 0, -8, 9, 2.2)
    o += smile(ink, 0, -3, 6, 3, 0.6)
    return o


def balloon(ink, colour="#ff7b89"):
    o = path("M0,26 Q-8,36 2,44 Q10,50 0,50", ink.ln(0.8))
    o += path("M0,-46 C26,-46 34,-20 30,-4 C26,14 10,24 0,26 C-10,24 -26,14 -30,-4 "
              "C-34,-20 -26,-46 0,-46 Z", ink.sh(colour))
    o += path("M-5,30 L5,30 L0,25 Z", ink.sh(colour, 0.7))
    if not ink.line:
        o += ellipse(-14, -24, 5, 10, ' fill="#ffffff" opacity="0.55"', rot=25)
    return o


def gift(ink, box="#7cc8f2", ribbon="#ff6f9f"):
    o = rect(-36, -10, 72, 52, 6, ink.sh(box))
    o += rect(-42, -24, 84, 18, 5, ink.sh(box))
    o += rect(-7, -24, 14, 66, 2, ink.sh(ribbon, 0.8))
    o += path("M0,-24 C-10,-46 -34,-42 -26,-30 C-22,-24 -10,-24 0,-24 Z", ink.sh(ribbon, 0.9))
    o += path("M0,-24 C10,-46 34,-42 26,-30 C22,-24 10,-24 0,-24 Z", ink.sh(ribbon, 0.9))
    return o


def cupcake(ink, cake="#ffd3b0", icing="#ff9fc8", cup="#7cc8f2", cherry="#ff4d6d"):
    o = path("M-32,4 L-24,46 L24,46 L32,4 Z", ink.sh(cup))
    for x in (-16, 0, 16):
        o += path(f"M{x * 1.25:.1f},6 L{x:.1f},44", ink.ln(0.7))
    o += path("M-38,6 C-46,-6 -34,-18 -26,-16 C-26,-32 -8,-34 0,-28 C8,-34 26,-32 26,-16 "
              "C34,-18 46,-6 38,6 Q0,14 -38,6 Z", ink.sh(icing))
    if not ink.line:
        for x, y, c in ((-18, -8, "#ffe066"), (-2, -16, "#7cc8f2"), (14, -6, "#8fd36b"), (22, -14, "#ffffff"), (-26, 0, "#b48ef0")):
            o += rect(x - 4, y - 1.5, 8, 3, 1.5, f' fill="{c}" transform="rotate({x * 2} {x} {y})"')
    o += path("M0,-36 Q4,-44 10,-46", ink.ln(0.8))
    o += circle(0, -34, 8, ink.sh(cherry, 0.9))
    return o


def ice_cream(ink, cone="#f5c27a", scoop="#ffb3d1", scoop2="#bdecd3"):
    o = path("M-24,0 L0,48 L24,0 Z", ink.sh(cone))
    o += path("M-14,8 L6,30 M0,4 L12,18 M14,8 L-6,30 M0,4 L-12,18", ink.ln(0.6))
    o += circle(0, -30, 20, ink.sh(scoop2))
    o += path("M-28,0 C-34,-18 -20,-26 -10,-20 C-6,-30 8,-30 12,-20 C22,-26 34,-18 28,0 "
              "C20,6 -20,6 -28,0 Z", ink.sh(scoop))
    o += eyes(ink, 0, -10, 16, 3)
    o += smile(ink, 0, -4, 10, 5, 0.7)
    return o


def crown(ink, gold="#ffd84d", gem="#ff6f9f", gem2="#7cc8f2"):
    o = path("M-40,30 L-44,-20 L-22,2 L0,-34 L22,2 L44,-20 L40,30 Z", ink.sh(gold))
    o += rect(-40, 22, 80, 14, 4, ink.sh(gold))
    for x, c in ((-22, gem2), (0, gem), (22, gem2)):
        o += circle(x, 16, 6, ink.sh(c, 0.7))
    for x, y in ((-44, -20), (0, -34), (44, -20)):
        o += circle(x, y, 5, ink.sh(gem, 0.7))
    return o


def rocket(ink, body="#ffffff", nose="#ff6f7f", window="#7cc8f2", fin="#ff6f7f", flame=True):
    o = ""
    if flame and not ink.line:
        o += path("M-10,30 Q0,58 10,30 Z", ' fill="#ffb347"') + path("M-5,30 Q0,46 5,30 Z", ' fill="#ffe066"')
    elif flame:
        o += path("M-10,30 Q0,56 10,30", ink.ln(0.8))
    o += path("M-14,6 L-32,30 L-30,40 L-12,30 Z", ink.sh(fin))
    o += path("M14,6 L32,30 L30,40 L12,30 Z", ink.sh(fin))
    o += path("M0,-48 C20,-32 20,10 14,32 L-14,32 C-20,10 -20,-32 0,-48 Z", ink.sh(body))
    o += path("M0,-48 C10,-40 14,-32 15,-24 L-15,-24 C-14,-32 -10,-40 0,-48 Z", ink.sh(nose))
    o += circle(0, -4, 9, ink.sh(window, 0.9))
    if not ink.line:
        o += circle(-3, -7, 3, ' fill="#ffffff" opacity="0.7"')
    o += path("M-6,32 L-6,40 L6,40 L6,32", ink.sh(fin, 0.8))
    return o


def house(ink, wall="#ffe9a8", roof="#ff7b89", door="#b9784a", window="#bfe6fb"):
    o = rect(16, -44, 12, 22, 2, ink.sh("#c98a5a"))
    o += rect(-34, -8, 68, 54, 3, ink.sh(wall))
    o += path("M-46,-4 L0,-46 L46,-4 Z", ink.sh(roof))
    o += path("M-10,46 L-10,18 Q0,8 10,18 L10,46 Z", ink.sh(door, 0.9))
    o += circle(5, 32, 1.8, f' fill="{ink.dark}"')
    for x in (-24, 24):
        o += rect(x - 8, 4, 16, 16, 2, ink.sh(window, 0.8))
        o += path(f"M{x},4 L{x},20 M{x - 8},12 L{x + 8},12", ink.ln(0.6))
    o += circle(0, -18, 7, ink.sh(window, 0.8))
    return o


def tree(ink, leaves="#8fd36b", trunk="#b9784a", fruit="#ff6b6b"):
    o = path("M-8,46 L-6,6 L6,6 L8,46 Z", ink.sh(trunk))
    o += path("M-30,14 C-52,12 -50,-18 -34,-20 C-40,-44 -10,-52 0,-38 C10,-52 40,-44 34,-20 "
              "C50,-18 52,12 30,14 C20,22 -20,22 -30,14 Z", ink.sh(leaves))
    if not ink.line and fruit:
        for x, y in ((-20, -14), (14, -24), (22, 2), (-6, 0)):
            o += circle(x, y, 5, ink.sh(fruit, 0.6))
    return o


def car(ink, body="#ff7b89", window="#bfe6fb", wheel="#6b5b7a"):
    o = path("M-46,20 L-46,2 Q-46,-4 -38,-6 L-26,-8 L-14,-28 Q-12,-32 -6,-32 L22,-32 "
             "Q28,-32 32,-26 L40,-8 Q48,-6 48,4 L48,20 Z", ink.sh(body))
    o += path("M-8,-26 L-8,-8 L-22,-8 L-12,-24 Q-11,-26 -8,-26 Z", ink.sh(window, 0.8))
    o += path("M-2,-26 L20,-26 Q24,-26 26,-22 L33,-8 L-2,-8 Z", ink.sh(window, 0.8))
    o += rect(-48, 8, 10, 6, 2, ink.sh("#fff3a8", 0.6)) + rect(40, 6, 8, 7, 2, ink.sh("#ffb347", 0.6))
    for x in (-26, 28):
        o += circle(x, 22, 13, ink.sh(wheel))
        o += circle(x, 22, 5, ink.sh("#e6e0ee" if not ink.line else "none", 0.7))
    return o


def castle(ink, wall="#f7c4dc", roof="#a98ae8", door="#b9784a", flag="#ffd84d"):
    o = ""
    for x in (-34, 34):
        o += path(f"M{x},-46 L{x},-58 L{x + 14},-53 L{x},-48", ink.sh(flag, 0.6))
    o += rect(-28, -14, 56, 60, 2, ink.sh(wall))
    for x in (-34, 34):
        o += rect(x - 12, -24, 24, 70, 2, ink.sh(wall))
        o += path(f"M{x - 15},-24 L{x},-48 L{x + 15},-24 Z", ink.sh(roof))
        o += path(f"M{x - 5},-4 Q{x},-12 {x + 5},-4 L{x + 5},8 L{x - 5},8 Z", ink.sh("#bfe6fb", 0.7))
    for x in (-22, -8, 6):
        o += rect(x, -22, 10, 9, 1, ink.sh(wall, 0.8))
    o += path("M-12,46 L-12,22 Q0,8 12,22 L12,46 Z", ink.sh(door, 0.9))
    o += star_shape(0, -2, 7, ink.sh(flag, 0.6))
    return o


def planet(ink, colour="#ffb562", ring="#b48ef0"):
    o = path("M-46,8 C-50,-4 50,-20 46,-8", ink.ln(1.0))
    o += circle(0, 0, 28, ink.sh(colour))
    if not ink.line:
        o += path("M-24,-12 Q0,-4 26,-10", f' fill="none" stroke="#ffffff" stroke-width="{ink.w(1.6):.2f}" opacity="0.45"')
    o += path("M-28,4 C-56,12 -50,26 0,14 C50,2 56,-18 28,-10", ink.ln(1.0))
    if not ink.line:
        o += path("M-28,4 C-56,12 -50,26 0,14 C50,2 56,-18 28,-10",
                  f' fill="none" stroke="{ring}" stroke-width="{ink.w(0.9):.2f}" stroke-linecap="round"')
    return o


def boat(ink, hull="#ff7b89", sail="#ffffff", sail2="#ffe066"):
    o = path("M2,-44 L2,22", ink.ln(1.0))
    o += path("M6,-40 L40,12 L6,12 Z", ink.sh(sail))
    o += path("M-2,-30 L-30,12 L-2,12 Z", ink.sh(sail2))
    o += path("M-44,20 L44,20 L32,40 L-32,40 Z", ink.sh(hull))
    o += circle(-16, 30, 3.5, ink.sh("#bfe6fb", 0.6)) + circle(0, 30, 3.5, ink.sh("#bfe6fb", 0.6)) + circle(16, 30, 3.5, ink.sh("#bfe6fb", 0.6))
    return o


def mushroom(ink, cap="#ff6b6b", stem="#fff3dc"):
    o = path("M-14,4 L-16,40 Q0,46 16,40 L14,4 Z", ink.sh(stem))
    o += path("M-44,8 C-44,-36 44,-36 44,8 Q0,18 -44,8 Z", ink.sh(cap))
    for x, y, r in ((-22, -8, 7), (6, -18, 6), (26, -2, 6), (-4, 0, 4)):
        o += circle(x, y, r, ink.sh("#ffffff", 0.6))
    o += eyes(ink, 0, 22, 12, 2.6)
    o += smile(ink, 0, 28, 8, 4, 0.6)
    return o


def ladybug(ink, shell="#ff4d6d"):
    o = circle(0, -30, 14, ink.sh("#4a2340" if not ink.line else "none"))
    o += ellipse(0, 6, 36, 38, ink.sh(shell))
    o += path("M0,-32 L0,44", ink.ln(0.9))
    for x, y, r in ((-18, -8, 6), (18, -8, 6), (-20, 18, 5), (20, 18, 5), (-8, 32, 4), (8, 32, 4)):
        o += circle(x, y, r, f' fill="{ink.dark}"')
    o += circle(-6, -32, 3, ' fill="#ffffff"') + circle(6, -32, 3, ' fill="#ffffff"')
    o += path("M-6,-42 Q-10,-50 -16,-50 M6,-42 Q10,-50 16,-50", ink.ln(0.8))
    return o


def unicorn_face(ink, fur="#ffffff", mane="#c6a7f2", horn="#ffd84d"):
    o = path("M-6,-30 L2,-58 L10,-30 Z", ink.sh(horn, 0.9))
    o += path("M-30,-20 C-46,-10 -44,20 -34,34 C-40,10 -30,-10 -20,-16 Z", ink.sh("#ff9fc8"))
    o += ellipse(-10, -22, 6, 12, ink.sh(fur), rot=-30) + ellipse(20, -24, 6, 12, ink.sh(fur), rot=30)
    o += path("M-26,-6 C-28,-30 28,-32 28,-4 L30,20 C30,40 -10,44 -20,28 Z", ink.sh(fur))
    if not ink.line:
        o += ellipse(9, 26, 17, 11, ink.solid("#fde7f1"))
    o += path("M-34,-14 C-26,-40 10,-40 16,-28 C4,-30 -10,-22 -14,-10 C-20,-16 -28,-16 -34,-14 Z", ink.sh(mane))
    o += eyes(ink, 6, 0, 24, 4.5)
    o += path("M2,22 Q4,20 6,22 M12,22 Q14,20 16,22", ink.ln(0.6))
    o += smile(ink, 9, 29, 12, 5, 0.7)
    o += cheeks(ink, 6, 10, 36, 4)
    return o


MOTIFS = {
    "cat": cat_face, "dog": dog_face, "bunny": bunny_face, "bear": bear_face, "frog": frog_face,
    "chick": chick, "pig": pig_face, "fish": fish, "butterfly": butterfly, "elephant": elephant,
    "owl": owl, "cat_sitting": cat_sitting, "lion": lion_face, "penguin": penguin,
    "apple": apple, "strawberry": strawberry, "grapes": grapes, "watermelon": watermelon,
    "banana": banana, "cherries": cherries, "heart": heart, "star": star, "sun": sun,
    "cloud": cloud, "rainbow": rainbow, "flower": flower, "balloon": balloon, "gift": gift,
    "cupcake": cupcake, "ice_cream": ice_cream, "crown": crown, "rocket": rocket,
    "house": house, "tree": tree, "car": car, "castle": castle, "planet": planet,
    "boat": boat, "mushroom": mushroom, "ladybug": ladybug, "unicorn": unicorn_face,
}
