"""tetra.exe under wine in a real X server, one case a CTest test: its frame, caption and icons as
the system reports them, pixels after real key events against tetra-replay's picture of the
same keys, repaints, minimise and restore, resizes, and each way it ends. Without a window
manager wine draws no frame: the X window is the client area, inside the frame wine computes.
The X server is the CTest fixture's (TETRA_X_SERVER), whose display wine's desktop is on; the
prefix and its server are the wine fixture's (WINEPREFIX). winprobe asks wine itself about the
window; the X tools, xprobe, tetra-replay and form-facts are the host's (a Linux build's).
Usage: window_test.py CASE --tetra TETRA.EXE --winprobe WINPROBE.EXE --replay TETRA_REPLAY
           --xprobe XPROBE --form-facts FORM_FACTS --icon MAINICON.icon"""
import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import harness  # noqa: E402
import wine  # noqa: E402
import xserver  # noqa: E402
from harness import Failed, call, wait_until  # noqa: E402
from xserver import xdotool  # noqa: E402

class Window(xserver.ProgramWindow):
    """tetra.exe under wine and its X window."""

    exit_wait = 10  # wine ends a program more slowly

    def __init__(self, run):
        super().__init__(run)
        self.keys = []  # tetra-replay's keys for what was pressed so far

    def winprobe(self, *args):
        """What the system says, through winprobe under wine."""
        with open(self.run.work / "winprobe.err", "ab") as err:
            done = subprocess.run([wine.WINE, self.tools.winprobe, *map(str, args)], stderr=err,
                                  stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=60,
                                  check=False)
        return done.stdout.decode(errors="replace").replace("\r", "").strip()

    def start(self, *args):
        """Starts tetra.exe; returns once its window is up, cleared to the button face, and
        has the focus. Failed with the program's and winprobe's messages if it is not."""
        self.app = self.run.start([wine.WINE, self.tools.tetra, *args])
        try:
            found = call(["xdotool", "search", "--sync", "--onlyvisible", "--classname",
                          "tetra.exe"], timeout=20).split()
            face = self.winprobe("button-face")
            if not found or not face:
                raise Failed("no window, or no button face")
            self.win = found[0]
            self.probe("wait-fill", self.win, face, 10000)
            xdotool("windowfocus", "--sync", self.win)
        except Failed as failure:
            probe_err = self.run.work / "winprobe.err"
            errors = self.app.stderr() + (probe_err.read_text(errors="replace")
                                          if probe_err.exists() else "")
            raise Failed(f"{failure}\n{errors}".strip()) from None

    def frame(self):
        """The system's outer rectangle, then its client rectangle: eight numbers."""
        values = self.winprobe("frame").split()
        if len(values) != 8:
            raise Failed(f"winprobe frame: {values}")
        return [int(v) for v in values]

    def frame_is(self, left, top, width, height):
        """The system's outer rectangle, and the X window is its client area."""
        got = self.frame()
        if got[:4] != [left, top, width, height]:
            raise Failed(f"outer {got[:4]}")
        if xserver.geometry(self.win) != tuple(got[4:]):
            raise Failed(f"client {got[4:]}, X window {xserver.geometry(self.win)}")

    def client_is(self, width, height):
        """The system's client rectangle, and the X window's size."""
        got = self.frame()[6:]
        x_size = xserver.geometry(self.win)[2:]
        if got != [width, height] or x_size != (width, height):
            raise Failed(f"client {got}, X window {x_size}")

    def shows(self):
        """The client area is tetra-replay's picture of the keys so far."""
        self.probe.shows_part(self.win, self.replay.png(self.keys))

    def step(self, x_keys, replay_keys):
        """Presses keys (xdotool's names); the picture of the keys so far."""
        self.keys += replay_keys.split()
        xdotool("key", "--delay", "30", *x_keys.split())
        self.shows()

    def cleared(self):
        self.probe.fills(self.win, self.winprobe("button-face"))


def icon_rows(icon_file):
    """The icon's text read independently of the program: one line a row of AARRGGBB words."""
    lines = Path(icon_file).read_text().splitlines()
    colours = int(lines[0].split()[2])
    palette = {line.split()[0]: line.split()[1].upper() for line in lines[1:1 + colours]}
    return [" ".join(palette[c] for c in row) for row in lines[1 + colours:]]


def case_startup(run):
    """Where and how the window first appears, with its caption and icons."""
    w = Window(run)
    if not run.check("window appears, cleared to the button face", w.start):
        return
    f = w.form
    run.check("frame at the form's place and size, the X window its client area", w.frame_is,
              f.left, f.top, f.width, f.height)

    run.check("caption exact, trailing blank included", w.caption_is_exact)

    def window_icon_is_the_icon():
        """_NET_WM_ICON: width, height, then the pixels, as wine set them."""
        out = call(["xprop", "-id", w.win, "-notype", "-f", "_NET_WM_ICON", "32x", " = $0+\n",
                    "_NET_WM_ICON"])
        values = out.split("=", 1)[-1].replace(",", " ").split()
        if len(values) < 1026 or int(values[0], 0) != 32 or int(values[1], 0) != 32:
            raise Failed(out[:80])
        words = [f"{int(v, 0):08X}" for v in values[2:1026]]
        rows = [" ".join(words[i:i + 32]) for i in range(0, 1024, 32)]
        if rows != icon_rows(run.tools.icon):
            raise Failed("pixels differ")
    run.check("window icon (_NET_WM_ICON) is MAINICON", window_icon_is_the_icon)

    def resource_icon_is_the_icon():
        """What Explorer and the taskbar load from the executable."""
        if w.winprobe("icon", run.tools.tetra).splitlines() != icon_rows(run.tools.icon):
            raise Failed("pixels differ")
    run.check("executable's icon resource is MAINICON", resource_icon_is_the_icon)
    run.check("DPI-aware by its manifest", w.winprobe("dpi") == "per-monitor",
              detail=w.winprobe("dpi"))
    w.ends_with_esc()


def case_keys(run):
    w = Window(run)
    if not run.check("window appears", w.start):
        return
    for what, x_keys, keys in [
            ("Enter draws the axes and the starting figure", "Return", "enter"),
            ("F1 turns and draws", "F1", "f1"),
            ("F2 mirrors and draws", "F2", "f2"),
            ("Shift+F1 turns like F1", "shift+F1", "shift shift+f1"),
            ("a letter leaves the axes alone", "a", "a"),
            ("F10 draws the axes and opens no menu", "F10 F1", "f10 f1"),
            ("Alt draws the axes and opens no menu", "alt F1", "alt f1"),
            ("41 presses of F1", " ".join(["F1"] * 41), "f1*41"),
            ("Enter draws the figure where it was", "Return", "enter")]:
        run.check(what, w.step, x_keys, keys)

    def held_f1_turns_once_a_press():
        """A held F1 turns once for each press the X server repeats, as another client of the
        window (xev) sees the presses."""
        log = run.work / "xev.log"
        run.start(["xev", "-id", w.win, "-event", "keyboard"], name="xev", out=log,
                  err=subprocess.STDOUT)

        def presses(keysym):
            lines = log.read_text(errors="replace").splitlines()
            return sum(1 for i, line in enumerate(lines) if line.startswith("KeyPress event")
                       and any(f", {keysym})" in later and "keysym 0x" in later
                               for later in lines[i + 1:i + 3]))

        def wait_presses(keysym, count):
            if not wait_until(lambda: presses(keysym) >= count, 10):
                raise Failed(f"xev saw {presses(keysym)} presses of {keysym}, not {count}")
        # Enter draws the figure where it is, however often; once xev reports one, it sees
        # every later key.
        def enter_seen():
            xdotool("key", "Return")
            return presses("Return") > 0
        wait_until(enter_seen, 10, 0.1)
        wait_presses("Return", 1)
        xdotool("keydown", "F1")
        try:
            wait_presses("F1", 5)
        finally:
            before = presses("Return")
            xdotool("keyup", "F1", "key", "Return")
        # That Enter comes after every F1 the X server sent.
        wait_presses("Return", before + 1)
        n = presses("F1")
        print(f"  {n} presses")
        w.keys += ["enter", f"f1*{n}", "enter"]
        w.shows()
    run.check("F1 held turns once for each press the X server repeats",
              held_f1_turns_once_a_press)
    w.ends_with_esc()


def case_repaint(run):
    w = Window(run)
    if not run.check("window appears", w.start):
        return
    run.check("Enter draws", w.step, "Return", "enter")
    w.winprobe("invalidate")
    run.check("after a system repaint the client area is empty", w.cleared)
    run.check("keys draw again after a repaint", w.step, "F1", "f1")
    run.check("minimised, the system sees it iconic", w.winprobe("show", "minimise") == "iconic")
    run.check("restored, the system sees it normal", w.winprobe("show", "restore") == "normal")
    run.check("after minimise and restore the client area is empty", w.cleared)
    xdotool("windowfocus", "--sync", w.win)
    run.check("keys draw again after a restore", w.step, "F2", "f2")
    w.ends_with_esc()


def case_resize(run):
    w = Window(run)
    if not run.check("window appears", w.start):
        return
    f = w.form
    run.check("Enter draws", w.step, "Return", "enter")
    # The X server resizes the window, as a window manager does; no other input follows.
    xdotool("windowsize", "--sync", w.win, f.width * 3 // 4, f.height * 3 // 4)
    run.check("shrunk through X, the client area is empty at once", w.cleared)
    run.check("shrunk through X, the system's client area is the X window's", w.client_is,
              f.width * 3 // 4, f.height * 3 // 4)
    run.check("keys draw in the shrunk client area", w.step, "F1", "f1")
    # The system resizes the frame, as dragging its edge does.
    w.winprobe("size", f.width // 2, f.height // 2)
    run.check("resized by the system, the client area is empty", w.cleared)
    run.check("resized by the system, the X window its client area", w.frame_is, f.left, f.top,
              f.width // 2, f.height // 2)
    run.check("keys draw in the smaller client area", w.step, "Return", "enter")
    w.ends_with_esc()


def case_end_esc(run):
    w = Window(run)
    if run.check("window appears", w.start):
        w.ends_with_esc()


def case_end_close_button(run):
    w = Window(run)
    if run.check("window appears", w.start):
        w.probe("close", w.win)
        run.check("the close button (WM_DELETE_WINDOW) ends it with 0", w.app.ends_with, 0,
                  w.exit_wait)


def case_end_alt_f4(run):
    w = Window(run)
    if run.check("window appears", w.start):
        xdotool("key", "alt+F4")
        run.check("Alt+F4 ends it with 0", w.app.ends_with, 0, w.exit_wait)


def case_end_taskkill(run):
    w = Window(run)
    if run.check("window appears with command-line arguments", w.start, "--some", "-args"):
        subprocess.run([wine.WINE, "taskkill", "/im", "tetra.exe"], capture_output=True,
                       timeout=60, check=False)
        run.check("taskkill without /F ends it with 0", w.app.ends_with, 0, w.exit_wait)


def case_end_no_display(run):
    def no_display_is_an_error():
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        try:
            done = subprocess.run([wine.WINE, run.tools.tetra], env=env, capture_output=True,
                                  stdin=subprocess.DEVNULL, timeout=30, check=False)
        except subprocess.TimeoutExpired:
            raise Failed("still running after 30 s") from None
        err = done.stderr.decode(errors="replace")
        if done.returncode != 1:
            raise Failed(f"exit code {done.returncode}")
        if not any(line.startswith("tetra: cannot create the window") for line in
                   err.splitlines()):
            raise Failed(err)
    run.check("no display ends with 1 and a message on stderr", no_display_is_an_error)


def case_button_face(run):
    # Set back to Windows 10's colour, the offscreen pictures', however this ends.
    run.at_end(wine.set_button_face, wine.WINDOWS_BUTTON_FACE)
    face = (200, 180, 160)
    wine.set_button_face(" ".join(map(str, face)))
    w = Window(run)
    if not run.check("window appears with another button face", w.start):
        return
    run.check("the client area has the system's button face", w.probe.fills, w.win,
              "".join(f"{v:02x}" for v in face))
    w.ends_with_esc("Esc ends it with 0")


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    def on_the_fixture_display():
        os.environ.pop("WAYLAND_DISPLAY", None)
        display, pid = xserver.fixture_server(os.environ.get("TETRA_X_SERVER", ""))
        if pid is None:
            print("FAILED: no X server of the fixture (TETRA_X_SERVER)")
            sys.exit(1)
        os.environ["DISPLAY"] = display
    on_the_fixture_display()
    sys.exit(harness.main(CASES, tools=["tetra", "winprobe", "replay", "xprobe", "form-facts",
                                        "icon"]))
