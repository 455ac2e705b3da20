"""The page in headless Chromium, driven by real key events and clicks: each group of checks is
one CTest test. Expected pictures are tetra-replay's of the same keys; the caption is the form
description's bytes decoded by Python's own Windows-1251 codec.
Usage: browser_test.py GROUP --page tetra.html --replay tetra-replay --form TFORM1.form"""
import argparse
import contextlib
import functools
import http.server
import os
import re
import subprocess
import sys
import tempfile
import threading
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, NoAnswer, PageError, Tab  # noqa: E402
from png import read_png  # noqa: E402


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, what, ok, detail=""):
        if ok:
            self.passed += 1
            print(f"ok      {what}")
        else:
            self.failed += 1
            print(f"FAILED  {what}{': ' + detail if detail else ''}")
        sys.stdout.flush()
        return ok

    def report(self):
        print(f"{self.passed} checks passed, {self.failed} failed")
        return 1 if self.failed else 0


def replay_picture(args, keys):
    """tetra-replay's picture of the keys: (width, height, RGB bytes)."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "expected.png")
        subprocess.run([args.replay, "--png", path, *keys], check=True,
                       stdout=subprocess.DEVNULL, timeout=120)
        with open(path, "rb") as f:
            return read_png(f.read())


def difference(expected, actual):
    """'' where the pictures are equal, else where they first differ."""
    ew, eh, e = expected
    aw, ah, a = actual
    if (ew, eh) != (aw, ah):
        return f"{aw} x {ah} pixels, expected {ew} x {eh}"
    if e == a:
        return ""
    first = next(i for i in range(len(e)) if e[i] != a[i]) // 3
    count = sum(1 for i in range(0, len(e), 3) if e[i:i + 3] != a[i:i + 3])
    x, y = first % ew, first // ew
    return (f"{count} pixels differ, the first at ({x}, {y}): "
            f"{a[first * 3:first * 3 + 3].hex()}, expected {e[first * 3:first * 3 + 3].hex()}")


def caption(args):
    """The form's caption: its description's \\xHH bytes as Windows-1251 text."""
    with open(args.form, encoding="utf-8") as f:
        line = next(l for l in f if l.strip().startswith("Caption = "))
    quoted = line.split("=", 1)[1].strip()[1:-1]
    raw = re.sub(rb"\\x([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]),
                 quoted.encode("ascii"))
    return raw.decode("cp1251")


@contextlib.contextmanager
def served(directory):
    """A static web server on 127.0.0.1 at a free port, for as long as the block runs."""
    handler = functools.partial(Quiet, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()
        thread.join(timeout=10)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *_):
        pass


def file_url(path):
    return "file://" + urllib.parse.quote(os.path.abspath(path))


CANVAS = "document.getElementById('canvas')"
STARTED = "document.getElementById('status').textContent === '' && !!document.title"


def open_page(browser, url, history=False):
    tab = Tab(browser, url, history)
    tab.wait_for(STARTED)
    return tab


# Key sequences: (what, the presses sent to the page, tetra-replay's keys for the same).
# A press is (key, shift, auto-repeated downs while held).
SEQUENCES = [
    ("a letter", [("a", False, 0)], ["a"]),
    ("Enter", [("enter", False, 0)], ["enter"]),
    ("F1", [("f1", False, 0)], ["f1"]),
    ("F2", [("f2", False, 0)], ["f2"]),
    ("F3, a key the program does not act on", [("f3", False, 0)], ["f3"]),
    ("Shift+F1", [("f1", True, 0)], ["shift", "shift+f1"]),
    ("F1 held, repeating four times", [("f1", False, 4)], ["f1*5"]),
    ("113 presses of F1", [("f1", False, 0)] * 113, ["f1*113"]),
    ("F2, F1, then Enter", [("f2", False, 0), ("f1", False, 0), ("enter", False, 0)],
     ["f2", "f1", "enter"]),
    ("F1, then a letter clears the figure", [("f1", False, 0), ("q", False, 0)], ["f1", "q"]),
]


def press_all(tab, presses):
    for key, shift, repeats in presses:
        tab.key(key, shift=shift, repeats=repeats)
    tab.settled()


def group_key_sequences(args, checks, browser, base_url):
    for what, presses, keys in SEQUENCES:
        tab = open_page(browser, base_url)
        press_all(tab, presses)
        checks.check(f"{what}: the canvas equals tetra-replay {' '.join(keys)}",
                     not (d := difference(replay_picture(args, keys), tab.canvas_rgb())), d)


def group_key_sequences_from_file(args, checks, browser):
    group_key_sequences(args, checks, browser, file_url(args.page))


def group_key_sequences_from_server(args, checks, browser):
    with served(os.path.dirname(os.path.abspath(args.page))) as root:
        url = root + urllib.parse.quote(os.path.basename(args.page))
        checks.check("the page is served over http", url.startswith("http://127.0.0.1:"), url)
        group_key_sequences(args, checks, browser, url)


def group_screenshot(args, checks, browser):
    for what, presses, keys in SEQUENCES:
        tab = open_page(browser, file_url(args.page))
        press_all(tab, presses)
        shot = read_png(tab.screenshot_png())
        checks.check(f"{what}: the screenshot of the canvas equals tetra-replay {' '.join(keys)}",
                     not (d := difference(replay_picture(args, keys), shot)), d)


# (the button's label, the code it presses, tetra-replay's key for the same)
BUTTONS = [("Enter", "Enter", "enter"), ("F1", "F1", "f1"), ("F2", "F2", "f2")]


def group_buttons(args, checks, browser):
    text = caption(args)
    tab = open_page(browser, file_url(args.page))
    for label in [b[0] for b in BUTTONS] + ["Esc"]:
        title = tab.eval(f"[...document.querySelectorAll('button')].find(b => b.textContent"
                         f" === '{label}')?.title ?? null")
        checks.check(f"the {label} button says what it does in the caption's words",
                     bool(title) and f"{label} - {title}" in text, repr(title))
    for label, code, key in BUTTONS:
        tab = open_page(browser, file_url(args.page))
        tab.click(f"button[data-code='{code}']")
        tab.settled()
        checks.check(f"a click on {label} draws what the key draws",
                     not (d := difference(replay_picture(args, [key]), tab.canvas_rgb())), d)
    tab = open_page(browser, file_url(args.page))
    for selector in ("F2", "F1", "F1", "Enter"):
        tab.click(f"button[data-code='{selector}']")
    tab.key("f1")
    tab.settled()
    keys = ["f2", "f1", "f1", "enter", "f1"]
    checks.check("clicks and keys mixed: F2, F1, F1, Enter clicked, then F1 pressed",
                 not (d := difference(replay_picture(args, keys), tab.canvas_rgb())), d)
    focused = tab.eval("document.activeElement === document.body")
    checks.check("a click leaves the focus on the document, not on the button", focused)


def group_title_and_look(args, checks, browser):
    text = caption(args)
    tab = open_page(browser, file_url(args.page))
    element = tab.eval("document.querySelector('title').textContent")
    checks.check("the <title> is the caption, trailing blank included", element == text,
                 repr(element))
    shown = tab.eval("document.title")
    checks.check("document.title is the caption as the browser shows it", shown == text.strip(),
                 repr(shown))
    width, height, rgb = replay_picture(args, ["a"])
    face = rgb[:3]
    size = tab.eval(f"[{CANVAS}.width, {CANVAS}.height]")
    checks.check("the canvas is the client area of tetra-replay's pictures",
                 size == [width, height], str(size))
    w, h, first = tab.canvas_rgb()
    checks.check("the first frame is the cleared client area", first == face * (w * h))
    background = tab.eval("getComputedStyle(document.body).backgroundColor")
    expected = f"rgb({face[0]}, {face[1]}, {face[2]})"
    checks.check("the page's background is the client area's colour", background == expected,
                 f"{background}, expected {expected}")
    rendering = tab.eval(f"getComputedStyle({CANVAS}).imageRendering")
    checks.check("the canvas is scaled without smoothing", rendering == "pixelated", rendering)
    for ratio, pixels in ((1, 1), (2, 2), (3, 3), (1.5, 1)):
        # A zoom changes the viewport's size in CSS pixels too.
        tab.send("Emulation.setDeviceMetricsOverride", {"width": int(1200 / ratio), "height": 800,
                                                        "deviceScaleFactor": ratio,
                                                        "mobile": False})
        css = f"{CANVAS}.getBoundingClientRect().width"
        # Layout keeps sizes in 1/64 CSS pixel.
        try:
            tab.wait_for(f"devicePixelRatio === {ratio} &&"
                         f" Math.abs({css} * {ratio} - {width * pixels}) < {ratio} / 64", timeout=10)
        except PageError:
            pass
        checks.check(f"at {ratio} device pixels per CSS pixel a canvas pixel is {pixels} of them",
                     abs(tab.eval(css) * ratio - width * pixels) < ratio / 64,
                     f"{tab.eval(css)} CSS pixels wide")
    tab.send("Emulation.clearDeviceMetricsOverride")
    loaded = tab.eval("performance.getEntriesByType('resource').map(e => e.name)")
    checks.check("the page loads nothing beside itself", loaded == [], str(loaded))


# Notes the rectangle of every putImageData, before the page's own script runs.
PUT_PROBE = """
window.__puts = [];
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (image, x, y) {
    __puts.push([x, y, x + image.width, y + image.height]);
    return put.apply(this, arguments);
};
"""


def changed_box(before, after):
    """The smallest [left, top, right, bottom] holding every pixel that differs."""
    w, _, a = before
    _, _, b = after
    box = None
    for i in range(0, len(a), 3):
        if a[i:i + 3] != b[i:i + 3]:
            x, y = (i // 3) % w, (i // 3) // w
            box = [x, y, x + 1, y + 1] if box is None else [
                min(box[0], x), min(box[1], y), max(box[2], x + 1), max(box[3], y + 1)]
    return box


def group_present_changed_rectangle(args, checks, browser):
    tab = Tab(browser, file_url(args.page), before_page=PUT_PROBE)
    tab.wait_for(STARTED)
    width, height, _ = replay_picture(args, ["a"])
    checks.check("the first frame puts the whole canvas",
                 tab.eval("__puts") == [[0, 0, width, height]], str(tab.eval("__puts")))
    keys = []
    for key in ("f1", "f1", "f2", "a"):
        before = replay_picture(args, keys) if keys else None
        keys.append(key)
        tab.key(key)
        tab.settled()
        puts = tab.eval("__puts")
        rect = puts[-1]
        if before is None:
            checks.check("a key puts one rectangle", len(puts) == 2, str(puts))
            continue
        need = changed_box(before, replay_picture(args, keys))
        covers = need is not None and rect[0] <= need[0] and rect[1] <= need[1] and \
            rect[2] >= need[2] and rect[3] >= need[3]
        checks.check(f"{' '.join(keys)}: the put rectangle holds every pixel that changed",
                     covers, f"put {rect}, changed {need}")
        checks.check(f"{' '.join(keys)}: and is smaller than the canvas",
                     (rect[2] - rect[0]) * (rect[3] - rect[1]) < width * height, str(rect))


def group_older_browser(args, checks, browser):
    """A browser without Uint8Array.fromBase64 decodes the page's code with the loader's own."""
    tab = Tab(browser, file_url(args.page), before_page="delete Uint8Array.fromBase64;")
    tab.wait_for(STARTED)
    checks.check("the page starts without the browser's base64 decoder",
                 tab.eval("typeof Uint8Array.fromBase64") == "undefined")
    tab.key("f1")
    tab.settled()
    checks.check("and draws F1 as tetra-replay does",
                 not (d := difference(replay_picture(args, ["f1"]), tab.canvas_rgb())), d)


def group_prevented_keys(args, checks, browser):
    tab = open_page(browser, file_url(args.page), history=True)
    tab.eval("window.seen = []; window.addEventListener('keydown',"
             " e => seen.push([e.code, e.defaultPrevented]))")
    # The program's command keys, whose buttons the page made from them.
    kept = set(tab.eval("[...document.querySelectorAll('button')].map(b => b.dataset.code)"))
    for key in ("a", "enter", "f1", "f2", "f3", "tab", "shift", "space", "esc"):
        tab.key(key)
    tab.settled()
    for code, prevented in tab.eval("seen"):
        checks.check(f"{code} is {'kept from' if code in kept else 'left to'} the browser",
                     prevented == (code in kept), f"defaultPrevented {prevented}")
    checks.check("every key reached the program", len(tab.eval("seen")) == 9)


def group_esc_closes_tab(args, checks, browser):
    tab = open_page(browser, file_url(args.page))
    tab.key("f1")
    # The tab may close before the key-down is answered, and then its answer never comes.
    try:
        tab.key("esc", up=False, timeout=5)
    except (NoAnswer, PageError):
        pass
    checks.check("Esc closes a tab that has only the page in its history", tab.gone())


ENDED = "document.getElementById('status').textContent"


def group_esc_ends_program(args, checks, browser):
    for how in ("key", "button"):
        tab = open_page(browser, file_url(args.page), history=True)
        tab.key("f1")
        if how == "key":
            tab.key("esc")
        else:
            tab.click("button[data-code='Escape']")
        tab.settled()
        note = tab.wait_for(f"/ended/.test({ENDED}) && {ENDED}")
        checks.check(f"Esc by {how}: the page says the program has ended and how to start it",
                     "reload" in note.lower(), note)
        checks.check(f"Esc by {how}: a tab with history stays open", not tab.gone(timeout=1))
        expected = replay_picture(args, ["f1", "esc"])
        checks.check(f"Esc by {how}: the canvas shows what Esc drew",
                     not (d := difference(expected, tab.canvas_rgb())), d)
        tab.key("f1")
        tab.key("enter")
        tab.eval("document.querySelector(\"button[data-code='F2']\").click()")
        tab.settled()
        checks.check(f"Esc by {how}: later keys and buttons are ignored",
                     not (d := difference(expected, tab.canvas_rgb())), d)
        disabled = tab.eval("[...document.querySelectorAll('button')].every(b => b.disabled)")
        checks.check(f"Esc by {how}: the buttons are disabled", disabled)


def group_handler_fault(args, checks, browser):
    tab = open_page(browser, file_url(args.fails_once))
    tab.key("f1")
    tab.settled()
    note = tab.wait_for(ENDED)
    checks.check("a fault in a key handler is shown in the status line",
                 "the first key fails" in note, note)
    checks.check("no alert box was opened",
                 not any(e.get("method") == "Page.javascriptDialogOpening"
                         for e in browser.events))
    tab.key("f1")
    tab.settled()
    checks.check("the next key clears the status line", tab.eval(ENDED) == "")
    checks.check("the program goes on with the next key",
                 not (d := difference(replay_picture(args, ["f1"]), tab.canvas_rgb())), d)


def group_program_fault(args, checks, browser):
    tab = open_page(browser, file_url(args.out_of_memory), history=True)
    tab.key("f1")
    note = tab.wait_for(f"/stopped/.test({ENDED}) && {ENDED}")
    checks.check("a fault of the program itself is shown in the status line",
                 "reload" in note.lower(), note)
    before = tab.canvas_rgb()
    tab.key("f2")
    tab.settled()
    checks.check("the program has ended: later keys are ignored", tab.canvas_rgb() == before)
    disabled = tab.eval("[...document.querySelectorAll('button')].every(b => b.disabled)")
    checks.check("the buttons are disabled", disabled)


GROUPS = {name[len("group_"):]: f for name, f in globals().items() if name.startswith("group_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("group", choices=sorted(GROUPS))
    parser.add_argument("--page", required=True)
    parser.add_argument("--replay", required=True)
    parser.add_argument("--form", required=True)
    parser.add_argument("--fails-once")
    parser.add_argument("--out-of-memory")
    args = parser.parse_args()
    checks = Checks()
    needed = [args.page, args.replay, args.form, args.fails_once, args.out_of_memory]
    missing = [path for path in needed if path and not os.path.isfile(path)]
    if missing:
        checks.check("the files the test needs are there", False, "no " + ", ".join(missing))
        return checks.report()
    browser = Browser()
    try:
        GROUPS[args.group](args, checks, browser)
    except (NoAnswer, PageError, subprocess.SubprocessError, OSError) as e:
        checks.check("the browser answered", False, str(e))
    finally:
        browser.close()
    return checks.report()


if __name__ == "__main__":
    sys.exit(main())
