#!/usr/bin/env python3
"""Writes tours/memory.tour and tours/jigsaw.tour from the seeded game itself.

Usage: make_game_tours.py TOYPHONE_BINARY

The tours run with --seed 7 --clock 10:10 (tours/CMakeLists.txt), so every
memory board and every puzzle they meet is fixed. This script plays that
seeded game headless, learns from the game's own log and trace lines which
card or piece lies where, and writes tours that solve what they meet:

- memory: cards are probed two by two; each check logs the two cards' tags
  ("Tap1 = %d,Tap2 =%d"), which tells the pairs. Each board is probed after
  the boards before it have been solved, since a board is dealt when the
  one before it is finished.
- jigsaw: every tray place is dragged to every board place in rounds; a snap
  plays "chat.mp3" at the lift, whose trace time names the drag. Failed
  drops change nothing, so the snapping drags alone, in order, solve the
  same puzzles.

Then it runs both tours once and checks that they solve what they claim.
Run it again whenever the seed, the shuffles, the layouts or anything that
draws random numbers before the games changes.
"""

import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEED, CLOCK = "7", "10:10"

MEMORY_PLACES = {
    4: [(258.22, 584.8), (508.79, 584.8), (258.22, 326.27), (508.79, 326.27)],
    6: [(258.22, 700), (508.79, 700), (258.22, 462), (508.79, 462), (258.22, 224), (508.79, 224)],
    8: [(267.22, 715), (493.79, 715), (267.22, 530), (493.79, 530), (267.22, 345), (493.79, 345),
        (267.22, 159), (493.79, 159)],
    10: [(210.28, 715), (380.01, 715), (551.72, 715), (210.28, 459.97), (551.72, 459.97), (380.01, 355),
         (380.01, 545), (210.28, 179), (380.01, 179), (551.72, 179)],
    12: [(215.28, 690), (385.01, 690), (215.28, 525), (385.01, 525), (215.28, 365), (385.01, 365),
         (215.28, 204), (385.01, 204), (551.72, 690), (551.72, 525), (551.72, 365), (551.72, 204)],
}
MEMORY_SIZES = [4, 6, 8, 10, 12, 12]

JIGSAW_PLACES = [(225.26, 697.61), (322.1, 670.66), (442.9, 694.62), (561.71, 668.66),
                 (202.3, 536.88), (320.1, 536.88), (442.9, 536.88), (540.74, 538.87),
                 (225.26, 380.13), (323.1, 409.09), (443.9, 381.13), (559.71, 409.09)]
TRAY = [(200, 207), (320, 207), (440, 207), (560, 207)]

FPS = 60


def frames(seconds):
    return int(math.floor(seconds * FPS + 0.5))


class Tour:
    """Tour lines and the engine frame each one ends on (time = frames / 60)."""

    def __init__(self, *comments):
        self.lines = ["# " + c for c in comments]
        self.frame = 0

    def comment(self, text):
        self.lines.append("# " + text)

    def wait(self, s):
        # Waits in a row become one.
        if self.lines and self.lines[-1].startswith("wait "):
            before = float(self.lines.pop()[5:])
            self.frame -= frames(before)
            s = round(before + s, 3)
        self.lines.append(f"wait {s:g}")
        self.frame += frames(s)

    def tap(self, p):
        self.lines.append(f"tap {p[0]:g} {p[1]:g}")
        self.frame += 1

    def down(self, p):
        self.lines.append(f"down {p[0]:g} {p[1]:g}")

    def move(self, p):
        self.lines.append(f"move {p[0]:g} {p[1]:g}")

    def up(self, p):
        self.lines.append(f"up {p[0]:g} {p[1]:g}")

    def drag(self, a, b, s):
        self.lines.append(f"drag {a[0]:g} {a[1]:g} {b[0]:g} {b[1]:g} {s:g}")
        self.frame += max(1, frames(s))
        return self.frame  # the lift

    def shot(self, name):
        self.lines.append(f"shot {name}")

    def text(self):
        return "\n".join(self.lines) + "\n"


def run(binary, tour):
    """Runs the seeded game on the tour; its standard error, line by line."""
    with tempfile.TemporaryDirectory() as scratch:
        script = os.path.join(scratch, "probe.tour")
        with open(script, "w") as f:
            f.write(tour.text())
        done = subprocess.run(
            [binary, "--headless", "--trace", "--script", script, "--clock", CLOCK, "--seed", SEED,
             "--writable", scratch],
            cwd=scratch, capture_output=True, text=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        if done.returncode != 0:
            sys.exit(f"toyphone failed ({done.returncode}):\n{done.stderr[-2000:]}")
        return done.stderr.splitlines()


# Memory ----------------------------------------------------------------------

CHECK = re.compile(r"Tap1 = (\d+),Tap2 =(\d+)")


def memory_start(tour):
    tour.wait(1.6)
    tour.comment("The memory game (307) in the middle row of the home screen.")
    tour.tap((540, 494))
    # Opens 0.2 s later; every card has popped up 0.95 s after that.
    tour.wait(1.3)


def solve_board(tour, cards, pairs, shot=None):
    """Opens the pairs in turn; `shot` is taken before the last pair."""
    places = MEMORY_PLACES[cards]
    for n, (a, b) in enumerate(pairs):
        if shot and n == len(pairs) - 1:
            tour.shot(shot)
        tour.tap(places[a])
        tour.wait(0.3)
        tour.tap(places[b])
        tour.wait(0.3)


def next_board(tour, shot=None):
    # The finished board fades through white for 1 s, then the cards pop up.
    tour.wait(0.25)
    if shot:
        tour.shot(shot)
    tour.wait(0.8 + 1.0)


def learn_memory(binary):
    """The pairs of board places of each board, as (a, b) indices."""
    solutions = []
    for board, cards in enumerate(MEMORY_SIZES):
        tour = Tour()
        memory_start(tour)
        for done_cards, pairs in zip(MEMORY_SIZES, solutions):
            solve_board(tour, done_cards, pairs)
            next_board(tour)
        places = MEMORY_PLACES[cards]
        for a in range(0, cards, 2):
            tour.tap(places[a])
            tour.wait(0.3)
            tour.tap(places[a + 1])
            tour.wait(0.6)
        checks = [CHECK.search(line) for line in run(binary, tour)]
        checks = [(int(m.group(1)), int(m.group(2))) for m in checks if m]
        probed = checks[len(checks) - cards // 2:]
        tags = [t for pair in probed for t in pair]
        pictures = {}
        for place, tag in enumerate(tags):
            pictures.setdefault(tag % 100, []).append(place)
        if len(tags) != cards or any(len(p) != 2 for p in pictures.values()):
            sys.exit(f"board {board + 1} ({cards} cards): unexpected checks {probed}")
        solutions.append([tuple(p) for p in pictures.values()])
    return solutions


def memory_tour(solutions):
    tour = Tour("The memory game solved from 4 to 12 cards and a second 12-card board, with",
                "the boards of --seed 7 (written by tools/make_game_tours.py).")
    memory_start(tour)
    for board, (cards, pairs) in enumerate(zip(MEMORY_SIZES, solutions)):
        name = f"memory-{cards}" + ("-again" if board == len(MEMORY_SIZES) - 1 else "")
        tour.shot(name + "-cards.png")
        if board == 0:
            # Two cards that differ turn back.
            a, b = pairs[0][0], pairs[1][0]
            tour.comment("A pair that does not match turns back.")
            tour.tap(MEMORY_PLACES[cards][a])
            tour.wait(0.3)
            tour.tap(MEMORY_PLACES[cards][b])
            tour.wait(0.2)
            tour.shot("memory-4-no-pair.png")
            tour.wait(0.6)
        tour.comment(f"Board {board + 1}: {cards} cards.")
        solve_board(tour, cards, pairs, name + "-nearly-done.png")
        next_board(tour, "memory-fade.png" if board == 0 else None)
    tour.shot("memory-12-after-two.png")
    return tour


# Jigsaw ----------------------------------------------------------------------

SNAP = re.compile(r"^trace (\d+\.\d+) effect-play chat\.mp3")


def jigsaw_start(tour):
    tour.wait(1.6)
    tour.comment("Scroll the home screen down; the jigsaw (302) is then at the left.")
    tour.drag((384, 250), (384, 750), 0.4)
    tour.wait(0.6)
    tour.tap((220, 650))
    # Opens 0.2 s later; the first four pieces grow into the tray in 0.3 s.
    tour.wait(0.6)


def learn_jigsaw(binary, puzzles=2):
    """The snapping drags (tray place, board place) of each puzzle, in order."""
    tour = Tour()
    jigsaw_start(tour)
    lifts = {}
    for _ in range(14):
        for p in range(4):
            for k in range(12):
                lifts[tour.drag(TRAY[p], JIGSAW_PLACES[k], 0.1)] = (p, k)
                tour.wait(0.35)
    solved, current = [], []
    for line in run(binary, tour):
        m = SNAP.match(line)
        if m:
            frame = int(round(float(m.group(1)) * FPS))
            if frame in lifts:
                current.append(lifts[frame])
        elif line.endswith("Count 13"):
            solved.append(current)
            current = []
            if len(solved) == puzzles:
                break
    if len(solved) < puzzles or any(len(s) != 12 for s in solved):
        sys.exit(f"jigsaw: the probe solved {len(solved)} puzzles: {solved}")
    return solved


def jigsaw_tour(solutions):
    tour = Tour("Two jigsaw puzzles solved from start to finish, with the puzzles of --seed 7",
                "(written by tools/make_game_tours.py).")
    jigsaw_start(tour)
    for n, snaps in enumerate(solutions, 1):
        tour.shot(f"jigsaw-{n}-start.png")
        if n == 1:
            p, k = snaps[0]
            wrong = JIGSAW_PLACES[(k + 5) % 12]
            tour.comment("Dropped on another piece's place, the piece slides back.")
            tour.drag(TRAY[p], wrong, 0.25)
            tour.wait(0.1)
            tour.shot("jigsaw-1-sliding-back.png")
            tour.wait(0.3)
        tour.comment(f"Puzzle {n}.")
        for i, (p, k) in enumerate(snaps):
            if i == 6:
                tour.shot(f"jigsaw-{n}-half-done.png")
            if n == 1 and i == 6:
                # Held at full size, on its way to its place.
                mid = ((TRAY[p][0] + JIGSAW_PLACES[k][0]) / 2, (TRAY[p][1] + JIGSAW_PLACES[k][1]) / 2)
                tour.down(TRAY[p])
                tour.move(mid)
                tour.wait(0.25)
                tour.shot("jigsaw-1-holding.png")
                tour.move(JIGSAW_PLACES[k])
                tour.up(JIGSAW_PLACES[k])
            else:
                tour.drag(TRAY[p], JIGSAW_PLACES[k], 0.25)
            tour.wait(0.4)
        # The last wait was part of the 1 s before the next puzzle.
        tour.shot(f"jigsaw-{n}-complete-bursts.png")
        tour.wait(0.4)
        tour.shot(f"jigsaw-{n}-complete.png")
        # 1 s after the last snap a 0.4 s fade brings the next puzzle.
        tour.wait(0.3)
        if n == 1:
            tour.shot("jigsaw-fade.png")
        tour.wait(0.9)
    return tour


def check(binary, tour, what, needle, count):
    seen = sum(needle in line for line in run(binary, tour))
    if seen != count:
        sys.exit(f"{what}: {seen} lines with '{needle}', expected {count}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])

    memory = memory_tour(learn_memory(binary))
    check(binary, memory, "memory.tour", "effect-play dianti2.mp3", sum(c // 2 for c in MEMORY_SIZES))
    jigsaw = jigsaw_tour(learn_jigsaw(binary))
    check(binary, jigsaw, "jigsaw.tour", "Count 13", 2)

    for name, tour in (("memory.tour", memory), ("jigsaw.tour", jigsaw)):
        with open(os.path.join(ROOT, "tours", name), "w") as f:
            f.write(tour.text())
        print("wrote tours/" + name)


if __name__ == "__main__":
    main()
