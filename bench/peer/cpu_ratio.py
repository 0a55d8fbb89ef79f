#!/usr/bin/env python3
"""The game's window against the SFML peer (toyphone_peer_sfml), screen by
screen, under one virtual X display on the software rasteriser:

    python3 bench/peer/cpu_ratio.py BUILD BENCH_BUILD [--screens home,ringing,photo]
        [--size 768x1024] [--pairs 3] [--seconds 8]

BUILD holds toyphone and its data, BENCH_BUILD the benchmark build
(-DTOYPHONE_BENCH=ON) with bench/peer. For each screen the two programs run
in turn, game then peer, --pairs times: the game is started, led to the
screen with the pointer (xdotool) and left alone until it has settled, then
both programs' CPU (user + system, from /proc) is read over --seconds and
their frames counted (the game's through libtoyphone_swaps). The ringing is
measured inside its first call, which rings 10 s after the call screen
opens, for at most 9 s; the photo shoot once its petals have reached the
bottom of the screen (9 s after it opens). Prints per pair, the median over
the pairs and their range: CPU in cores of each program and of the X server
while it ran, frames a second, the ratio game / peer, and the same ratio
with the X server's share counted on both sides.
"""
import argparse
import os
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

DESIGN_W, DESIGN_H = 768.0, 1024.0
TICKS = os.sysconf("SC_CLK_TCK")
# The virtual display's process id, once it runs.
SERVER = [0]


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line.
    return (int(fields[11]) + int(fields[12])) / TICKS


def accepts(number):
    """Whether the display takes connections (within a few seconds)."""
    for _ in range(50):
        with socket.socket(socket.AF_UNIX) as s:
            try:
                s.connect("/tmp/.X11-unix/X" + number)
                return True
            except OSError:
                time.sleep(0.1)
    return False


def start_display(width, height):
    # Xvfb picks a free display and says which; another one starting at the
    # same moment may take it first, so it is tried again.
    for _ in range(5):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
                                 "-nolisten", "tcp", "-noreset"], pass_fds=[write], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 64).decode().strip()
        os.close(read)
        if number and xvfb.poll() is None and accepts(number):
            return xvfb, ":" + number
        xvfb.terminate()
        xvfb.wait()
    raise SystemExit("cpu_ratio.py: no virtual display could be started")


class Window:
    """The game's window on the display: design units to pointer events."""

    def __init__(self, env, pid, size):
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)], env=env,
                             stdout=subprocess.PIPE, text=True, timeout=20).stdout.split()
        self.env = env
        geometry = subprocess.run(["xdotool", "getwindowgeometry", out[0]], env=env, stdout=subprocess.PIPE,
                                  text=True).stdout
        x, y = re.search(r"Position: (\d+),(\d+)", geometry).groups()
        self.x, self.y = int(x), int(y)
        self.w, self.h = size

    def at(self, wx, wy):
        return (str(round(self.x + wx * self.w / DESIGN_W)), str(round(self.y + (DESIGN_H - wy) * self.h / DESIGN_H)))

    def xdo(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env, check=True)

    def tap(self, wx, wy):
        self.xdo("mousemove", *self.at(wx, wy), "click", "1")

    def drag(self, x0, y0, x1, y1, seconds):
        self.xdo("mousemove", *self.at(x0, y0), "mousedown", "1")
        steps = 12
        for i in range(1, steps + 1):
            time.sleep(seconds / steps)
            self.xdo("mousemove", *self.at(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps))
        self.xdo("mouseup", "1")


def measure(proc, seconds):
    """CPU cores used over `seconds` from now by the program and by the X
    server meanwhile, and the program's frames a second; SIGUSR1 marks the
    start for the frame count."""
    c0, x0 = cpu_seconds(proc.pid), cpu_seconds(SERVER[0])
    t0 = time.monotonic()
    proc.send_signal(signal.SIGUSR1)
    time.sleep(seconds)
    c1, x1 = cpu_seconds(proc.pid), cpu_seconds(SERVER[0])
    t1 = time.monotonic()
    proc.send_signal(signal.SIGTERM)
    out, err = proc.communicate(timeout=20)
    m = re.search(r"(?:frames|swaps) (\d+) in ([\d.]+) s since the mark", out + err)
    fps = int(m.group(1)) / float(m.group(2)) if m and float(m.group(2)) > 0 else float("nan")
    return (c1 - c0) / (t1 - t0), (x1 - x0) / (t1 - t0), fps


def run_game(build, swaps, env, screen, size, seconds, work):
    args = [os.path.join(build, "toyphone"), "--clock", "10:10", "--seed", "7", "--writable", work,
            "--size", "%dx%d" % size]
    genv = dict(env, LD_PRELOAD=swaps)
    proc = subprocess.Popen(args, env=genv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    window = Window(env, proc.pid, size)
    # The splash, the home screen and its opening glide.
    time.sleep(3.0)
    if screen == "ringing":
        window.tap(220, 814)
        # The first call rings 10 s after the call screen opens.
        time.sleep(10.8)
        seconds = min(seconds, 9.0)
    elif screen == "photo":
        window.drag(384, 250, 384, 750, 0.4)
        time.sleep(1.0)
        window.tap(540, 330)
        # Until the petals fall all over the screen (each lives 7.5 s).
        time.sleep(9.0)
    return measure(proc, seconds)


def run_peer(peer, data, env, screen, size, seconds):
    proc = subprocess.Popen([peer, data, screen, "%dx%d" % size], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    time.sleep(2.0)
    return measure(proc, seconds)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("bench_build")
    parser.add_argument("--screens", default="home,ringing,photo")
    parser.add_argument("--size", default="768x1024")
    parser.add_argument("--pairs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=8.0)
    o = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("cpu_ratio.py needs %s (xvfb, xdotool)" % tool)
            return 2
    size = tuple(int(v) for v in o.size.split("x"))
    peer = os.path.join(o.bench_build, "bench", "peer", "toyphone_peer_sfml")
    swaps = os.path.abspath(os.path.join(o.bench_build, "bench", "peer", "libtoyphone_swaps.so"))
    data = os.path.join(o.build, "data")
    # Room for the whole window: the game shrinks one that does not fit.
    xvfb, display = start_display(max(1024, int(size[0] / 0.95) + 64), int(size[1] / 0.9) + 64)
    SERVER[0] = xvfb.pid
    env = dict(os.environ, DISPLAY=display)
    env.pop("SDL_VIDEODRIVER", None)
    work = tempfile.mkdtemp(prefix="toyphone-cpu-")
    try:
        print("screen   pair  game cores  X server  game fps  peer cores  X server  peer fps  game/peer  with X")
        for screen in o.screens.split(","):
            rows = []
            for pair in range(o.pairs):
                g, gx, gfps = run_game(o.build, swaps, env, screen, size, o.seconds, work)
                p, px, pfps = run_peer(peer, data, env, screen, size, o.seconds)
                rows.append((g, gx, gfps, p, px, pfps, g / p, (g + gx) / (p + px)))
                print("%-8s %4d  %10.3f  %8.3f  %8.1f  %10.3f  %8.3f  %8.1f  %9.3f  %6.3f" % ((screen, pair + 1) + rows[-1]))
                sys.stdout.flush()
            med = [statistics.median(r[k] for r in rows) for k in range(8)]
            print("%-8s  med  %10.3f  %8.3f  %8.1f  %10.3f  %8.3f  %8.1f  %9.3f  %6.3f" % ((screen,) + tuple(med)))
            print("%-8s range %21s  %8.1f  %29s  %6.3f-%.3f  %.3f-%.3f" % (
                screen, "%.3f-%.3f" % (min(r[0] for r in rows), max(r[0] for r in rows)), min(r[2] for r in rows),
                "", min(r[6] for r in rows), max(r[6] for r in rows), min(r[7] for r in rows), max(r[7] for r in rows)))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
