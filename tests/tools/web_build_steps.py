#!/usr/bin/env python3
"""The page's build steps with a cache folder of the test's own.

    web_build_steps.py lock WORK      a locked cache makes build_deps.py wait, touching nothing
    web_build_steps.py failure WORK   a failed library step stops build.sh with its own message
"""
import fcntl
import os
import select
import shutil
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def fail(text):
    sys.exit(f"FAIL: {text}")


def lock(work):
    cache = work / "cache"
    cache.mkdir(parents=True)
    held = open(cache / "lock", "a")
    fcntl.flock(held, fcntl.LOCK_EX)
    env = dict(os.environ, TOYPHONE_WEB_CACHE=str(cache))
    child = subprocess.Popen([sys.executable, str(ROOT / "tools/web/build_deps.py"), "--jobs", "1"], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        said = b""
        deadline = time.monotonic() + 30
        while b"waiting for another build" not in said and time.monotonic() < deadline:
            ready, _, _ = select.select([child.stderr], [], [], 0.1)
            chunk = os.read(child.stderr.fileno(), 4096) if ready else b""
            said += chunk
            if ready and not chunk:
                child.wait()
                fail(f"build_deps.py ended ({child.returncode}) instead of waiting:\n{said.decode()}")
        if b"waiting for another build" not in said:
            fail(f"build_deps.py did not say that it waits:\n{said.decode()}")
        # A moment more: whatever it would do without waiting, it would have started.
        time.sleep(0.5)
        touched = sorted(p.name for p in cache.iterdir() if p.name != "lock")
        if child.poll() is not None or touched:
            fail(f"build_deps.py went on while the cache was locked (made {touched})")
    finally:
        child.kill()
        child.wait()


def failure(work):
    # A file where the cache folder should be: the library step cannot even start.
    work.mkdir(parents=True)
    cache = work / "not-a-folder"
    cache.write_text("")
    out = work / "page-build"
    env = dict(os.environ, TOYPHONE_WEB_CACHE=str(cache))
    result = subprocess.run(["sh", str(ROOT / "tools/web/build.sh"), str(out)], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
    if result.returncode == 0:
        fail(f"build.sh succeeded without its libraries:\n{result.stdout}")
    if "the web libraries could not be built" not in result.stdout or "web-deps:" not in result.stdout:
        fail(f"build.sh did not say which step failed:\n{result.stdout}")
    if out.exists():
        fail("build.sh went on to configure the page without its libraries")


def main():
    step, work = sys.argv[1], Path(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    {"lock": lock, "failure": failure}[step](work)
    shutil.rmtree(work, ignore_errors=True)
    print(f"{step}: ok")


if __name__ == "__main__":
    main()
