"""A test process's own temporary folder, gone with what the test started when it ends.

    import scratch
    scratch.begin()

From then on the process's temporary files (tempfile's, and those of every program it
starts: TMPDIR and XDG_RUNTIME_DIR name the folder, so browser profiles, sound servers'
runtime folders and the like land there too) are in one folder under the temporary
folder. It is removed at a normal exit and at SIGTERM, SIGINT or SIGHUP, after the
processes the test started are ended. ctest kills a test at its timeout without a
word, so a test given TOYPHONE_TEST_TIMEOUT (tests/CMakeLists.txt passes the test's
TIMEOUT) stops itself this way a little before. Only a SIGKILL leaves the folder.
"""
import atexit
import os
import shutil
import signal
import sys
import tempfile
import time

# Seconds before ctest's timeout at which the test stops itself.
MARGIN = 15

_root = None
_owner = None


def begin():
    """Makes the process's own temporary folder (once) and returns it."""
    global _root, _owner
    if _root is not None:
        return _root
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0] or "python"
    _root = tempfile.mkdtemp(prefix=f"toyphone-{name}-")
    _owner = os.getpid()
    tempfile.tempdir = _root
    # mkdtemp made it this user's alone, as a runtime folder must be.
    os.environ.update(TMPDIR=_root, XDG_RUNTIME_DIR=_root)
    atexit.register(end)
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGALRM):
        signal.signal(number, _stopped)
    timeout = os.environ.get("TOYPHONE_TEST_TIMEOUT", "")
    if timeout.isdigit():
        signal.alarm(max(1, int(timeout) - MARGIN))
    return _root


def end():
    """Ends what the test started and removes its folder (done at exit anyway)."""
    if _root is None or os.getpid() != _owner:
        return
    # Asked first, so that an X server takes its socket and lock with it.
    pids = set()
    for number, seconds in ((signal.SIGTERM, 3), (signal.SIGKILL, 2)):
        pids = {pid for pid in pids | _started_here() if _alive(pid)}
        _signal_all(pids, number, seconds)
    shutil.rmtree(_root, ignore_errors=True)


def _stopped(number, _frame):
    signal.alarm(0)
    why = "ran out of time" if number == signal.SIGALRM else f"stopped by {signal.Signals(number).name}"
    print(f"{os.path.basename(sys.argv[0])}: {why}; ending what it started and removing {_root}",
          file=sys.stderr, flush=True)
    end()
    os._exit(128 + number)


def _processes():
    """(id, parent's id, state, command line) of every process that can be read."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read()
        except (OSError, IndexError):
            continue
        yield int(entry), int(fields[1]), fields[0], command


def processes_naming(word):
    """The ids of the living processes (this one aside) with `word` in their command line."""
    return [pid for pid, _parent, state, command in _processes()
            if state != b"Z" and pid != os.getpid() and word.encode() in command]


def _started_here():
    """The living processes this one started, and those naming its folder (a browser
    that started itself again is no longer a child)."""
    processes = [p for p in _processes() if p[2] != b"Z"]
    children = {}
    for pid, parent, _state, _command in processes:
        children.setdefault(parent, []).append(pid)
    found = {pid for pid, _parent, _state, command in processes if _root.encode() in command}
    todo = [os.getpid()]
    while todo:
        for child in children.get(todo.pop(), ()):
            found.add(child)
            todo.append(child)
    found.discard(os.getpid())
    return found


def _signal_all(pids, number, seconds):
    for pid in pids:
        try:
            os.kill(pid, number)
        except OSError:
            pass
    deadline = time.monotonic() + seconds
    while pids and time.monotonic() < deadline:
        try:
            while os.waitpid(-1, os.WNOHANG)[0]:
                pass
        except ChildProcessError:
            pass
        pids = {pid for pid in pids if _alive(pid)}
        time.sleep(0.05)


def _alive(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            return f.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except (OSError, IndexError):
        return False
