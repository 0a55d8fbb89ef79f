"""The program's own icon for the desktop: a toy phone with app tiles on a rounded square."""

import style
from _phone_draw import darken, heart_path, lighten, place, rrect, smiley, sparkle_path, sticker, vgrad

SIZE = 256
O = style.OUTLINE


def _phone():
    """The toy phone, centred on (0, 0), about 120 x 196."""
    body = sticker([("f", 'rect x="-60" y="-98" width="120" height="196" rx="26"', style.PINK_DARK, 0)], o=5)
    screen = rrect(-46, -78, 46, 62, 12, f'fill="url(#screen)" stroke="{O}" stroke-width="3"')
    tiles = ""
    colours = (style.LEMON, style.MINT_DARK, style.PEACH_DARK, style.LILAC_DARK)
    for i, colour in enumerate(colours):
        x, y = -34 + (i % 2) * 38, -64 + (i // 2) * 38
        tiles += rrect(x, y, x + 30, y + 30, 8, f'fill="{colour}" stroke="{O}" stroke-width="2.5"')
    heart = f'<path d="{heart_path(-19, 34, 11)}" fill="#ef5a6f" stroke="{O}" stroke-width="2.5"/>'
    face = smiley(19, 32, 12)
    home = f'<circle cx="0" cy="80" r="9" fill="{lighten(style.PINK_DARK, 0.5)}" stroke="{O}" stroke-width="3"/>'
    speaker = rrect(-14, -91, 14, -85, 3, f'fill="{darken(style.PINK_DARK, 0.3)}"')
    return body + screen + tiles + heart + face + home + speaker


def icon(full_bleed=False):
    """The icon on its rounded square; full_bleed: the square's colour to the
    edges (a phone's home screen cuts the corners itself and shows what is
    transparent there as black)."""
    edge = darken(style.LILAC_DARK, 0.2)
    defs = vgrad("bg", lighten(style.LILAC, 0.3), style.LILAC_DARK) + vgrad("screen", style.SKY, lighten(style.SKY, 0.6))
    if full_bleed:
        back = f'<rect x="0" y="0" width="{SIZE}" height="{SIZE}" fill="url(#bg)"/>'
    else:
        back = (rrect(10, 14, 246, 250, 56, f'fill="{O}" opacity="0.3"')
                + rrect(10, 6, 246, 242, 56, f'fill="{edge}" stroke="{O}" stroke-width="5"')
                + rrect(18, 12, 238, 228, 50, 'fill="url(#bg)"'))
    back += ('<path d="M44,40 Q128,20 212,40" fill="none" stroke="#ffffff" stroke-opacity="0.45" '
             'stroke-width="10" stroke-linecap="round"/>')
    twinkles = "".join(f'<path d="{sparkle_path(x, y, r)}" fill="#ffffff" stroke="{O}" stroke-width="2"/>'
                       for x, y, r in ((52, 70, 16), (206, 182, 13), (204, 64, 9)))
    return style.svg(SIZE, SIZE, back + place(_phone(), 128, 124, 0.95, -10) + twinkles, defs)


def pictures():
    return {"toyphone_icon.png": icon()}
