"""What the tests' servers share (Xvfb, the session bus): starting one that names its address on a
pipe once it is ready, and keeping one for a whole CTest run or benchmark, its address and pid
in a folder, until it is stopped from there."""
import os
import select
import signal
import subprocess
import time
from pathlib import Path

from harness import Failed, wait_until

FD = "{fd}"  # in a server's command line: the pipe's descriptor, where it writes its address


def launch(argv, log, what, start=None, detached=False, valid=bool, timeout=10):
    """Starts the server argv, FD in it standing for the pipe it names its address on; (its Popen
    or Process, the address). start, if given, is Run.start, so that the run ends the server;
    detached, it outlives this process. Its output goes to log. Failed, with the log, if it names
    no address that valid(address) accepts within timeout seconds."""
    read, write = os.pipe()
    argv = [str(a).replace(FD, str(write)) for a in argv]
    try:
        if start:
            process = start(argv, name=what, out=log, err=subprocess.STDOUT, pass_fds=(write,),
                            gentle=True)
        else:
            with open(log, "ab") as out:
                process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out,
                                           stderr=subprocess.STDOUT, pass_fds=(write,),
                                           start_new_session=detached)
    finally:
        os.close(write)
    text = b""
    deadline = time.monotonic() + timeout
    try:
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read], [], [], left)[0]:
                break
            chunk = os.read(read, 256)
            if not chunk:
                break  # the server ended before it was ready
            text += chunk
    finally:
        os.close(read)
    address = text.decode(errors="replace").strip()
    if not text.endswith(b"\n") or not valid(address):
        if start is None:
            process.kill()
            process.wait()
        raise Failed(f"{what} did not start:\n{Path(log).read_text(errors='replace')}")
    return process, address


def keep(folder, name, process, address):
    """Notes a detached server in folder: its pid, and its address in the file name."""
    (Path(folder) / "pid").write_text(f"{process.pid}\n")
    (Path(folder) / name).write_text(f"{address}\n")


def kept(folder, name):
    """The address (in the file name) and pid of the server that keep noted in folder; (None,
    None) if it is gone."""
    try:
        address = (Path(folder) / name).read_text().strip()
        pid = int((Path(folder) / "pid").read_text())
        os.kill(pid, 0)
    except (OSError, ValueError):
        return None, None
    return address, pid


def stop_kept(folder, name):
    """Stops the server noted in folder (SIGCONT first, should it be stopped; SIGKILL if it
    outlasts 5 s) and forgets it."""
    folder = Path(folder)
    _, pid = kept(folder, name)
    if pid is not None:
        for number in (signal.SIGCONT, signal.SIGTERM):
            os.kill(pid, number)
        if not wait_until(lambda: not _alive(pid), 5):
            os.kill(pid, signal.SIGKILL)
    for note in ("pid", name):
        (folder / note).unlink(missing_ok=True)


def _alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
