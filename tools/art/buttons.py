"""Round toy buttons: settings row, call keys, photo shoot and colouring book."""

import style
import _phone_glyphs as g
from _phone_draw import darken, place, round_button, sticker

GREEN = "#58c878"
RED = "#f0607a"


def _settings():
    size = 92
    return {
        "setting.png": round_button(size, style.ACCENT, [g.gear(), g.gear_hole(style.ACCENT)]),
        "level.png": round_button(size, style.SKY_DARK, [g.house(style.SKY_DARK)]),
        "sound_on.png": round_button(size, style.MINT_DARK, [g.speaker()]),
        "sound_off.png": round_button(size, style.MINT_DARK, [g.speaker(), g.slash()]),
        "music_on.png": round_button(size, style.LILAC_DARK, [g.note()]),
        "music_off.png": round_button(size, style.LILAC_DARK, [g.note(), g.slash()]),
        "share.png": round_button(size, style.PEACH_DARK, [g.share()]),
    }


def _call_keys():
    body = (f'<rect x="6" y="9" width="188" height="86" rx="43" fill="{style.OUTLINE}" opacity="0.28"/>'
            f'<rect x="6" y="5" width="188" height="86" rx="43" fill="{darken(GREEN, 0.18)}" '
            f'stroke="{style.OUTLINE}" stroke-width="{style.OUTLINE_WIDTH}"/>'
            f'<rect x="12" y="10" width="176" height="74" rx="37" fill="{GREEN}"/>'
            f'<rect x="34" y="14" width="132" height="22" rx="11" fill="#ffffff" opacity="0.30"/>'
            + place(sticker(g.handset(), o=3.0 / 0.72), 100, 48, 0.72, -135))
    return {
        "calling_Btn.png": style.svg(200, 100, body),
        "Dail_Call_recive.png": round_button(104, GREEN, [g.handset()], 1.05, -135),
        "Dail_Call_reject.png": round_button(104, RED, [g.handset()], 1.05, 0),
    }


def _photo():
    size = 112
    return {
        "Photo_Btn_1.png": round_button(size, style.MINT_DARK, [g.picture_next(style.SKY, style.MINT_DARK)]),
        "Photo_Btn_2.png": round_button(size, style.LEMON_DARK, [g.sparkles()]),
        "Photo_Btn_3.png": round_button(size, style.PINK_DARK, [g.camera(style.PINK_DARK)]),
    }


def _colouring():
    size = 92
    return {
        "Reload_Btn.png": round_button(size, style.SKY_DARK, [g.reload_arrow()], 1.25),
        "Eraser_Btn.png": round_button(size, style.LILAC_DARK, [g.eraser()]),
        "Share_Btn.png": round_button(size, style.PEACH_DARK, [g.share()]),
        "Camera_Btn.png": round_button(size, style.PINK_DARK, [g.camera(style.PINK_DARK)]),
        "img_next.png": round_button(86, style.ACCENT, [g.arrow_right()]),
    }


def pictures():
    out = {}
    for part in (_settings(), _call_keys(), _photo(), _colouring()):
        out.update(part)
    return out
