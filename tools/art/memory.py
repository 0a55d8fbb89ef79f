"""Memory game cards: twelve picture faces and the shared card back, all one size."""

import style as S
import _games_draw as D

CARD_W, CARD_H = 220, 245

# Picture, its keyword arguments and the card's ground colour: twelve clearly
# different subjects so that a pair is found by the picture alone.
FACES = [
    ("cat", {}, "#fff0d6"),
    ("dog", {}, "#dff3ff"),
    ("bunny", {}, "#ffe3ef"),
    ("bear", {}, "#f3ead9"),
    ("frog", {}, "#e6f8d8"),
    ("chick", {}, "#e3ecff"),
    ("pig", {}, "#eafaf1"),
    ("apple", {}, "#fff7cc"),
    ("grapes", {}, "#f0e6ff"),
    ("watermelon", {}, "#e2f7ff"),
    ("fish", {}, "#ffe8d6"),
    ("butterfly", {}, "#e8fff4"),
]


def _card_shape(fill, stroke):
    return D.rect(4, 4, CARD_W - 8, CARD_H - 8, 24, f' fill="{fill}" stroke="{stroke}" stroke-width="5"')


def face(n):
    name, kw, ground = FACES[n - 1]
    body = _card_shape("#ffffff", S.OUTLINE)
    body += D.rect(16, 16, CARD_W - 32, CARD_H - 32, 16, f' fill="{ground}"')
    for x, y in ((34, 34), (CARD_W - 34, 34), (34, CARD_H - 34), (CARD_W - 34, CARD_H - 34)):
        body += D.circle(x, y, 5, ' fill="#ffffff" opacity="0.9"')
    body += D.place(D.MOTIFS[name], CARD_W / 2, CARD_H / 2 + 4, 168, D.Ink(px=5), **kw)
    return S.svg(CARD_W, CARD_H, body)


def back():
    """The face-down side: magenta with a sprinkle of hearts and stars round a big star."""
    body = _card_shape(S.ACCENT, S.OUTLINE)
    body += D.rect(16, 16, CARD_W - 32, CARD_H - 32, 16, f' fill="{S.PINK_DARK}"')
    pattern = ""
    for j in range(6):
        for i in range(5):
            x, y = 30 + i * 40 + (20 if j % 2 else 0), 34 + j * 36
            if (i + j) % 2:
                pattern += D.path(D.heart_d(x, y, 7), ' fill="#ffffff" opacity="0.35"')
            else:
                pattern += D.star_shape(x, y, 8, ' fill="#ffffff" opacity="0.35"', 0.45)
    body += f'<g clip-path="url(#inside)">{pattern}</g>'
    body += D.circle(CARD_W / 2, CARD_H / 2, 58, f' fill="{S.LEMON}" stroke="{S.OUTLINE}" stroke-width="5"')
    body += D.star_shape(CARD_W / 2, CARD_H / 2 + 3, 44,
                         f' fill="{S.LEMON_DARK}" stroke="{S.OUTLINE}" stroke-width="4" stroke-linejoin="round"', 0.5)
    body += D.circle(CARD_W / 2 - 12, CARD_H / 2 - 12, 6, ' fill="#ffffff" opacity="0.7"')
    body += D.rect(16, 16, CARD_W - 32, CARD_H - 32, 16, ' fill="none" stroke="#ffffff" stroke-width="3" '
                   'stroke-dasharray="10 8" opacity="0.8"')
    clip = f'<clipPath id="inside">{D.rect(16, 16, CARD_W - 32, CARD_H - 32, 16, "")}</clipPath>'
    return S.svg(CARD_W, CARD_H, body, clip)


def pictures():
    out = {f"Memory_{n}.png": face(n) for n in range(1, 13)}
    out["Memory_Top.png"] = back()
    return out
