"""A headless sway for the Wayland window tests: started and stopped for a CTest fixture (or for
a run of its own), its account of windows and inputs (swaymsg), and a keyboard of wtype's.

sway refuses to run as root: as root it runs as an unprivileged user (nobody, or one this adds),
in a runtime folder of that user's own under /tmp, mode 0700; the clients stay the caller, since
root may reach any socket. Headless outputs drawn in memory (pixman) need no GPU; every window
floats, so its client area is the size it asks for."""
import json
import os
import pwd
import shutil
import signal
import subprocess
import tempfile
from pathlib import Path

from harness import Failed, call, wait_until

CONFIG = """\
# Nothing but the compositor: no Xwayland, no bar; every window floats at its own size.
xwayland disable
for_window [app_id=".*"] floating enable
"""
RUNTIME_PREFIX = "tetra-wayland."


def _user():
    """(uid, gid) that sway runs as: the caller unless root; else nobody, or a system user
    added for the purpose where there is no nobody."""
    if os.getuid() != 0:
        return os.getuid(), os.getgid()
    for name in ("nobody", "tetra-wayland"):
        try:
            entry = pwd.getpwnam(name)
            return entry.pw_uid, entry.pw_gid
        except KeyError:
            pass
    call(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
          "tetra-wayland"])
    entry = pwd.getpwnam("tetra-wayland")
    return entry.pw_uid, entry.pw_gid


def start(folder):
    """Starts a compositor that outlives this process; folder/env then holds what a client
    needs (XDG_RUNTIME_DIR, WAYLAND_DISPLAY, SWAYSOCK) and its pid."""
    folder = Path(folder)
    stop(folder)  # one a run left behind, killed before it could stop it
    uid, gid = _user()
    folder.mkdir(parents=True, exist_ok=True)
    # Outside the build folder, which the user may not be able to reach (under /root).
    runtime = Path(tempfile.mkdtemp(prefix=RUNTIME_PREFIX, dir="/tmp"))
    (runtime / "config").write_text(CONFIG)
    for path in (runtime, runtime / "config"):
        os.chown(path, uid, gid)
    runtime.chmod(0o700)
    as_user = ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups"] \
        if os.getuid() == 0 else []
    # No environment but its own, so that no display of the caller's is nested in.
    env = {"PATH": os.environ["PATH"], "HOME": str(runtime), "XDG_RUNTIME_DIR": str(runtime),
           "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
    with open(folder / "sway.log", "wb") as log:
        process = subprocess.Popen([*as_user, "sway", "-c", str(runtime / "config")], env=env,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                   start_new_session=True)

    def ready():  # its IPC answers, which it opens after the Wayland socket
        if process.poll() is not None:
            return "ended"
        sockets = [p.name for p in runtime.glob("wayland-*") if p.is_socket()]
        ipc = [str(p) for p in runtime.glob("sway-ipc.*.sock")]
        if sockets and ipc and subprocess.run(
                ["swaymsg", "-t", "get_version"], env={**os.environ, "SWAYSOCK": ipc[0]},
                capture_output=True, timeout=10, check=False).returncode == 0:
            return {"XDG_RUNTIME_DIR": str(runtime), "WAYLAND_DISPLAY": sockets[0],
                    "SWAYSOCK": ipc[0], "pid": process.pid}
        return None

    state = wait_until(ready, 10)
    if not isinstance(state, dict):
        process.kill()
        process.wait()
        shutil.rmtree(runtime, ignore_errors=True)
        raise Failed(f"sway did not start:\n{(folder / 'sway.log').read_text(errors='replace')}")
    (folder / "env").write_text(json.dumps(state))
    return state


def state_of(folder):
    try:
        return json.loads((Path(folder) / "env").read_text())
    except (OSError, ValueError):
        return None


def stop(folder):
    """Stops the compositor that folder/env names, and removes its runtime folder."""
    state = state_of(folder)
    if state is None:
        return
    # A SIGTERM just as sway starts may be lost; its own exit command is not.
    subprocess.run(["swaymsg", "exit"], env={**os.environ, "SWAYSOCK": state["SWAYSOCK"]},
                   capture_output=True, timeout=10, check=False)
    if not wait_until(lambda: not _alive(state["pid"]), 5):
        try:
            os.kill(state["pid"], signal.SIGKILL)
        except ProcessLookupError:
            pass
    if Path(state["XDG_RUNTIME_DIR"]).name.startswith(RUNTIME_PREFIX):
        shutil.rmtree(state["XDG_RUNTIME_DIR"], ignore_errors=True)
    (Path(folder) / "env").unlink(missing_ok=True)


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # Not a child of this process, it may linger as a zombie until its parent reaps it.
    try:
        return Path(f"/proc/{pid}/stat").read_text().split(") ")[1][0] != "Z"
    except (OSError, IndexError):
        return False


class Compositor:
    """A running compositor as its clients see it: use() makes it the only display of the
    programs started from here on."""

    def __init__(self, state):
        self.state = state
        self.pid = state["pid"]

    def use(self):
        for name in ("XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "SWAYSOCK"):
            os.environ[name] = self.state[name]
        # Only Wayland, as a user of a Wayland session without Xwayland has it; no Compose table
        # of the caller's own, so the program's start skips the table as it does by default.
        for name in ("DISPLAY", "SDL_VIDEODRIVER", "XCOMPOSEFILE", "SDL_FRAMEBUFFER_ACCELERATION"):
            os.environ.pop(name, None)
        return self

    def message(self, *args):
        return call(["swaymsg", *args], timeout=30)

    def query(self, kind):
        return json.loads(self.message("-r", "-t", kind))

    def view(self, pid):
        """The compositor's node of the window of that process, or None."""
        return next((node for node in _objects(self.query("get_tree"))
                     if node.get("pid") == pid and node.get("type") is not None), None)

    def keyboards(self):
        return sum(1 for i in self.query("get_inputs") if i.get("type") == "keyboard")


def _objects(value):
    """Every object in a JSON value, the value itself first, depth first."""
    if isinstance(value, dict):
        yield value
        for item in value.values():
            yield from _objects(item)
    elif isinstance(value, list):
        for item in value:
            yield from _objects(item)


def fixture(run):
    """The compositor of the run's CTest fixture (TETRA_WAYLAND names its folder)."""
    folder = os.environ.get("TETRA_WAYLAND")
    state = state_of(folder) if folder else None
    if state is None:
        raise Failed(f"no compositor of the fixture in {folder} (fixture.py sway start)")
    return Compositor(state).use()


def own(run):
    """A compositor of the run's own, stopped with the run."""
    folder = run.work / "compositor"
    state = start(folder)
    run.at_end(stop, folder)
    return Compositor(state)


class Keyboard:
    """One wtype with all of a program run's keys: its virtual keyboard made before the program
    starts (a keyboard that appears while an SDL 2.26 window is open can crash SDL inside
    xkbcommon) and kept while it runs; the keys held back until release(), by reading its
    (empty) text from a pipe first."""

    def __init__(self, run, compositor, keys):
        self.compositor = compositor
        read, self._hold = os.pipe()
        try:
            self.process = run.start(["wtype", "-", *keys], name="wtype", stdin=read)
        finally:
            os.close(read)
        run.at_end(self.release)

        def ready():  # waiting on the pipe, read(0, ...), its keyboard made and listed
            try:
                call_now = Path(f"/proc/{self.process.pid}/syscall").read_text().split()[:2]
            except OSError:
                call_now = []  # no ptrace access: the keyboard alone tells
            return call_now in ([], ["0", "0x0"]) and compositor.keyboards() > 0

        if not wait_until(ready, 10):
            raise Failed("wtype's keyboard did not appear")

    def release(self):
        if self._hold is not None:
            os.close(self._hold)
            self._hold = None

    def typed(self):
        """wtype has typed every key, and its keyboard is gone, so that the next run's wait
        sees a keyboard of its own."""
        self.release()
        code = self.process.ends(5)
        if code != 0:
            raise Failed(f"wtype ended with {code}")
        if not wait_until(lambda: self.compositor.keyboards() == 0, 5):
            raise Failed("wtype's keyboard stays")
