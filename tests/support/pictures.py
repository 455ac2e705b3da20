"""Pictures as the tests compare them: tetra-replay's picture of some keys, PNG files read by
libpng through png-pixels (the tests' one PNG reader), screenshots in PPM, and where two
pictures first differ."""
import subprocess
from pathlib import Path
from typing import NamedTuple

from harness import Failed, call


class Picture(NamedTuple):
    width: int
    height: int
    rgb: bytes  # R, G, B of each pixel, row after row

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return self.rgb[i:i + 3].hex()


def from_ppm(data):
    """A binary PPM (P6, 8 bits a sample), as png-pixels and grim write it."""
    fields = []
    pos = 0
    while len(fields) < 4:  # P6, width, height, maximum value; "#" starts a comment
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise Failed(f"not an 8-bit binary PPM: {b' '.join(fields)!r}")
    width, height = int(fields[1]), int(fields[2])
    rgb = data[pos + 1:pos + 1 + 3 * width * height]
    if len(rgb) != 3 * width * height:
        raise Failed(f"a PPM of {width}x{height} with {len(rgb)} bytes of pixels")
    return Picture(width, height, bytes(rgb))


def read_png(png_pixels, path):
    """The pixels of a PNG file, as libpng reads it."""
    done = subprocess.run([png_pixels, str(path)], capture_output=True, timeout=60, check=False)
    if done.returncode != 0:
        raise Failed(f"png-pixels {path}: {done.stderr.decode(errors='replace').strip()}")
    return from_ppm(done.stdout)


def filled(width, height, colour):
    """A picture of one colour, RRGGBB."""
    return Picture(width, height, bytes.fromhex(colour) * (width * height))


def difference(expected, actual):
    """'' where the pictures are equal, else their sizes or where they first differ."""
    if (expected.width, expected.height) != (actual.width, actual.height):
        return f"{actual.width}x{actual.height} pixels, expected {expected.width}x{expected.height}"
    if expected.rgb == actual.rgb:
        return ""
    e, a = memoryview(expected.rgb), memoryview(actual.rgb)
    differing = [i for i in range(0, len(e), 3) if e[i:i + 3] != a[i:i + 3]]
    first = differing[0] // 3
    x, y = first % expected.width, first // expected.width
    return (f"{len(differing)} pixels differ, the first at ({x},{y}): {actual.pixel(x, y)}, "
            f"expected {expected.pixel(x, y)}")


def same(expected, actual):
    """Fails with the difference unless the pictures are equal."""
    text = difference(expected, actual)
    if text:
        raise Failed(text)


class Replay:
    """tetra-replay's pictures of key sequences, written in a folder (the run's scratch)."""

    def __init__(self, replay, folder, png_pixels=None):
        self.replay = replay
        self.folder = Path(folder)
        self.png_pixels = png_pixels
        self._pictures = {}

    def png(self, keys, name="expected.png"):
        """The PNG of the keys (tetra-replay's key names), its path."""
        path = self.folder / name
        call([self.replay, "--png", path, *keys], timeout=120)
        return path

    def picture(self, keys):
        keys = tuple(keys)
        if keys not in self._pictures:
            self._pictures[keys] = read_png(self.png_pixels, self.png(keys, "replay.png"))
        return self._pictures[keys]
