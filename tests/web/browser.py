"""Debian's Chromium, headless, driven through its DevTools protocol.

The protocol runs over a pipe (--remote-debugging-pipe: JSON messages ended
by a NUL byte, commands on the browser's fd 3, answers and events on its
fd 4), so no port is opened and no WebSocket library is needed.
"""
import base64
import fcntl
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time

from engines import Engine, ProtocolError


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


# This computer under a name the browser does not take for it: a page served
# from there over plain http is no secure context (no crypto.subtle, no
# service worker), as one from another computer at home is. Browser flags,
# and the page's address at 127.0.0.1 under that name.
ELSEWHERE = "toyphone.test"
ELSEWHERE_FLAGS = (f"--host-resolver-rules=MAP {ELSEWHERE} 127.0.0.1",)


def elsewhere(url):
    return url.replace("//127.0.0.1:", f"//{ELSEWHERE}:", 1)


def screen_orientation(angle):
    """Emulation.setDeviceMetricsOverride's words for a phone turned by that angle (None: as it comes)."""
    if angle is None:
        return {}
    kinds = {0: "portraitPrimary", 90: "landscapePrimary", 180: "portraitSecondary", 270: "landscapeSecondary"}
    return {"screenOrientation": {"type": kinds[angle], "angle": angle}}


class Browser(Engine):
    """One headless browser with one page of the given viewport size (CSS
    pixels; a phone: scale 3, mobile, with touch; angle: how far the phone
    was turned anticlockwise, 90 or 270 for one held sideways)."""

    def __init__(self, width, height, chromium=None, extra_flags=(), scale=1, mobile=False, angle=None):
        self.profile = tempfile.mkdtemp(prefix="toyphone-chromium-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.mkdir(self.downloads)
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()
        # The browser's ends move above fd 4, so that placing them at 3 and 4 overwrites nothing.
        to_browser_r, from_browser_w = (self._above(fd, 10) for fd in (to_browser_r, from_browser_w))
        flags = [
            "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            f"--user-data-dir={self.profile}",
            # WebGL on the CPU: the same pictures on every machine.
            "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            f"--window-size={width},{height}", "--hide-scrollbars",
            "--remote-debugging-pipe", *extra_flags,
        ]
        # English unless a test asks for another language: the page speaks the browser's.
        if not any(f.startswith("--lang=") for f in extra_flags):
            flags += ["--lang=en-US", "--accept-lang=en-US"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        # bash (dash takes single-digit descriptors only) puts the two pipe ends where Chromium expects them.
        script = f'exec "$0" "$@" 3<&{to_browser_r} 4>&{from_browser_w} {to_browser_r}<&- {from_browser_w}>&-'
        self.process = subprocess.Popen(["bash", "-c", script, chromium or find_chromium(), *flags, "about:blank"],
                                        pass_fds=(to_browser_r, from_browser_w),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._out = os.fdopen(to_browser_w, "wb", buffering=0)
        self._in = os.fdopen(from_browser_r, "rb", buffering=0)
        self._next_id = 0
        self._answers = {}
        self._answered = threading.Condition()
        self.events = queue.Queue()
        self.console = []
        threading.Thread(target=self._read, daemon=True).start()

        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        self.page("Page.enable")
        self.page("Runtime.enable")
        self.page("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=mobile, **screen_orientation(angle))
        if mobile:
            self.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=self.downloads)

    @staticmethod
    def _above(fd, lowest):
        high = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, lowest)
        os.close(fd)
        return high

    def _read(self):
        buffer = b""
        while True:
            chunk = self._in.read(65536)
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                if "id" in message:
                    with self._answered:
                        self._answers[message["id"]] = message
                        self._answered.notify_all()
                else:
                    if message.get("method") == "Runtime.consoleAPICalled":
                        args = message["params"]["args"]
                        self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
                    self.events.put(message)
        with self._answered:
            self._answered.notify_all()

    def call(self, method, session=None, timeout=60, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self._out.write(json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._answered:
            while self._next_id not in self._answers:
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None:
                    raise ProtocolError(f"no answer to {method}")
                self._answered.wait(left)
            answer = self._answers.pop(self._next_id)
        if "error" in answer:
            raise ProtocolError(f"{method}: {answer['error'].get('message')}")
        return answer.get("result", {})

    def events_so_far(self):
        """The protocol's events that came since the last look, oldest first."""
        events = []
        while True:
            try:
                events.append(self.events.get_nowait())
            except queue.Empty:
                return events

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def navigate(self, url):
        self.page("Page.navigate", url=url)

    def evaluate(self, expression):
        result = self.page("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise ProtocolError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def screenshot(self, clip=None):
        params = {"format": "png"}
        if clip:
            params["clip"] = {**clip, "scale": 1}
        return base64.b64decode(self.page("Page.captureScreenshot", **params)["data"])

    def cpu_seconds(self):
        """User and system CPU time so far of the browser and all its processes."""
        return sum(self.cpu_seconds_by_kind().values())

    def cpu_seconds_by_kind(self):
        """The same by the kind of process: browser, renderer, gpu-process, and
        the utilities by their service (utility:AudioService and so on)."""
        tick = os.sysconf("SC_CLK_TCK")
        children, own = {}, {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                with open(f"/proc/{entry}/cmdline") as f:
                    # Chromium rewrites its command line with spaces between the arguments.
                    arguments = f.read().replace("\0", " ").split()
            except OSError:
                continue
            kind = "browser"
            for argument in arguments:
                if argument.startswith("--type="):
                    kind = argument[len("--type="):]
                elif argument.startswith("--utility-sub-type="):
                    kind = "utility:" + argument.rsplit(".", 1)[-1]
            children.setdefault(int(fields[1]), []).append(int(entry))
            own[int(entry)] = (kind, int(fields[11]) + int(fields[12]))
        kinds, todo = {}, [self.process.pid]
        while todo:
            pid = todo.pop()
            if pid in own:
                kind, ticks = own[pid]
                kinds[kind] = kinds.get(kind, 0) + ticks / tick
            todo.extend(children.get(pid, []))
        return kinds

    def close(self):
        # Closing twice (a test's own close, then its cleanup) is closing once.
        if self._out.closed:
            return
        try:
            self.call("Browser.close", timeout=5)
        except (ProtocolError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self._out.close()
        self._in.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
