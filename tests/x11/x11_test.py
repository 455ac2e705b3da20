"""The window program in a real X server (Xvfb), one case a CTest test: place, size, caption,
pixels after real key events (xdotool) against tetra-replay's picture of the same keys, expose
and resize, the key codes of real key events, keys held over a focus change and a deep key
backlog, the screen saver left to the desktop, the background on servers of two depths, and
every way it starts, fails and ends.
The cases on the shared server take the Xvfb of the CTest fixture (TETRA_X_SERVER), else one of
their own; the others start servers of their own, which they stop, kill or starve.
Usage: x11_test.py CASE --tetra TETRA --replay TETRA_REPLAY --xprobe XPROBE
           --fails-once TETRA_FAILS_ONCE --key-echo TETRA_KEY_ECHO --form-facts FORM_FACTS
           --screen-saver X_SCREEN_SAVER --key-flood KEY_FLOOD --depth-probe DEPTH_PROBE"""
import functools
import os
import re
import resource
import signal
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import harness  # noqa: E402
import session_bus  # noqa: E402
import xserver  # noqa: E402
from harness import Failed, Skip, wait_until  # noqa: E402
from xserver import xdotool  # noqa: E402

LOST = "tetra: the connection to the display is lost"


class Window(xserver.ProgramWindow):
    """The program under test and its window, on the display that the run uses."""

    def start(self, *args, program=None, launch=(), env=None, cleared=None, **options):
        """Starts the program (after a launcher that execs it, if any) and waits until its one
        viewable client window is up, cleared to the background colour (as cleared() finds it,
        if given), and has the focus. Under a window manager the client is the window the
        manager has taken on (not its frame, nor a window still waiting for it); else the
        top-level one."""
        self.app = self.run.start([*launch, program or self.tools.tetra, *args], env=env,
                                  **options)
        try:
            self.win = self.probe.client_window(self.app.pid)
            (cleared or self.empty)()
            xdotool("windowfocus", "--sync", self.win)
        except Failed as failure:
            raise Failed(f"{failure}{self.app.stderr_note()}") from None

    def end(self):
        """Ends the program started last by force, whatever it was doing."""
        if self.app:
            self.app.kill()
            self.app = None

    def shows_keys(self, key, replay_keys):
        """Presses one key (as xdotool names it); the client area comes to equal tetra-replay's
        picture of the keys so far."""
        xdotool("key", key)
        self.probe.shows(self.win, self.replay.png(replay_keys.split()))

    def shows_keys_part(self, key, replay_keys):
        """The same for a client area smaller than the picture: its top-left part."""
        xdotool("key", key)
        self.probe.shows_part(self.win, self.replay.png(replay_keys.split()))

    def shows_keys_in_corner(self, key, replay_keys):
        """The same for a client area larger than the picture: only what changed is drawn after
        a key, but an expose or a resize must still show everything."""
        xdotool("key", key)
        self.probe.shows_in_corner(self.win, self.replay.png(replay_keys.split()),
                                   self.form.colour)

    def empty(self):
        """The client area shows the background alone."""
        self.probe.fills(self.win, self.form.colour)

    def box_appears(self, key):
        """The key makes the error box appear."""
        xdotool("key", key)
        return xserver.box_appears(self.win)


def uses(library, program):
    """Whether the program is linked with the library (a sanitizer's runtime, say)."""
    return library in subprocess.run(["ldd", program], capture_output=True, text=True,
                                     check=False).stdout


def address_space_limit(kilobytes):
    """For Popen's preexec_fn: the limit ulimit -v sets, before the program is executed."""
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (kilobytes * 1024, kilobytes * 1024))


def outcome(argv, env=None, timeout=10, **options):
    """(exit code, stderr) of a program run to its end; Failed if it outlasts timeout."""
    try:
        done = subprocess.run([str(a) for a in argv], env=env, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=timeout, **options)
    except subprocess.TimeoutExpired:
        raise Failed(f"still running after {timeout} s") from None
    return done.returncode, done.stderr.decode(errors="replace")


def without(*names):
    return {k: v for k, v in os.environ.items() if k not in names}


# The cases on the run's shared Xvfb.

def case_startup(run):
    """Where and how the window first appears."""
    w = Window(run)
    xserver.shared(run)
    if not run.check("window appears, cleared to the background colour", w.start):
        return
    f = w.form
    run.check(f"placed at ({f.left},{f.top}), client area {f.width}x{f.height} without a window "
              "manager", xserver.geometry_is, w.win, f.left, f.top, f.width, f.height)
    run.check("caption exact, trailing blank included", w.caption_is_exact)
    w.ends_with_esc()


def case_keys(run):
    """The keys against tetra-replay's pictures of the same keys."""
    w = Window(run)
    xserver.shared(run)
    if not run.check("window appears for the keys", w.start):
        return
    for what, key, keys in [
            ("Enter draws the axes and the starting figure", "Return", "enter"),
            ("F1 turns and draws", "F1", "enter f1"),
            ("F2 mirrors and draws", "F2", "enter f1 f2"),
            ("Shift+F1 turns like F1", "shift+F1", "enter f1 f2 shift shift+f1"),
            ("a letter leaves the axes alone", "a", "enter f1 f2 shift shift+f1 a"),
            ("Enter draws the figure where it was", "Return",
             "enter f1 f2 shift shift+f1 a enter")]:
        run.check(what, w.shows_keys, key, keys)
    w.ends_with_esc()


# Real key events and the codes the form receives for them, against the Windows virtual-key
# table: an X keysym (as xdotool names it) and the lines the form writes for it, "CODE SHIFT ALT
# CTRL" each, the codes in decimal. A key with a modifier sends the modifier's own key first.
# No right-hand modifiers: xdotool holds the left one as well to type them.
KEY_CODES = [
    ("a", "65 0 0 0"), ("z", "90 0 0 0"), ("m", "77 0 0 0"), ("1", "49 0 0 0"),
    ("9", "57 0 0 0"), ("0", "48 0 0 0"), ("Return", "13 0 0 0"), ("KP_Enter", "13 0 0 0"),
    ("F1", "112 0 0 0"), ("F2", "113 0 0 0"), ("F5", "116 0 0 0"), ("F12", "123 0 0 0"),
    ("space", "32 0 0 0"), ("Tab", "9 0 0 0"), ("BackSpace", "8 0 0 0"), ("minus", "189 0 0 0"),
    ("equal", "187 0 0 0"), ("bracketleft", "219 0 0 0"), ("bracketright", "221 0 0 0"),
    ("backslash", "220 0 0 0"), ("semicolon", "186 0 0 0"), ("apostrophe", "222 0 0 0"),
    ("grave", "192 0 0 0"), ("comma", "188 0 0 0"), ("period", "190 0 0 0"),
    ("slash", "191 0 0 0"), ("Insert", "45 0 0 0"), ("Delete", "46 0 0 0"),
    ("Home", "36 0 0 0"), ("End", "35 0 0 0"), ("Prior", "33 0 0 0"), ("Next", "34 0 0 0"),
    ("Left", "37 0 0 0"), ("Up", "38 0 0 0"), ("Right", "39 0 0 0"), ("Down", "40 0 0 0"),
    ("KP_Divide", "111 0 0 0"), ("KP_Multiply", "106 0 0 0"), ("KP_Subtract", "109 0 0 0"),
    ("KP_Add", "107 0 0 0"), ("KP_Insert", "96 0 0 0"), ("KP_End", "97 0 0 0"),
    ("KP_Prior", "105 0 0 0"), ("Print", "44 0 0 0"), ("Scroll_Lock", "145 0 0 0"),
    ("Pause", "19 0 0 0"), ("Menu", "93 0 0 0"), ("Super_L", "91 0 0 0"),
    ("Shift_L", "16 1 0 0"), ("Control_L", "17 0 0 1"), ("Alt_L", "18 0 1 0"),
    ("shift+F1", "16 1 0 0;112 1 0 0"), ("ctrl+a", "17 0 0 1;65 0 0 1"),
    ("alt+F2", "18 0 1 0;113 0 1 0"), ("Escape", "27 0 0 0"),
]


def case_key_codes(run):
    w = Window(run)
    xserver.shared(run)
    if not run.check("window appears for the key codes", w.start, program=run.tools.key_echo):
        return

    def lines():
        return w.app.stdout().splitlines()

    def sends_codes(keys, expected):
        expected = expected.split(";")
        before = len(lines())
        xdotool("key", keys)
        wait_until(lambda: len(lines()) >= before + len(expected), 5)
        got = lines()[before:before + len(expected)]
        if got != expected:
            raise Failed(f"{keys}: got '{';'.join(got)}'")

    for keys, codes in KEY_CODES:
        run.check(f"{keys} gives {codes}", sends_codes, keys, codes)
    run.check("Escape (the last key) ends it with 0", w.app.ends_with, 0)
    everything = ";".join(codes for _, codes in KEY_CODES).split(";")
    run.check("no key event besides those", lines() == everything, detail=";".join(lines()))


def case_map_and_resize(run):
    """What a map or a resize leaves, and the keys after them."""
    w = Window(run)
    xserver.shared(run)
    if not run.check("window appears for map and resize", w.start):
        return
    run.check("F1 turns and draws", w.shows_keys, "F1", "f1")
    xdotool("windowunmap", "--sync", w.win)
    xdotool("windowmap", "--sync", w.win)
    run.check("after unmap and map the client area is empty", w.empty)
    xdotool("windowfocus", "--sync", w.win)
    run.check("keys draw again after a map", w.shows_keys, "F1", "f1 f1")
    xdotool("windowsize", "--sync", w.win, 500, 300)
    run.check("after a resize the client area is empty", w.empty)
    run.check("resized to 500x300", xserver.geometry_is, w.win, w.form.left, w.form.top, 500, 300)
    run.check("a key in the smaller window draws the picture's part", w.shows_keys_part, "Return",
              "f1 f1 enter")
    w.ends_with_esc()


def case_expose(run):
    """An expose after keys, and a resize larger: nothing stale is shown."""
    w = Window(run)
    xserver.shared(run)
    if not run.check("window appears for the expose and resize checks", w.start):
        return
    run.check("F2 draws the mirrored figure", w.shows_keys, "F2", "f2")
    run.check("a window over the client area hides it", w.probe, "cover", w.win)
    run.check("an expose after a key leaves the whole client area empty", w.empty)
    run.check("a key after the expose draws the whole picture", w.shows_keys, "F1", "f2 f1")
    xdotool("windowsize", "--sync", w.win, 900, 600)
    run.check("after a resize larger the client area is empty", w.empty)
    run.check("a key after the resize shows the whole new picture, nothing stale",
              w.shows_keys_in_corner, "F2", "f2 f1 f2")
    run.check("and another one", w.shows_keys_in_corner, "Return", "f2 f1 f2 enter")
    w.ends_with_esc("Esc ends it with 0")


def case_close_request(run):
    w = Window(run)
    xserver.shared(run)
    if run.check("window appears for a close request", w.start):
        w.probe("close", w.win)
        run.check("a close request (WM_DELETE_WINDOW) ends it with 0", w.app.ends_with, 0)


def case_sigterm(run):
    w = Window(run)
    xserver.shared(run)
    if run.check("window appears with command-line arguments", w.start, "--some", "-args"):
        w.app.send(signal.SIGTERM)
        run.check("SIGTERM ends it with 0", w.app.ends_with, 0)


def fails_naming(run, pattern, env=None, **options):
    """tetra ends with 1 and that one message, and the display is not blamed."""
    code, err = outcome([run.tools.tetra], env=env, **options)
    # Wayland's client library speaks for itself when SDL tries it; the rest is the program's.
    ours = [line for line in err.splitlines() if not line.startswith("error: XDG_RUNTIME_DIR")]
    if code != 1:
        raise Failed(f"exit code {code}")
    if len(ours) != 1 or not re.match(f"tetra: {pattern}", ours[0]) or \
            re.search(r"\bDISPLAY\b", ours[0]):
        raise Failed(err)


def case_start_failures(run):
    """No window: what stops it is named, with exit code 1."""
    def no_display_is_an_error():
        start = time.monotonic()
        code, err = outcome([run.tools.tetra], env=without("DISPLAY", "WAYLAND_DISPLAY"))
        took = time.monotonic() - start
        if code != 1:
            raise Failed(f"exit code {code}")
        if not err.startswith("tetra: no display to open the window on"):
            raise Failed(err)
        if took >= 6:
            raise Failed(f"took {took:.1f} s")
    run.check("no display ends with 1 and a message on stderr", no_display_is_an_error)
    # The display works; what stops the window is named, and the display is not blamed.
    xserver.shared(run)
    for driver in ("offscreen", "dummy"):
        run.check(f"SDL_VIDEODRIVER={driver}: the driver is blamed, not DISPLAY", fails_naming, run,
                  rf"the video driver chosen by SDL_VIDEODRIVER \({driver}\) cannot show a window",
                  env={**os.environ, "SDL_VIDEODRIVER": driver})
    # UndefinedBehaviorSanitizer tries whether memory can be read through a pipe, which 4 files
    # leave no room for; it then reports a false vptr fault before the program's own message.
    if uses("libubsan", run.tools.tetra):
        print("skipped under UndefinedBehaviorSanitizer: an open-file limit of 4")
    else:
        run.check("ulimit -n 4: the open-file limit is blamed, not the display", fails_naming, run,
                  "the open-file limit is too low to open the window",
                  preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (4, 4)))


def case_destroyed(run):
    w = Window(run)
    xserver.shared(run)

    def destroyed_by(*command):
        """Run with the window's id, the program ends with 1 and a message."""
        w.start()
        harness.call([*command, w.win])
        w.app.ends_with(1)
        if w.app.stderr() != "tetra: the window was destroyed by another program\n":
            raise Failed(w.app.stderr())
    run.check("a window destroyed by another client (XDestroyWindow) ends it with 1 and a message",
              destroyed_by, run.tools.xprobe, "destroy")
    run.check("a window whose client is killed (xdotool windowkill) ends it with 1 and a message",
              destroyed_by, "xdotool", "windowkill")


def case_surface_lost(run):
    # SDL's surface, which the canvas draws in, cannot be had, for a wide or a tall window: the
    # program ends, with no box to wait on. AddressSanitizer's shadow memory does not fit under
    # the limit.
    if uses("libasan", run.tools.tetra):
        raise Skip("under AddressSanitizer: a lost drawing surface under ulimit -v")
    w = Window(run)
    xserver.shared(run)

    def surface_lost_on_resize(width, height):
        """Under a 100 MB address-space limit, a resize beyond the memory."""
        w.start(preexec_fn=address_space_limit(100000))
        xdotool("windowsize", w.win, width, height)
        w.app.ends_with(1)
        err = w.app.stderr().splitlines()
        if len(err) != 1 or not err[0].startswith("tetra: the window's drawing surface is lost: "):
            raise Failed(w.app.stderr())
    for width, height in ((5000, 4000), (4000, 5000)):
        run.check(f"a resize to {width}x{height} beyond the memory ends it with 1 and a message",
                  surface_lost_on_resize, width, height)


def case_fault_box(run):
    """The shown-and-continue rule of key handlers, on the real window."""
    w = Window(run)
    xserver.shared(run)
    if not run.check("window appears with a key handler that fails once", w.start,
                     program=run.tools.fails_once):
        return

    def a_fault_is_shown_in_a_box():
        """The first key fails: a box, on its own, with the message; Esc dismisses it."""
        box = w.box_appears("a")
        title = harness.call(["xprop", "-id", box, "_NET_WM_NAME"])
        if not title.strip().endswith('= "tetra"'):
            raise Failed(title)
        if w.app.stderr() != "tetra: the first key fails\n":
            raise Failed(w.app.stderr())
        xserver.box_dismissed(w.win, box)
    run.check("the handler's fault is shown in a box, which a key dismisses",
              a_fault_is_shown_in_a_box)
    run.check("the main window is still mapped after the box", xserver.viewable, w.win)
    xdotool("windowfocus", "--sync", w.win)
    run.check("the next key draws", w.shows_keys, "F1", "f1")
    w.ends_with_esc("Esc still ends it with 0")


def case_compose(run):
    """Which Compose table libX11 reads in the program."""
    w = Window(run)
    xserver.shared(run)
    # Where the user names no Compose table, the program reads none: in place of one of the
    # tables libX11 would read, ~/.XCompose, a pipe that holds whoever opens it until someone
    # writes.
    home = run.work / "home"
    home.mkdir()
    os.mkfifo(home / ".XCompose")
    run.check("window appears without reading a Compose table", w.start,
              env={**without("XCOMPOSEFILE"), "HOME": str(home)})
    w.end()
    # A user's own Compose table is still the one libX11 reads in the program: a pipe in its
    # place can be written only once the program opens it.
    table = run.work / "compose"
    os.mkfifo(table)
    writer = run.start(["timeout", "10", "sh", "-c",
                        'printf "%s\\n" "<Multi_key> <a> <e> : \\"ae\\"" > "$1"', "sh", table],
                       name="writer")
    if run.check("window appears with the user's XCOMPOSEFILE", w.start,
                 env={**os.environ, "XCOMPOSEFILE": str(table)}):
        run.check("the user's XCOMPOSEFILE is the table the program reads", writer.ends_with, 0, 12)
    w.end()


# The cases on servers of their own.

def case_server_lost(run):
    w = Window(run)

    def ends_when_its_server_dies():
        """20 times: a server of its own, killed under the window; it ends within 2 s."""
        for attempt in range(1, 21):
            server = xserver.start(run).use()
            w.start()
            server.kill()
            try:
                code = w.app.ends(2, otherwise=signal.SIGKILL)
            except Failed:
                raise Failed(f"run {attempt}: hang") from None
            if code != 1:
                raise Failed(f"run {attempt}: {code}")
            if w.app.stderr() != LOST + "\n":
                raise Failed(f"run {attempt}:\n{w.app.stderr()}")

    def lost_with_a_new_server_in_its_place():
        """The server killed while the program is stopped, and a new one started on the same
        display number before it goes on: a server that answers there is not the one it lost."""
        for _ in range(5):
            server = xserver.start(run).use()
            w.start()
            w.app.send(signal.SIGSTOP)
            server.kill()
            second = run.start(["Xvfb", server.display, "-screen", "0", "640x480x24", "-nolisten",
                                "tcp"], name="second", err=subprocess.STDOUT, gentle=True)

            def answers():
                return subprocess.run(["xdpyinfo", "-display", server.display],
                                      capture_output=True, check=False).returncode == 0
            if wait_until(lambda: answers() or not second.running(), 5) and answers():
                break
            w.app.kill()  # taken by another server meanwhile: another attempt
            second.stop()
        else:
            raise Failed("no display number could be taken again")
        w.app.send(signal.SIGCONT)
        try:
            w.app.ends_with(1, timeout=2)
        finally:
            second.stop()
        if w.app.stderr() != LOST + "\n":
            raise Failed(w.app.stderr())

    run.check("the X server killed under it, 20 times: ends within 2 s with 1 and a message",
              ends_when_its_server_dies)
    run.check("a new server on its display's number is not taken for the lost one",
              lost_with_a_new_server_in_its_place)


def case_window_manager(run):
    """A real window manager, which reports its frame, on its own server."""
    w = Window(run)
    xserver.start(run).use()
    run.start(["openbox"], name="wm", err=subprocess.STDOUT)
    # Not just announced (_NET_SUPPORTING_WM_CHECK): openbox misses a window mapped before it
    # handles requests.
    if not run.check("the window manager takes on windows", w.probe, "wait-manager", 10000):
        return
    if not run.check("window appears under a window manager", w.start):
        return
    f = w.form

    def frame_fits():
        """The frame has the outer size, the client area the rest."""
        frame = w.win
        while True:
            tree = harness.call(["xwininfo", "-children", "-id", frame])
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)
            if not parent or "(the root window)" in harness.call(["xwininfo", "-id",
                                                                   parent.group(1)]):
                break
            frame = parent.group(1)
        extents = harness.call(["xprop", "-id", w.win, "_NET_FRAME_EXTENTS"])
        numbers = [int(n) for n in re.findall(r"\d+", extents.split("=", 1)[-1])] \
            if "=" in extents else []
        if len(numbers) != 4:
            raise Failed("no frame extents")
        left, right, top, bottom = numbers
        info = harness.call(["xwininfo", "-id", frame])
        outer = tuple(int(re.search(rf"{k}: +(-?\d+)", info).group(1)) for k in
                      ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
        client = tuple(int(re.search(rf"{k}: +(\d+)", harness.call(["xwininfo", "-id", w.win]))
                           .group(1)) for k in ("Width", "Height"))
        if outer != (f.left, f.top, f.width, f.height) or \
                client != (f.width - left - right, f.height - top - bottom):
            raise Failed(f"frame {outer}, client {client}, extents {numbers}")

    def fits_now():
        try:
            frame_fits()
            return True
        except Failed:
            return False
    wait_until(fits_now, 2.5)
    run.check(f"frame at ({f.left},{f.top}) with the outer size {f.width}x{f.height}, client area "
              "the rest", frame_fits)
    run.check("client area empty after the frame is fitted", w.empty)
    w.ends_with_esc("Esc ends it with 0 under a window manager")


def closed_stderr(run, box):
    """Started with stderr closed, the display connection must not take descriptor 2, where what
    is written to stderr would go into it: on an X server without RANDR, about which Xlib writes
    a line, the window comes up and draws keys; a handler's fault, whose message the program
    writes, is shown in its box, which a key dismisses, and the window goes on. Esc ends it."""
    w = Window(run)
    launch = ["bash", "-c", 'exec "$0" "$@" 2>&-']
    if not box:
        xserver.start(run, "-extension", "RANDR").use()
        if run.check("window appears with stderr closed", w.start, launch=launch):
            run.check("F1 draws with stderr closed", w.shows_keys, "F1", "f1")
    else:
        xserver.start(run).use()
        if run.check("window appears with stderr closed and a key handler that fails once",
                     w.start, launch=launch, program=run.tools.fails_once) and \
                run.check("the handler's fault opens the error box", w.box_appears, "a") and \
                run.check("a key dismisses the box", lambda: xserver.box_dismissed(
                    w.win, xserver.box_appears(w.win, 0), 10)):
            xdotool("windowfocus", "--sync", w.win)
            run.check("the next key draws", w.shows_keys, "F1", "f1")
    if w.app and w.app.running():
        w.ends_with_esc("Esc ends it with 0")


def signal_at(run, moment, name):
    """SIGINT or SIGTERM ends the window program at every moment: while it waits for an X
    server that never answers, before any window (by the signal, or with 1 and a message); with
    its window up and the server stopped under it, and with an error box open (0, as a close
    would, and the box goes with it)."""
    number = getattr(signal, f"SIG{name}")
    w = Window(run)
    server = xserver.start(run).use()
    # A user's program started from a shell has SIGINT and SIGTERM as they are by default.
    launch = ["env", "--default-signal=INT,TERM"]

    def ended():
        """Ends within 5 s; else it is killed outright: the signal under test is the one it
        does not heed."""
        return w.app.ends(5, otherwise=signal.SIGKILL)

    def ends_before_the_window():
        code = ended()
        if code != 128 + number and not (code == 1 and w.app.stderr().startswith("tetra: ")):
            raise Failed(f"exit code {code}{w.app.stderr_note()}")

    def ends_with_0():
        code = ended()
        if code != 0:
            raise Failed(f"exit code {code}{w.app.stderr_note()}")

    if moment == "starting":
        server.process.send(signal.SIGSTOP)
        w.app = run.start([*launch, run.tools.tetra])

        def connecting():
            """It holds a connection to the stopped server."""
            def socket():
                try:
                    return any(os.readlink(fd).startswith("socket:")
                               for fd in Path(f"/proc/{w.app.pid}/fd").iterdir())
                except OSError:
                    return False
            if not wait_until(socket, 10):
                raise Failed("no connection")
        if run.check("the program connects to a stopped X server", connecting):
            w.app.send(number)
            run.check(f"SIG{name} while the server does not answer ends it",
                      ends_before_the_window)
    elif moment == "shown":
        if run.check("window appears", w.start, launch=launch):
            server.process.send(signal.SIGSTOP)
            w.app.send(number)
            run.check(f"SIG{name} with the X server stopped under the window ends it with 0",
                      ends_with_0)
    else:
        if run.check("window appears with a key handler that fails once", w.start, launch=launch,
                     program=run.tools.fails_once) and \
                run.check("the handler's fault opens the error box", w.box_appears, "a"):
            w.app.send(number)
            run.check(f"SIG{name} with the error box open ends it with 0", ends_with_0)
            run.check("and the box goes with it", xserver.box_gone, w.win)


# The X server's own keysyms, each found only on keycodes SDL has no scancode for (xdotool
# would press XF86AudioPause as the shifted XF86AudioPlay key, which SDL knows). None is a
# command key, so each leaves the axes alone, as tetra-replay's key "space" does.
DROPPED_KEYS = ["Linefeed", "XF86AudioRecord", "XF86Suspend", "XF86Save", "XF86Launch3",
                "XF86MonBrightnessCycle", "XF86RFKill"]


def case_dropped_keys(run):
    """Keys that SDL has no scancode for (Linefeed, media, launcher and power keys) still reach
    the key handler: after the figure is drawn, each clears the window and draws the axes alone;
    a key SDL knows, pressed after them, still acts."""
    w = Window(run)
    xserver.start(run).use()
    if not run.check("window appears", w.start):
        return
    keys = ""
    for key in DROPPED_KEYS:
        if run.check(f"Enter draws the figure before {key}", w.shows_keys, "Return",
                     f"{keys} enter"):
            run.check(f"{key} clears it and draws the axes", w.shows_keys, key,
                      f"{keys} enter space")
        keys += " enter space"
    run.check("F1 after them turns the figure", w.shows_keys, "F1", f"{keys} f1")
    w.ends_with_esc("Esc ends it with 0")


def case_out_of_memory_start(run):
    """Started under ever larger address-space limits (ulimit -v), from one too small for the
    dynamic loader up to one the window opens under: at every limit between, the program says
    it has not enough memory and ends with 1, wherever its start ran out (the figure made before
    main, SDL's and Xlib's start, the window, its surface); never an abort, a hang, or another
    fault's message."""
    # AddressSanitizer reserves terabytes of shadow memory, which no such limit leaves room for.
    if uses("libasan", run.tools.tetra):
        raise Skip("under AddressSanitizer: a start under ulimit -v")
    xserver.start(run).use()

    def kind(kilobytes):
        """"loader", "memory" or "window"; else Failed with what it saw."""
        app = run.start([run.tools.tetra], preexec_fn=address_space_limit(kilobytes))

        def window():
            return subprocess.run([run.tools.xprobe, "client-window", str(app.pid), "0"],
                                  capture_output=True, check=False).returncode == 0
        if wait_until(lambda: not app.running() or window(), 20) and app.running():
            app.kill()
            return "window"
        if app.running():
            app.kill()
            raise Failed(f"ulimit -v {kilobytes}: still running, no window")
        code = app.reap()
        err = app.stderr()
        # The dynamic loader's, before any code of the program: a library it cannot map, or its
        # own tables (glibc's "Fatal glibc error: cannot allocate memory for find-object data").
        if code == 127 and re.search(r"error while loading shared libraries|^Fatal glibc error: ",
                                     err, re.M):
            return "loader"
        if code == 1 and len(err.splitlines()) == 1 and re.match(
                r"tetra: (not enough memory to start the program|the window's drawing surface is "
                r"lost: no memory for)", err):
            return "memory"
        raise Failed(f"ulimit -v {kilobytes}: exit code {code}:\n{err}")

    def short_of_memory_says_so():
        seen = 0
        for kilobytes in range(10000, 400001, 100):
            result = kind(kilobytes)
            if result == "memory":
                seen += 1
            elif result == "window":
                if seen == 0:
                    raise Failed("no limit between the loader's and a working start")
                return
        raise Failed("no window under 400000 kB")
    run.check("short of memory at start-up, it says so and ends with 1", short_of_memory_says_so)


def one_line(run, pattern, env):
    """tetra ends with 1, its stderr one line of the pattern."""
    code, err = outcome([run.tools.tetra], env=env)
    if code != 1 or len(err.splitlines()) != 1 or not re.match(f"tetra: {pattern}", err):
        raise Failed(f"exit code {code}:\n{err}")


def case_message_chosen_driver(run):
    """A driver chosen by SDL_VIDEODRIVER that cannot reach a working display is blamed, not
    the session."""
    if list(Path("/dev/dri").glob("card*")):
        raise Skip("this machine has a display device, which kmsdrm could drive")
    xserver.start(run).use()
    run.check("SDL_VIDEODRIVER=kmsdrm beside a working DISPLAY blames the driver, not the session",
              one_line, run, r"the video driver chosen by SDL_VIDEODRIVER \(kmsdrm\) cannot show "
              "a window", {**os.environ, "SDL_VIDEODRIVER": "kmsdrm"})


def case_message_no_display(run):
    """A start with no display says so in the program's one line, with no word from a display
    library it never needed; libwayland's socket is found in XDG_RUNTIME_DIR, which must be an
    absolute folder."""
    for runtime, setting in (("unset", {}), ("relative", {"XDG_RUNTIME_DIR": "run"})):
        run.check(f"no display, XDG_RUNTIME_DIR {runtime}: the program's line alone", one_line, run,
                  "no display to open the window on",
                  {**without("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"), **setting})


def case_message_box_server_dies(run):
    """The X server dying under an error box is reported once."""
    w = Window(run)
    server = xserver.start(run).use()
    if run.check("window appears with a key handler that fails once", w.start,
                 program=run.tools.fails_once) and \
            run.check("the handler's fault opens the error box", w.box_appears, "a"):
        server.kill()
        run.check("the X server killed under the box ends it with 1", w.app.ends_with, 1, 5,
                  signal.SIGKILL)
        run.check("the lost connection is reported once, after the handler's fault",
                  w.app.stderr() == f"tetra: the first key fails\n{LOST}\n",
                  detail=w.app.stderr())


def lines_of(app):
    """The lines a key-echo has written: one a key its form received."""
    return app.stdout().splitlines()


def received_after(app, before, line, timeout=5):
    """The key-echo receives one key after its first before lines, and it is line ("CODE SHIFT
    ALT CTRL"); waited for up to timeout seconds."""
    wait_until(lambda: len(lines_of(app)) > before, timeout)
    got = lines_of(app)[before:]
    if got != [line]:
        raise Failed(f"got '{';'.join(got)}', expected '{line}'")


# A key held down over a focus change, and the line the other window's key-echo writes for it.
HELD_KEYS = [("Shift_L", "16 1 0 0"), ("Control_L", "17 0 0 1"), ("Alt_L", "18 0 1 0"),
             ("a", "65 0 0 0")]


def case_held_keys(run):
    """A key already down when the window gets the focus is no key press, as on Windows: Shift,
    Ctrl, Alt or a letter pressed in another window and released once the focus has come leave
    the figure as it was, and the form receives no key for them; a key pressed after the focus
    arrives draws, a modifier still held from before counted in its shift state."""
    # The X server repeats no held key here: a key held past the repeat delay would rightly
    # reach the window with the focus, in presses of its own.
    xserver.start(run, "-r").use()
    other, w = Window(run), Window(run)
    if not run.check("another window appears, to have the focus first", other.start,
                     program=run.tools.key_echo, name="other"):
        return
    if not run.check("window appears", w.start, program=run.tools.key_echo):
        return
    mark = [0]  # the form's lines before the key under test

    def next_key_draws(key, replay_keys, line):
        """The key draws as tetra-replay draws the keys, and it is the only key the form has
        received since the mark: no key came with the focus."""
        w.shows_keys(key, replay_keys)
        received_after(w.app, mark[0], line)

    def held_over_focus(keysym, line, replay_keys):
        """The key goes down in the other window, which receives it; then the focus comes to the
        window, where the key is let go. The figure is as it was."""
        before = len(lines_of(other.app))
        xdotool("windowfocus", "--sync", other.win, "keydown", keysym)
        received_after(other.app, before, line)
        xdotool("windowfocus", "--sync", w.win, "keyup", keysym)
        w.probe.shows(w.win, w.replay.png(replay_keys.split()))

    keys = "enter"
    mark[0] = len(lines_of(w.app))
    run.check("Enter draws the figure", next_key_draws, "Return", keys, "13 0 0 0")
    for keysym, line in HELD_KEYS:
        mark[0] = len(lines_of(w.app))
        run.check(f"{keysym} held over a focus change leaves the figure as it was",
                  held_over_focus, keysym, line, keys)
        keys += " f1"
        run.check("and F1 after it turns the figure, the only key received", next_key_draws,
                  "F1", keys, "112 0 0 0")
    # Still held when the next key comes: that key has it in its shift state, as on Windows.
    mark[0] = len(lines_of(w.app))
    xdotool("windowfocus", "--sync", other.win, "keydown", "Shift_L", "windowfocus", "--sync",
            w.win)
    keys += " shift+f2"
    run.check("Shift held over a focus change, then F2: mirrors, with Shift in its shift state",
              next_key_draws, "F2", keys, "113 1 0 0")
    mark[0] = len(lines_of(w.app))
    xdotool("keyup", "Shift_L")
    keys += " enter"
    run.check("Enter after Shift is let go draws, the only key received", next_key_draws,
              "Return", keys, "13 0 0 0")
    w.ends_with_esc()


def case_screen_saver(run):
    """The window leaves the screen saver and the screen lock to the desktop: on a session bus
    of the case's own it makes no ScreenSaver.Inhibit call (nor the SimulateUserActivity calls
    that go with one), though it does connect there; and the X server's own saver comes on while
    it is open."""
    xserver.start(run).use()
    bus = {}

    def start_bus():
        """A session bus of the case's own, and a monitor that logs all of it."""
        bus["address"] = session_bus.start(run)
        bus["monitor"] = run.start(["dbus-monitor", "--address", bus["address"]], name="monitor",
                                   err=subprocess.STDOUT)

    def log():
        return bus["monitor"].stdout()

    def marker(name):
        """A signal sent on the bus, and seen in the monitor's log. The bus hands out what it is
        given in order, so all it handled before is logged by then. Sent again until seen: the
        monitor misses what comes before it has started."""
        seen = re.compile(rf"member={name}$", re.M)
        for _ in range(40):
            harness.call(["dbus-send", f"--bus={bus['address']}", "--type=signal", "/tetra/test",
                          f"tetra.test.{name}"])
            if wait_until(lambda: seen.search(log()), 0.5):
                return
        raise Failed(f"the monitor never saw {name}")

    def seen_while_starting():
        """What the bus saw from the first marker to the second: the program's start, and its
        window up."""
        lines = log().splitlines()
        first = next((i for i, line in enumerate(lines) if line.endswith("member=BeforeStart")),
                     None)
        if first is None:
            raise Failed("no BeforeStart in the monitor's log")
        last = next((i for i, line in enumerate(lines[first:], first)
                     if line.endswith("member=WindowUp")), len(lines) - 1)
        return lines[first:last + 1]

    def connected():
        """Besides the second marker's sender, someone (the program) said Hello."""
        seen = seen_while_starting()
        if sum(line.endswith("member=Hello") for line in seen) < 2:
            raise Failed("\n".join(seen))

    def no_inhibit():
        calls = re.findall(r"^.*member=(?:Inhibit|SimulateUserActivity)$", log(), re.M)
        if calls:
            raise Failed("\n".join(calls))

    if not run.check("a session bus of the case's own", start_bus) or \
            not run.check("its monitor logs it", marker, "BeforeStart"):
        return
    w = Window(run)
    if not run.check("window appears", w.start):
        return
    run.check("the bus has seen all of the start", marker, "WindowUp")
    run.check("the program connects to the session bus", connected)
    run.check("no ScreenSaver.Inhibit call, no SimulateUserActivity", no_inhibit)
    run.check("the X server's saver, set to 1 s without input, comes on while the window is open",
              harness.call, [run.tools.screen_saver, 1, 10000])
    w.ends_with_esc()


def case_key_backlog(run, count=100000):
    """No key is lost however deep the backlog: count presses of F1 and one of F2, queued at
    once through XTest, all reach the form, in the order sent, and the window then shows
    tetra-replay's picture of those keys; a key after them still draws, and so does a key behind
    a backlog of events that SDL makes nothing of."""
    xserver.start(run).use()
    w = Window(run)
    if not run.check("window appears", w.start, program=run.tools.key_echo):
        return

    def received():
        return Path(w.app.out).read_bytes().count(b"\n")

    def all_arrive():
        """The form receives count + 1 keys, waited for as long as they keep coming: count F1
        (112), then the F2 (113)."""
        last, still = -1, 0
        while (got := received()) < count + 1:
            if got == last:
                still += 1
            else:
                still, last = 0, got
            # Keys come by the thousand a second while the backlog is read: for 30 s none has.
            if still >= 300:
                raise Failed(f"{got} of {count + 1} keys arrived")
            time.sleep(0.1)
        lines = lines_of(w.app)
        f1 = lines.count("112 0 0 0")
        if len(lines) != count + 1 or f1 != count or lines[-1] != "113 0 0 0":
            raise Failed(f"{len(lines)} keys, {f1} of them F1, the last '{lines[-1]}'")

    def behind_quiet_events(replay_keys):
        """A key behind more than a batch of the window's events that SDL makes no event of (its
        name set again and again while the program is stopped) still draws: the program never
        sleeps on what it holds back."""
        names = []
        for i in range(1, 401):
            names += ["set_window", "--name", f"name {i}", w.win]
        w.app.send(signal.SIGSTOP)
        try:
            xdotool(*names, "key", "F1")
        finally:
            w.app.send(signal.SIGCONT)
        w.probe.shows(w.win, w.replay.png([*replay_keys.split(), "f1"]))

    keys = f"f1*{count} f2"
    run.check(f"{count} presses of F1 and one of F2 sent at once", harness.call,
              [run.tools.key_flood, "F1", count, "F2"])
    run.check("all of them reach the form, the F2 last", all_arrive)
    run.check("the window shows tetra-replay's picture of them",
              lambda: w.probe.shows(w.win, w.replay.png(keys.split())))
    keys += " f2"
    run.check("a key after the backlog draws", w.shows_keys, "F2", keys)
    run.check("a key behind 400 events that SDL makes nothing of draws", behind_quiet_events, keys)
    w.ends_with_esc()


def background_at(run, depth):
    """The window's background is the form's colour in the X server itself, at the server's
    depth: the window appears cleared to it, keys draw as tetra-replay draws them, and where the
    window is exposed while the program cannot paint (stopped), the server paints it in that
    colour. At 16 bits the window's pixels are not the canvas's and every present converts
    them. The pixels are read back as the server's depth holds them (depth-probe)."""
    # A later -screen 0 stands for the 24-bit one of every other server.
    xserver.start(run, "-screen", "0", f"1280x1024x{depth}").use()
    w = Window(run)

    def deep():
        info = harness.call(["xdpyinfo"])
        if not re.search(rf"depth of root window: *{depth} planes", info):
            raise Failed(info)

    def cleared():
        harness.call([run.tools.depth_probe, "fill", w.win, w.form.colour, 5000])

    def draws(key, replay_keys):
        """The key, against tetra-replay's picture of the keys so far."""
        xdotool("key", key)
        harness.call([run.tools.depth_probe, "compare", w.win, w.replay.png(replay_keys.split()),
                      5000])

    def painted_by_the_server():
        """Unmapped and mapped while the program is stopped: the server paints it."""
        w.app.send(signal.SIGSTOP)
        try:
            xdotool("windowunmap", "--sync", w.win, "windowmap", "--sync", w.win)
            cleared()
        finally:
            w.app.send(signal.SIGCONT)

    run.check(f"the server is {depth} bits deep", deep)
    if not run.check("window appears, cleared to the form's colour", w.start, cleared=cleared):
        return
    run.check("Enter draws the figure", draws, "Return", "enter")
    run.check("F1 turns it", draws, "F1", "enter f1")
    run.check("mapped again while the program is stopped, the server clears it",
              painted_by_the_server)
    xdotool("windowfocus", "--sync", w.win)
    run.check("F2 after it mirrors the figure", draws, "F2", "enter f1 f2")
    xdotool("windowunmap", "--sync", w.win, "windowmap", "--sync", w.win)
    run.check("after an unmap and a map the client area is cleared", cleared)
    xdotool("windowfocus", "--sync", w.win)
    run.check("a key draws again", draws, "F1", "enter f1 f2 f1")
    w.ends_with_esc()


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}
CASES["closed_stderr"] = functools.partial(closed_stderr, box=False)
CASES["closed_stderr_box"] = functools.partial(closed_stderr, box=True)
for _moment in ("starting", "shown", "box"):
    for _signal in ("INT", "TERM"):
        CASES[f"sig{_signal.lower()}_{_moment}"] = functools.partial(signal_at, moment=_moment,
                                                                     name=_signal)
for _depth in (24, 16):
    CASES[f"background_{_depth}"] = functools.partial(background_at, depth=_depth)

if __name__ == "__main__":
    # The window is the X server's alone: no Wayland beside it, no Compose table of the caller's.
    for _name in ("WAYLAND_DISPLAY", "XCOMPOSEFILE"):
        os.environ.pop(_name, None)
    sys.exit(harness.main(CASES, tools=["tetra", "replay", "xprobe", "fails-once", "key-echo",
                                        "form-facts", "screen-saver", "key-flood",
                                        "depth-probe"]))
