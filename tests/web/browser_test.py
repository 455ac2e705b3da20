"""The page in headless Chromium, driven by real key events and clicks over the DevTools
protocol, one case a CTest test: the canvas and a screenshot read back against the Linux build's
tetra-replay of the same keys; the title and the look against the form's facts (form-facts, the
Linux build's), the caption's Windows-1251 bytes decoded by Python's own codec.
Usage: browser_test.py CASE --page tetra.html --replay TETRA_REPLAY --png-pixels PNG_PIXELS
           --form-facts FORM_FACTS --fails-once tetra-fails-once.html
           --out-of-memory tetra-out-of-memory.html"""
import contextlib
import functools
import http.server
import os
import sys
import threading
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import form  # noqa: E402
import harness  # noqa: E402
import pictures  # noqa: E402
from chromium import Browser, NoAnswer, PageError, Tab  # noqa: E402
from pictures import Picture, difference  # noqa: E402


class Page:
    """A run's browser, tetra-replay's pictures and the form's facts."""

    def __init__(self, run, arguments=()):
        self.run = run
        self.tools = run.tools
        self.replay = pictures.Replay(run.tools.replay, run.work, run.tools.png_pixels)
        self.form = form.facts(run.tools.form_facts)
        self.browser = Browser(arguments=arguments)
        run.at_end(self.browser.close)

    def picture(self, keys):
        """tetra-replay's picture of the keys."""
        return self.replay.picture(keys)

    def canvas(self, tab):
        return Picture(*tab.canvas_rgb())

    def screenshot(self, tab):
        path = self.run.work / "screenshot.png"
        path.write_bytes(tab.screenshot_png())
        return pictures.read_png(self.tools.png_pixels, path)


@contextlib.contextmanager
def served(directory, headers=None):
    """A static web server on 127.0.0.1 at a free port, for as long as the block runs, that
    sends the headers given with every file."""
    handler = functools.partial(type("Handler", (Quiet,), {"headers_sent": headers or {}}),
                                directory=directory)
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
    headers_sent = {}

    def end_headers(self):
        for name, value in self.headers_sent.items():
            self.send_header(name, value)
        super().end_headers()

    def log_message(self, *_):
        pass


def file_url(path):
    return "file://" + urllib.parse.quote(os.path.abspath(path))


CANVAS = "document.getElementById('canvas')"
STARTED = "document.getElementById('status').textContent === '' && !!document.title"


def open_page(browser, url, history=False, language=None):
    """A tab with the page started in it; in the language given (the browser's
    Accept-Language), else the browser's own (English here)."""
    if language is None:
        tab = Tab(browser, url, history)
    else:
        tab = Tab(browser, "about:blank#", history=True)
        tab.send("Emulation.setUserAgentOverride", {"userAgent": tab.eval("navigator.userAgent"),
                                                    "acceptLanguage": language})
        tab.send("Page.navigate", {"url": url})
        tab.wait_for(f"location.href === {url!r} && document.readyState === 'complete'")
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


def key_sequences(run, page, base_url):
    for what, presses, keys in SEQUENCES:
        tab = open_page(page.browser, base_url)
        press_all(tab, presses)
        run.check(f"{what}: the canvas equals tetra-replay {' '.join(keys)}",
                  not (d := difference(page.picture(keys), page.canvas(tab))), detail=d)


def case_key_sequences_from_file(run):
    key_sequences(run, Page(run), file_url(run.tools.page))


def case_key_sequences_from_server(run):
    page = Page(run)
    with served(os.path.dirname(run.tools.page)) as root:
        url = root + urllib.parse.quote(os.path.basename(run.tools.page))
        run.check("the page is served over http", url.startswith("http://127.0.0.1:"),
                  detail=url)
        key_sequences(run, page, url)


def case_screenshot(run):
    page = Page(run)
    for what, presses, keys in SEQUENCES:
        tab = open_page(page.browser, file_url(run.tools.page))
        press_all(tab, presses)
        run.check(f"{what}: the screenshot of the canvas equals tetra-replay {' '.join(keys)}",
                  not (d := difference(page.picture(keys), page.screenshot(tab))), detail=d)


# (the button's label, the code it presses, tetra-replay's key for the same)
BUTTONS = [("Enter", "Enter", "enter"), ("F1", "F1", "f1"), ("F2", "F2", "f2")]


def case_buttons(run):
    page = Page(run)
    text = page.form.caption
    tab = open_page(page.browser, file_url(run.tools.page), language="ru-RU,ru")
    for label in [b[0] for b in BUTTONS] + ["Esc"]:
        title = tab.eval(f"[...document.querySelectorAll('button')].find(b => b.textContent"
                         f" === '{label}')?.title ?? null")
        run.check(f"in Russian the {label} button says what it does in the caption's words",
                  bool(title) and f"{label} - {title}" in text, detail=repr(title))
    for label, code, key in BUTTONS:
        tab = open_page(page.browser, file_url(run.tools.page))
        tab.click(f"button[data-code='{code}']")
        tab.settled()
        run.check(f"a click on {label} draws what the key draws",
                  not (d := difference(page.picture([key]), page.canvas(tab))), detail=d)
    tab = open_page(page.browser, file_url(run.tools.page))
    for selector in ("F2", "F1", "F1", "Enter"):
        tab.click(f"button[data-code='{selector}']")
    tab.key("f1")
    tab.settled()
    keys = ["f2", "f1", "f1", "enter", "f1"]
    run.check("clicks and keys mixed: F2, F1, F1, Enter clicked, then F1 pressed",
              not (d := difference(page.picture(keys), page.canvas(tab))), detail=d)
    focused = tab.eval("document.activeElement === document.body")
    run.check("a click leaves the focus on the document, not on the button", focused)


def case_title_and_look(run):
    page = Page(run)
    text = page.form.caption
    tab = open_page(page.browser, file_url(run.tools.page))
    element = tab.eval("document.querySelector('title').textContent")
    run.check("the <title> is the caption, trailing blank included", element == text,
              detail=repr(element))
    shown = tab.eval("document.title")
    run.check("document.title is the caption as the browser shows it", shown == text.strip(),
              detail=repr(shown))
    width, height, rgb = page.picture(["a"])
    face = rgb[:3]
    size = tab.eval(f"[{CANVAS}.width, {CANVAS}.height]")
    run.check("the canvas is the client area of tetra-replay's pictures",
              size == [width, height], detail=str(size))
    w, h, first = page.canvas(tab)
    run.check("the first frame is the cleared client area", first == face * (w * h))
    background = tab.eval("getComputedStyle(document.body).backgroundColor")
    expected = f"rgb({face[0]}, {face[1]}, {face[2]})"
    run.check("the page's background is the client area's colour", background == expected,
              detail=f"{background}, expected {expected}")
    rendering = tab.eval(f"getComputedStyle({CANVAS}).imageRendering")
    run.check("the canvas is scaled without smoothing", rendering == "pixelated",
              detail=rendering)
    # The picture's size at each scale is web.fits_the_screen's and web.exact_at_every_zoom's.
    loaded = tab.eval("performance.getEntriesByType('resource').map(e => e.name)")
    run.check("the page loads nothing beside itself", loaded == [], detail=str(loaded))


# Notes the rectangle of every putImageData (its dirty rectangle, arguments 4-7, where they are
# given), before the page's own script runs.
PUT_PROBE = """
window.__puts = [];
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, dx, dy, dw, dh) {
    const [left, top, w, h] = arguments.length >= 7 ? [dx, dy, dw, dh]
                                                    : [0, 0, image.width, image.height];
    __puts.push([x + left, y + top, x + left + w, y + top + h]);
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


def case_present_changed_rectangle(run):
    page = Page(run)
    tab = Tab(page.browser, file_url(run.tools.page), before_page=PUT_PROBE)
    tab.wait_for(STARTED)
    width, height, _ = page.picture(["a"])
    run.check("the first frame puts the whole canvas",
              tab.eval("__puts") == [[0, 0, width, height]], detail=str(tab.eval("__puts")))
    keys = []
    for key in ("f1", "f1", "f2", "a"):
        before = page.picture(keys) if keys else None
        keys.append(key)
        tab.key(key)
        tab.settled()
        puts = tab.eval("__puts")
        rect = puts[-1]
        run.check(f"{' '.join(keys)}: one put for each key", len(puts) == len(keys) + 1,
                  detail=str(puts))
        if before is None:
            continue
        need = changed_box(before, page.picture(keys))
        covers = need is not None and rect[0] <= need[0] and rect[1] <= need[1] and \
            rect[2] >= need[2] and rect[3] >= need[3]
        run.check(f"{' '.join(keys)}: the put rectangle holds every pixel that changed",
                  covers, detail=f"put {rect}, changed {need}")
        run.check(f"{' '.join(keys)}: and is smaller than the canvas",
                  (rect[2] - rect[0]) * (rect[3] - rect[1]) < width * height, detail=str(rect))


def case_older_browser(run):
    """A browser without Uint8Array.fromBase64 decodes the page's code with the loader's own."""
    page = Page(run)
    tab = Tab(page.browser, file_url(run.tools.page), before_page="delete Uint8Array.fromBase64;")
    tab.wait_for(STARTED)
    run.check("the page starts without the browser's base64 decoder",
              tab.eval("typeof Uint8Array.fromBase64") == "undefined")
    tab.key("f1")
    tab.settled()
    run.check("and draws F1 as tetra-replay does",
              not (d := difference(page.picture(["f1"]), page.canvas(tab))), detail=d)


def case_prevented_keys(run):
    page = Page(run)
    tab = open_page(page.browser, file_url(run.tools.page), history=True)
    tab.eval("window.seen = []; window.addEventListener('keydown',"
             " e => seen.push([e.code, e.defaultPrevented]))")
    # The program's command keys, whose buttons the page made from them.
    kept = set(tab.eval("[...document.querySelectorAll('button')].map(b => b.dataset.code)"))
    for key in ("a", "enter", "f1", "f2", "f3", "tab", "shift", "space", "esc"):
        tab.key(key)
    tab.settled()
    for code, prevented in tab.eval("seen"):
        run.check(f"{code} is {'kept from' if code in kept else 'left to'} the browser",
                  prevented == (code in kept), detail=f"defaultPrevented {prevented}")
    run.check("every key reached the program", len(tab.eval("seen")) == 9)


def case_esc_closes_tab(run):
    page = Page(run)
    tab = open_page(page.browser, file_url(run.tools.page))
    tab.key("f1")
    # The tab may close before the key-down is answered, and then its answer never comes.
    try:
        tab.key("esc", up=False, timeout=5)
    except (NoAnswer, PageError):
        pass
    run.check("Esc closes a tab that has only the page in its history", tab.gone())


ENDED = "document.getElementById('status').textContent"


def case_esc_ends_program(run):
    page = Page(run)
    for how in ("key", "button"):
        tab = open_page(page.browser, file_url(run.tools.page), history=True)
        tab.key("f1")
        if how == "key":
            tab.key("esc")
        else:
            tab.click("button[data-code='Escape']")
        tab.settled()
        note = tab.wait_for(f"/ended/.test({ENDED}) && {ENDED}")
        run.check(f"Esc by {how}: the page says the program has ended, offers Start again and"
                  " no reload", "reload" not in note.lower() and
                  tab.eval("!document.getElementById('again').hidden"), detail=note)
        run.check(f"Esc by {how}: a tab with history stays open", not tab.gone(timeout=1))
        expected = page.picture(["f1", "esc"])
        run.check(f"Esc by {how}: the canvas shows what Esc drew",
                  not (d := difference(expected, page.canvas(tab))), detail=d)
        tab.key("f1")
        tab.key("enter")
        tab.eval("document.querySelector(\"button[data-code='F2']\").click()")
        tab.settled()
        run.check(f"Esc by {how}: later keys and buttons are ignored",
                  not (d := difference(expected, page.canvas(tab))), detail=d)
        disabled = tab.eval("[...document.querySelectorAll('#keys button')]"
                            ".every(b => b.disabled)")
        run.check(f"Esc by {how}: the key buttons are disabled", disabled)


def case_handler_fault(run):
    page = Page(run)
    tab = open_page(page.browser, file_url(run.tools.fails_once))
    tab.key("f1")
    tab.settled()
    note = tab.wait_for(ENDED)
    run.check("a fault in a key handler is shown in the status line",
              "the first key fails" in note, detail=note)
    run.check("no alert box was opened",
              not any(e.get("method") == "Page.javascriptDialogOpening"
                      for e in page.browser.events))
    tab.key("f1")
    tab.settled()
    run.check("the next key clears the status line", tab.eval(ENDED) == "")
    run.check("the program goes on with the next key",
              not (d := difference(page.picture(["f1"]), page.canvas(tab))), detail=d)


def case_program_fault(run):
    page = Page(run)
    tab = open_page(page.browser, file_url(run.tools.out_of_memory), history=True)
    tab.key("f1")
    note = tab.wait_for(f"/stopped/.test({ENDED}) && {ENDED}")
    run.check("a fault of the program itself is shown in the status line, with Start again and"
              " no reload", "reload" not in note.lower() and
              tab.eval("!document.getElementById('again').hidden"), detail=note)
    before = page.canvas(tab)
    tab.key("f2")
    tab.settled()
    run.check("the program has ended: later keys are ignored", page.canvas(tab) == before)
    disabled = tab.eval("[...document.querySelectorAll('#keys button')].every(b => b.disabled)")
    run.check("the key buttons are disabled", disabled)


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(harness.main(CASES, tools=["page", "replay", "png-pixels", "form-facts",
                                        "fails-once", "out-of-memory"]))
