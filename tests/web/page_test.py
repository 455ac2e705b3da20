"""The page for the people who open it, in headless Chromium over the DevTools protocol, one case
a CTest test: its words in the reader's language, the picture fitted to phones, touch screens,
device scales and zooms (the screen read back against tetra-replay of the same keys), starting
again after Esc, the saved picture (a download through the protocol), print, what stops it
(a local server sending Content-Security-Policy headers, a browser without WebAssembly, scripts
off), one listener however often the window is resized, the dark scheme, and a browser that
refuses to compile the code at once.
Usage: page_test.py CASE --page tetra.html --replay TETRA_REPLAY --png-pixels PNG_PIXELS
           --form-facts FORM_FACTS --out-of-memory tetra-out-of-memory.html"""
import base64
import os
import re
import shutil
import sys
import time
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import harness  # noqa: E402
import pictures  # noqa: E402
import browser_test  # noqa: E402
from browser_test import STARTED, Page, file_url, served  # noqa: E402
from chromium import PageError, Tab  # noqa: E402
from harness import Failed  # noqa: E402
from pictures import Picture, difference  # noqa: E402


def blocks(picture, k):
    """Each pixel as k x k pixels."""
    w = picture.width
    rows = []
    for y in range(picture.height):
        row = b"".join(picture.rgb[i:i + 3] * k for i in range(3 * y * w, 3 * (y + 1) * w, 3))
        rows.append(row * k)
    return Picture(w * k, picture.height * k, b"".join(rows))


def part(picture, left, top, width, height):
    """The pixels of a rectangle of the picture."""
    w = picture.width
    return Picture(width, height, b"".join(
        picture.rgb[3 * ((top + y) * w + left):3 * ((top + y) * w + left + width)]
        for y in range(height)))


def near(expected, actual, slack):
    """'' where the pictures differ by at most slack in any channel, else where they do."""
    if (expected.width, expected.height) != (actual.width, actual.height):
        return difference(expected, actual)
    e, a = expected.rgb, actual.rgb
    bad = [i for i in range(0, len(e), 3)
           if any(abs(e[i + c] - a[i + c]) > slack for c in range(3))]
    if not bad:
        return ""
    x, y = (bad[0] // 3) % expected.width, (bad[0] // 3) // expected.width
    return (f"{len(bad)} pixels differ by more than {slack}, the first at ({x},{y}): "
            f"{actual.pixel(x, y)}, expected {expected.pixel(x, y)}")


def shrunk(picture, width, height):
    """The picture shown in width x height pixels, each the average of the pixels it covers,
    worked out here by areas."""
    sx, sy = picture.width / width, picture.height / height
    rgb = picture.rgb
    out = bytearray()
    for oy in range(height):
        y0, y1 = oy * sy, min(picture.height, (oy + 1) * sy)
        for ox in range(width):
            x0, x1 = ox * sx, min(picture.width, (ox + 1) * sx)
            total = [0.0, 0.0, 0.0]
            for y in range(int(y0), int(-(-y1 // 1))):
                wy = min(y1, y + 1) - max(y0, y)
                for x in range(int(x0), int(-(-x1 // 1))):
                    w = wy * (min(x1, x + 1) - max(x0, x))
                    i = 3 * (y * picture.width + x)
                    for c in range(3):
                        total[c] += rgb[i + c] * w
            out += bytes(round(t / (sx * sy)) for t in total)
    return Picture(width, height, bytes(out))


def screen(page, tab):
    """The whole viewport as the screen shows it, in device pixels."""
    path = page.run.work / "screen.png"
    path.write_bytes(base64.b64decode(tab.send("Page.captureScreenshot",
                                               {"format": "png"})["data"]))
    return pictures.read_png(page.tools.png_pixels, path)


STATUS = "document.getElementById('status').textContent"
# Started: the harness's test, and the program's buttons made.
READY = f"{STARTED} && !!document.querySelector('#keys button')"
SHOWN = "document.querySelector('#frame canvas:not([hidden])')"
TEXT = "document.body.innerText"
# The no-script line alone, and the note of a policy hidden for good, not just not yet shown.
NO_SCRIPT = (f"{TEXT}.trim() === 'The program needs JavaScript.' &&"
             " getComputedStyle(document.getElementById('blocked')).display === 'none'")


def open_page(page, url, history=False, language=None):
    """A tab with the page started in it and its buttons made, in the language asked for."""
    tab = browser_test.open_page(page.browser, url, history, language)
    tab.wait_for(READY)
    return tab


def settled(tab):
    """Every input event handled and a frame drawn since."""
    tab.settled()
    tab.settled()


def press_all(tab, keys):
    for key in keys:
        tab.key(key)
    settled(tab)


def shown_box(tab):
    """The shown picture's box in CSS pixels, the device pixel ratio, and the viewport."""
    return tab.eval(f"(() => {{ const r = {SHOWN}.getBoundingClientRect();"
                    " return {left: r.left + scrollX, top: r.top + scrollY, width: r.width,"
                    " height: r.height, ratio: devicePixelRatio, inner: innerWidth,"
                    " innerHeight: innerHeight, client: document.documentElement.clientWidth,"
                    " scroll: document.documentElement.scrollWidth}; })()")


def on_screen(page, tab, box):
    """The device pixels of the shown picture, read from a screenshot."""
    r = box["ratio"]
    return part(screen(page, tab), round(box["left"] * r), round(box["top"] * r),
                round(box["width"] * r), round(box["height"] * r))


def emulate(tab, width, height, ratio, mobile=False, touch=False):
    tab.send("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                    "deviceScaleFactor": ratio,
                                                    "mobile": mobile})
    tab.send("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})
    tab.wait_for(f"Math.abs(devicePixelRatio - {ratio}) < 1e-6 && innerWidth === {width}")
    settled(tab)


# The words of each key: Russian as the caption has them, English as the program publishes them.
ENGLISH = "Enter - start, F1 - rotation, F2 - reflection, Esc - exit"
TOOLTIPS = {"ru": ["начало", "поворот", "отражение", "выход"],
            "en": ["start", "rotation", "reflection", "exit"]}


def case_explains_itself(run):
    page = Page(run)
    text = page.form.caption
    russian = text.split(" : ", 1)[1].strip()
    for language, accept, words in (("ru", "ru-RU,ru", russian), ("en", "en-GB,en", ENGLISH),
                                    ("en", "de-DE,de", ENGLISH)):
        tab = open_page(page, file_url(run.tools.page), language=accept)
        line = tab.eval("document.getElementById('words').textContent")
        run.check(f"{accept}: the line beside the buttons says what each key does in {language}",
                  line == words, detail=repr(line))
        tips = tab.eval("[...document.querySelectorAll('#keys button')].map(b => b.title)")
        run.check(f"{accept}: the buttons' tooltips are in {language} too",
                  tips == TOOLTIPS[language], detail=repr(tips))
        title = tab.eval("document.querySelector('title').textContent")
        run.check(f"{accept}: the title is the caption, exactly", title == text, detail=repr(title))
    edge = tab.eval(f"(() => {{ const s = getComputedStyle({SHOWN});"
                    " return [s.outlineStyle, parseFloat(s.outlineWidth), s.outlineColor,"
                    " getComputedStyle(document.body).backgroundColor]; })()")
    run.check("the canvas has a visible edge, unlike the page around it",
              edge[0] == "solid" and edge[1] > 0 and edge[2] != edge[3], detail=str(edge))


# (what, CSS width, height, device pixel ratio, a phone's viewport, touch)
SCREENS = [
    ("a small phone", 320, 568, 1, True, True),
    ("a phone", 375, 667, 2, True, True),
    ("a large phone", 412, 915, 2.625, True, True),
    ("a phone on its side", 667, 375, 2, True, True),
    ("an old laptop", 800, 600, 1, False, False),
    ("a laptop", 1280, 800, 1, False, False),
    ("a laptop at 1.25", 1536, 864, 1.25, False, False),
    ("a laptop at 1.5", 1280, 720, 1.5, False, False),
    ("a smart board", 1920, 1080, 1, False, True),
]


def case_fits_the_screen(run):
    page = Page(run)
    keys = ["f1", "f2", "f1"]
    expected = page.picture(keys)
    tab = open_page(page, file_url(run.tools.page))
    press_all(tab, keys)
    for what, width, height, ratio, mobile, touch in SCREENS:
        emulate(tab, width, height, ratio, mobile, touch)
        box = shown_box(tab)
        run.check(f"{what}: nothing scrolls sideways", box["scroll"] <= box["client"],
                  detail=f"{box['scroll']} CSS pixels wide in {box['client']}")
        right = box["left"] + box["width"]
        run.check(f"{what}: the whole picture is in the window", right <= box["client"],
                  detail=f"its right edge at {right} of {box['client']}")
        across = round(box["width"] * ratio)
        k = across // expected.width
        shown = on_screen(page, tab, box)
        if k >= 1:
            run.check(f"{what}: each canvas pixel is {k} x {k} device pixels",
                      across == k * expected.width, detail=f"{across} device pixels wide")
            bigger = (k + 1) * expected.width / ratio
            run.check(f"{what}: and no more fit", box["left"] + bigger > box["client"] - 8 or
                      box["top"] + (k + 1) * expected.height / ratio > box["innerHeight"],
                      detail=f"{k + 1} would take {bigger} CSS pixels")
            run.check(f"{what}: the screen shows tetra-replay's picture exactly",
                      not (d := difference(blocks(expected, k), shown)), detail=d)
        else:
            small = shrunk(expected, shown.width, shown.height)
            run.check(f"{what}: the picture is shrunk to {shown.width} x {shown.height} device"
                      " pixels, each the average of what it covers, so no stroke vanishes",
                      not (d := near(small, shown, 1)), detail=d)
        if touch:
            sizes = tab.eval("[...document.querySelectorAll('button:not([hidden])')].map(b =>"
                             " { const r = b.getBoundingClientRect(); return [r.width, r.height]; })")
            run.check(f"{what}: every button is at least 44 x 44 CSS pixels",
                      all(w >= 44 and h >= 44 for w, h in sizes), detail=str(sizes))
    # A tap on a button presses its key.
    emulate(tab, 375, 667, 2, True, True)
    box = tab.eval("(() => { const r = document.querySelector(\"button[data-code='F1']\")"
                   ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
    for kind in ("touchStart", "touchEnd"):
        points = [{"x": box[0], "y": box[1]}] if kind == "touchStart" else []
        tab.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
    settled(tab)
    run.check("a tap on F1 turns the figure as the key does",
              not (d := difference(page.picture(keys + ["f1"]), page.canvas(tab))), detail=d)


ZOOMS = [0.25, 0.5, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.2, 2.5, 3, 4, 5]


def case_exact_at_every_zoom(run):
    page = Page(run)
    keys = ["f2", "f1"]
    expected = page.picture(keys)
    tab = open_page(page, file_url(run.tools.page))
    press_all(tab, keys)
    # A zoom is a device pixel ratio with the window's size in CSS pixels divided by it.
    for zoom in ZOOMS:
        emulate(tab, int(1000 / zoom), int(700 / zoom), zoom)
        box = shown_box(tab)
        k = round(box["width"] * zoom) // expected.width
        run.check(f"at {zoom:g} the screen shows tetra-replay's picture exactly, {k} x {k}"
                  " device pixels a pixel",
                  k >= 1 and not (d := difference(blocks(expected, k), on_screen(page, tab, box))),
                  detail=f"{box}" if k < 1 else d)


def case_start_again(run):
    page = Page(run)
    tab = open_page(page, file_url(run.tools.page), history=True)
    tab.eval("window.stayed = true")
    navigations = tab.eval("performance.getEntriesByType('navigation').length")
    press_all(tab, ["f1", "f2", "esc"])
    ended = page.picture(["f1", "f2", "esc"])
    run.check("after Esc the canvas shows what Esc drew",
              not (d := difference(ended, page.canvas(tab))), detail=d)
    press_all(tab, ["f1"])
    run.check("and later keys do nothing", not (d := difference(ended, page.canvas(tab))),
              detail=d)
    again = "document.getElementById('again')"
    run.check("a Start again control is shown", tab.eval(f"!{again}.hidden && "
                                                         f"{again}.offsetWidth > 0"))
    status = tab.eval(STATUS)
    run.check("the status says the program ended, and no word of reloading",
              status != "" and "reload" not in status.lower(), detail=repr(status))
    tab.click("#again")
    tab.wait_for(READY)
    run.check("Start again does not reload the page",
              tab.eval("window.stayed === true && performance.getEntriesByType('navigation')"
                       f".length === {navigations}"))
    face = page.picture(["a"]).rgb[:3]
    canvas = page.canvas(tab)
    run.check("the client area is empty again", canvas.rgb == face * (canvas.width * canvas.height))
    run.check("Start again is hidden while the program runs", tab.eval(f"{again}.hidden"))
    press_all(tab, ["f1"])
    run.check("a new model: F1 turns the figure from its first place",
              not (d := difference(page.picture(["f1"]), page.canvas(tab))), detail=d)
    tab.click("button[data-code='F2']")
    settled(tab)
    run.check("and the buttons press keys again",
              not (d := difference(page.picture(["f1", "f2"]), page.canvas(tab))), detail=d)
    # After a fault of the program itself too.
    tab = open_page(page, file_url(run.tools.out_of_memory), history=True)
    press_all(tab, ["f1"])
    tab.wait_for(f"/stopped/i.test({STATUS})")
    run.check("after a fault the status says nothing of reloading either",
              "reload" not in tab.eval(STATUS).lower(), detail=tab.eval(STATUS))
    tab.click("#again")
    tab.wait_for(READY)
    run.check("after a fault Start again starts the program afresh",
              tab.eval("[...document.querySelectorAll('#keys button')].every(b => !b.disabled)"))


def downloads(page):
    """A folder the browser saves downloads in, without asking."""
    folder = str(page.run.work / f"downloads-{time.monotonic_ns()}")
    os.mkdir(folder)
    page.browser.send("Browser.setDownloadBehavior", {"behavior": "allow",
                                                      "downloadPath": folder,
                                                      "eventsEnabled": True})
    return folder


def saved(page, tab, folder):
    """(the name the browser saved the picture as, its pixels) once Save has been clicked."""
    page.browser.events.clear()
    tab.click("#save")
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        done = [e for e in page.browser.events if e.get("method") == "Browser.downloadProgress"
                and e["params"].get("state") in ("completed", "canceled")]
        if done:
            break
        page.browser.send("Target.getTargets")  # collects the events that came meanwhile
        time.sleep(0.05)
    names = [e["params"]["suggestedFilename"] for e in page.browser.events
             if e.get("method") == "Browser.downloadWillBegin"]
    files = os.listdir(folder)
    if len(names) != 1 or len(files) != 1:
        raise Failed(f"downloads begun: {names}; files: {files}")
    return names[0], pictures.read_png(page.tools.png_pixels, os.path.join(folder, files[0]))


# (the keys pressed, the file's name, tetra-replay's keys for the same picture)
SAVES = [
    (["f1", "f1", "f1", "f2"], "tetra-f1x3-f2.png", ["f1*3", "f2"]),
    (["enter"], "tetra-enter.png", ["enter"]),
    (["f2", "a", "b"], "tetra-f2-otherx2.png", ["f2", "a", "b"]),
    (["f1", "a"] * 5, "tetra-after-10-keys.png", ["f1", "a"] * 5),
]


def save_cases(run, page, url):
    for keys, name, replay in SAVES:
        folder = downloads(page)
        tab = open_page(page, url)
        press_all(tab, keys)
        got, picture = saved(page, tab, folder)
        run.check(f"{' '.join(keys)}: saved as {name}", got == name, detail=got)
        run.check(f"{' '.join(keys)}: the PNG's pixels are tetra-replay's {' '.join(replay)}",
                  not (d := difference(page.picture(replay), picture)), detail=d)
    folder = downloads(page)
    tab = open_page(page, url)
    got, picture = saved(page, tab, folder)
    face = page.picture(["a"]).rgb[:3]
    run.check("before any key: saved as tetra-no-keys.png, the empty client area",
              got == "tetra-no-keys.png" and picture.rgb == face * (picture.width * picture.height),
              detail=got)


def case_save_from_file(run):
    page = Page(run)
    save_cases(run, page, file_url(run.tools.page))


def case_save_from_server(run):
    page = Page(run)
    with served(os.path.dirname(os.path.abspath(run.tools.page))) as root:
        save_cases(run, page, root + urllib.parse.quote(os.path.basename(run.tools.page)))


def case_print(run):
    page = Page(run)
    tab = open_page(page, file_url(run.tools.page))
    press_all(tab, ["f1"])
    tab.send("Emulation.setEmulatedMedia", {"media": "print"})
    settled(tab)
    others = tab.eval("[...document.body.querySelectorAll('*')].filter(e =>"
                      " e.getClientRects().length > 0 && !e.matches('#frame, #canvas'))"
                      ".map(e => e.outerHTML.slice(0, 40))")
    run.check("printed, the page shows the picture alone", others == [], detail=str(others))
    width = tab.eval("[document.getElementById('canvas').getBoundingClientRect().width,"
                     " document.documentElement.clientWidth]")
    run.check("at its size or fitted to the page's width",
              width[0] == min(739, width[1]), detail=str(width))
    tab.send("Emulation.setEmulatedMedia", {"media": ""})
    for paper, inches in (("A4", 8.27), ("a narrow strip", 4)):
        pdf = base64.b64decode(tab.send("Page.printToPDF", {"paperWidth": inches,
                                                            "printBackground": True})["data"])
        pages = len(re.findall(rb"/Type\s*/Page(?!s)", pdf))
        run.check(f"{paper}: printed on one page, with no text at all (no buttons, no status)",
                  pages == 1 and b"/Font" not in pdf and b"/Image" in pdf,
                  detail=f"{pages} pages, fonts {b'/Font' in pdf}, image {b'/Image' in pdf}")


def stop_words(text):
    """Words for developers, or a reload that cannot help, in what the page says."""
    return [w for w in ("reload", "Aborted", "ASSERTIONS", "RuntimeError", "CompileError",
                        "undefined") if w.lower() in text.lower()]


# (what the policy allows, the Content-Security-Policy, what the page must say)
POLICIES = [
    ("nothing inline", "default-src 'self'", ["'unsafe-inline'", "'wasm-unsafe-eval'"]),
    ("styles but no inline scripts", "script-src 'self'",
     ["'unsafe-inline'", "'wasm-unsafe-eval'"]),
    ("inline scripts but no WebAssembly",
     "default-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'",
     ["'wasm-unsafe-eval'"]),
]


def case_says_what_stops_it(run):
    page = Page(run)
    folder = os.path.dirname(os.path.abspath(run.tools.page))
    name = urllib.parse.quote(os.path.basename(run.tools.page))
    for what, policy, needed in POLICIES:
        with served(folder, {"Content-Security-Policy": policy}) as root:
            tab = Tab(page.browser, root + name)
            try:
                text = tab.wait_for(f"{' && '.join(f'{TEXT}.includes({n!r})' for n in needed)}"
                                    f" && {TEXT}", timeout=10)
            except PageError:
                text = tab.eval(TEXT)
            run.check(f"{what}: within seconds the page says the site's policy stops it and that"
                      f" it must allow {' and '.join(needed)}",
                      "Content-Security-Policy" in text and all(n in text for n in needed),
                      detail=repr(text))
            run.check(f"{what}: no word for developers, no reload",
                      not stop_words(text), detail=repr(text))
    with served(folder, {"Content-Security-Policy": "default-src 'self'; script-src"
                         " 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline'"}) as root:
        tab = open_page(page, root + name)
        press_all(tab, ["f1"])
        run.check("a policy that allows what the page needs lets it run",
                  not (d := difference(page.picture(["f1"]), page.canvas(tab))), detail=d)
    # Scripts off, on the page and in a sandboxed frame.
    tab = Tab(page.browser, "about:blank#", history=True)
    tab.send("Emulation.setScriptExecutionDisabled", {"value": True})
    tab.send("Page.navigate", {"url": file_url(run.tools.page)})
    tab.wait_for(f"location.href === {file_url(run.tools.page)!r} &&"
                 " document.readyState === 'complete'")
    run.check("with scripts off only the no-script line shows, and the policy's note never",
              tab.eval(NO_SCRIPT), detail=repr(tab.eval(TEXT)))
    shutil.copy(run.tools.page, run.work / "tetra.html")
    (run.work / "frame.html").write_text(
        '<iframe sandbox="" src="tetra.html" width="800" height="600"></iframe>')
    with served(run.work) as root:
        Tab(page.browser, root + "frame.html")
        # A sandboxed frame has an origin of its own, and so a target of its own.
        deadline = time.monotonic() + 30
        shows = False
        while not shows and time.monotonic() < deadline:
            frames = [t["targetId"] for t in page.browser.send("Target.getTargets")["targetInfos"]
                      if t["type"] == "iframe" and t["url"] == root + "tetra.html"]
            if frames:
                session = page.browser.send("Target.attachToTarget",
                                            {"targetId": frames[0], "flatten": True})["sessionId"]
                shows = page.browser.send("Runtime.evaluate", {
                    "expression": f"document.readyState === 'complete' && {NO_SCRIPT}",
                    "returnByValue": True}, session)["result"].get("value")
            time.sleep(0.05)
        run.check("in a sandboxed frame only the no-script line shows", shows)
    # A browser without WebAssembly.
    jitless = Page(run, arguments=["--js-flags=--jitless"])
    tab = Tab(jitless.browser, file_url(run.tools.page))
    run.check("the browser has no WebAssembly", tab.eval("typeof WebAssembly") == "undefined")
    text = tab.wait_for(f"{STATUS}", timeout=10)
    run.check("without WebAssembly the page says this browser cannot run it",
              "cannot run" in text and not stop_words(text), detail=repr(text))
    run.check("and offers nothing that cannot help",
              tab.eval("[...document.querySelectorAll('button')].every(b => b.offsetWidth === 0)"))


def case_one_listener(run):
    page = Page(run)
    tab = open_page(page, file_url(run.tools.page))
    # Counted once the garbage is collected: a listener removed lives until then.
    tab.send("HeapProfiler.collectGarbage")
    before = tab.send("Memory.getDOMCounters")["jsEventListeners"]
    watches = "window.watching"
    tab.eval(f"""{watches} = 0;
        const add = MediaQueryList.prototype.addEventListener;
        const remove = MediaQueryList.prototype.removeEventListener;
        MediaQueryList.prototype.addEventListener = function () {{ ++{watches};
            return add.apply(this, arguments); }};
        MediaQueryList.prototype.removeEventListener = function () {{ --{watches};
            return remove.apply(this, arguments); }};""")
    for i in range(120):
        emulate(tab, 600 + 7 * (i % 40), 500, (1, 1.5, 2)[i // 40])
    tab.send("HeapProfiler.collectGarbage")
    after = tab.send("Memory.getDOMCounters")["jsEventListeners"]
    run.check("120 resizes and three device scales later the page has as many listeners",
              after == before, detail=f"{before} before, {after} after")
    run.check("and at most one watch of the device scale", tab.eval(watches) <= 1,
              detail=str(tab.eval(watches)))


def case_dark_scheme(run):
    page = Page(run)
    tab = open_page(page, file_url(run.tools.page))
    press_all(tab, ["f1"])
    colours = "[getComputedStyle(document.body).backgroundColor, getComputedStyle(document.body).color]"
    light = tab.eval(colours)
    tab.send("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme",
                                                          "value": "dark"}]})
    settled(tab)
    dark = tab.eval(colours)

    def lightness(css):
        return sum(int(v) for v in re.findall(r"\d+", css)[:3]) / 3

    run.check("in a dark scheme the page around the picture is dark, its text light",
              lightness(dark[0]) < 80 and lightness(dark[1]) > 170 and dark != light,
              detail=f"{dark}, light: {light}")
    box = shown_box(tab)
    run.check("and the picture keeps the program's colours, on the canvas and on the screen",
              not (d := difference(page.picture(["f1"]), page.canvas(tab))) and
              not (d := difference(page.picture(["f1"]), on_screen(page, tab, box))), detail=d)


# Makes the browser refuse to compile or instantiate more than 4 KB at once on the page's
# thread, as some do; the count says the page asked.
REFUSE = """
window.refused = 0;
for (const name of ["Module", "Instance"]) {
    const real = WebAssembly[name];
    WebAssembly[name] = function (what, imports) {
        ++window.refused;
        throw new RangeError("WebAssembly." + name + " is disallowed on the main thread, if the"
                             + " buffer size is larger than 4KB.");
    };
    WebAssembly[name].prototype = real.prototype;
}
"""


def case_immediate_compile_refused(run):
    page = Page(run)
    tab = Tab(page.browser, file_url(run.tools.page), before_page=REFUSE)
    tab.wait_for(READY)
    run.check("the page asked to compile at once and was refused", tab.eval("refused") >= 1)
    press_all(tab, ["f1"])
    run.check("it started all the same and draws F1 as tetra-replay does",
              not (d := difference(page.picture(["f1"]), page.canvas(tab))), detail=d)
    tab.click("button[data-code='Escape']")
    tab.click("#again")
    tab.wait_for(READY)
    press_all(tab, ["f2"])
    run.check("and starts again the same way",
              not (d := difference(page.picture(["f2"]), page.canvas(tab))), detail=d)


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(harness.main(CASES, tools=["page", "replay", "png-pixels", "form-facts",
                                        "out-of-memory"]))
