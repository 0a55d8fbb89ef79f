"""Shared look of every picture: palette and outline conventions."""

import math

# Accent: the magenta of the status-bar clock.
ACCENT = "#980b61"

# Pastel palette, light to saturated.
PINK = "#f7b6d2"
PINK_DARK = "#e0609c"
LILAC = "#cdb4f0"
LILAC_DARK = "#9a73d6"
SKY = "#b8e2f8"
SKY_DARK = "#5fb2e6"
MINT = "#bdecd3"
MINT_DARK = "#4fbf8a"
LEMON = "#fff3a8"
LEMON_DARK = "#f5c842"
PEACH = "#ffd3b0"
PEACH_DARK = "#f59a5a"
CREAM = "#fff8ec"
WHITE = "#ffffff"
SKIN = "#ffe0c8"
SKIN_SHADE = "#f6c2a2"
HAIR = "#a0522d"
HAIR_PRINCE = "#5a3a22"

# Soft outlines: a darker tone, never pure black (except colouring pages).
OUTLINE = "#6b3a5c"
OUTLINE_WIDTH = 4

# Full-screen pictures use the design size.
DESIGN_W = 768
DESIGN_H = 1024


def svg(width, height, body, extra_defs=""):
    """Wraps drawing commands in an SVG document of the given pixel size."""
    defs = f"<defs>{extra_defs}</defs>" if extra_defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" '
            f'xmlns:xlink="http://www.w3.org/1999/xlink" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">{defs}{body}</svg>')


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    """Polygon points of an n-pointed star, tips alternating with notches."""
    corners = [((r_in, r_out)[i % 2 == 0], math.radians(rot + i * 180.0 / n)) for i in range(2 * n)]
    return " ".join(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}" for r, a in corners)
