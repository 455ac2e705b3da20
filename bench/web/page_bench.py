"""The page against a bare page that does the same work in plain JavaScript, side by side in one
headless Chromium: navigation start to the first frame on the canvas, and key event to the
changed canvas (the putImageData that follows the key), medians over the keys of each load.
A benchmark, not a test.
Usage: page_bench.py TETRA.html BARE.html [RUNS [KEYS]]"""
import os
import statistics
import sys
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
from chromium import Browser, Tab  # noqa: E402

# Put in before any script of the page: the time of each putImageData and of each key event,
# in milliseconds since navigation start, and the rectangle each putImageData covered.
PROBE = """
window.__frames = [];
window.__keys = [];
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (image, x, y) {
    put.apply(this, arguments);
    __frames.push([performance.now(), x, y, image.width, image.height]);
};
window.addEventListener("keydown", e => __keys.push(e.timeStamp), true);
"""


def load(browser, url):
    tab = Tab(browser, url, before_page=PROBE)
    tab.wait_for("window.__frames && __frames.length > 0 && document.readyState === 'complete'")
    return tab


def run(browser, url, keys):
    """(first frame, median key to canvas), in ms, for one load of the page."""
    tab = load(browser, url)
    first = tab.eval("__frames[0][0]")
    latencies = []
    for i in range(keys):
        before = tab.eval("__frames.length")
        tab.key("f1")
        tab.wait_for(f"__frames.length > {before} && __keys.length > {i}")
        latencies.append(tab.eval(f"__frames[__frames.length - 1][0] - __keys[{i}]"))
    browser.send("Target.closeTarget", {"targetId": tab.target})
    return first, statistics.median(latencies)


def main():
    tetra, bare = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    keys = int(sys.argv[4]) if len(sys.argv) > 4 else 50
    tetra_url = "file://" + urllib.parse.quote(os.path.abspath(tetra))
    browser = Browser()
    try:
        # The yardstick takes the program's own size, colour and changed rectangle.
        tab = load(browser, tetra_url)
        width, height, pixel = tab.eval(
            "(() => { const c = document.getElementById('canvas');"
            " const d = c.getContext('2d').getImageData(0, 0, 1, 1).data;"
            " return [c.width, c.height, (d[0] << 16 | d[1] << 8 | d[2]).toString(16)]; })()")
        tab.key("f1")
        tab.wait_for("__frames.length > 1")
        x, y, rw, rh = tab.eval("__frames[__frames.length - 1].slice(1)")
        browser.send("Target.closeTarget", {"targetId": tab.target})
        query = urllib.parse.urlencode({"w": width, "h": height, "bg": pixel, "x": x, "y": y,
                                        "rw": rw, "rh": rh})
        bare_url = "file://" + urllib.parse.quote(os.path.abspath(bare)) + "?" + query
        print(f"canvas {width} x {height}, background {pixel}, F1 puts {rw} x {rh} at ({x}, {y})")
        print(f"page sizes: tetra {os.path.getsize(tetra)} bytes, bare {os.path.getsize(bare)} bytes")
        print(f"{runs} loads each, {keys} F1 presses a load, alternating; times in ms")
        print("run  tetra-first  bare-first  ratio   tetra-key  bare-key  ratio")
        firsts, keys_ratios = [], []
        for r in range(runs):
            tf, tk = run(browser, tetra_url, keys)
            bf, bk = run(browser, bare_url, keys)
            firsts.append(tf / bf)
            keys_ratios.append(tk / bk)
            print(f"{r + 1:3}  {tf:11.1f}  {bf:10.1f}  {tf / bf:5.2f}   {tk:9.3f}  {bk:8.3f}  "
                  f"{tk / bk:5.2f}")
        print(f"first frame ratio: median {statistics.median(firsts):.2f},"
              f" {min(firsts):.2f}..{max(firsts):.2f}")
        print(f"key to canvas ratio: median {statistics.median(keys_ratios):.2f},"
              f" {min(keys_ratios):.2f}..{max(keys_ratios):.2f}")
    finally:
        browser.close()


if __name__ == "__main__":
    main()
