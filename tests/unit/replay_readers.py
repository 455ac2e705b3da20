#!/usr/bin/python3
"""tetra-replay's GIFs and tables read back by readers that are not ours: the GIF's frames,
delays and loop by Pillow, each frame against the PNG of as many keys (Pillow reads those too);
the CSV by Python's csv module, the Markdown by Python-Markdown, the LaTeX by pdflatex; every
number against the text table's digits and the JSON line.

Usage: replay_readers.py TETRA-REPLAY"""
import csv
import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops
import markdown

REPLAY = os.path.abspath(sys.argv[1])
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def run(*args, cwd):
    """The tool's standard output; its exit code must be 0."""
    r = subprocess.run([REPLAY, *args], cwd=cwd, capture_output=True, timeout=120)
    check(r.returncode == 0, f"{' '.join(args)}: exit {r.returncode}, {r.stderr.decode()}")
    return r.stdout.decode()


def keys_one_by_one(keys):
    out = []
    for k in keys:
        name, _, count = k.partition("*")
        out += [name] * int(count or 1)
    return out


def rgba(image):
    """Pixels as RGBA tuples, every transparent pixel (0, 0, 0, 0)."""
    return [p if p[3] else (0, 0, 0, 0) for p in image.convert("RGBA").getdata()]


def bounds(image, background, within=None):
    """The bounding box (left, top, right, bottom) of pixels unlike background, or None."""
    plain = Image.new("RGB", image.size, background)
    box = ImageChops.difference(image.convert("RGB"), plain).getbbox()
    if box and within:
        box = (max(box[0], within[0]), max(box[1], within[1]),
               min(box[2], within[2]), min(box[3], within[3]))
        box = box if box[0] < box[2] and box[1] < box[3] else None
    return box


def union(a, b):
    if not a or not b:
        return a or b
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def framed(picture, region, face, background, scale):
    """The picture as the options frame it: cut to region (background beyond the canvas), the
    background replaced (None: transparent), each pixel scale x scale."""
    out = Image.new("RGB", (region[2] - region[0], region[3] - region[1]), face)
    out.paste(picture.convert("RGB"), (-region[0], -region[1]))
    shown = Image.new("RGBA", out.size)
    shown.putdata([(0, 0, 0, 0) if p == face and background is None
                   else (*background, 255) if p == face
                   else (*p, 255) for p in out.getdata()])
    return shown.resize((shown.width * scale, shown.height * scale), Image.NEAREST)


def check_gif(work, keys, options, margin, background, scale, delay):
    """The GIF against the PNGs of the first k keys, framed as worked out here."""
    what = f"--gif {' '.join(options)} {' '.join(keys)}"
    run("--gif", "a.gif", *options, *keys, cwd=work)
    presses = keys_one_by_one(keys)
    pictures = []
    for k in range(1, len(presses) + 1):
        run("--png", f"p{k}.png", *presses[:k], cwd=work)
        pictures.append(Image.open(os.path.join(work, f"p{k}.png")).convert("RGB"))
    face = pictures[0].getpixel((0, 0))
    pictures.insert(0, Image.new("RGB", pictures[0].size, face))  # the window before any key
    canvas = (0, 0, *pictures[0].size)
    region = canvas
    if margin is not None:
        drawn = None
        for p in pictures:
            drawn = union(drawn, bounds(p, face))
        region = (drawn[0] - margin, drawn[1] - margin, drawn[2] + margin, drawn[3] + margin)
    shown = background if background != "window" else face

    gif = Image.open(os.path.join(work, "a.gif"))
    check(gif.n_frames == len(pictures), f"{what}: {gif.n_frames} frames for {len(pictures)} pictures")
    check(gif.info.get("loop") == 0, f"{what}: loop {gif.info.get('loop')}, not for ever")
    check(gif.size == ((region[2] - region[0]) * scale, (region[3] - region[1]) * scale),
          f"{what}: size {gif.size}")
    for k in range(min(gif.n_frames, len(pictures))):
        gif.seek(k)
        extent = gif.tile[0][1] if gif.tile else None
        check(gif.info.get("duration") == delay, f"{what}: frame {k} lasts {gif.info.get('duration')} ms")
        # Each frame is the rectangle of the pixels that differ from the picture before; with a
        # transparent background, all that its picture draws.
        if k == 0:
            part = region
        elif shown is None:
            part = bounds(pictures[k], face, region)
        else:
            part = ImageChops.difference(pictures[k], pictures[k - 1]).getbbox()
            # A key that changes nothing (enter after f2) is a frame of one pixel.
            part = part or (region[0], region[1], region[0] + 1, region[1] + 1)
        expected = tuple((v - region[i % 2]) * scale for i, v in enumerate(part))
        check(extent == expected, f"{what}: frame {k} covers {extent}, expected {expected}")
        got = rgba(gif)
        want = rgba(framed(pictures[k], region, face, shown, scale))
        wrong = sum(1 for a, b in zip(got, want) if a != b)
        check(wrong == 0, f"{what}: frame {k} differs from the PNG of {k} keys in {wrong} pixels")


def text_table(text):
    """The text table's steps: title, then rows of cells as printed."""
    steps = []
    for block in text.strip("\n").split("\n\n"):
        lines = block.split("\n")
        rows = []
        for line in lines[1:]:
            cells = line.split()
            if cells[0] == "matrix":
                rows.append(["matrix", *cells[1:], "", ""])
            elif cells[0] != "vertex" and len(cells) == 3:
                rows.append(["", *cells, "", ""])
            elif cells[0] != "vertex":
                rows.append([f"vertex {cells[0]}", *cells[1:]])
        steps.append((lines[0], rows))
    return steps


class Tables(html.parser.HTMLParser):
    """The tables of an HTML page, as rows of cell texts, and the strong texts before them."""

    def __init__(self):
        super().__init__()
        self.tables, self.titles, self.cell, self.strong = [], [], None, False

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.tables.append([])
        elif tag == "tr":
            self.tables[-1].append([])
        elif tag in ("td", "th"):
            self.cell = ""
        elif tag == "strong":
            self.strong = True
            self.titles.append("")

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.tables[-1][-1].append(self.cell.strip())
            self.cell = None
        elif tag == "strong":
            self.strong = False

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        elif self.strong:
            self.titles[-1] += data


def check_tables(work):
    keys = ["f2", "f1*3", "enter", "shift+x", "f1*2"]
    table = text_table(run(*keys, cwd=work))
    lines = run("--json", "--csv", "t.csv", "--markdown", "t.md", "--latex", "t.tex", *keys,
                cwd=work).splitlines()
    # The JSON's numbers kept as text, to compare digits.
    steps = [json.loads(line, parse_float=str, parse_int=str) for line in lines]

    with open(os.path.join(work, "t.csv"), newline="") as f:
        rows = list(csv.reader(f))
    header = ["step", "key", "code"] + [f"m{r}{c}" for r in (1, 2, 3) for c in (1, 2, 3)]
    for i in range(4):
        header += [f"x{i}", f"y{i}", f"z{i}", f"screen X{i}", f"screen Y{i}"]
    check(rows[0] == header, f"CSV header {rows[0]}")
    check(len(rows) == 1 + len(steps), f"CSV has {len(rows) - 1} rows for {len(steps)} steps")
    for row, step, (_, printed) in zip(rows[1:], steps, table):
        check(row[:3] == [step["step"], step["key"], step["code"]], f"CSV row {row[:3]}")
        matrix = [r[1:4] for r in printed if len(r) == 6 and r[4] == ""]
        check(row[3:12] == ([c for r in matrix for c in r] if matrix else [""] * 9),
              f"CSV matrix of step {row[0]}: {row[3:12]}")
        vertices = row[12:]
        for i in range(4):
            cells = vertices[i * 5:i * 5 + 5]
            check(cells[:3] == step["vertices"][i] and cells[3:] == step["points"][i],
                  f"CSV vertex {i} of step {row[0]}: {cells}")
            check(cells == printed[len(matrix) + i][1:], f"CSV vertex {i} unlike the table")
    # A known step, from an independent evaluation of the model (as in the README).
    known = run("--csv", "-", "f1*113", cwd=work).splitlines()[-1]
    check(known == "113,F1,112,1,0,0,0,0.9984572,0.055526983,0,-0.055526983,0.9984572,"
                   "0,0.54075557,99.998604,130,269,0,99.998604,-0.54075557,200,100,"
                   "100,0,0,300,200,100,100.53935,99.45789,230,169", f"CSV after 113 turns: {known}")

    with open(os.path.join(work, "t.md")) as f:
        page = Tables()
        page.feed(markdown.markdown(f.read(), extensions=["tables"]))
    check(len(page.tables) == len(table), f"Markdown: {len(page.tables)} tables for {len(table)} steps")
    check(page.titles == [t[0].replace("step", "Step", 1) for t in table],
          f"Markdown titles {page.titles}")
    for rendered, (_, printed) in zip(page.tables, table):
        check(rendered[0] == ["", "x", "y", "z", "screen X", "screen Y"], f"Markdown header {rendered[0]}")
        check(rendered[1:] == printed, f"Markdown rows {rendered[1:]}, the table's {printed}")

    with open(os.path.join(work, "t.tex")) as f:
        tex = f.read()
    check("\\usepackage" not in tex, "the LaTeX asks for a package")
    check(tex.count("\\begin{tabular}") == len(table), "one tabular a step")
    with open(os.path.join(work, "t.tex"), "a") as f:
        f.write(run("--latex", "-", "f1*113", cwd=work))  # long enough to take pages
    with open(os.path.join(work, "doc.tex"), "w") as f:
        f.write("\\documentclass{article}\n\\begin{document}\n\\input{t.tex}\n\\end{document}\n")
    r = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"],
                       cwd=work, capture_output=True, timeout=120)
    with open(os.path.join(work, "doc.log"), errors="replace") as f:
        log = f.read()
    check(r.returncode == 0, f"pdflatex: exit {r.returncode}: {log[-2000:]}")
    check("Overfull" not in log and "Underfull" not in log, "a table does not fit its line")
    pages = re.search(r"Output written on doc\.pdf \((\d+) pages?", log)
    check(pages is not None and int(pages[1]) > 1, "the tables break across pages")

    # Given as -, each form takes the text table's place on standard output.
    for option, file in (("--csv", "t.csv"), ("--markdown", "t.md")):
        with open(os.path.join(work, file)) as f:
            check(run(option, "-", *keys, cwd=work) == f.read(), f"{option} - differs from the file")


with tempfile.TemporaryDirectory() as work:
    keys = ["f1*3", "f2", "enter", "x", "f1*2"]
    check_gif(work, keys, [], None, "window", 1, 100)
    check_gif(work, keys, ["--crop", "--background", "none", "--scale", "3", "--delay", "50"],
              8, None, 3, 50)
    check_gif(work, keys, ["--crop=0", "--background", "#336699", "--delay", "1230"],
              0, (0x33, 0x66, 0x99), 1, 1230)
    check_tables(work)

if failures:
    print(f"{len(failures)} failures", file=sys.stderr)
    sys.exit(1)
print("the GIFs and the tables read back as they should")
