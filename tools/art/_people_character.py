"""The cartoon character: face, mouths, closed eyes, dresses, crowns, purses.

Every drawing here works in one "body space": y down, origin on the
character's middle line at the height of the face centre. The sprites are
placed 6 units left of the face centre for the eyes, dress and crown, so the
face picture's own centre lies at (6, 0) in body space.
"""

import math

import style as st
from style import star_points

OL = st.OUTLINE
OW = st.OUTLINE_WIDTH
PLUM = "#4a2448"
HAIR_DARK = "#7f3f22"
HAIR_LIGHT = "#c0703f"
MOUTH = "#b0405e"
TONGUE = "#f48aa5"
BLUSH = "#ffa8b8"
GOLD = "#ffd24a"
GOLD_DARK = "#e0a526"
RED = "#ef5b78"

# Where each sprite's picture centre lies in body space.
FACE_AT = (6, 0)
EYES_AT = (0, -12)
LIPS_AT = (-1, 25)
DRESS_AT = (0, 260)
CROWN_AT = (0, -140)
PURSE_AT = (124, 212)

FACE_SIZE = (320, 330)
EYES_SIZE = (140, 74)
LIPS_SIZE = (64, 44)
DRESS_SIZE = (330, 360)
CROWN_SIZE = (180, 130)
PURSE_SIZE = (110, 130)

EYE_DX = 36
EYE_RX, EYE_RY = 14, 18
LID_RX, LID_RY = 23, 26


def placed(size, at, body, scale=1.0):
    """A picture of `size` whose centre sits at body-space point `at`."""
    w, h = size
    return (f'<g transform="translate({w / 2:.2f} {h / 2:.2f}) scale({scale}) '
            f'translate({-at[0]} {-at[1]})">{body}</g>')


def ol(width=OW):
    return (f'stroke="{OL}" stroke-width="{width}" stroke-linejoin="round" '
            f'stroke-linecap="round"')


def tube(points, width, fill):
    """An outlined rounded limb along a polyline (outline drawn first)."""
    d = "M " + " L ".join(f"{x} {y}" for x, y in points)
    return (f'<path d="{d}" fill="none" stroke="{OL}" stroke-width="{width + 2 * OW}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="{fill}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def circle(x, y, r, fill, outline=True, width=OW):
    o = ol(width) if outline else ""
    return f'<circle cx="{x}" cy="{y}" r="{r}" fill="{fill}" {o}/>'


def path(d, fill, outline=True, width=OW, extra=""):
    o = ol(width) if outline else ""
    return f'<path d="{d}" fill="{fill}" {o} {extra}/>'


def star(cx, cy, r, fill, outline=True, width=3):
    o = ol(width) if outline else ""
    return f'<polygon points="{star_points(cx, cy, r, r * 0.48)}" fill="{fill}" {o}/>'


def heart_d(cx, cy, s):
    """Heart path centred near (cx, cy), about 2s wide."""
    return (f"M {cx} {cy + s * 0.9} C {cx - s * 1.4} {cy - s * 0.1} {cx - s * 0.9} {cy - s * 1.2} "
            f"{cx} {cy - s * 0.45} C {cx + s * 0.9} {cy - s * 1.2} {cx + s * 1.4} {cy - s * 0.1} "
            f"{cx} {cy + s * 0.9} Z")


def heart(cx, cy, s, fill, outline=True, width=3):
    return path(heart_d(cx, cy, s), fill, outline, width)


def flower(cx, cy, r, petal, centre=st.LEMON_DARK, outline=True, n=5):
    out = []
    for i in range(n):
        a = math.radians(-90 + i * 360 / n)
        out.append(circle(f"{cx + r * 0.62 * math.cos(a):.1f}",
                          f"{cy + r * 0.62 * math.sin(a):.1f}", f"{r * 0.48:.1f}",
                          petal, outline, 2.5))
    out.append(circle(cx, cy, f"{r * 0.38:.1f}", centre, outline, 2.5))
    return "".join(out)


# ---------------------------------------------------------------- face

def _back_hair():
    d = ("M -118 -30 C -126 -122 -70 -154 0 -154 C 70 -154 126 -122 118 -30 "
         "C 124 40 134 100 126 150 Q 106 166 88 148 Q 68 164 50 144 L 42 62 L -42 62 "
         "L -50 144 Q -68 164 -88 148 Q -106 166 -126 150 C -134 100 -124 40 -118 -30 Z")
    return path(d, st.HAIR)


def _front_hair():
    bangs = ("M -98 -14 C -108 -104 -62 -142 0 -142 C 62 -142 108 -104 98 -14 "
             "Q 88 -52 60 -64 Q 40 -44 22 -66 Q 2 -46 -18 -66 Q -38 -44 -58 -64 "
             "Q -88 -52 -98 -14 Z")
    locks = ("M 92 -40 C 106 0 106 50 96 84 C 84 62 78 30 80 -14 Z "
             "M -92 -40 C -106 0 -106 50 -96 84 C -84 62 -78 30 -80 -14 Z")
    shine = ("M -62 -112 Q -30 -132 4 -130")
    return (path(bangs, st.HAIR) + path(locks, st.HAIR)
            + f'<path d="{shine}" fill="none" stroke="{HAIR_LIGHT}" stroke-width="7" '
              f'stroke-linecap="round"/>')


def open_eye(x, y, scale=1.0):
    rx, ry = EYE_RX * scale, EYE_RY * scale
    lash = (f"M {x - rx - 3} {y - ry * 0.55} Q {x} {y - ry * 1.55} {x + rx + 3} {y - ry * 0.55}")
    side = 1 if x > 0 else -1
    flick = (f"M {x + side * (rx + 1)} {y - ry * 0.65} L {x + side * (rx + 8)} {y - ry * 1.05}")
    return (f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="{PLUM}"/>'
            + circle(x + 4 * scale, y - 7 * scale, 5.5 * scale, st.WHITE, False)
            + circle(x - 4 * scale, y + 6 * scale, 2.6 * scale, st.WHITE, False)
            + f'<path d="{lash} {flick}" fill="none" stroke="{PLUM}" stroke-width="{4.5 * scale}" '
              f'stroke-linecap="round"/>')


def mouth_rest():
    x, y = LIPS_AT
    return (f'<path d="M {x - 11} {y - 3} Q {x} {y + 8} {x + 11} {y - 3}" fill="none" '
            f'stroke="{MOUTH}" stroke-width="4.5" stroke-linecap="round"/>')


def face_art():
    """Hair, face, open eyes and resting mouth, in body space."""
    ex, ey = EYE_DX, EYES_AT[1]
    neck = (f'<path d="M -20 40 L -20 104 L 20 104 L 20 40 Z" fill="{st.SKIN}" {ol()}/>'
            f'<path d="M -20 62 Q 0 76 20 62" fill="none" stroke="{st.SKIN_SHADE}" '
            f'stroke-width="6" stroke-linecap="round"/>')
    ears = circle(-88, 2, 13, st.SKIN) + circle(88, 2, 13, st.SKIN)
    face = f'<ellipse cx="0" cy="-18" rx="90" ry="82" fill="{st.SKIN}" {ol()}/>'
    blush = (f'<ellipse cx="-60" cy="20" rx="13" ry="9" fill="{BLUSH}" opacity="0.8"/>'
             f'<ellipse cx="60" cy="20" rx="13" ry="9" fill="{BLUSH}" opacity="0.8"/>')
    nose = ('<path d="M -5 7 Q 0 12 5 7" fill="none" stroke="#e89f86" stroke-width="3.5" '
            'stroke-linecap="round"/>')
    return (_back_hair() + neck + ears + face + blush + nose
            + open_eye(-ex, ey) + open_eye(ex, ey) + mouth_rest() + _front_hair())


def closed_eyes_art():
    """Skin lids over both open eyes with a lash curve each, in body space."""
    out = []
    ey = EYES_AT[1]
    for side in (-1, 1):
        x = side * EYE_DX
        out.append(f'<ellipse cx="{x}" cy="{ey}" rx="{LID_RX}" ry="{LID_RY}" fill="{st.SKIN}"/>')
        # The open eye's outer lash flick reaches past the lid's ellipse.
        out.append(circle(x + side * (EYE_RX + 7), ey - EYE_RY * 0.95, 10, st.SKIN, False))
        lash = f"M {x - 16} {ey - 4} Q {x} {ey + 10} {x + 16} {ey - 4}"
        f1 = f"M {x + side * 14} {ey + 0} L {x + side * 21} {ey + 6}"
        f2 = f"M {x + side * 6} {ey + 5} L {x + side * 9} {ey + 12}"
        out.append(f'<path d="{lash} {f1} {f2}" fill="none" stroke="{PLUM}" stroke-width="4.5" '
                   f'stroke-linecap="round"/>')
    return "".join(out)


def lips_art(n):
    """Mouth shape n (1 rest, 2 smile, 3 round 'oh', 4 wide 'ee') over a skin patch."""
    x, y = LIPS_AT
    patch = f'<ellipse cx="{x}" cy="{y}" rx="25" ry="16" fill="{st.SKIN}"/>'
    if n == 1:
        m = mouth_rest()
    elif n == 2:
        m = (path(f"M {x - 16} {y - 6} Q {x} {y - 2} {x + 16} {y - 6} Q {x + 12} {y + 14} "
                  f"{x} {y + 14} Q {x - 12} {y + 14} {x - 16} {y - 6} Z", MOUTH, True, 3)
             + path(f"M {x - 14} {y - 5} Q {x} {y - 1} {x + 14} {y - 5} L {x + 12} {y} "
                    f"Q {x} {y + 2} {x - 12} {y} Z", st.WHITE, False)
             + path(f"M {x - 8} {y + 11} Q {x} {y + 3} {x + 8} {y + 11} Q {x} {y + 15} "
                    f"{x - 8} {y + 11} Z", TONGUE, False))
    elif n == 3:
        m = (f'<ellipse cx="{x}" cy="{y + 2}" rx="8" ry="10" fill="{MOUTH}" {ol(3)}/>'
             f'<ellipse cx="{x}" cy="{y + 7}" rx="5" ry="4" fill="{TONGUE}"/>')
    else:
        m = (path(f"M {x - 14} {y - 2} Q {x} {y - 6} {x + 14} {y - 2} Q {x + 10} {y + 9} "
                  f"{x} {y + 9} Q {x - 10} {y + 9} {x - 14} {y - 2} Z", MOUTH, True, 3)
             + path(f"M {x - 7} {y + 7} Q {x} {y + 2} {x + 7} {y + 7} Q {x} {y + 10} "
                    f"{x - 7} {y + 7} Z", TONGUE, False))
    return patch + m


# ---------------------------------------------------------------- body and dresses

SHOULDER = (50, 104)
HAND_R = (122, 160)
HAND_L = (-112, 182)


def body_under(shoe, arm_right=None, sleeve_len=0.0, sleeve=st.SKIN):
    """Legs, shoes and arms; the dress is drawn over the legs and arm tops.

    arm_right: end point of the right arm (viewer's right); default holds the purse.
    sleeve_len: fraction of each arm covered by a sleeve of colour `sleeve`.
    """
    hr = arm_right or HAND_R
    legs = tube([(-22, 300), (-22, 414)], 22, st.SKIN) + tube([(22, 300), (22, 414)], 22, st.SKIN)
    shoes = (f'<ellipse cx="-27" cy="424" rx="21" ry="11" fill="{shoe}" {ol()}/>'
             f'<ellipse cx="27" cy="424" rx="21" ry="11" fill="{shoe}" {ol()}/>')
    # Shoulders and chest, seen through low necklines; the neck's lines stop under them.
    chest = (f'<path d="M -58 112 Q -50 90 -20 86 L 20 86 Q 50 90 58 112 L 50 150 L -50 150 Z" '
             f'fill="{st.SKIN}"/>'
             f'<path d="M -20 86 Q -50 90 -58 112 M 20 86 Q 50 90 58 112" fill="none" {ol()}/>')
    arms = [chest]
    for (sx, sy), (hx, hy) in (((-SHOULDER[0], SHOULDER[1]), HAND_L), (SHOULDER, hr)):
        elbow = (sx + (hx - sx) * 0.55 + (6 if hx > 0 else -6), sy + (hy - sy) * 0.5)
        arms.append(tube([(sx, sy), elbow, (hx, hy)], 20, st.SKIN))
        if sleeve_len > 0:
            ex = sx + (elbow[0] - sx) * min(1, sleeve_len * 2)
            ey = sy + (elbow[1] - sy) * min(1, sleeve_len * 2)
            pts = [(sx, sy), (ex, ey)]
            if sleeve_len > 0.5:
                t = (sleeve_len - 0.5) * 2
                pts.append((elbow[0] + (hx - elbow[0]) * t, elbow[1] + (hy - elbow[1]) * t))
            arms.append(tube(pts, 24, sleeve))
        arms.append(circle(hx, hy + 2, 13, st.SKIN))
    return legs + shoes + "".join(arms)


def _bodice(fill, neck="round", top=92):
    if neck == "square":
        d = (f"M -52 {top + 8} Q -56 150 -38 188 L 38 188 Q 56 150 52 {top + 8} "
             f"L 26 {top + 8} L 26 {top + 24} L -26 {top + 24} L -26 {top + 8} Z")
    elif neck == "strap":
        d = (f"M -48 {top + 22} Q -54 150 -38 188 L 38 188 Q 54 150 48 {top + 22} "
             f"Q 0 {top + 38} -48 {top + 22} Z")
    else:
        d = (f"M -54 {top + 8} Q -58 150 -38 188 L 38 188 Q 58 150 54 {top + 8} "
             f"Q 30 {top - 2} 22 {top - 2} Q 0 {top + 24} -22 {top - 2} Q -30 {top - 2} "
             f"-54 {top + 8} Z")
    return path(d, fill)


def _puff(fill, r=24):
    return circle(-56, 110, r, fill) + circle(56, 110, r, fill)


def _scallops(x0, x1, y, n, depth):
    """Path segment of n scallops from x1 back to x0 along y (for a hem)."""
    step = (x0 - x1) / n
    s = ""
    for i in range(n):
        xa = x1 + step * (i + 0.5)
        xb = x1 + step * (i + 1)
        s += f" Q {xa:.1f} {y + depth} {xb:.1f} {y}"
    return s


def dress_1(arm_right=None):
    """Pink ball gown: bell skirt with scalloped hem, petticoat and a magenta bow."""
    petticoat = path("M -132 372 L 132 372 L 132 386 Q 0 408 -132 386 Z", st.WHITE)
    skirt = path("M -36 186 C -70 230 -130 300 -140 372 L 140 372 C 130 300 70 230 36 186 Z",
                 st.PINK)
    hem = path("M -140 372 L 140 372" + _scallops(-140, 140, 372, 7, 22) + " Z", st.PINK)
    folds = "".join(f'<path d="M {x * 0.35:.0f} 196 Q {x * 0.7:.0f} 290 {x} 366" fill="none" '
                    f'stroke="{st.PINK_DARK}" stroke-width="4" stroke-linecap="round"/>'
                    for x in (-80, 0, 80))
    trim = "".join(circle(x, 377, 6, st.WHITE, False) for x in range(-120, 121, 40))
    bow = (path("M 0 188 L -30 174 L -30 204 Z", st.ACCENT) + path("M 0 188 L 30 174 L 30 204 Z",
                                                                  st.ACCENT)
           + circle(0, 188, 9, st.PINK_DARK))
    return (body_under(st.ACCENT, arm_right) + petticoat + skirt + hem + folds + trim
            + _bodice(st.PINK) + _puff(st.PINK) + bow)


def dress_2(arm_right=None):
    """Sky-blue dress of three ruffled tiers with a white collar and cap sleeves."""
    tiers = []
    for i, (yt, yb, hw0, hw1) in enumerate(((186, 260, 40, 80), (246, 318, 76, 112),
                                            (304, 382, 106, 138))):
        fill = st.SKY if i % 2 == 0 else st.WHITE
        d = (f"M {-hw0} {yt} L {hw0} {yt} L {hw1} {yb}"
             + _scallops(-hw1, hw1, yb, 4 + 2 * i, 14) + " Z")
        tiers.append(path(d, fill))
    # Lowest tier first, so each upper ruffle overlaps the one below.
    tiers = "".join(reversed(tiers))
    dots = "".join(circle(x, 350, 4, st.SKY_DARK, False) for x in range(-100, 101, 40))
    collar = (path("M -24 92 Q -46 96 -44 116 Q -22 124 -2 104 Z", st.WHITE)
              + path("M 24 92 Q 46 96 44 116 Q 22 124 2 104 Z", st.WHITE))
    sleeves = (path("M -52 98 Q -84 100 -80 134 Q -64 130 -50 124 Z", st.SKY)
               + path("M 52 98 Q 84 100 80 134 Q 64 130 50 124 Z", st.SKY))
    buttons = circle(0, 140, 5, st.WHITE) + circle(0, 164, 5, st.WHITE)
    return (body_under(st.SKY_DARK, arm_right) + tiers + dots + _bodice(st.SKY) + sleeves
            + collar + buttons)


def dress_3(arm_right=None):
    """Lilac star gown to the floor with long sleeves and a golden belt."""
    skirt = path("M -38 186 C -60 260 -110 350 -132 410 Q 0 430 132 410 "
                 "C 110 360 60 260 38 186 Z", st.LILAC)
    stars = "".join(star(x, y, 10, st.LEMON, True, 2.5)
                    for x, y in ((-40, 250), (30, 230), (-80, 330), (10, 310), (80, 360),
                                 (-30, 380), (60, 290), (96, 396), (-96, 390)))
    hem = path("M -132 410 Q 0 430 132 410 Q 0 444 -132 410 Z", st.LILAC_DARK)
    belt = path("M -40 178 L 40 178 L 40 194 L -40 194 Z", GOLD) + star(0, 186, 12, GOLD)
    return (body_under(st.LILAC_DARK, arm_right, sleeve_len=0.95, sleeve=st.LILAC) + skirt + stars + hem
            + _bodice(st.LILAC, "square") + _puff(st.LILAC, 18) + belt)


def dress_4(arm_right=None):
    """Mint knee-length A-line dress with daisies, flutter sleeves and a lemon sash."""
    skirt = path("M -38 186 L -116 332 Q 0 372 116 332 L 38 186 Z", st.MINT)
    daisies = "".join(flower(x, y, 13, st.WHITE, st.LEMON_DARK)
                      for x, y in ((-50, 240), (40, 226), (-80, 310), (10, 290), (76, 310),
                                   (-20, 340)))
    hemband = path("M -116 332 Q 0 372 116 332 L 120 344 Q 0 386 -120 344 Z", st.MINT_DARK)
    sash = path("M -42 176 L 42 176 L 42 196 L -42 196 Z", st.LEMON_DARK)
    sleeves = (path("M -50 98 Q -92 110 -84 142 Q -74 132 -62 138 Q -56 128 -46 130 Z", st.MINT)
               + path("M 50 98 Q 92 110 84 142 Q 74 132 62 138 Q 56 128 46 130 Z", st.MINT))
    return (body_under(st.MINT_DARK, arm_right) + skirt + daisies + hemband + _bodice(st.MINT)
            + sleeves + sash + flower(-30, 186, 12, st.PINK, st.LEMON))


def dress_5(arm_right=None):
    """Lemon sundress on straps with a tulip-petal skirt and hearts."""
    petals = (path("M -36 186 C -90 220 -130 300 -112 366 Q -60 380 -10 350 Z", st.LEMON)
              + path("M 36 186 C 90 220 130 300 112 366 Q 60 380 10 350 Z", st.LEMON)
              + path("M -40 190 C -80 260 -70 340 0 372 C 70 340 80 260 40 190 Z", st.LEMON_DARK))
    hearts = "".join(heart(x, y, 9, st.PEACH_DARK, True, 2.5)
                     for x, y in ((-80, 300), (80, 300), (0, 260), (-20, 330), (30, 320)))
    straps = (path("M -40 116 L -30 92 L -22 94 L -30 118 Z", st.LEMON_DARK)
              + path("M 40 116 L 30 92 L 22 94 L 30 118 Z", st.LEMON_DARK))
    big = heart(0, 148, 18, st.PEACH_DARK)
    return (body_under(st.PEACH_DARK, arm_right) + petals + hearts + straps
            + _bodice(st.LEMON, "strap") + big)


def dress_6(arm_right=None):
    """Peach polka-dot top with a short layered tulle tutu and magenta trim."""
    def zig(y, hw, n, depth, fill):
        pts = [f"{-hw * 0.45:.0f},{y - 70}", f"{hw * 0.45:.0f},{y - 70}"]
        for i in range(n + 1):
            x = hw - 2 * hw * i / n
            pts.append(f"{x:.0f},{y + (depth if i % 2 == 0 else 0)}")
        return f'<polygon points="{" ".join(pts)}" fill="{fill}" {ol()}/>'
    tutu = (zig(330, 140, 12, 18, st.PEACH) + zig(300, 128, 10, 18, st.PINK)
            + zig(268, 110, 8, 16, st.PEACH))
    top = _bodice(st.PEACH_DARK)
    dots = "".join(circle(x, y, 6, st.CREAM, False)
                   for x, y in ((-30, 120), (24, 128), (-10, 150), (32, 162), (-34, 168),
                                (8, 180)))
    waist = path("M -42 184 L 42 184 L 44 200 L -44 200 Z", st.ACCENT)
    puffs = _puff(st.PEACH_DARK, 22) + circle(-56, 110, 8, st.CREAM, False) + circle(
        56, 110, 8, st.CREAM, False)
    return (body_under(st.ACCENT, arm_right) + tutu + top + dots + puffs + waist
            + star(0, 192, 12, GOLD))


DRESSES = (dress_1, dress_2, dress_3, dress_4, dress_5, dress_6)


# ---------------------------------------------------------------- crowns (crown space: origin at the sprite centre)

def crown_1():
    """Gold crown of five points with pearls and gems."""
    d = ("M -62 34 L -68 -22 L -38 6 L -22 -40 L 0 -2 L 22 -40 L 38 6 L 68 -22 L 62 34 "
         "Q 0 46 -62 34 Z")
    band = path("M -62 20 Q 0 32 62 20 L 62 34 Q 0 46 -62 34 Z", GOLD_DARK)
    pearls = "".join(circle(x, y, 7, st.WHITE) for x, y in ((-68, -26), (-22, -44),
                                                               (22, -44), (68, -26)))
    gems = (circle(0, 22, 9, st.ACCENT) + circle(-36, 24, 6, st.SKY_DARK)
            + circle(36, 24, 6, st.SKY_DARK))
    tip = circle(0, -8, 8, RED)
    return path(d, GOLD) + band + pearls + gems + tip


def crown_2():
    """Silver tiara, a low arc with a pink heart and pearls."""
    arc = path("M -74 36 Q -70 -6 -30 -14 Q 0 -50 30 -14 Q 70 -6 74 36 Q 0 14 -74 36 Z",
               "#eef1f8")
    swirl = ('<path d="M -54 18 Q -40 -6 -16 0 M 54 18 Q 40 -6 16 0" fill="none" '
             'stroke="#aab4cc" stroke-width="4" stroke-linecap="round"/>')
    pearls = "".join(circle(x, y, 5, st.WHITE) for x, y in ((-60, 24), (-44, 8), (44, 8),
                                                             (60, 24)))
    return arc + swirl + pearls + heart(0, -14, 20, st.PINK_DARK) + circle(-5, -22, 4, st.WHITE,
                                                                            False)


def crown_3():
    """Flower crown: a ring of blossoms and leaves."""
    leaves = ""
    for i in range(9):
        a = math.radians(200 + i * 17.5)
        x, y = 78 * math.cos(a), 30 + 38 * math.sin(a)
        leaves += (f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="16" ry="7" fill="{st.MINT_DARK}" '
                   f'transform="rotate({i * 17.5 - 70:.0f} {x:.0f} {y:.0f})" {ol(2.5)}/>')
    cols = (st.PINK_DARK, st.LEMON, st.LILAC_DARK, st.SKY, st.PEACH_DARK, st.PINK, st.LEMON)
    blooms = ""
    for i, c in enumerate(cols):
        a = math.radians(195 + i * 25)
        x, y = 70 * math.cos(a), 32 + 40 * math.sin(a)
        blooms += flower(round(x), round(y), 20 if i == 3 else 16, c,
                         st.WHITE if c == st.LEMON else st.LEMON_DARK)
    return leaves + blooms


def crown_4():
    """Tall pink crown with three rounded arches, pearls and a heart gem."""
    d = ("M -58 38 L -60 -10 Q -60 -40 -36 -34 Q -30 -60 0 -58 Q 30 -60 36 -34 "
         "Q 60 -40 60 -10 L 58 38 Q 0 50 -58 38 Z")
    arches = (f'<path d="M -36 -34 Q -32 0 -30 24 M 36 -34 Q 32 0 30 24" fill="none" '
              f'stroke="{st.PINK_DARK}" stroke-width="4" stroke-linecap="round"/>')
    band = path("M -60 18 Q 0 30 60 18 L 58 38 Q 0 50 -58 38 Z", st.ACCENT)
    pearls = "".join(circle(x, 30, 5, st.WHITE) for x in (-44, -22, 22, 44))
    top = circle(0, -62, 9, GOLD)
    return path(d, st.PINK) + arches + band + pearls + heart(0, -8, 17, RED) + top


def crown_5():
    """Blue star crown: a band topped with three golden stars."""
    band = path("M -66 10 Q 0 -4 66 10 L 64 36 Q 0 48 -64 36 Z", st.SKY_DARK)
    stars = star(-44, -8, 20, GOLD) + star(44, -8, 20, GOLD) + star(0, -26, 32, GOLD)
    dots = "".join(circle(x, 24, 4, st.WHITE, False) for x in (-48, -24, 0, 24, 48))
    return stars + band + dots


def crown_6():
    """Ice crystal tiara: pale blue and mint shards with a lilac jewel."""
    shards = ""
    for x, h, w, c in ((-56, 30, 12, st.MINT), (56, 30, 12, st.MINT), (-34, 48, 14, st.SKY),
                       (34, 48, 14, st.SKY), (0, 66, 18, "#e4f6ff")):
        shards += path(f"M {x - w} 24 L {x} {24 - h - 10} L {x + w} 24 L {x} 34 Z", c)
    band = path("M -70 22 Q 0 10 70 22 L 68 38 Q 0 30 -68 38 Z", st.WHITE)
    jewel = path("M 0 10 L 14 24 L 0 38 L -14 24 Z", st.LILAC_DARK)
    sparkle = (f'<path d="M -52 -30 L -52 -14 M -60 -22 L -44 -22 M 58 -40 L 58 -28 M 52 -34 '
               f'L 64 -34" stroke="{st.WHITE}" stroke-width="3" stroke-linecap="round"/>')
    return shards + band + jewel + sparkle


CROWNS = (crown_1, crown_2, crown_3, crown_4, crown_5, crown_6)


# ---------------------------------------------------------------- purses (purse space: origin at the sprite centre)

def _handle(d, colour):
    return (f'<path d="{d}" fill="none" stroke="{OL}" stroke-width="11" stroke-linecap="round"/>'
            f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="5" stroke-linecap="round"/>')


def purse_1():
    """Pink heart purse."""
    return (_handle("M -22 2 Q -22 -50 0 -50 Q 22 -50 22 2", st.ACCENT)
            + heart(0, 10, 34, st.PINK_DARK) + circle(-12, -2, 6, st.WHITE, False)
            + circle(0, 4, 7, GOLD))


def purse_2():
    """Round mint purse with a flower clasp."""
    return (_handle("M -28 0 Q -30 -50 0 -50 Q 30 -50 28 0", st.MINT_DARK)
            + circle(0, 20, 36, st.MINT)
            + f'<path d="M -34 12 Q 0 26 34 12" fill="none" stroke="{st.MINT_DARK}" '
              f'stroke-width="4"/>'
            + flower(0, 18, 20, st.PINK, st.LEMON_DARK))


def purse_3():
    """Lilac square handbag with a bow."""
    body = path("M -36 -10 L 36 -10 L 42 48 Q 0 56 -42 48 Z", st.LILAC)
    flap = path("M -36 -10 L 36 -10 L 30 14 Q 0 22 -30 14 Z", st.LILAC_DARK)
    bow = (path("M 0 12 L -18 2 L -18 22 Z", st.PINK) + path("M 0 12 L 18 2 L 18 22 Z", st.PINK)
           + circle(0, 12, 6, st.PINK_DARK))
    return _handle("M -22 -10 Q -22 -50 0 -50 Q 22 -50 22 -10", st.LILAC_DARK) + body + flap + bow


def purse_4():
    """Lemon star purse."""
    return (_handle("M -18 -8 Q -18 -52 0 -52 Q 18 -52 18 -8", st.PEACH_DARK)
            + star(0, 16, 44, st.LEMON_DARK, True, OW) + star(0, 16, 22, st.LEMON, False)
            + circle(-5, 14, 4, PLUM, False) + circle(8, 14, 4, PLUM, False))


def purse_5():
    """Peach seashell purse with a pearl."""
    ribs = ""
    for i in range(-2, 3):
        a = math.radians(-90 + i * 24)
        ribs += (f'<path d="M 0 48 L {44 * math.cos(a):.1f} {12 + 44 * math.sin(a):.1f}" '
                 f'stroke="{st.PEACH_DARK}" stroke-width="3.5" stroke-linecap="round"/>')
    shell = path("M -44 30 C -48 -20 -20 -32 0 -32 C 20 -32 48 -20 44 30 "
                 "Q 34 44 22 38 Q 12 52 0 42 Q -12 52 -22 38 Q -34 44 -44 30 Z", st.PEACH)
    hinge = path("M -14 42 L 14 42 L 10 54 L -10 54 Z", st.PEACH_DARK)
    return (_handle("M -30 -6 Q -26 -54 0 -54 Q 26 -54 30 -6", st.PINK_DARK)
            + shell + ribs + hinge + circle(0, 10, 7, st.WHITE))


def purse_6():
    """Strawberry purse: red berry, seeds and a green leafy top."""
    berry = path("M -40 -4 Q 0 -16 40 -4 C 44 30 20 56 0 60 C -20 56 -44 30 -40 -4 Z", RED)
    seeds = "".join(f'<ellipse cx="{x}" cy="{y}" rx="2.5" ry="4" fill="{st.LEMON}"/>'
                    for x, y in ((-22, 10), (0, 6), (22, 10), (-12, 28), (12, 28),
                                 (-26, 32), (26, 32), (0, 44)))
    leaves = path("M -40 -4 L -28 -20 L -14 -8 L 0 -24 L 14 -8 L 28 -20 L 40 -4 "
                  "Q 0 8 -40 -4 Z", st.MINT_DARK)
    return _handle("M -16 -16 Q -16 -54 0 -54 Q 16 -54 16 -16", st.MINT_DARK) + berry + seeds + leaves


PURSES = (purse_1, purse_2, purse_3, purse_4, purse_5, purse_6)
