"""The window program on Wayland, in a headless sway: one behaviour of the window per case, with
real key events (wtype), the compositor's own account of the window (swaymsg) and its pixels
read back (grim) against tetra-replay's picture of the same keys. The shared compositor is the
CTest fixture's (TETRA_WAYLAND); the case that kills a compositor starts one of its own.
Usage: wayland_test.py CASE --tetra TETRA --replay TETRA_REPLAY --png-pixels PNG_PIXELS
           --form-facts FORM_FACTS --desktop-entry tetra.desktop"""
import os
import re
import signal
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import form  # noqa: E402
import harness  # noqa: E402
import pictures  # noqa: E402
import sway  # noqa: E402
import xserver  # noqa: E402
from harness import Failed, wait_until  # noqa: E402


class Window:
    """The program under test and its window on the compositor."""

    def __init__(self, run, compositor):
        self.run = run
        self.compositor = compositor
        self.form = form.facts(run.tools.form_facts)
        self.replay = pictures.Replay(run.tools.replay, run.work, run.tools.png_pixels)
        self.app = None
        self.keyboard = None
        self.node = None

    def wait_view(self, condition=lambda node: True, what=""):
        """The window's node, once the window is there and the condition holds of it."""
        def seen():
            node = self.compositor.view(self.app.pid)
            if node is not None and condition(node):
                return node
            return None if self.app.running() else "ended"
        node = wait_until(seen, 10)
        if not isinstance(node, dict):
            raise Failed(f"no window of pid {self.app.pid}{' ' + what if what else ''}"
                         f"{self.app.stderr_note()}")
        self.node = node
        return node

    def start(self, *keys, env=None):
        """Starts the program, with wtype's keyboard for the keys (wtype's arguments) made first
        and released once the window has the focus; returns once the window is up."""
        self.keyboard = sway.Keyboard(self.run, self.compositor, keys) if keys else None
        self.app = self.run.start([self.run.tools.tetra], env={**os.environ, **(env or {})})
        if keys:
            self.wait_view(lambda node: node.get("focused"), "with the focus")
            self.keyboard.release()
        else:
            self.wait_view(lambda node: node.get("visible"), "visible")

    def typed(self):
        self.keyboard.typed()

    def client_area(self):
        """The window's client area on the output, as grim's "X,Y WxH"."""
        node = self.compositor.view(self.app.pid)
        if node is None:
            raise Failed("the window is gone")
        rect, inner = node["rect"], node["window_rect"]
        x, y = rect["x"] + inner["x"], rect["y"] + inner["y"]
        return f"{x},{y} {inner['width']}x{inner['height']}"

    def comes_to_show(self, expected_for):
        """The client area comes to equal the picture that expected_for gives for a screenshot
        (whose size may still change while the compositor fits the window)."""
        shot = expected = None

        def same():
            nonlocal shot, expected
            done = subprocess.run(["grim", "-t", "ppm", "-g", self.client_area(), "-"],
                                  capture_output=True, timeout=30, check=False)
            if done.returncode != 0:
                return False
            shot = pictures.from_ppm(done.stdout)
            expected = expected_for(shot)
            return shot == expected
        if not wait_until(same, 5):
            raise Failed(f"at {self.client_area()}: " + (
                pictures.difference(expected, shot) if shot else "no screenshot"))

    def shows(self, *keys):
        """The client area comes to equal tetra-replay's picture of the keys."""
        picture = self.replay.picture(keys)
        self.comes_to_show(lambda shot: picture)

    def fills(self, colour):
        """The client area comes to be that colour alone."""
        self.comes_to_show(lambda shot: pictures.filled(shot.width, shot.height, colour))

    def nothing_on_stderr(self):
        if self.app.stderr():
            raise Failed(self.app.stderr())

    def end(self):
        """Ends a run's program with SIGTERM: it is still there, and ends with 0."""
        if self.app is not None:
            self.app.send(signal.SIGTERM)
            self.app.ends_with(0)

    def node_is(self, value, expected, what):
        if value != expected:
            raise Failed(f"{what} is {value!r}, expected {expected!r}")


def case_title_and_app_id(run):
    w = Window(run, sway.fixture(run))
    if not run.check("window appears", w.start):
        return
    run.check("title is the caption exactly, trailing blank included", w.node_is,
              w.node.get("name"), w.form.caption, "the title")
    run.check("app id is the desktop entry's name", w.node_is, w.node.get("app_id"),
              Path(run.tools.desktop_entry).stem, "the app id")
    # Server-side decorations: the compositor draws the title bar with the title in it, once the
    # window has asked for them.
    run.check("the compositor draws the title bar", w.wait_view,
              lambda node: node.get("border") == "normal", "with a title bar")
    run.check("then SIGTERM ends it with 0", w.end)


def case_client_size(run):
    w = Window(run, sway.fixture(run))
    if not run.check("window appears", w.start):
        return
    # No frame to take off: the compositor does not report one, so the form's outer size is all
    # client area, as under X without a window manager.
    size = (w.form.width, w.form.height)
    run.check("client area is the form's size", w.node_is,
              (w.node["window_rect"]["width"], w.node["window_rect"]["height"]), size,
              "the client area")
    run.check("the window's own geometry agrees", w.node_is,
              (w.node["geometry"]["width"], w.node["geometry"]["height"]), size, "the geometry")
    run.check("then SIGTERM ends it with 0", w.end)


# what | wtype's keys | tetra-replay's keys, one program run each. Each run's last key changes
# the picture, so that the picture of the keys before it cannot pass for the last.
KEY_RUNS = [
    ("Enter draws the axes and the starting figure", "-k Return", "enter"),
    ("F1 turns and draws", "-k F1", "f1"),
    ("F2 mirrors and draws", "-k Return -k F2", "enter f2"),
    ("Shift+F1 turns like F1", "-k F1 -M shift -k F1 -m shift", "f1 shift+f1"),
    ("a letter draws the axes alone", "-k F1 -k a", "f1 a"),
    ("several turns", " ".join(["-k F1"] * 8), "f1*8"),
    ("a mirror between turns", "-k F1 -k F2 -k F1", "f1 f2 f1"),
]


def case_keys_draw_as_offscreen(run):
    compositor = sway.fixture(run)
    for what, keys, replay_keys in KEY_RUNS:
        w = Window(run, compositor)

        def started_and_typed():
            w.start(*keys.split())
            w.typed()
        if run.check(f"{what}: window appears and takes the keys", started_and_typed):
            run.check(what, w.shows, *replay_keys.split())
            run.check(f"{what}: nothing on stderr", w.nothing_on_stderr)
        run.check(f"{what}: then SIGTERM ends it with 0", w.end)


def case_resize_clears(run):
    w = Window(run, sway.fixture(run))
    # The background as tetra-replay's SVG paints it, under the strokes.
    svg = harness.call([run.tools.replay, "--svg", "-", "a"])
    background = re.search(r'^ *<rect [^>]*fill="#([0-9a-fA-F]{6})"', svg, re.M)
    if not run.check("the background colour is known", background is not None, detail=svg):
        return
    background = background.group(1).lower()
    if run.check("window appears and takes F1", lambda: (w.start("-k", "F1"), w.typed())):
        run.check("F1 draws", w.shows, "f1")
        # The size asked for is the frame's; the compositor says what is left for the client.
        w.compositor.message(f"[pid={w.app.pid}] resize set 500 px 300 px")
        run.check("the compositor makes the client area smaller", w.wait_view,
                  lambda node: node["window_rect"]["width"] < w.form.width and
                  node["window_rect"]["height"] < w.form.height, "smaller")
        run.check("after a resize the client area is empty", w.fills, background)
    run.check("then SIGTERM ends it with 0", w.end)


def case_esc_ends_0(run):
    w = Window(run, sway.fixture(run))
    if not run.check("window appears", w.start, "-k", "F1", "-k", "Escape"):
        return
    run.check("the keys are typed", w.typed)
    run.check("Esc ends the program with 0", w.app.ends_with, 0)
    run.check("nothing on stderr", w.nothing_on_stderr)


def case_close_and_sigterm_end_0(run):
    compositor = sway.fixture(run)
    w = Window(run, compositor)
    if run.check("window appears for the close request", w.start):
        compositor.message(f"[pid={w.app.pid}] kill")
        run.check("the compositor's close request ends it with 0", w.app.ends_with, 0)
        run.check("nothing on stderr after the close request", w.nothing_on_stderr)
    if run.check("window appears for SIGTERM", w.start):
        w.app.send(signal.SIGTERM)
        run.check("SIGTERM ends it with 0", w.app.ends_with, 0)
        run.check("nothing on stderr after SIGTERM", w.nothing_on_stderr)


def case_compositor_lost_ends_1(run):
    compositor = None

    def own():
        nonlocal compositor
        compositor = sway.own(run).use()
    if not run.check("a compositor of its own starts", own):
        return
    w = Window(run, compositor)
    if not run.check("window appears", w.start):
        return
    os.kill(compositor.pid, signal.SIGKILL)
    run.check("the program ends with 1 once the compositor is gone", w.app.ends_with, 1)
    run.check("and says why",
              "tetra: the connection to the display is lost" in w.app.stderr().splitlines(),
              detail=w.app.stderr())


def case_video_driver_choice(run):
    compositor = sway.fixture(run)
    # An X display at hand as well, which SDL_VIDEODRIVER=wayland must pass over.
    x_server = None

    def x_server_starts():
        nonlocal x_server
        x_server = xserver.start(run)
    if not run.check("an X server starts", x_server_starts):
        return
    for what, env in [
            ("WAYLAND_DISPLAY alone leads SDL to Wayland", {}),
            ("SDL_VIDEODRIVER=wayland without DISPLAY", {"SDL_VIDEODRIVER": "wayland"}),
            ("SDL_VIDEODRIVER=wayland beside a working DISPLAY",
             {"SDL_VIDEODRIVER": "wayland", "DISPLAY": x_server.display})]:
        w = Window(run, compositor)
        run.check(f"{what}: the window is on Wayland", w.start, env=env)
        run.check(f"{what}: nothing on stderr", w.nothing_on_stderr)
        run.check(f"{what}: then SIGTERM ends it with 0", w.end)


def case_no_surface_says_why(run):
    compositor = sway.fixture(run)
    # The values of SDL_FRAMEBUFFER_ACCELERATION that leave SDL's Wayland driver no surface.
    for value in ("0", "false", "software"):
        try:
            done = subprocess.run([run.tools.tetra], capture_output=True, timeout=10,
                                  env={**os.environ, "SDL_FRAMEBUFFER_ACCELERATION": value},
                                  stdin=subprocess.DEVNULL, check=False)
            code, err = done.returncode, done.stderr.decode(errors="replace")
        except subprocess.TimeoutExpired:
            code, err = "none: still running after 10 s", ""
        run.check(f"SDL_FRAMEBUFFER_ACCELERATION={value}: the program ends with 1", code == 1,
                  detail=f"exit code {code}")
        message = re.compile("tetra: cannot create the window's drawing surface: "
                             f".*SDL_FRAMEBUFFER_ACCELERATION={value} .*")
        run.check(f"SDL_FRAMEBUFFER_ACCELERATION={value}: the message names the setting",
                  any(message.fullmatch(line) for line in err.splitlines()), detail=err)
    # Where it allows an accelerated surface, the window opens.
    w = Window(run, compositor)
    run.check("SDL_FRAMEBUFFER_ACCELERATION=1: the window appears", w.start,
              env={"SDL_FRAMEBUFFER_ACCELERATION": "1"})
    run.check("SDL_FRAMEBUFFER_ACCELERATION=1: then SIGTERM ends it with 0", w.end)


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(harness.main(CASES, tools=["tetra", "replay", "png-pixels", "form-facts",
                                        "desktop-entry"]))
