"""Full picture scenes (sky, ground, characters) of any size, for puzzles and reveals."""

import math
import random

import _games_draw as D


def sky(w, h, top, bottom, gid):
    defs = (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            '</linearGradient>')
    return defs, f'<rect width="{w}" height="{h}" fill="url(#{gid})"/>'


def hill(w, y, amp, colour, phase=0.0, waves=1.5):
    """A soft rolling ground band from height y down to the bottom of a very tall box."""
    pts = []
    steps = 24
    for i in range(steps + 1):
        x = w * i / steps
        pts.append(f"{x:.1f},{y + amp * math.sin(phase + waves * 2 * math.pi * i / steps):.1f}")
    return (f'<path d="M-5,{y + 600} L-5,{y} L{" L".join(pts)} L{w + 5},{y} L{w + 5},{y + 600} Z" '
            f'fill="{colour}" stroke="{D.S.OUTLINE}" stroke-width="3" stroke-linejoin="round"/>')


def sparkles(w, h, n, seed, colours=("#ffffff",), size=(6, 12)):
    rnd = random.Random(seed)
    out = ""
    for _ in range(n):
        x, y = rnd.uniform(8, w - 8), rnd.uniform(8, h - 8)
        r = rnd.uniform(*size)
        out += D.star_shape(x, y, r, f' fill="{rnd.choice(colours)}" opacity="0.9"', 0.42, 4, 0)
    return out


def grass_tufts(w, y, n, seed, colour="#5fbf6a"):
    rnd = random.Random(seed)
    out = ""
    for _ in range(n):
        x = rnd.uniform(10, w - 10)
        yy = y + rnd.uniform(0, 40)
        out += (f'<path d="M{x - 6:.1f},{yy:.1f} Q{x - 4:.1f},{yy - 10:.1f} {x - 8:.1f},{yy - 14:.1f} '
                f'M{x:.1f},{yy:.1f} Q{x:.1f},{yy - 12:.1f} {x + 2:.1f},{yy - 17:.1f} '
                f'M{x + 6:.1f},{yy:.1f} Q{x + 5:.1f},{yy - 9:.1f} {x + 9:.1f},{yy - 12:.1f}" '
                f'fill="none" stroke="{colour}" stroke-width="3" stroke-linecap="round"/>')
    return out


def bubbles(w, h, n, seed):
    rnd = random.Random(seed)
    out = ""
    for _ in range(n):
        x, y, r = rnd.uniform(10, w - 10), rnd.uniform(10, h * 0.8), rnd.uniform(5, 13)
        out += D.circle(x, y, r, ' fill="#ffffff" fill-opacity="0.35" stroke="#ffffff" stroke-width="2.5"')
        out += D.circle(x - r * 0.35, y - r * 0.35, r * 0.25, ' fill="#ffffff"')
    return out


def castle_day(w, h):
    defs, o = sky(w, h, "#9fd8ff", "#e6f6ff", "skyA")
    o += D.place(D.rainbow, w * 0.5, h * 0.42, w * 0.95)
    o += D.place(D.sun, w * 0.86, h * 0.14, w * 0.2)
    o += D.place(D.cloud, w * 0.16, h * 0.14, w * 0.24)
    o += D.place(D.cloud, w * 0.6, h * 0.1, w * 0.17)
    o += hill(w, h * 0.66, 10, "#9be38a", 0.4)
    o += D.place(D.castle, w * 0.5, h * 0.5, w * 0.5)
    o += hill(w, h * 0.82, 8, "#7fd46e", 2.0, 1.0)
    o += D.place(D.flower, w * 0.1, h * 0.82, w * 0.14)
    o += D.place(D.flower, w * 0.88, h * 0.84, w * 0.13, petal="#ffd84d", centre="#ff9a3c")
    o += D.place(D.bunny_face, w * 0.26, h * 0.88, w * 0.15)
    o += D.place(D.mushroom, w * 0.74, h * 0.9, w * 0.11)
    o += grass_tufts(w, h * 0.9, 9, 11)
    return defs, o


def farm(w, h):
    defs, o = sky(w, h, "#ffd9a8", "#fff3d6", "skyB")
    o += D.place(D.sun, w * 0.15, h * 0.15, w * 0.24)
    o += D.place(D.cloud, w * 0.62, h * 0.12, w * 0.22)
    o += D.place(D.cloud, w * 0.88, h * 0.26, w * 0.16)
    o += hill(w, h * 0.55, 12, "#b8e986", 1.0, 1.0)
    o += D.place(D.tree, w * 0.16, h * 0.5, w * 0.3)
    o += D.place(D.house, w * 0.62, h * 0.5, w * 0.4)
    o += hill(w, h * 0.72, 6, "#8fd36b", 3.0, 2.0)
    fence = ""
    for i in range(13):
        x = 10 + i * (w - 20) / 12
        fence += D.rect(x - 6, h * 0.66, 12, 40, 5, ' fill="#ffffff" stroke="#6b3a5c" stroke-width="3"')
    fence = (D.rect(0, h * 0.69, w, 8, 3, ' fill="#ffffff" stroke="#6b3a5c" stroke-width="3"') + fence)
    o += fence
    o += D.place(D.pig_face, w * 0.24, h * 0.86, w * 0.22)
    o += D.place(D.chick, w * 0.52, h * 0.87, w * 0.16)
    o += D.place(D.chick, w * 0.64, h * 0.9, w * 0.11)
    o += D.place(D.dog_face, w * 0.84, h * 0.85, w * 0.2)
    o += grass_tufts(w, h * 0.93, 8, 12)
    return defs, o


def under_sea(w, h):
    defs, o = sky(w, h, "#5ec4ee", "#2f86c8", "seaA")
    o += ('<path d="M0,0 L{0},0 L{0},{1} Q{2},{3} {4},{1} Q{5},{3} 0,{1} Z" fill="#ffffff" opacity="0.18"/>'
          .format(w, h * 0.08, w * 0.75, h * 0.12, w * 0.5, w * 0.25))
    o += bubbles(w, h, 16, 21)
    o += f'<path d="M0,{h * 0.86:.1f} Q{w * 0.25:.1f},{h * 0.8:.1f} {w * 0.5:.1f},{h * 0.86:.1f} T{w:.1f},{h * 0.84:.1f} L{w},{h} L0,{h} Z" fill="#ffe3a3" stroke="#6b3a5c" stroke-width="3"/>'
    for x, c, tall in ((0.08, "#5fd18a", 0.42), (0.2, "#3fb37a", 0.3), (0.9, "#5fd18a", 0.38), (0.78, "#ff9fb0", 0.22)):
        xx = w * x
        o += (f'<path d="M{xx:.1f},{h * 0.88:.1f} C{xx - 20:.1f},{h * (0.88 - tall / 3):.1f} {xx + 20:.1f},{h * (0.88 - tall * 2 / 3):.1f} '
              f'{xx:.1f},{h * (0.88 - tall):.1f}" fill="none" stroke="{c}" stroke-width="12" stroke-linecap="round"/>')
    o += D.place(D.fish, w * 0.3, h * 0.3, w * 0.32)
    o += D.place(D.fish, w * 0.72, h * 0.5, w * 0.36, flip=True, body="#ffb562", fin="#ff6f7f")
    o += D.place(D.fish, w * 0.36, h * 0.64, w * 0.22, body="#ff9fc8", fin="#b48ef0")
    o += D.place(D.star, w * 0.56, h * 0.88, w * 0.14, colour="#ff9a6a")
    o += D.star_shape(w * 0.16, h * 0.93, w * 0.04, ' fill="#ffd84d" stroke="#6b3a5c" stroke-width="3" stroke-linejoin="round"')
    return defs, o


def space(w, h):
    defs, o = sky(w, h, "#2b2e6e", "#6a4fa8", "spaceA")
    o += sparkles(w, h, 40, 31, ("#ffffff", "#fff3a8", "#bfe6fb"), (3, 8))
    o += D.circle(w * 0.82, h * 0.2, w * 0.1, ' fill="#fff3c4" stroke="#6b3a5c" stroke-width="3"')
    o += D.circle(w * 0.79, h * 0.17, w * 0.018, ' fill="#f5dc8a"') + D.circle(w * 0.85, h * 0.24, w * 0.025, ' fill="#f5dc8a"')
    o += D.place(D.planet, w * 0.2, h * 0.24, w * 0.3)
    o += D.place(D.planet, w * 0.8, h * 0.72, w * 0.22, colour="#7cc8f2", ring="#ff9fc8")
    o += D.place(D.rocket, w * 0.48, h * 0.5, w * 0.5, rot=30)
    o += D.place(D.star, w * 0.16, h * 0.7, w * 0.16)
    o += D.circle(w * 0.4, h * 1.08, w * 0.35, ' fill="#c9b6ef" stroke="#6b3a5c" stroke-width="3"')
    for x, y, r in ((0.3, 0.92, 0.03), (0.47, 0.88, 0.02), (0.55, 0.96, 0.04)):
        o += D.circle(w * x, h * y, w * r, ' fill="#a992dc"')
    return defs, o


def garden(w, h):
    defs, o = sky(w, h, "#c9f0ff", "#f4fcff", "skyC")
    o += D.place(D.cloud, w * 0.2, h * 0.12, w * 0.22)
    o += D.place(D.cloud, w * 0.75, h * 0.08, w * 0.18)
    o += hill(w, h * 0.6, 8, "#a5e58f", 0.0, 2.0)
    o += D.place(D.butterfly, w * 0.3, h * 0.32, w * 0.26, rot=-12)
    o += D.place(D.butterfly, w * 0.74, h * 0.28, w * 0.2, rot=14, wing="#ffd84d", wing2="#ffb562", spot="#ffffff")
    for x, c, cc, s in ((0.12, "#ff9fc8", "#ffe066", 0.26), (0.38, "#b48ef0", "#ffffff", 0.3),
                        (0.64, "#ff7b89", "#ffe066", 0.28), (0.88, "#7cc8f2", "#fff3a8", 0.24)):
        o += D.place(D.flower, w * x, h * 0.7, w * s, petal=c, centre=cc)
    o += hill(w, h * 0.86, 5, "#7fd46e", 1.0, 1.5)
    o += D.place(D.ladybug, w * 0.52, h * 0.92, w * 0.1, rot=70)
    o += D.place(D.mushroom, w * 0.22, h * 0.92, w * 0.12)
    o += D.place(D.strawberry, w * 0.8, h * 0.93, w * 0.1)
    o += grass_tufts(w, h * 0.9, 8, 14)
    return defs, o


def seaside(w, h):
    defs, o = sky(w, h, "#ffc2d8", "#ffeedd", "skyD")
    o += D.place(D.sun, w * 0.5, h * 0.36, w * 0.34, face=True)
    o += D.place(D.cloud, w * 0.15, h * 0.16, w * 0.22)
    o += D.place(D.cloud, w * 0.84, h * 0.12, w * 0.2)
    o += f'<rect x="0" y="{h * 0.5:.1f}" width="{w}" height="{h * 0.5:.1f}" fill="#6cc4ea"/>'
    for i in range(4):
        y = h * (0.53 + i * 0.08)
        o += (f'<path d="M0,{y:.1f} ' + " ".join(
            f"q{w / 16:.1f},-8 {w / 8:.1f},0" for _ in range(8)) +
            '" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.7" stroke-linecap="round"/>')
    o += D.place(D.boat, w * 0.32, h * 0.55, w * 0.34)
    o += D.place(D.fish, w * 0.78, h * 0.6, w * 0.18, rot=-30, body="#ffe066", fin="#ff9a3c")
    o += f'<path d="M0,{h * 0.8:.1f} Q{w * 0.5:.1f},{h * 0.74:.1f} {w},{h * 0.82:.1f} L{w},{h} L0,{h} Z" fill="#ffe3a3" stroke="#6b3a5c" stroke-width="3"/>'
    o += D.place(D.ice_cream, w * 0.86, h * 0.86, w * 0.14, rot=10)
    o += D.place(D.star, w * 0.14, h * 0.9, w * 0.12, colour="#ff9a6a")
    return defs, o


SCENES = [castle_day, farm, under_sea, space, garden, seaside]
