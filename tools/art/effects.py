"""Particle textures for the sparkle burst and the falling photo-shoot effects.

White textures are tinted by the particle colours of their effect file; the
petal keeps its own pink and is drawn with white particle colour.
"""

import style as S
import _games_draw as D


def _glow(gid, colour="#ffffff"):
    return (f'<radialGradient id="{gid}"><stop offset="0" stop-color="{colour}" stop-opacity="0.9"/>'
            f'<stop offset="0.45" stop-color="{colour}" stop-opacity="0.35"/>'
            f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient>')


def sparkle():
    """A four-pointed twinkle with a soft glow, 64 px."""
    body = ('<circle cx="32" cy="32" r="30" fill="url(#g)"/>'
            + D.star_shape(32, 32, 31, ' fill="#ffffff"', 0.18, 4, -90)
            + D.star_shape(32, 32, 16, ' fill="#ffffff"', 0.3, 4, -45)
            + '<circle cx="32" cy="32" r="6" fill="#ffffff"/>')
    return S.svg(64, 64, body, _glow("g"))


def petal():
    """A rose petal, pink with a lighter heart, 48 px."""
    body = ('<path d="M24,45 C8,36 4,18 12,8 C16,3 21,6 24,11 C27,6 32,3 36,8 C44,18 40,36 24,45 Z" '
            'fill="url(#p)"/>'
            '<path d="M24,40 C22,30 22,20 24,13" fill="none" stroke="#ffffff" stroke-width="1.6" '
            'opacity="0.55" stroke-linecap="round"/>')
    defs = ('<radialGradient id="p" cx="0.5" cy="0.35" r="0.7"><stop offset="0" stop-color="#ffd6e6"/>'
            '<stop offset="0.6" stop-color="#ff8fb8"/><stop offset="1" stop-color="#e0507f"/></radialGradient>')
    return S.svg(48, 48, body, defs)


def heart():
    """A white heart with a faint rim, 48 px; the effect file colours it."""
    body = (D.path(D.heart_d(24, 24, 21), ' fill="#ffffff" stroke="#e4e4e4" stroke-width="2"')
            + D.ellipse(14, 15, 3.5, 5.5, ' fill="#f2f2f2"', rot=30))
    return S.svg(48, 48, body)


def star():
    """A plump white star with rounded tips, 48 px."""
    body = D.star_shape(24, 25.5, 22, ' fill="#ffffff" stroke="#ffffff" stroke-width="3" stroke-linejoin="round"', 0.5)
    return S.svg(48, 48, body)


def bubble():
    """A soap bubble: clear inside, a bright rim and a shine, 64 px."""
    body = ('<circle cx="32" cy="32" r="28" fill="url(#b)"/>'
            '<circle cx="32" cy="32" r="28" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.9"/>'
            '<path d="M16,22 A18,18 0 0 1 28,12" fill="none" stroke="#ffffff" stroke-width="4" '
            'stroke-linecap="round"/>'
            '<circle cx="44" cy="44" r="3" fill="#ffffff" opacity="0.8"/>')
    defs = ('<radialGradient id="b"><stop offset="0.6" stop-color="#ffffff" stop-opacity="0.05"/>'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="0.45"/></radialGradient>')
    return S.svg(64, 64, body, defs)


def pictures():
    return {"particle_sparkle.png": sparkle(), "particle_petal.png": petal(),
            "particle_heart.png": heart(), "particle_star.png": star(),
            "particle_bubble.png": bubble()}
