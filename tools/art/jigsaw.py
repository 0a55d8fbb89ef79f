"""Jigsaw puzzle pictures: six finished pictures, their 72 pieces, board, tray and frame.

Each piece image holds the very same drawing as its finished picture, clipped by
the piece outline and shifted so that the image centre falls on the piece's
board place; drawn unscaled there, the twelve pieces rebuild the picture.
"""

import math

import style as S
import _games_draw as D
import _games_scenes as SC

# Finished picture: centred at (W/2, H/2 + 27) in y-up design units.
PIC_W, PIC_H = 480, 466
PIC_LEFT = S.DESIGN_W / 2 - PIC_W / 2                     # 144, screen x
PIC_TOP = S.DESIGN_H - (S.DESIGN_H / 2 + 27) - PIC_H / 2  # 252, screen y (y down)

# Cell grid inside the picture (picture coordinates, y down).
COLS = [0, 120, 240, 360, 480]
ROWS = [0, 155, 311, 466]

# Board places of pieces 1..12, y up, row by row from the top left.
PLACES = [(225.26, 697.61), (322.1, 670.66), (442.9, 694.62), (561.71, 668.66),
          (202.3, 536.88), (320.1, 536.88), (442.9, 536.88), (540.74, 538.87),
          (225.26, 380.13), (323.1, 409.09), (443.9, 381.13), (559.71, 409.09)]

# Which way each inner edge's tab bulges (+1 towards +x / +y, y down). The
# pattern is the one the places imply: a piece's centre sits off its cell
# centre by half of every tab that sticks out of it.
V_TABS = [[+1, -1, +1], [-1, +1, -1], [+1, -1, +1]]      # [row][edge between col c, c+1]
H_TABS = [[-1, +1, -1, +1], [+1, -1, +1, -1]]            # [edge below row r][col]

# Width of the stroke that widens each piece's cut (pixels).
SEAM_OVERLAP = 1.2

# Tab profile: (u along the edge from its midpoint, v outwards), cubic segments.
_TAB = [((-15, 0), (-10, 0), (-6, 9), (-10, 17)),
        ((-10, 17), (-17, 28), (-15, 42), (0, 42)),
        ((0, 42), (15, 42), (17, 28), (10, 17)),
        ((10, 17), (6, 9), (10, 0), (15, 0))]


def _edge(a, b, bulge):
    """Segments of the edge a->b: a line for the outside, else a tab bulging by `bulge`."""
    if bulge == 0:
        return [("L", a, b)]
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    # bulge vector: the axis across the edge, signed
    nx, ny = (bulge, 0) if abs(ux) < 0.5 else (0, bulge)
    mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2

    def at(p):
        return (mx + ux * p[0] + nx * p[1], my + uy * p[0] + ny * p[1])

    segs = [("L", a, at(_TAB[0][0]))]
    segs += [("C",) + tuple(at(p) for p in seg) for seg in _TAB]
    segs.append(("L", at(_TAB[-1][3]), b))
    return segs


def _reverse(segs):
    out = []
    for s in reversed(segs):
        out.append((s[0],) + tuple(reversed(s[1:])))
    return out


def piece_outline(k):
    """Segments of piece k's outline (1..12), clockwise, picture coordinates."""
    r, c = (k - 1) // 4, (k - 1) % 4
    x0, x1, y0, y1 = COLS[c], COLS[c + 1], ROWS[r], ROWS[r + 1]
    top = _edge((x0, y0), (x1, y0), H_TABS[r - 1][c]) if r > 0 else _edge((x0, y0), (x1, y0), 0)
    right = _edge((x1, y0), (x1, y1), V_TABS[r][c]) if c < 3 else _edge((x1, y0), (x1, y1), 0)
    bottom = _reverse(_edge((x0, y1), (x1, y1), H_TABS[r][c])) if r < 2 else _edge((x1, y1), (x0, y1), 0)
    left = _reverse(_edge((x0, y0), (x0, y1), V_TABS[r][c - 1])) if c > 0 else _edge((x0, y1), (x0, y0), 0)
    return top + right + bottom + left


def outline_d(segs):
    d = f"M{segs[0][1][0]:.3f},{segs[0][1][1]:.3f}"
    for s in segs:
        d += " " + s[0] + " ".join(f"{p[0]:.3f},{p[1]:.3f}" for p in s[2:])
    return d + " Z"


def outline_points(segs, steps=24):
    pts = []
    for s in segs:
        if s[0] == "L":
            pts += [s[1], s[2]]
            continue
        p0, p1, p2, p3 = s[1:]
        for i in range(steps + 1):
            t = i / steps
            m = 1 - t
            pts.append((m ** 3 * p0[0] + 3 * m * m * t * p1[0] + 3 * m * t * t * p2[0] + t ** 3 * p3[0],
                        m ** 3 * p0[1] + 3 * m * m * t * p1[1] + 3 * m * t * t * p2[1] + t ** 3 * p3[1]))
    return pts


def piece_box(k):
    """(centre x, centre y, width, height) of piece k's image in picture coordinates."""
    px, py = PLACES[k - 1]
    cx, cy = px - PIC_LEFT, (S.DESIGN_H - py) - PIC_TOP
    pts = outline_points(piece_outline(k))
    hx = max(max(abs(p[0] - cx) for p in pts), 1) + 2
    hy = max(max(abs(p[1] - cy) for p in pts), 1) + 2
    return cx, cy, math.ceil(2 * hx), math.ceil(2 * hy)


def _picture(n):
    return SC.SCENES[n - 1](PIC_W, PIC_H)


def finished(n):
    defs, body = _picture(n)
    return S.svg(PIC_W, PIC_H, body, defs)


def piece(n, k):
    defs, body = _picture(n)
    cx, cy, w, h = piece_box(k)
    # The mask reaches half a pixel past the outline, so that neighbours overlap
    # (with the same drawing) instead of leaving a see-through antialiased seam.
    cut = (f'<mask id="cut" maskUnits="userSpaceOnUse" x="-50" y="-50" width="{PIC_W + 100}" '
           f'height="{PIC_H + 100}"><path d="{outline_d(piece_outline(k))}" fill="#fff" '
           f'stroke="#fff" stroke-width="{SEAM_OVERLAP}" stroke-linejoin="round"/></mask>')
    return S.svg(w, h, f'<g transform="translate({w / 2 - cx:.3f},{h / 2 - cy:.3f})">'
                       f'<g mask="url(#cut)">{body}</g></g>', defs + cut)


def _board_outlines():
    return "".join(f'<path d="{outline_d(piece_outline(k))}"/>' for k in range(1, 13))


def backdrop():
    """Screen backdrop; its board slot shows the piece shapes as a faint guide."""
    w, h = S.DESIGN_W, S.DESIGN_H
    # The backdrop is drawn at (W/2 - 3, H/2 - 60): screen = backdrop + (-3, 60).
    bx, by = PIC_LEFT + 3, PIC_TOP - 60
    dots = ""
    for j in range(14):
        for i in range(10):
            x, y = 20 + i * 82 + (41 if j % 2 else 0), 20 + j * 78
            dots += D.circle(x, y, 7, ' fill="#ffffff" opacity="0.35"')
    body = (f'<rect width="{w}" height="{h}" fill="#cdebd8"/>{dots}'
            f'<rect x="{bx - 10}" y="{by - 10}" width="{PIC_W + 20}" height="{PIC_H + 20}" rx="16" fill="#f3fbf6"/>'
            f'<g transform="translate({bx},{by})" fill="none" stroke="#a9d7bc" stroke-width="3" '
            f'stroke-dasharray="9 7" stroke-linejoin="round">{_board_outlines()}</g>')
    return S.svg(w, h, body)


def panel():
    """The tray under the board; its four places are at y 207, x 200..560."""
    w, h = S.DESIGN_W, S.DESIGN_H
    # Drawn at (W/2, H/2 - 50): a design height y lies at panel row 1024 - y - 50.
    ty = (S.DESIGN_H - 207) - 50
    body = (f'<rect x="118" y="{ty - 68}" width="532" height="136" rx="34" fill="#ffd3b0" '
            f'stroke="{S.OUTLINE}" stroke-width="5"/>'
            f'<rect x="130" y="{ty - 56}" width="508" height="112" rx="26" fill="#fff1e2"/>')
    for x in (200, 320, 440, 560):
        body += D.rect(x - 52, ty - 48, 104, 96, 20, ' fill="#ffe4cc" stroke="#f0b98f" stroke-width="3" stroke-dasharray="8 6"')
    for x in (140, 628):
        body += D.circle(x, ty - 48, 6, f' fill="{S.PINK_DARK}"') + D.circle(x, ty + 48, 6, f' fill="{S.PINK_DARK}"')
    return S.svg(w, h, body)


def border():
    """A chunky toy frame whose opening is exactly the finished picture."""
    m = 22
    w, h = PIC_W + 2 * m, PIC_H + 2 * m
    frame = (f'<path fill-rule="evenodd" d="M16,0 H{w - 16} Q{w},0 {w},16 V{h - 16} Q{w},{h} {w - 16},{h} '
             f'H16 Q0,{h} 0,{h - 16} V16 Q0,0 16,0 Z M{m},{m} V{h - m} H{w - m} V{m} Z" '
             f'fill="{S.ACCENT}"/>'
             f'<path fill-rule="evenodd" d="M4,8 Q4,4 8,4 H{w - 8} Q{w - 4},4 {w - 4},8 V{h - 8} '
             f'Q{w - 4},{h - 4} {w - 8},{h - 4} H8 Q4,{h - 4} 4,{h - 8} Z M{m - 4},{m - 4} V{h - m + 4} '
             f'H{w - m + 4} V{m - 4} Z" fill="{S.PINK_DARK}"/>')
    beads = ""
    colours = [S.LEMON_DARK, S.SKY_DARK, S.MINT_DARK, "#ffffff"]
    i = 0
    for x in range(30, w - 20, 40):
        for y in (m / 2, h - m / 2):
            beads += D.circle(x, y, 4.5, f' fill="{colours[i % 4]}"')
            i += 1
    for y in range(50, h - 30, 40):
        for x in (m / 2, w - m / 2):
            beads += D.circle(x, y, 4.5, f' fill="{colours[i % 4]}"')
            i += 1
    for x, y in ((m / 2 + 1, m / 2 + 1), (w - m / 2 - 1, m / 2 + 1), (m / 2 + 1, h - m / 2 - 1), (w - m / 2 - 1, h - m / 2 - 1)):
        beads += D.star_shape(x, y, 12, f' fill="{S.LEMON}" stroke="{S.OUTLINE}" stroke-width="2" stroke-linejoin="round"')
    inner = (f'<rect x="{m - 1.5}" y="{m - 1.5}" width="{PIC_W + 3}" height="{PIC_H + 3}" fill="none" '
             f'stroke="{S.OUTLINE}" stroke-width="3"/>')
    return S.svg(w, h, frame + beads + inner)


def pictures():
    out = {"jigsaw_Bg.png": backdrop(), "jigsaw_panel.png": panel(), "border.png": border()}
    for n in range(1, 7):
        out[f"Jigsaw_{n}.png"] = finished(n)
        for k in range(1, 13):
            out[f"jigsaw_{n}_{k}.png"] = piece(n, k)
    return out
