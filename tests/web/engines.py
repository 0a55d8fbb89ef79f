"""Firefox and WebKitGTK, each on a virtual X display of its own (both draw
WebGL with the CPU there, as headless Chromium does), driven the way their
automation allows: Firefox through WebDriver BiDi (a WebSocket), WebKitGTK
through WebKitWebDriver's W3C WebDriver (plain HTTP).

Both answer what tour_in_browser.py and page_in_engines.py ask of a
browser: navigate, evaluate, wait_for, screenshot, close, and the W3C input
actions (touch, mouse, keys) where the engine takes them.
"""
import asyncio
import base64
import glob
import importlib.util
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

import images

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import scratch  # noqa: E402

ENGINES = ("chromium", "firefox", "webkit")
# The keys of the W3C actions that the tests press.
ESCAPE = "\ue00c"


class ProtocolError(RuntimeError):
    pass


def find(engine):
    """The engine's program (a driver for WebKitGTK), or None."""
    if engine == "firefox":
        return shutil.which("firefox-esr") or shutil.which("firefox")
    if engine == "webkit":
        return shutil.which("WebKitWebDriver") if mini_browser() else None
    from browser import find_chromium
    return find_chromium()


def mini_browser():
    """WebKitGTK's small browser, which WebKitWebDriver starts."""
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    return found[-1] if found else None


def missing(engine):
    """Why the engine cannot be driven here (None when it can)."""
    if not find(engine):
        return f"{engine} is not installed"
    if engine != "chromium" and not shutil.which("Xvfb"):
        return "Xvfb is not installed"
    if engine == "firefox":
        if importlib.util.find_spec("websockets") is None:
            return "python3-websockets is not installed"
    return None


def open_engine(engine, width, height, **chromium_window):
    """A browser of that engine with a viewport of width x height CSS pixels."""
    if engine == "firefox":
        return Firefox(width, height)
    if engine == "webkit":
        return WebKit(width, height)
    from browser import Browser
    return Browser(width, height, **chromium_window)


class Display:
    """A virtual X server (24-bit, no network), as large as a window needs."""

    def __init__(self, width, height):
        read, write = os.pipe()
        # -noreset: a server whose last client leaves resets and turns away whoever connects meanwhile.
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                        f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                                       pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise ProtocolError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number)
        self.env.pop("WAYLAND_DISPLAY", None)

    def close(self):
        self.server.terminate()
        self.server.wait()


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Engine:
    """What both drivers share: waiting, screenshots cut to a rectangle, and
    the page's log for messages."""

    def wait_for(self, expression, timeout=60, poll=0.02):
        """Polls until the expression is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except ProtocolError:
                value = None  # a page that is navigating has no document to ask for a moment
            if value:
                return value
            if time.monotonic() > deadline:
                try:
                    lines = self.evaluate("window.toyphone ? toyphone.lines.slice(-20) : []") or []
                except ProtocolError:
                    lines = []
                raise TimeoutError(f"waited {timeout} s for {expression}\n" + "\n".join(lines))
            time.sleep(poll)

    def screenshot(self, clip=None):
        png = self.viewport_screenshot(clip)
        if not clip or images.size_of_png(png) == (round(clip["width"]), round(clip["height"])):
            return png
        return images.crop_png(png, *(round(clip[k]) for k in ("x", "y", "width", "height")))

    def viewport_screenshot(self, clip):
        raise NotImplementedError

    # W3C input actions, the same for both drivers.
    def tap(self, x, y, kind="touch"):
        self.perform([pointer(kind, [move(x, y), {"type": "pointerDown", "button": 0},
                                     {"type": "pause", "duration": 60}, {"type": "pointerUp", "button": 0}])])

    def press_key(self, key):
        self.perform([{"type": "key", "id": "keys",
                       "actions": [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}])

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class PageLines:
    """What a test reads of the page's log (toyphone.lines), in any engine."""

    def wait_for_line(self, browser, pattern, after=0, timeout=10):
        """Index of the first page log line from `after` on that matches."""
        expression = (f"(() => {{ const i = toyphone.lines.findIndex((l, i) => i >= {after} && "
                      f"/{pattern}/.test(l)); return i < 0 ? null : i + 1; }})()")
        return browser.wait_for(expression, timeout=timeout) - 1

    def home_at_rest(self, browser):
        """Index of the home screen's scene line, once its icons' opening glide is over."""
        home = self.wait_for_line(browser, "scene Main_Level_1")
        time.sleep(1.6)
        return home

    def lines(self, browser):
        return browser.evaluate("toyphone.lines.length")


def pointer(kind, actions):
    return {"type": "pointer", "id": kind, "parameters": {"pointerType": kind}, "actions": actions}


def move(x, y):
    return {"type": "pointerMove", "x": round(x), "y": round(y), "duration": 0}


class Firefox(Engine):
    """Firefox ESR on Xvfb, over WebDriver BiDi."""

    def __init__(self, width, height):
        import websockets
        import websockets.exceptions
        self._websockets = websockets
        self.display = Display(max(width, 1280) + 64, max(height, 1024) + 160)
        self.profile = tempfile.mkdtemp(prefix="toyphone-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            # WebGL on llvmpipe, which Firefox would otherwise refuse; touch events; sound only after a
            # touch, as on a phone; no first-run pages, no updates.
            for pref, value in (("webgl.force-enabled", True), ("browser.shell.checkDefaultBrowser", False),
                                ("browser.startup.homepage_override.mstone", "ignore"),
                                ("datareporting.policy.dataSubmissionEnabled", False),
                                ("app.update.disabledForTesting", True), ("browser.aboutwelcome.enabled", False),
                                ("dom.w3c_touch_events.enabled", 1),
                                ("media.autoplay.default", 1)):
                f.write(f"user_pref({json.dumps(pref)}, {json.dumps(value)});\n")
        # Port 0: Firefox takes a free one and names it in the profile (it may start itself
        # again once for a new profile, so the process started here may not be the one that answers).
        self.process = subprocess.Popen(
            [find("firefox"), "--profile", self.profile, "--no-remote", "--remote-debugging-port", "0",
             "--width", str(width + 40), "--height", str(height + 200), "about:blank"],
            env=self.display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.console = []
        self._next_id = 0
        self._answers = {}
        self._answered = threading.Condition()
        self._loop = asyncio.new_event_loop()
        self._thread = threading.Thread(target=self._loop.run_forever, daemon=True)
        self._thread.start()
        self._socket = None
        try:
            self._connect_to_session(width, height)
        except BaseException:
            self.close()
            raise

    def _connect_to_session(self, width, height):
        websockets = self._websockets
        deadline = time.monotonic() + 60
        server = os.path.join(self.profile, "WebDriverBiDiServer.json")
        while self._socket is None:
            try:
                with open(server) as f:
                    port = json.load(f)["ws_port"]
                self._socket = self._run(self._connect(f"ws://127.0.0.1:{port}/session"), 10)
            except (OSError, ValueError, KeyError, asyncio.TimeoutError, websockets.exceptions.InvalidHandshake):
                if time.monotonic() > deadline:
                    raise ProtocolError("Firefox's remote agent did not answer") from None
                time.sleep(0.2)
        asyncio.run_coroutine_threadsafe(self._read(), self._loop)
        self.call("session.new", capabilities={})
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        self.call("session.subscribe", events=["log.entryAdded"])
        self.call("browsingContext.setViewport", context=self.context, viewport={"width": width, "height": height})

    async def _connect(self, url):
        return await self._websockets.connect(url, max_size=None, open_timeout=5)

    def _run(self, coroutine, timeout):
        return asyncio.run_coroutine_threadsafe(coroutine, self._loop).result(timeout)

    async def _read(self):
        try:
            async for raw in self._socket:
                message = json.loads(raw)
                if message.get("type") == "event":
                    if message.get("method") == "log.entryAdded":
                        self.console.append(message["params"].get("text", ""))
                    continue
                with self._answered:
                    self._answers[message.get("id")] = message
                    self._answered.notify_all()
        except self._websockets.exceptions.ConnectionClosed:
            pass
        with self._answered:
            self._answered.notify_all()

    def call(self, method, timeout=60, **params):
        self._next_id += 1
        number = self._next_id
        self._run(self._socket.send(json.dumps({"id": number, "method": method, "params": params})), timeout)
        deadline = time.monotonic() + timeout
        with self._answered:
            while number not in self._answers:
                left = deadline - time.monotonic()
                if left <= 0 or self._socket.closed:
                    raise ProtocolError(f"no answer to {method}")
                self._answered.wait(left)
            answer = self._answers.pop(number)
        if answer.get("type") == "error":
            raise ProtocolError(f"{method}: {answer.get('error')}: {answer.get('message')}")
        return answer.get("result", {})

    def navigate(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="none")

    def evaluate(self, expression):
        # The value comes back as JSON text: one way to read any value.
        script = f"(async () => JSON.stringify(await ({expression})))()"
        result = self.call("script.evaluate", expression=script, target={"context": self.context},
                           awaitPromise=True, resultOwnership="none")
        if result.get("type") == "exception":
            raise ProtocolError(f"{expression}: {result['exceptionDetails'].get('text')}")
        value = result["result"].get("value")
        return None if value is None else json.loads(value)

    def viewport_screenshot(self, clip):
        params = {"context": self.context}
        if clip:
            params["clip"] = {"type": "box", **{k: clip[k] for k in ("x", "y", "width", "height")}}
        return base64.b64decode(self.call("browsingContext.captureScreenshot", **params)["data"])

    def perform(self, actions):
        self.call("input.performActions", context=self.context, actions=actions)

    def back(self):
        self.call("browsingContext.traverseHistory", context=self.context, delta=-1)

    def reload(self):
        self.call("browsingContext.reload", context=self.context, wait="none")

    def close(self):
        if self._socket is not None:
            try:
                self.call("browser.close", timeout=5)
            except (ProtocolError, OSError):
                pass
            try:
                self._run(self._socket.close(), 5)
            except (OSError, asyncio.TimeoutError, TimeoutError):
                pass
        self._loop.call_soon_threadsafe(self._loop.stop)
        self._thread.join(5)
        if not self._loop.is_running():
            self._loop.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        # One started again by the first (see __init__) runs on this profile too.
        for pid in scratch.processes_naming(self.profile):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        self.display.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class WebKit(Engine):
    """WebKitGTK's MiniBrowser on Xvfb, through WebKitWebDriver."""

    def __init__(self, width, height):
        self.display = Display(max(width, 1280) + 64, max(height, 1024) + 160)
        self.console = []
        self.driver = None
        self.session = None
        try:
            self._start_session(width, height)
        except BaseException:
            self.close()
            raise

    def _start_session(self, width, height):
        deadline = time.monotonic() + 30
        capabilities = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
            "binary": mini_browser(), "args": ["--automation", f"--geometry={width}x{height}"]}}}}
        while self.session is None:
            if self.driver is None or self.driver.poll() is not None:
                # A port another took meanwhile ends the driver at once: another port.
                port = free_port()
                self.driver = subprocess.Popen([find("webkit"), f"--port={port}"], env=self.display.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self.base = f"http://127.0.0.1:{port}"
            try:
                self.session = self._send("POST", "/session", capabilities)["sessionId"]
            except (OSError, ProtocolError):
                if time.monotonic() > deadline:
                    raise ProtocolError("WebKitWebDriver did not start a session")
                time.sleep(0.2)
        # The window's frame takes some of its size: grow it until the page has the size asked for.
        for _ in range(3):
            inner = self.evaluate("[innerWidth, innerHeight]")
            if inner == [width, height]:
                break
            rect = self.call("GET", "/window/rect")
            self.call("POST", "/window/rect", {"width": rect["width"] + width - inner[0],
                                               "height": rect["height"] + height - inner[1]})
            time.sleep(0.2)

    def _send(self, method, path, body=None, timeout=120):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                answer = json.loads(response.read() or b"{}")
        except urllib.error.HTTPError as error:
            try:
                value = json.loads(error.read()).get("value", {})
            except ValueError:
                value = {}
            raise ProtocolError(f"{method} {path}: {value.get('error')}: {value.get('message')}") from None
        return answer.get("value")

    def call(self, method, path, body=None, timeout=120):
        return self._send(method, f"/session/{self.session}{path}", body, timeout)

    def navigate(self, url):
        # Returns once the document has loaded; the game goes on loading after that.
        self.call("POST", "/url", {"url": url})

    def evaluate(self, expression):
        value = self.call("POST", "/execute/async", {
            "script": f"const done = arguments[0]; Promise.resolve().then(() => ({expression}))"
                      ".then(v => done(JSON.stringify(v === undefined ? null : v)), e => done(JSON.stringify("
                      "{toyphoneError: String(e)})));", "args": []})
        value = None if value is None else json.loads(value)
        if isinstance(value, dict) and "toyphoneError" in value:
            raise ProtocolError(f"{expression}: {value['toyphoneError']}")
        return value

    def viewport_screenshot(self, clip):
        return base64.b64decode(self.call("GET", "/screenshot"))

    def perform(self, actions):
        self.call("POST", "/actions", {"actions": actions})
        self.call("DELETE", "/actions")

    def back(self):
        self.call("POST", "/back", {})

    def reload(self):
        self.call("POST", "/refresh", {})

    def close(self):
        if self.session:
            try:
                self.call("DELETE", "", timeout=10)
            except (ProtocolError, OSError):
                pass
        if self.driver:
            self.driver.terminate()
            try:
                self.driver.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.driver.kill()
                self.driver.wait()
        self.display.close()
