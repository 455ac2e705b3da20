"""Headless Chromium driven over the DevTools protocol: a fresh browser, its tabs, real key
events and mouse clicks, and the page's state read back. Every wait is bounded: a request sent
while a tab closes may get no answer at all."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket

from harness import Failed

CHROMIUM = os.environ.get("TETRA_CHROMIUM", "/usr/bin/chromium")


class NoAnswer(Failed):
    """The browser gave no answer in time."""


class PageError(Failed):
    """The page or the browser answered with an error, or never came to a state waited for."""


class Browser:
    """A fresh headless Chromium; arguments are more of its command line (--js-flags=...)."""

    def __init__(self, timeout=60, arguments=()):
        self.dir = tempfile.mkdtemp(prefix="tetra-chromium-")
        args = [CHROMIUM, "--headless=new", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--force-color-profile=srgb", "--window-size=1024,768", "--remote-debugging-port=0",
                f"--user-data-dir={self.dir}", *arguments, "about:blank"]
        if os.geteuid() == 0:  # Chromium refuses to start its sandbox as root
            args.insert(1, "--no-sandbox")
        self.log = open(os.path.join(self.dir, "chromium.log"), "wb")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.next_id = 0
        self.events = []
        port_file = os.path.join(self.dir, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        lines = []
        while len(lines) < 2:
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.log.flush()
                with open(os.path.join(self.dir, "chromium.log"), errors="replace") as f:
                    log = f.read()[-2000:]
                self.close()
                raise NoAnswer(f"Chromium did not start:\n{log}")
            time.sleep(0.05)
            if os.path.exists(port_file):
                with open(port_file) as f:
                    lines = f.read().split()
        self.ws = websocket.create_connection(f"ws://127.0.0.1:{lines[0]}{lines[1]}",
                                              timeout=timeout, suppress_origin=True)

    def send(self, method, params=None, session=None, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise NoAnswer(f"no answer to {method} in {timeout} s")
            self.ws.settimeout(left)
            try:
                answer = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                raise NoAnswer(f"no answer to {method} in {timeout} s") from None
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise PageError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def targets(self):
        return [t["targetId"] for t in self.send("Target.getTargets")["targetInfos"]
                if t["type"] == "page"]

    def close(self):
        ws = getattr(self, "ws", None)
        if ws is not None:
            try:
                self.send("Browser.close", timeout=10)
            except (NoAnswer, PageError, OSError, websocket.WebSocketException):
                pass
            ws.close()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


# What a real keyboard reports for a key: its code, its key value, and the text it types.
KEYS = {
    "enter": {"code": "Enter", "key": "Enter", "text": "\r"},
    "esc": {"code": "Escape", "key": "Escape"},
    "shift": {"code": "ShiftLeft", "key": "Shift"},
    "space": {"code": "Space", "key": " ", "text": " "},
    "tab": {"code": "Tab", "key": "Tab"},
}
for _n in range(1, 25):
    KEYS[f"f{_n}"] = {"code": f"F{_n}", "key": f"F{_n}"}
for _c in "abcdefghijklmnopqrstuvwxyz":
    KEYS[_c] = {"code": f"Key{_c.upper()}", "key": _c, "text": _c}

SHIFT = 8  # the DevTools protocol's modifier bit


class Tab:
    """A tab showing url. Made with the page as its first and only history entry, the page may
    close it; with history=True it is made blank first and then sent to url, so it may not.
    A script given as before_page runs in the page before any of its own (a blank tab first)."""

    def __init__(self, browser, url, history=False, before_page=None):
        self.browser = browser
        blank = history or before_page is not None
        self.target = browser.send("Target.createTarget",
                                   {"url": "about:blank" if blank else url})["targetId"]
        self.session = browser.send("Target.attachToTarget",
                                    {"targetId": self.target, "flatten": True})["sessionId"]
        self.send("Page.enable")  # its events tell of dialogs the page opens
        if before_page is not None:
            self.send("Page.addScriptToEvaluateOnNewDocument", {"source": before_page})
        if blank:
            self.send("Page.navigate", {"url": url})
        self.wait_for("document.readyState === 'complete' && location.href !== 'about:blank'")

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, self.session, timeout)

    def eval(self, expression, timeout=30):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise PageError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30):
        """The value of expression once it is truthy; PageError if it never is."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.eval(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise PageError(f"still false after {timeout} s: {expression}")
            time.sleep(0.02)

    def key(self, name, shift=False, repeats=0, up=True, timeout=30):
        """Presses a key as a keyboard does: down (auto-repeated downs while held), then up."""
        k = KEYS[name]
        base = {"code": k["code"], "key": k["key"], "modifiers": SHIFT if shift else 0}
        if shift:
            self.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", "code": "ShiftLeft",
                                                 "key": "Shift", "modifiers": SHIFT})
        down = dict(base, type="keyDown", text=k["text"]) if "text" in k else dict(
            base, type="rawKeyDown")
        self.send("Input.dispatchKeyEvent", down, timeout)
        for _ in range(repeats):
            self.send("Input.dispatchKeyEvent", dict(down, autoRepeat=True))
        if up:
            self.send("Input.dispatchKeyEvent", dict(base, type="keyUp"))
            if shift:
                self.send("Input.dispatchKeyEvent", {"type": "keyUp", "code": "ShiftLeft",
                                                     "key": "Shift"})

    def click(self, selector):
        """A left click in the middle of the element, as a mouse makes it."""
        box = self.eval(f"(() => {{ const e = document.querySelector({json.dumps(selector)});"
                        " e.scrollIntoView({block: 'nearest'}); const r = e.getBoundingClientRect();"
                        " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": box[0], "y": box[1],
                                                   "button": "left", "clickCount": 1})

    def settled(self):
        """Waits until the page has handled every input event sent so far."""
        self.eval("new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 0)))")

    def canvas_rgb(self, selector="canvas"):
        """(width, height, R, G, B bytes) of the canvas, read back with getImageData."""
        text = self.eval(f"""(() => {{
            const c = document.querySelector({json.dumps(selector)});
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4) {{
                s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            }}
            return [c.width, c.height, btoa(s)];
        }})()""")
        return text[0], text[1], base64.b64decode(text[2])

    def screenshot_png(self, selector="canvas"):
        """A screenshot of the element's box on the screen, at one device pixel per CSS pixel."""
        r = self.eval(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                      ".getBoundingClientRect(); return [r.x + scrollX, r.y + scrollY, r.width, r.height]; })()")
        shot = self.send("Page.captureScreenshot", {
            "format": "png", "captureBeyondViewport": True,
            "clip": {"x": r[0], "y": r[1], "width": r[2], "height": r[3], "scale": 1}})
        return base64.b64decode(shot["data"])

    def gone(self, timeout=20):
        """Whether the tab has closed within timeout, as the browser's list of tabs says."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.target not in self.browser.targets():
                return True
            time.sleep(0.05)
        return False
