"""X servers for the window tests and the X benchmarks: a new Xvfb on a free display (of a run's
own, or one a CTest fixture keeps for a whole CTest run in a folder), and what the tests ask of
an X window through the X tools (xdotool, xprop, xwininfo) and the pixel probe xprobe."""
import os
import re
import subprocess
from pathlib import Path

import form
import servers
from harness import Failed, call, wait_until
from pictures import Replay

SCREEN = ["-screen", "0", "1280x1024x24", "-nolisten", "tcp"]


def _launch(extra, log, detached=False, start=None):
    """Starts Xvfb, which names the free display it took on a pipe; (its Popen or Process,
    ":N"). start, if given, is Run.start, so that the run ends the server."""
    process, number = servers.launch(["Xvfb", "-displayfd", servers.FD, *SCREEN, *extra], log,
                                     "Xvfb", start=start, detached=detached, valid=str.isdigit)
    return process, ":" + number


class XServer:
    def __init__(self, display, process=None):
        self.display = display
        self.process = process  # None when a fixture owns it

    def use(self):
        """Makes it the display of every program started from here on."""
        os.environ["DISPLAY"] = self.display
        return self

    def kill(self):
        """Kills a server of the run's own outright, as a crash would, then removes the lock
        and the socket that it leaves behind (while they are still its own)."""
        self.process.kill()
        number = self.display[1:]
        lock = Path(f"/tmp/.X{number}-lock")
        try:
            if int(lock.read_text().strip()) != self.process.pid:
                return
        except (OSError, ValueError):
            return
        Path(f"/tmp/.X11-unix/X{number}").unlink(missing_ok=True)
        lock.unlink(missing_ok=True)


def start(run, *extra):
    """A new Xvfb of the run's own (extra: more of Xvfb's arguments), ended with the run."""
    process, display = _launch(extra, run.work / "xvfb.log", start=run.start)
    return XServer(display, process)


def shared(run):
    """The Xvfb of the run's CTest fixture when TETRA_X_SERVER names its folder, else one of the
    run's own, started on first use. Made the display of what the run starts."""
    folder = os.environ.get("TETRA_X_SERVER")
    if folder:
        display, pid = fixture_server(folder)
        if pid is None:
            raise Failed(f"the fixture's Xvfb in {folder} is not running")
        return XServer(display).use()
    if getattr(run, "own_x_server", None) is None:
        run.own_x_server = start(run)
    return run.own_x_server.use()


def fixture_server(folder):
    """The display and pid of the Xvfb that fixture_start left in folder; pid None if gone."""
    return servers.kept(folder, "display")


def fixture_start(folder, *extra):
    """An Xvfb that outlives this process (a CTest fixture's, a benchmark's), its display and
    pid kept in folder; its output in folder/xvfb.log, not in the caller's pipes."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    fixture_stop(folder)  # left by a run that was stopped before its cleanup
    process, display = _launch(extra, folder / "xvfb.log", detached=True)
    servers.keep(folder, "display", process, display)
    print(f"Xvfb {display}, pid {process.pid}", flush=True)


def fixture_stop(folder):
    servers.stop_kept(folder, "display")


def xdotool(*args, timeout=30):
    return call(["xdotool", *args], timeout=timeout)


class Probe:
    """xprobe: finds a program's window, compares its pixels, covers, closes or destroys it.
    Times are in milliseconds, as xprobe takes them."""

    def __init__(self, path):
        self.path = path

    def __call__(self, *args, timeout=60):
        return call([self.path, *args], timeout=timeout)

    def client_window(self, pid, ms=10000):
        return self("client-window", pid, ms).strip()

    def fills(self, window, colour, ms=5000):
        self("wait-fill", window, colour, ms)

    def shows(self, window, png, ms=5000):
        self("compare", window, png, ms)

    def shows_part(self, window, png, ms=5000):
        self("compare-part", window, png, ms)

    def shows_in_corner(self, window, png, colour, ms=5000):
        self("compare-corner", window, png, colour, ms)


def geometry(window):
    """(x, y, width, height) of a window as xdotool reports it."""
    text = xdotool("getwindowgeometry", window)
    match = re.search(r"Position: (-?\d+),(-?\d+) .*Geometry: (\d+)x(\d+)", text, re.S)
    if not match:
        raise Failed(f"no geometry in: {text}")
    return tuple(int(v) for v in match.groups())


def geometry_is(window, x, y, width, height):
    got = geometry(window)
    if got != (x, y, width, height):
        raise Failed(f"at ({got[0]},{got[1]}), {got[2]}x{got[3]}")


def title_bytes(window):
    """_NET_WM_NAME as the bytes the server holds: xprop's text form depends on the locale."""
    out = call(["xprop", "-id", window, "-f", "_NET_WM_NAME", "8x", " $0+", "_NET_WM_NAME"])
    if not out.startswith("_NET_WM_NAME(UTF8_STRING) "):
        raise Failed(out.strip())
    return bytes(int(b, 0) for b in out.split(" ", 1)[1].replace(",", " ").split())


def viewable(window):
    done = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True,
                          timeout=30, check=False)
    return "IsViewable" in done.stdout


def top_level_box(main_window):
    """A viewable top-level dialog other than the main window: the error box; else None."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True,
                          timeout=30, check=False).stdout
    for window in re.findall(r"^ +(0x[0-9a-f]+)", tree, re.M):
        if int(window, 16) == int(main_window, 0):
            continue
        kind = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], capture_output=True,
                              text=True, timeout=30, check=False).stdout
        if "_NET_WM_WINDOW_TYPE_DIALOG" in kind and viewable(window):
            return window
    return None


def box_appears(main_window, timeout=10):
    box = wait_until(lambda: top_level_box(main_window), timeout)
    if not box:
        raise Failed("no box")
    return box


def box_gone(main_window, timeout=5):
    if not wait_until(lambda: top_level_box(main_window) is None, timeout):
        raise Failed("the box is still there")


def box_dismissed(main_window, box, timeout=5):
    """Esc on the box itself (Esc would also close the main window if it went there instead)
    closes it, and it goes."""
    xdotool("windowfocus", "--sync", box, "key", "Escape")
    box_gone(main_window, timeout)


class ProgramWindow:
    """A program under test and its X window (app and win once started), with what the checks
    of it need at hand: the form's facts, tetra-replay's pictures and xprobe."""

    exit_wait = 5  # seconds the program may take to end

    def __init__(self, run):
        self.run = run
        self.tools = run.tools
        self.form = form.facts(run.tools.form_facts)
        self.probe = Probe(run.tools.xprobe)
        self.replay = Replay(run.tools.replay, run.work)
        self.app = None
        self.win = None

    def caption_is_exact(self):
        """The title as the server holds it is the form's caption, byte for byte."""
        got, expected = title_bytes(self.win), self.form.caption.encode()
        if got != expected:
            raise Failed(f"got      {got.hex()}\nexpected {expected.hex()}")

    def ends_with_esc(self, what="Esc ends the program with 0"):
        xdotool("key", "Escape")
        self.run.check(what, self.app.ends_with, 0, self.exit_wait)
