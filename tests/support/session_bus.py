"""A D-Bus session bus as every desktop has one: of a run's own (the window tests that look at
what the program says on it), or one a benchmark keeps in a folder for all of its runs. Without
one, libdbus in SDL would try to start one with dbus-launch."""
import os
from pathlib import Path

import servers

DAEMON = ["dbus-daemon", "--session", "--nofork", f"--print-address={servers.FD}"]


def start(run):
    """A new bus of the run's own, ended with the run, made the session bus of every program
    started from here on; its address."""
    _, address = servers.launch(DAEMON, run.work / "bus.log", "dbus-daemon", start=run.start)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    return address


def fixture_start(folder):
    """A bus that outlives this process (a benchmark's), its address and pid kept in folder."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    fixture_stop(folder)  # left by a run that was stopped before its cleanup
    process, address = servers.launch(DAEMON, folder / "bus.log", "dbus-daemon", detached=True)
    servers.keep(folder, "address", process, address)


def fixture_stop(folder):
    servers.stop_kept(folder, "address")
