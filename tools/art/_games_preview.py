"""Renders the game pictures and composes them as the screens place them.

usage: python3 tools/art/_games_preview.py [OUT_DIR] [part ...]
parts: jigsaw memory colouring magic emoji effects (default: all)

Writes PNGs into OUT_DIR (default /tmp/games_preview) and prints the jigsaw
assembly difference (pieces at their places against the finished picture).
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import style as S  # noqa: E402

W, H = S.DESIGN_W, S.DESIGN_H


def _render(svg_text, png):
    src = png[:-4] + ".svg"
    with open(src, "w") as f:
        f.write(svg_text)
    subprocess.run(["rsvg-convert", "-o", png, src], check=True)


def _render_module(name, out):
    mod = __import__(name)
    pics = mod.pictures()
    for fname, svg_text in pics.items():
        _render(svg_text, os.path.join(out, fname))
    return pics


def _size(png):
    r = subprocess.run(["identify", "-format", "%w %h", png], check=True, capture_output=True, text=True)
    w, h = r.stdout.split()
    return int(w), int(h)


def _image(href, x, y, w, h, extra=""):
    """An <image> whose centre is (x, y) in y-up design units."""
    return (f'<image x="{x - w / 2:.3f}" y="{H - y - h / 2:.3f}" width="{w}" height="{h}" '
            f'xlink:href="{href}"{extra}/>')


def _scaled(href, x, y, w, h, s):
    return (f'<g transform="translate({x:.3f},{H - y:.3f}) scale({s})">'
            f'<image x="{-w / 2}" y="{-h / 2}" width="{w}" height="{h}" xlink:href="{href}"/></g>')


def _stats(cmd):
    r = subprocess.run(cmd + ["-alpha", "off", "-format", "%[fx:255*maxima] %[fx:255*mean]", "info:"],
                       check=True, capture_output=True, text=True)
    return [float(v) for v in r.stdout.split()]


def _diff(a, b, crop):
    """Differences (0..255) of a against b inside crop: plain (max, mean), and the
    max by which a leaves the range of b's 3 x 3 neighbourhood (what is left
    once a sub-pixel shift of antialiased edges is allowed for)."""
    c = ["-crop", crop, "+repage"]
    plain = _stats(["convert", a, b] + c + ["-compose", "difference", "-composite"])
    over = _stats(["convert", "(", a] + c + [")", "(", b] + c +
                  ["-morphology", "Dilate", "Square:1", ")", "-compose", "Minus_Src", "-composite"])
    under = _stats(["convert", "(", b] + c + ["-morphology", "Erode", "Square:1", ")", "(", a] + c +
                   [")", "-compose", "Minus_Src", "-composite"])
    return plain[0], plain[1], max(over[0], under[0])


def _check_cut(J):
    """Neighbours share each inner edge exactly (one tab into one blank) and every
    outline lies inside its piece image centred on its place."""
    def edge(k, side):
        segs = J.piece_outline(k)
        pts = J.outline_points(segs)
        r, c = (k - 1) // 4, (k - 1) % 4
        x0, x1, y0, y1 = J.COLS[c], J.COLS[c + 1], J.ROWS[r], J.ROWS[r + 1]
        # the tab (or blank) of that edge: 17 either side of the middle, 42 deep
        band = {"right": lambda p: abs(p[1] - (y0 + y1) / 2) < 20 and abs(p[0] - x1) < 45,
                "bottom": lambda p: abs(p[0] - (x0 + x1) / 2) < 20 and abs(p[1] - y1) < 45}[side]
        return {(round(p[0], 2), round(p[1], 2)) for p in pts if band(p)}

    problems = []
    for k in range(1, 13):
        r, c = (k - 1) // 4, (k - 1) % 4
        for side, other in (("right", k + 1 if c < 3 else None), ("bottom", k + 4 if r < 2 else None)):
            if other is None:
                continue
            mine = edge(k, side)
            theirs = {(round(p[0], 2), round(p[1], 2)) for p in J.outline_points(J.piece_outline(other))}
            if len(mine) < 40 or not mine <= theirs:
                problems.append(f"{k}/{other} {side} edge not shared")
        cx, cy, w, h = J.piece_box(k)
        for p in J.outline_points(J.piece_outline(k)):
            if abs(p[0] - cx) > w / 2 or abs(p[1] - cy) > h / 2:
                problems.append(f"piece {k} leaves its image")
                break
    tabs = [sum(1 for s in J.piece_outline(k) if s[0] == "C") // 4 for k in range(1, 13)]
    print("jigsaw cut: " + ("; ".join(problems) if problems else
                            f"every inner edge shared by its two pieces; tabs+blanks per piece {tabs}"))


def jigsaw(out):
    import jigsaw as J
    _check_cut(J)
    _render_module("jigsaw", out)
    worst = 0.0
    for n in range(1, 7):
        pieces = ""
        for k in range(1, 13):
            f = os.path.join(out, f"jigsaw_{n}_{k}.png")
            w, h = _size(f)
            px, py = J.PLACES[k - 1]
            pieces += _image(f, px, py, w, h)
        pic = os.path.join(out, f"Jigsaw_{n}.png")
        ref = _image(pic, W / 2, H / 2 + 27, J.PIC_W, J.PIC_H)
        bg = f'<rect width="{W}" height="{H}" fill="#ffffff"/>'
        a, b = os.path.join(out, f"assembly_{n}.png"), os.path.join(out, f"assembly_ref_{n}.png")
        _render(S.svg(W, H, bg + pieces), a)
        _render(S.svg(W, H, bg + ref), b)
        mx, mean, beyond = _diff(a, b, f"{J.PIC_W + 8}x{J.PIC_H + 8}+{J.PIC_LEFT - 4:.0f}+{J.PIC_TOP - 4:.0f}")
        worst = max(worst, beyond)
        print(f"jigsaw {n}: assembly vs picture: max {mx:.0f}/255, mean {mean:.3f}/255; "
              f"beyond a 1-pixel neighbourhood: max {beyond:.0f}/255")
    # A board in play: backdrop, panel, some pieces placed, four in the tray, frame.
    n = 3
    ctx = _context(out)
    items = _full(ctx, "Puzzle_Bg.png", W / 2, H / 2)
    items += _image(os.path.join(out, "jigsaw_Bg.png"), W / 2 - 3, H / 2 - 60, W, H)
    items += _full(ctx, "New_Phone.png", W / 2, H / 2)
    items += _image(os.path.join(out, "jigsaw_panel.png"), W / 2, H / 2 - 50, W, H)
    for k in (1, 2, 5, 6, 9, 10, 11):
        f = os.path.join(out, f"jigsaw_{n}_{k}.png")
        w, h = _size(f)
        items += _image(f, *J.PLACES[k - 1], w, h)
    bw, bh = _size(os.path.join(out, "border.png"))
    items += _image(os.path.join(out, "border.png"), W / 2, H / 2 + 27, bw, bh)
    for x, k in zip((200, 320, 440, 560), (3, 8, 12, 4)):
        f = os.path.join(out, f"jigsaw_{n}_{k}.png")
        w, h = _size(f)
        items += _scaled(f, x, 207, w, h, 0.5)
    _render(S.svg(W, H, items), os.path.join(out, "jigsaw_board.png"))
    # Every piece spread apart, to see the tabs and blanks.
    spread = f'<rect width="{W}" height="{H}" fill="#444466"/>'
    for k in range(1, 13):
        f = os.path.join(out, f"jigsaw_1_{k}.png")
        w, h = _size(f)
        px, py = J.PLACES[k - 1]
        spread += _image(f, W / 2 + (px - W / 2) * 1.45, 539 + (py - 539) * 1.45, w, h)
    _render(S.svg(W, H, spread), os.path.join(out, "jigsaw_spread.png"))
    return worst


def _context(out):
    """Frame pictures drawn by the phone modules, for context; {} if they are missing."""
    found = {}
    for mod in ("phone", "buttons"):
        try:
            pics = __import__(mod).pictures()
        except Exception:  # another helper's module may be half done
            continue
        for fname, svg_text in pics.items():
            png = os.path.join(out, "ctx_" + fname)
            if not os.path.exists(png):
                _render(svg_text, png)
            found[fname] = png
    return found


def _full(ctx, fname, x, y):
    return _image(ctx[fname], x, y, *_size(ctx[fname])) if fname in ctx else ""


def memory(out):
    import memory as M
    _render_module("memory", out)
    ctx = _context(out)
    boards = {4: ([(258.22, 584.8), (508.79, 584.8), (258.22, 326.27), (508.79, 326.27)], 1.0),
              12: ([(215.28, 690), (385.01, 690), (215.28, 525), (385.01, 525), (215.28, 365),
                    (385.01, 365), (215.28, 204), (385.01, 204), (551.72, 690), (551.72, 525),
                    (551.72, 365), (551.72, 204)], 0.6),
              10: ([(210.28, 715), (380.01, 715), (551.72, 715), (210.28, 459.97), (551.72, 459.97),
                    (380.01, 355), (380.01, 545), (210.28, 179), (380.01, 179), (551.72, 179)], 0.6)}
    shots = []
    for count, (places, scale) in boards.items():
        items = _full(ctx, "Phone_Bg_1.png", W / 2, H / 2) + _full(ctx, "Blue_Bg.png", W / 2 - 3, H / 2)
        items += _full(ctx, "New_Phone.png", W / 2, H / 2)
        for i, (x, y) in enumerate(places):
            name = "Memory_Top.png" if i % 3 == 1 else f"Memory_{i + 1}.png"
            items += _scaled(os.path.join(out, name), x, y, M.CARD_W, M.CARD_H, scale)
        png = os.path.join(out, f"memory_board_{count}.png")
        _render(S.svg(W, H, items), png)
        shots.append(png)
    subprocess.run(["montage"] + [os.path.join(out, f"Memory_{n}.png") for n in range(1, 13)] +
                   [os.path.join(out, "Memory_Top.png"), "-tile", "7x2", "-geometry", "+6+6",
                    "-background", "#8899aa", os.path.join(out, "memory_cards.png")], check=True)


def emoji(out):
    _render_module("emoji", out)
    subprocess.run(["montage"] + [os.path.join(out, f"Emoji_{n}.png") for n in range(1, 31)] +
                   ["-tile", "10x3", "-geometry", "+8+8", "-background", "#ffffff",
                    os.path.join(out, "emoji_sheet.png")], check=True)


def colouring(out):
    _render_module("colouring", out)
    ctx = _context(out)
    pages = []
    for n in range(1, 11):
        items = _full(ctx, "Puzzle_Bg.png", W / 2, H / 2)
        items += _scaled(os.path.join(out, "color_BG.png"), W / 2 - 5, H / 2 - 50, W, H, 0.9)
        # Paint strokes under the page, as a child would leave them.
        items += (f'<g opacity="0.9"><path d="M240,{H - 600} C300,{H - 700} 420,{H - 520} 520,{H - 640}" '
                  f'stroke="#e80007" stroke-width="46" fill="none" stroke-linecap="round"/>'
                  f'<path d="M230,{H - 380} C330,{H - 300} 430,{H - 450} 540,{H - 330}" '
                  f'stroke="#2719db" stroke-width="46" fill="none" stroke-linecap="round"/></g>')
        items += _image(os.path.join(out, f"Color_Page_{n}.png"), W / 2 - 3, H / 2 - 70, W, H)
        items += _full(ctx, "New_Phone.png", W / 2, H / 2)
        items += _full(ctx, "img_next.png", 600, H / 2 + 200)
        if "img_next.png" in ctx:
            aw, ah = _size(ctx["img_next.png"])
            dim = _image(ctx["img_next.png"], 167, H / 2 + 200, aw, ah, ' opacity="0.6"')
            items += f'<g transform="translate({167 * 2},0) scale(-1,1)">{dim}</g>'
        for x, b in zip((220, 330, 440, 550), ("Reload_Btn.png", "Eraser_Btn.png", "Share_Btn.png", "Camera_Btn.png")):
            items += _full(ctx, b, x, 780)
        # Painting rectangle and the safe drawing box.
        items += (f'<rect x="175" y="{H - 929.65}" width="430" height="777" fill="none" stroke="#00aa00" '
                  f'stroke-dasharray="6 6"/><rect x="190" y="{H - 740}" width="390" height="510" '
                  f'fill="none" stroke="#ff00ff" stroke-dasharray="3 5"/>')
        # Palette strip: pencils tinted by multiplying, with their overlay.
        strip = ""
        for i, rgb in enumerate(["#00981f", "#e80007", "#f4f734", "#590f76", "#fdce15", "#2719db",
                                 "#022f32", "#f0f334", "#e00098", "#9a4d09"], start=1):
            x, y = 105 + 60 * i, 50 + 80
            strip += (f'<g transform="translate({x - 25},{H - y - 70})">'
                      f'<image width="50" height="140" xlink:href="{out}/penchil_color.png" filter="url(#t{i})"/>'
                      f'<image width="50" height="140" xlink:href="{out}/penchil_top.png"/></g>')
            r, g, b = (int(rgb[k:k + 2], 16) / 255 for k in (1, 3, 5))
            strip += (f'<filter id="t{i}"><feColorMatrix type="matrix" values="{r} 0 0 0 0 0 {g} 0 0 0 '
                      f'0 0 {b} 0 0 0 0 0 1 0"/></filter>')
        items += f'<svg x="105" y="{H - 210}" width="535" height="160" viewBox="105 {H - 210} 535 160" overflow="hidden">{strip}</svg>'
        png = os.path.join(out, f"colour_screen_{n}.png")
        _render(S.svg(W, H, items), png)
        pages.append(png)
    subprocess.run(["montage"] + pages + ["-tile", "5x2", "-geometry", "384x512+4+4",
                    os.path.join(out, "colour_sheet.png")], check=True)


def magic(out):
    import magic as G
    _render_module("magic", out)
    ctx = _context(out)
    for n in range(1, 11):
        assert _size(os.path.join(out, f"Magic_Main_{n}.png")) == _size(os.path.join(out, f"Magic_Top_{n}.png"))
    # A rub in progress: the cover is cleared along a stroke 150 up and right of the finger.
    shots = []
    for n in (1, 4, 8):
        main = os.path.join(out, f"Magic_Main_{n}.png")
        top = os.path.join(out, f"Magic_Top_{n}.png")
        finger = [(150, 300), (250, 360), (330, 300), (420, 380)]
        rub = " ".join(f"{'M' if i == 0 else 'L'}{x + 150},{H - y - 150}" for i, (x, y) in enumerate(finger))
        mask = (f'<mask id="rub" maskUnits="userSpaceOnUse" x="0" y="0" width="{W}" height="{H}">'
                f'<rect width="{W}" height="{H}" fill="#fff"/><path d="{rub}" stroke="#000" stroke-width="50" '
                f'fill="none" stroke-linecap="round" stroke-linejoin="round"/></mask>')
        items = _full(ctx, "Phone_Bg_1.png", W / 2, H / 2) + _full(ctx, "Blue_Bg.png", W / 2, H / 2)
        items += _full(ctx, "New_Phone.png", W / 2, H / 2)
        items += _image(main, W / 2, H / 2, G.SIZE, G.SIZE)
        items += f'<g mask="url(#rub)">{_image(top, W / 2, H / 2, G.SIZE, G.SIZE)}</g>'
        x0, y0 = W / 2 - G.SIZE / 2 + 25, H / 2 - G.SIZE / 2 + 25
        for i in range(100):
            cx, cy = x0 + 45 * (i % 10), y0 + 45 * (i // 10)
            items += f'<circle cx="{cx}" cy="{H - cy}" r="2" fill="#00cc00"/>'
        fx, fy = finger[-1]
        # anchor (0.1, 0.1) of the wand, from its lower-left corner, at the finger
        items += (f'<image x="{fx - 0.1 * G.WAND}" y="{H - fy - 0.9 * G.WAND}" width="{G.WAND}" '
                  f'height="{G.WAND}" xlink:href="{out}/magic_wand.png"/>'
                  f'<circle cx="{fx}" cy="{H - fy}" r="6" fill="none" stroke="#ff0000" stroke-width="2"/>'
                  f'<circle cx="{fx + 150}" cy="{H - fy - 150}" r="25" fill="none" stroke="#ff0000" stroke-width="2"/>')
        png = os.path.join(out, f"magic_screen_{n}.png")
        _render(S.svg(W, H, mask + items), png)
        shots.append(png)
    subprocess.run(["montage"] + shots + ["-tile", "3x1", "-geometry", "512x683+4+4",
                    os.path.join(out, "magic_screens.png")], check=True)
    # mains on the first row, covers on the second
    subprocess.run(["montage"] + [os.path.join(out, f"Magic_Main_{n}.png") for n in range(1, 11)] +
                   [os.path.join(out, f"Magic_Top_{n}.png") for n in range(1, 11)] +
                   ["-tile", "10x2", "-geometry", "228x228+4+4", "-background", "#888",
                    os.path.join(out, "magic_pairs.png")], check=True)


def _simulate(cfg, t_end, x, y, seed=1):
    """Particles alive at t_end of a gravity-mode emitter at (x, y): a rough model of
    the engine's, enough to judge how an effect looks."""
    import math
    import random
    rnd = random.Random(seed)

    def r(base, spread):
        return cfg[base] + cfg[spread] * rnd.uniform(-1, 1)
    rate = cfg["maxParticles"] / cfg["particleLifespan"]
    dur = cfg["duration"]
    alive, t, dt = [], 0.0, 1 / 30
    while t < t_end:
        if dur < 0 or t < dur:
            for _ in range(int(rate * (t + dt)) - int(rate * t)):
                a = math.radians(r("angle", "angleVariance"))
                sp = r("speed", "speedVariance")
                life = max(0.05, r("particleLifespan", "particleLifespanVariance"))
                s0 = max(0, r("startParticleSize", "startParticleSizeVariance"))
                s1 = s0 if cfg["finishParticleSize"] < 0 else max(0, r("finishParticleSize", "finishParticleSizeVariance"))
                c0 = [min(1, max(0, r(f"startColor{c}", f"startColorVariance{c}"))) for c in ("Red", "Green", "Blue", "Alpha")]
                c1 = [min(1, max(0, r(f"finishColor{c}", f"finishColorVariance{c}"))) for c in ("Red", "Green", "Blue", "Alpha")]
                alive.append(dict(x=x + r("sourcePositionx", "sourcePositionVariancex"),
                                  y=y + r("sourcePositiony", "sourcePositionVariancey"),
                                  vx=sp * math.cos(a), vy=sp * math.sin(a), age=0.0, life=life, s0=s0, s1=s1,
                                  c0=c0, c1=c1, r0=r("rotationStart", "rotationStartVariance"),
                                  r1=r("rotationEnd", "rotationEndVariance")))
        for p in alive:
            p["vx"] += cfg["gravityx"] * dt
            p["vy"] += cfg["gravityy"] * dt
            p["x"] += p["vx"] * dt
            p["y"] += p["vy"] * dt
            p["age"] += dt
        alive = [p for p in alive if p["age"] < p["life"]]
        t += dt
    return alive


def _particles_svg(cfg, tex, tw, th, alive, tag):
    out = ""
    for i, p in enumerate(alive):
        k = p["age"] / p["life"]
        size = p["s0"] + (p["s1"] - p["s0"]) * k
        col = [a + (b - a) * k for a, b in zip(p["c0"], p["c1"])]
        rot = p["r0"] + (p["r1"] - p["r0"]) * k
        fid = f"{tag}{i}"
        out += (f'<filter id="{fid}"><feColorMatrix type="matrix" values="{col[0]:.3f} 0 0 0 0 0 {col[1]:.3f} 0 0 0 '
                f'0 0 {col[2]:.3f} 0 0 0 0 0 {col[3]:.3f} 0"/></filter>'
                f'<g transform="translate({p["x"]:.1f},{H - p["y"]:.1f}) rotate({rot:.1f}) scale({size / tw:.3f})">'
                f'<image x="{-tw / 2}" y="{-th / 2}" width="{tw}" height="{th}" xlink:href="{tex}" '
                f'filter="url(#{fid})"/></g>')
    if cfg["blendFuncDestination"] == 1:
        out = f'<g style="mix-blend-mode:screen">{out}</g>'
    return out


def effects(out):
    import plistlib
    _render_module("effects", out)
    ctx = _context(out)
    here = os.path.dirname(os.path.abspath(__file__))
    pdir = os.path.join(here, "..", "..", "assets", "particles")
    shots = []
    for n in (1, 2, 3, 4):
        with open(os.path.join(pdir, f"rose{n}.plist"), "rb") as f:
            cfg = plistlib.load(f)
        tex = os.path.join(out, cfg["textureFileName"])
        tw, th = _size(tex)
        alive = _simulate(cfg, 12.0, W / 2 - 3, 840, n)
        items = _full(ctx, "Phone_Bg_1.png", W / 2, H / 2)
        items += (f'<rect x="100" y="{H - 900}" width="568" height="820" fill="#ffd6e8"/>')
        items += _particles_svg(cfg, tex, tw, th, alive, f"r{n}_")
        items += _full(ctx, "New_Phone.png", W / 2, H / 2)
        png = os.path.join(out, f"rose{n}_frame.png")
        _render(S.svg(W, H, items), png)
        shots.append(png)
    with open(os.path.join(pdir, "ToolCompleteParticle.plist"), "rb") as f:
        cfg = plistlib.load(f)
    tex = os.path.join(out, cfg["textureFileName"])
    tw, th = _size(tex)
    for t in (0.2, 0.5, 0.9, 1.4):
        alive = _simulate(cfg, t, W / 2, H / 2, 7)
        items = f'<rect width="{W}" height="{H}" fill="#7a9ad0"/>' + _particles_svg(cfg, tex, tw, th, alive, "b")
        png = os.path.join(out, f"burst_{t}.png")
        _render(S.svg(W, H, items), png)
        shots.append(png)
        print(f"burst at {t} s: {len(alive)} particles alive")
    subprocess.run(["montage"] + shots + ["-tile", "4x2", "-geometry", "384x512+4+4",
                    os.path.join(out, "effects_sheet.png")], check=True)
    subprocess.run(["montage"] + [os.path.join(out, f) for f in ("particle_sparkle.png", "particle_petal.png",
                   "particle_heart.png", "particle_star.png", "particle_bubble.png")] +
                   ["-tile", "5x1", "-geometry", "128x128+8+8", "-background", "#7a6a9a",
                    os.path.join(out, "particle_textures.png")], check=True)


PARTS = {"jigsaw": jigsaw, "magic": magic, "effects": effects, "memory": memory, "emoji": emoji, "colouring": colouring}


def main():
    args = sys.argv[1:]
    out = "/tmp/games_preview"
    if args and args[0] not in PARTS:
        out = args.pop(0)
    os.makedirs(out, exist_ok=True)
    for part in args or list(PARTS):
        PARTS[part](out)


if __name__ == "__main__":
    main()
