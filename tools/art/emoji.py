"""Thirty chat emoji: friendly faces first, then animals and things."""

import style as S
import _games_draw as D

SIZE = 70
FACE = "#ffd84d"
FACE_SHADE = "#ffbf3c"


def _head(ink):
    o = D.circle(0, 0, 44, ink.sh(FACE))
    o += D.path("M-30,30 A44,44 0 0 0 40,18 A46,46 0 0 1 -30,30 Z", ink.solid(FACE_SHADE))
    o += D.ellipse(-20, -26, 10, 6, ' fill="#ffffff" opacity="0.55"', rot=-30)
    return o


def _arc_eyes(ink, y=-8, gap=30, up=True):
    d = -7 if up else 7
    return "".join(D.path(f"M{x - 8},{y} Q{x},{y + d} {x + 8},{y}", ink.ln(1.4)) for x in (-gap / 2, gap / 2))


def _open_mouth(ink, y=10, w=34, depth=22):
    o = D.path(f"M{-w / 2},{y} Q0,{y + depth * 1.6} {w / 2},{y} Z", ink.sh("#8a2b4a", 1.0))
    o += D.path(f"M{-w / 4},{y + depth * 0.55} Q0,{y + depth * 0.95} {w / 4},{y + depth * 0.55} "
                f"Q0,{y + depth * 0.45} {-w / 4},{y + depth * 0.55} Z", ' fill="#ff8fab"')
    return o


def smile(ink):
    return _head(ink) + D.eyes(ink, 0, -8, 30, 6) + D.smile(ink, 0, 12, 34, 16, 1.3) + D.cheeks(ink, 0, 10, 56, 7)


def grin(ink):
    return _head(ink) + _arc_eyes(ink) + _open_mouth(ink) + D.cheeks(ink, 0, 6, 60, 7)


def wink(ink):
    o = _head(ink) + D.eyes(ink, -15, -8, 0, 6)
    o += D.path("M7,-8 Q15,-15 23,-8", ink.ln(1.4))
    return o + D.smile(ink, 2, 12, 32, 14, 1.3) + D.cheeks(ink, 0, 10, 56, 7)


def love(ink):
    o = _head(ink)
    for x in (-16, 16):
        o += D.path(D.heart_d(x, -8, 11), ink.sh("#ff4d6d", 0.7))
    return o + _open_mouth(ink, 12, 30, 16)


def tongue(ink):
    o = _head(ink) + D.eyes(ink, 0, -10, 30, 6)
    o += D.path("M-18,10 Q0,24 18,10", ink.ln(1.3))
    o += D.path("M-2,15 Q-4,34 8,32 Q18,30 12,14 Z", ink.sh("#ff7fa0", 0.9))
    return o + D.cheeks(ink, 0, 6, 60, 7)


def surprised(ink):
    o = _head(ink) + D.eyes(ink, 0, -10, 30, 7)
    o += D.path("M-22,-26 Q-15,-32 -8,-28 M8,-28 Q15,-32 22,-26", ink.ln(1.1))
    return o + D.ellipse(0, 18, 9, 12, ink.sh("#8a2b4a", 1.0))


def sleepy(ink):
    o = _head(ink) + _arc_eyes(ink, -6, 30, up=False)
    o += D.ellipse(0, 18, 6, 5, ink.sh("#8a2b4a", 0.9))
    o += D.circle(30, -30, 9, ' fill="#bfe6fb" stroke="#5fb2e6" stroke-width="2.5"')
    o += D.circle(40, -44, 5, ' fill="#bfe6fb" stroke="#5fb2e6" stroke-width="2"')
    return o + D.cheeks(ink, 0, 8, 56, 7)


def cool(ink):
    o = _head(ink)
    o += D.path("M-38,-14 L38,-14 L34,-8 Q30,6 16,6 Q4,6 2,-6 L-2,-6 Q-4,6 -16,6 Q-30,6 -34,-8 Z",
                ' fill="#4a2340" stroke="#4a2340" stroke-width="2" stroke-linejoin="round"')
    o += D.path("M-26,-10 L-18,-10 M10,-10 L18,-10", ' stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.7"')
    return o + D.path("M-14,18 Q4,28 18,14", ink.ln(1.3))


def blush(ink):
    o = _head(ink) + _arc_eyes(ink, -6, 30, up=True)
    o += D.smile(ink, 0, 14, 18, 8, 1.2)
    return o + D.cheeks(ink, 0, 8, 54, 11, "#ff7fa0") + D.cheeks(ink, 0, 8, 54, 6, "#ff5d8f")


def kiss(ink):
    o = _head(ink) + D.eyes(ink, -8, -8, 26, 6)
    o += D.path("M-2,10 Q8,12 4,17 Q10,21 -2,24", ink.ln(1.3))
    o += D.path(D.heart_d(28, 14, 10), ink.sh("#ff4d6d", 0.7))
    return o + D.cheeks(ink, 0, 6, 58, 6)


def star_eyes(ink):
    o = _head(ink)
    for x in (-16, 16):
        o += D.star_shape(x, -8, 13, ink.sh("#ff9a3c", 0.7), 0.5)
    return o + _open_mouth(ink, 12, 30, 15)


def angel(ink):
    o = D.ellipse(0, -46, 26, 7, ' fill="none" stroke="#ffe066" stroke-width="6"')
    o += D.ellipse(0, -46, 26, 7, ' fill="none" stroke="#f5a623" stroke-width="2"')
    o += D.circle(0, 4, 40, ink.sh(FACE)) + _arc_eyes(ink, 0, 28, up=False)
    o += D.smile(ink, 0, 18, 24, 10, 1.2)
    return o + D.cheeks(ink, 0, 14, 50, 6)


def joy(ink):
    o = _head(ink) + _arc_eyes(ink, -10, 32, up=True) + _open_mouth(ink, 6, 40, 20)
    for s in (-1, 1):
        o += D.path(f"M{s * 28},-2 Q{s * 40},8 {s * 34},18 Q{s * 26},12 {s * 28},-2 Z", ' fill="#7cc8f2" stroke="#3f8fc8" stroke-width="2"')
    return o


def party(ink):
    o = _head(ink)
    o += D.path("M-8,-40 L14,-86 L34,-30 Z", ink.sh("#b48ef0", 0.9))
    o += D.path("M2,-62 L26,-52 M-4,-48 L30,-38", ' stroke="#ffe066" stroke-width="5" stroke-linecap="round"')
    o += D.circle(14, -86, 7, ink.sh("#ff6f9f", 0.7))
    o += _arc_eyes(ink, -4, 30, up=True) + _open_mouth(ink, 12, 30, 15)
    for x, y, c in ((-40, -30, "#ff6f9f"), (-46, 0, "#7cc8f2"), (44, 6, "#8fd36b"), (-30, 40, "#ffb562")):
        o += D.rect(x - 4, y - 2, 8, 4, 2, f' fill="{c}" transform="rotate({x + y} {x} {y})"')
    return o


FACES = [smile, grin, wink, love, tongue, surprised, sleepy, cool, blush, kiss, star_eyes,
         angel, joy, party]

THINGS = [("heart", {}), ("star", {}), ("sun", {}), ("rainbow", {}), ("flower", {}),
          ("balloon", {}), ("gift", {}), ("cupcake", {}), ("ice_cream", {}), ("apple", {}),
          ("cat", {}), ("dog", {}), ("bunny", {}), ("butterfly", {}), ("crown", {}), ("rocket", {})]


def _emoji(n):
    ink = D.Ink(px=3.2)
    if n <= len(FACES):
        # The head is 88 units across; hats and halos get room above it.
        f = FACES[n - 1]
        size, dy = {party: (0.66, 8), angel: (0.8, 4)}.get(f, (0.8, 0))
        body = D.place(f, SIZE / 2, SIZE / 2 + dy, SIZE * size, ink)
    else:
        name, kw = THINGS[n - len(FACES) - 1]
        body = D.place(D.MOTIFS[name], SIZE / 2, SIZE / 2, SIZE * 0.9, ink, **kw)
    return S.svg(SIZE, SIZE, body)


def pictures():
    return {f"Emoji_{n}.png": _emoji(n) for n in range(1, 31)}
