"""Colouring book: ten line-art pages, the paper, the brush tip and the pencil."""

import random

import style as S
import _games_draw as D

W, H = S.DESIGN_W, S.DESIGN_H

# A page is drawn at (W/2 - 3, H/2 - 70): page point (u, v) is screen (u - 3, v + 70).
# The drawing stays inside screen x 190..580, y-up 230..740, clear of the buttons
# (y 780), the arrows (x 167 and 600 at y 712, so the top corners stay free)
# and the palette (y 50..210).
BOX_LEFT, BOX_RIGHT = 190 + 3, 580 + 3
BOX_TOP, BOX_BOTTOM = (H - 740) - 70, (H - 230) - 70
CX = (BOX_LEFT + BOX_RIGHT) / 2
CY = (BOX_TOP + BOX_BOTTOM) / 2
BOX_W = BOX_RIGHT - BOX_LEFT

LINE_PX = 7.0


def _ink():
    return D.Ink(paper=True, px=LINE_PX)


def _p(motif, dx, dy, size, **kw):
    """Places a motif relative to the drawing box centre."""
    return D.place(motif, CX + dx, CY + dy, size, _ink(), **kw)


def _ground(y, wave=10, x0=BOX_LEFT, x1=BOX_RIGHT):
    ink = _ink()
    return (f'<path d="M{x0},{CY + y} Q{(x0 + CX) / 2},{CY + y - wave} {CX},{CY + y} '
            f'T{x1},{CY + y}"{ink.ln(0.8)}/>')


def _small_stars(points, r=18):
    return "".join(D.star_shape(CX + x, CY + y, r, _ink().sh("#fff", 0.7), 0.5) for x, y in points)


def _hearts(points, s=14):
    return "".join(D.path(D.heart_d(CX + x, CY + y, s), _ink().sh("#fff", 0.7)) for x, y in points)


def _bubbles(points):
    return "".join(D.circle(CX + x, CY + y, r, _ink().sh("#fff", 0.6)) for x, y, r in points)


def page_cat():
    return (_ground(215, 6) + _p(D.cat_sitting, 0, 10, 400)
            + _hearts([(-150, -200), (150, -170), (-160, 90)]))


def page_house():
    return (_ground(215, 8) + _p(D.house, 30, 40, 330) + _p(D.tree, -115, 90, 190)
            + _p(D.cloud, -80, -200, 150) + _p(D.sun, 105, -185, 100, face=False))


def page_fish():
    weed = "".join(f'<path d="M{CX + x},{CY + 240} C{CX + x - 30},{CY + 170} {CX + x + 30},{CY + 120} '
                   f'{CX + x},{CY + 40}"{_ink().ln(0.8)}/>' for x in (-165, 160))
    return (weed + _ground(240, 12) + _p(D.fish, 10, -20, 360)
            + _bubbles([(-120, -190, 22), (-80, -222, 14), (120, -200, 18), (140, 140, 16)]))


def page_flower():
    return (_ground(225, 6) + _p(D.flower, 0, -20, 440, petals=6)
            + _p(D.flower, -150, 150, 140, petals=5) + _p(D.flower, 150, 150, 140, petals=5))


def page_car():
    road = (f'<path d="M{BOX_LEFT},{CY + 120} L{BOX_RIGHT},{CY + 120}"{_ink().ln(0.9)}/>'
            + "".join(f'<path d="M{CX + x},{CY + 165} L{CX + x + 50},{CY + 165}"{_ink().ln(0.8)}/>'
                      for x in (-170, -40, 90)))
    return (road + _p(D.car, 0, 40, 380) + _p(D.cloud, -80, -170, 160)
            + _p(D.sun, 100, -180, 110))


def page_butterfly():
    return (_p(D.butterfly, 0, -50, 400) + _ground(225, 6)
            + _p(D.flower, -140, 160, 140, petals=5) + _p(D.flower, 140, 160, 140, petals=6)
            + _small_stars([(-150, -225), (150, -225)], 16))


def page_rocket():
    return (_p(D.rocket, 10, -10, 420) + _p(D.planet, -130, 170, 150)
            + _small_stars([(-150, -190), (150, -140), (140, 120), (-170, -40)], 20))


def page_elephant():
    return (_ground(215, 6) + _p(D.elephant, 0, 70, 320)
            + _p(D.balloon, -110, -150, 150) + _p(D.balloon, 40, -180, 120)
            + _p(D.cloud, 125, -110, 100))


def page_cupcake():
    return (_p(D.cupcake, 0, 20, 400) + _small_stars([(-150, -200), (150, -190)], 18)
            + _hearts([(-165, 170), (165, 150)], 16))


def page_sun():
    return (_p(D.sun, 10, -110, 290) + _p(D.cloud, -100, 60, 210) + _p(D.cloud, 115, 140, 190)
            + _p(D.cloud, -105, -215, 110))


PAGES = [page_cat, page_house, page_fish, page_flower, page_car, page_butterfly, page_rocket,
         page_elephant, page_cupcake, page_sun]


def page(n):
    return S.svg(W, H, f'<g filter="url(#lineart)">{PAGES[n - 1]()}</g>', D.line_art_filter(W, H))


def paper():
    """A sheet of drawing paper with faint speckles and a soft shadowed edge."""
    rnd = random.Random(61)
    specks = "".join(D.circle(rnd.uniform(40, W - 40), rnd.uniform(40, H - 40), rnd.uniform(1, 2.4),
                              ' fill="#e9dcc4" opacity="0.6"') for _ in range(260))
    # Round corners: the book scales the sheet to 0.9 and lowers it, which puts
    # its lower corners beside the phone's rounded corners; they must stay hidden.
    body = (D.rect(14, 18, W - 24, H - 26, 62, ' fill="#e7d9c2"')
            + D.rect(8, 8, W - 22, H - 24, 60, ' fill="#fffaf0" stroke="#e2cfb0" stroke-width="4"')
            + specks
            + D.rect(30, 30, W - 66, H - 68, 18, ' fill="none" stroke="#f2e6d0" stroke-width="3" stroke-dasharray="2 10" stroke-linecap="round"'))
    return S.svg(W, H, body)


def brush():
    """Soft round tip: white, opaque in the middle, fading out at the rim."""
    g = ('<radialGradient id="tip"><stop offset="0" stop-color="#fff" stop-opacity="1"/>'
         '<stop offset="0.55" stop-color="#fff" stop-opacity="0.95"/>'
         '<stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>')
    return S.svg(50, 50, '<circle cx="25" cy="25" r="25" fill="url(#tip)"/>', g)


PENCIL_W, PENCIL_H = 50, 140
_PENCIL = "M25,4 L40,38 L40,126 Q40,136 30,136 L20,136 Q10,136 10,126 L10,38 Z"
_WOOD = "M15.5,26.5 L25,4 L34.5,26.5 Q31.5,31 28.5,28 Q25,32 21.5,28 Q18.5,31 15.5,26.5 Z"
_LEAD = "M25,4 L29.5,14.5 L20.5,14.5 Z"


def pencil_colour():
    """The pencil's tintable part: white body and lead, light grey facets."""
    body = (f'<path d="{_PENCIL}" fill="#ffffff"/>'
            '<rect x="30" y="38" width="10" height="98" fill="#dcdcdc"/>'
            '<rect x="10" y="38" width="5" height="98" fill="#f0f0f0"/>')
    return S.svg(PENCIL_W, PENCIL_H, f'<g clip-path="url(#p)">{body}</g>',
                 f'<clipPath id="p"><path d="{_PENCIL}"/></clipPath>')


def pencil_top():
    """What tinting must not touch: the wood cone, outline, facet lines and shine."""
    ink = S.OUTLINE
    body = (f'<path d="{_WOOD}" fill="#f7d9a6"/>'
            f'<path d="M25,4 L29.5,14.5 L25,14.5 Z" fill="#000" opacity="0.12"/>'
            f'<path d="{_LEAD}" fill="none" stroke="{ink}" stroke-width="1.6" stroke-linejoin="round"/>'
            f'<path d="M15.5,26.5 Q18.5,31 21.5,28 Q25,32 28.5,28 Q31.5,31 34.5,26.5" fill="none" '
            f'stroke="{ink}" stroke-width="1.6" stroke-linejoin="round"/>'
            f'<path d="M21.5,30 L21.5,134 M28.5,30 L28.5,134" stroke="#000" stroke-width="1.2" opacity="0.12"/>'
            '<rect x="15" y="40" width="4" height="88" rx="2" fill="#fff" opacity="0.55"/>'
            f'<path d="{_PENCIL}" fill="none" stroke="{ink}" stroke-width="3" stroke-linejoin="round"/>')
    return S.svg(PENCIL_W, PENCIL_H, body)


def pictures():
    out = {f"Color_Page_{n}.png": page(n) for n in range(1, 11)}
    out.update({"color_BG.png": paper(), "Brush_1.png": brush(),
                "penchil_color.png": pencil_colour(), "penchil_top.png": pencil_top()})
    return out
