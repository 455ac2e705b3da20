"""The page against a bare page that does its work efficiently in plain JavaScript (bare.html),
side by side in one headless Chromium, served from 127.0.0.1 with cross-origin isolation, so the
pages' clocks tick in 5 us: navigation start to the first frame on the canvas, and each key's
event to the putImageData that follows it. The yardstick puts, for each key, the rectangle the
program itself put for that key, as noted in a first load of the program's page. Each round
loads both pages and presses F1 in them in turn.
A benchmark, not a test.
Usage: page_bench.py TETRA.html BARE.html [ROUNDS [KEYS]]"""
import functools
import http.server
import json
import os
import shutil
import statistics
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
from chromium import Browser, Tab  # noqa: E402

# Put in before any script of the page: the time of each putImageData once it has returned and
# the rectangle it put (the dirty rectangle, arguments 4-7, where it is given, clipped to the
# image), and the time stamp of each key event, in milliseconds since navigation start.
PROBE = """
window.__frames = [];
window.__keys = [];
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, dx, dy, dw, dh) {
    put.apply(this, arguments);
    const now = performance.now();
    let left = 0, top = 0, right = image.width, bottom = image.height;
    if (arguments.length >= 7) {
        left = Math.max(0, Math.min(dx, dx + dw));
        top = Math.max(0, Math.min(dy, dy + dh));
        right = Math.min(image.width, Math.max(dx, dx + dw));
        bottom = Math.min(image.height, Math.max(dy, dy + dh));
    }
    __frames.push([now, x + left, y + top, right - left, bottom - top]);
};
window.addEventListener("keydown", e => __keys.push(e.timeStamp), true);
"""


class Isolated(http.server.SimpleHTTPRequestHandler):
    """Static files with the headers that make a page cross-origin isolated."""

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *_):
        pass


def load(browser, url, before=""):
    tab = Tab(browser, url, before_page=before + PROBE)
    tab.wait_for("window.__frames && __frames.length > 0 && document.readyState === 'complete'")
    return tab


def first_frame(tab):
    return tab.eval("__frames[0][0]")


def press(tab, i):
    """Presses F1 for the i-th time in the tab, and waits for the canvas to change."""
    tab.key("f1")
    tab.wait_for(f"__frames.length > {i + 1} && __keys.length > {i}")


def latencies(tab):
    """Each key's event to the canvas changed, in ms."""
    return tab.eval("__keys.map((k, i) => __frames[i + 1][0] - k)")


def spread(values):
    return f"{min(values):.2f}..{max(values):.2f}"


def main():
    tetra, bare = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    keys = int(sys.argv[4]) if len(sys.argv) > 4 else 50
    root = tempfile.mkdtemp(prefix="page-bench-")
    shutil.copy(tetra, os.path.join(root, "tetra.html"))
    shutil.copy(bare, os.path.join(root, "bare.html"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Isolated, directory=root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    browser = Browser()
    try:
        # The program's size, background and the rectangle it puts for each key.
        tab = load(browser, base + "tetra.html")
        width, height, background = tab.eval(
            "(() => { const c = document.getElementById('canvas');"
            " const d = c.getContext('2d').getImageData(0, 0, 1, 1).data;"
            " return [c.width, c.height, [d[0], d[1], d[2]]]; })()")
        for i in range(keys):
            tab.key("f1")
            tab.wait_for(f"__frames.length > {i + 1}")
        rects = tab.eval("__frames.slice(1).map(f => f.slice(1))")
        browser.send("Target.closeTarget", {"targetId": tab.target})
        yardstick = "window.bare = " + json.dumps(
            {"width": width, "height": height, "background": background, "rects": rects}) + ";"
        areas = [w * h for _, _, w, h in rects]
        print(f"canvas {width} x {height}, background {background}; the F1 presses put "
              f"{min(areas)}..{max(areas)} pixels, {statistics.mean(areas):.0f} on average")
        print(f"page sizes: tetra {os.path.getsize(tetra)} bytes, bare {os.path.getsize(bare)} bytes")
        print(f"{rounds} rounds of a load of each page and {keys} F1 presses in each, taking turns;"
              " times in ms")
        print("round tetra-first  bare-first  ratio   tetra-key  bare-key  ratio")
        tetra_firsts, bare_firsts, firsts, tetra_keys, bare_keys, ratios = [], [], [], [], [], []
        for n in range(rounds):
            # Both pages loaded, then their keys pressed in turn, so that whatever else the
            # machine does falls on both alike; which goes first changes each round.
            pages = [("tetra.html", ""), ("bare.html", yardstick)]
            if n % 2:
                pages.reverse()
            tabs = {name: load(browser, base + name, before) for name, before in pages}
            tetra_tab, bare_tab = tabs["tetra.html"], tabs["bare.html"]
            for i in range(keys):
                for name, _ in pages:
                    press(tabs[name], i)
            tf, tk = first_frame(tetra_tab), latencies(tetra_tab)
            bf, bk = first_frame(bare_tab), latencies(bare_tab)
            if not (tetra_tab.eval("crossOriginIsolated") and bare_tab.eval("crossOriginIsolated")):
                print("the pages are not cross-origin isolated: their clocks are coarse")
            for tab in (tetra_tab, bare_tab):
                browser.send("Target.closeTarget", {"targetId": tab.target})
            tetra_firsts.append(tf)
            bare_firsts.append(bf)
            firsts.append(tf / bf)
            tetra_keys += tk
            bare_keys += bk
            ratios.append(statistics.mean(tk) / statistics.mean(bk))
            print(f"{n + 1:4}  {tf:11.2f}  {bf:10.2f}  {tf / bf:5.2f}   "
                  f"{statistics.mean(tk):9.3f}  {statistics.mean(bk):8.3f}  {ratios[-1]:5.2f}")
        print(f"first frame: tetra median {statistics.median(tetra_firsts):.2f} ms, bare median"
              f" {statistics.median(bare_firsts):.2f} ms; ratio of the medians"
              f" {statistics.median(tetra_firsts) / statistics.median(bare_firsts):.2f}"
              f" ({spread(firsts)} round by round)")
        print(f"key to canvas: tetra mean {statistics.mean(tetra_keys):.3f} ms,"
              f" bare mean {statistics.mean(bare_keys):.3f} ms over {len(tetra_keys)} presses each;"
              f" ratio of the means {statistics.mean(tetra_keys) / statistics.mean(bare_keys):.2f}"
              f" ({spread(ratios)} round by round); medians {statistics.median(tetra_keys):.3f}"
              f" and {statistics.median(bare_keys):.3f} ms, ratio"
              f" {statistics.median(tetra_keys) / statistics.median(bare_keys):.2f}")
    finally:
        browser.close()
        server.shutdown()
        server.server_close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
