#!/usr/bin/env python3
"""A test process's own temporary folder goes, with the processes it started, whether
the test ends, is stopped or runs out of time.

    scratch_test.py WORK
"""
import os
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent

# A test that makes a file, and a program that writes into its runtime and temporary
# folders and lives on until it is ended.
CHILD = f"""
import os, subprocess, sys, tempfile, time
sys.path.insert(0, {str(HERE)!r})
import scratch
root = scratch.begin()
tempfile.mkstemp()
made = subprocess.Popen(["sh", "-c", 'mkdir "$XDG_RUNTIME_DIR/pulse" "$TMPDIR/profile" && exec sleep 300'],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while not os.path.isdir(os.path.join(root, "profile")):
    time.sleep(0.01)
print(made.pid, flush=True)
if sys.argv[1] == "ends":
    sys.exit(0)
time.sleep(60)
"""

CASES = (
    # (how the test ends, its environment, the signal it gets, its status)
    ("ends", {}, None, 0),
    ("is stopped", {}, signal.SIGTERM, 128 + signal.SIGTERM),
    ("runs out of time", {"TOYPHONE_TEST_TIMEOUT": "17"}, None, 128 + signal.SIGALRM),
)


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            return f.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except OSError:
        return False


def main(work):
    failures = []
    outside = {k: v for k, v in os.environ.items() if k != "TOYPHONE_TEST_TIMEOUT"}
    for how, env, sent, status in CASES:
        tmp = work / how.replace(" ", "-")
        shutil.rmtree(tmp, ignore_errors=True)
        tmp.mkdir(parents=True)
        child = subprocess.Popen([sys.executable, "-c", CHILD, how.split()[0]], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True,
                                 env=dict(outside, TMPDIR=str(tmp), **env))
        made = int(child.stdout.readline() or 0)
        if sent:
            child.send_signal(sent)
        try:
            child.wait(30)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
        deadline = time.monotonic() + 5
        while made and alive(made) and time.monotonic() < deadline:
            time.sleep(0.05)
        left = sorted(str(p.relative_to(tmp)) for p in tmp.rglob("*"))
        still = bool(made) and alive(made)
        if still:
            os.kill(made, signal.SIGKILL)
        if child.returncode != status or left or not made or still:
            failures.append(f"a test that {how}: status {child.returncode} (not {status}), left {left}, "
                            f"its program {'still ran' if still else 'ended'}; it said: {child.stderr.read().strip()}")
    if failures:
        sys.exit("FAIL: " + "\n".join(failures))
    print("the test's folder and programs went in every case")


if __name__ == "__main__":
    main(Path(sys.argv[1]).resolve())
