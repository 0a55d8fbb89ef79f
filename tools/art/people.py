"""Pictures of the cartoon characters and the backdrops of their scenes."""

import style as st
import _people_character as ch
import _people_scenes as sc


def _sprite(size, at, body, scale=1.0):
    w, h = size
    return st.svg(int(w * scale), int(h * scale), ch.placed((w * scale, h * scale), at, body,
                                                            scale))


def character_pictures():
    pics = {
        "Princess_Face.png": _sprite(ch.FACE_SIZE, ch.FACE_AT, ch.face_art()),
        "Close_Eye.png": _sprite(ch.EYES_SIZE, ch.EYES_AT, ch.closed_eyes_art()),
    }
    for n in range(1, 5):
        pics[f"Lips_{n}.png"] = _sprite(ch.LIPS_SIZE, ch.LIPS_AT, ch.lips_art(n))
    for n, draw in enumerate(ch.DRESSES, 1):
        pics[f"Dress_{n}.png"] = _sprite(ch.DRESS_SIZE, ch.DRESS_AT, draw())
    for n, draw in enumerate(ch.CROWNS, 1):
        pics[f"Crown_{n}.png"] = _sprite(ch.CROWN_SIZE, (0, 0), draw())
    for n, draw in enumerate(ch.PURSES, 1):
        pics[f"purse_{n}.png"] = _sprite(ch.PURSE_SIZE, (0, 0), draw())
    return pics


def pictures():
    pics = character_pictures()
    pics.update(sc.pictures())
    return pics
