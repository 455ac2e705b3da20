"""The build tree's wine prefix (WINEPREFIX, set by the build as TETRA_WINE_ENV) and its one
server, for every test that runs wine: the prefix made once, under a lock, by whichever comes
first; the server started before the first test and kept until the last (the wine fixture), so
that no test's wine ever finds it on its way out; programs run in the prefix."""
import fcntl
import os
import signal
import subprocess
from pathlib import Path

from harness import Failed, call

# Windows 10's button face, the colour of the offscreen pictures.
WINDOWS_BUTTON_FACE = "240 240 240"
# The wine the build found.
WINE = os.environ.get("TETRA_WINE") or "wine"


def prefix():
    return Path(os.environ["WINEPREFIX"])


def make_prefix():
    """Makes the prefix if it is not there yet (about 7 s), once however many ask at once."""
    folder = prefix()
    folder.mkdir(parents=True, exist_ok=True)
    with open(folder / ".made.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not (folder / ".made").exists():
            with open(folder / ".made.log", "wb") as log:
                if subprocess.run(["wineboot", "--init"], stdout=log, stderr=subprocess.STDOUT,
                                  stdin=subprocess.DEVNULL, check=False).returncode != 0:
                    raise Failed((folder / ".made.log").read_text(errors="replace"))
            # The prefix's own set-up runs on after wineboot returns: wait for its end.
            _server("-w")
            (folder / ".made").touch()


def run(program, *args):
    """Runs a program in the prefix, making the prefix first if need be: the build's emulator."""
    make_prefix()
    # As a shell would start it: Python ignores SIGPIPE and SIGXFSZ, which an exec keeps.
    for number in (signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(number, signal.SIG_DFL)
    os.execvp(program, [program, *args])


def start_server(x_server_folder=None):
    """Makes the prefix if need be and starts a server that stays until stop_server; sets the
    button face to Windows 10's. The desktop starts then, on the X server the fixture of
    x_server_folder keeps, or on none: the desktop's display is every later program's, so a test
    without one must not be the first to start it."""
    make_prefix()
    # A server still running (from the test listing, say) ends a few seconds after its last
    # program; the one that stays starts once it has. One left over from a run that was cut
    # short stays for ever, so it is ended.
    for _ in range(20):
        if _server("-p") == 0:
            break
        try:
            _server("-w", timeout=10)
        except subprocess.TimeoutExpired:
            _server("-k")
    else:
        raise Failed("cannot start the wine server")
    env = dict(os.environ)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("DISPLAY", None)
    if x_server_folder:
        env["DISPLAY"] = (Path(x_server_folder) / "display").read_text().strip()
    set_button_face(WINDOWS_BUTTON_FACE, env=env)


def stop_server(_x_server_folder=None):
    """Ends the server and whatever still runs in the prefix."""
    _server("-k")


def _server(option, timeout=None):
    """wineserver with the option, its output nowhere: a server that stays would hold a pipe
    open for as long as it runs."""
    return subprocess.run(["wineserver", option], stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout,
                          check=False).returncode


def set_button_face(rgb, env=None):
    """The prefix's button face, "R G B". Its output goes nowhere: the first program in the
    prefix starts the desktop, which would hold a pipe open for as long as it runs."""
    code = subprocess.run([WINE, "reg", "add", r"HKCU\Control Panel\Colors", "/v", "ButtonFace",
                           "/t", "REG_SZ", "/d", rgb, "/f"], env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120,
                          check=False).returncode
    if code != 0:
        raise Failed(f"wine reg add ButtonFace {rgb}: exit code {code}")


def button_face():
    """The prefix's button face as its registry holds it, RRGGBB."""
    out = call([WINE, "reg", "query", r"HKCU\Control Panel\Colors", "/v", "ButtonFace"])
    for line in out.replace("\r", "").splitlines():
        words = line.split()
        if len(words) == 5 and words[:2] == ["ButtonFace", "REG_SZ"]:
            return "".join(f"{int(v):02x}" for v in words[2:])
    raise Failed(f"no ButtonFace in the prefix's registry: {out}")
