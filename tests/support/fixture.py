"""The servers that a CTest fixture keeps for the tests of a whole CTest run (and a benchmark for
its runs), started before the first test that needs one and stopped after the last:
  fixture.py x11 start DIR [XVFB_ARG...]   an Xvfb on a free display, its number and pid in DIR
  fixture.py x11 stop DIR
  fixture.py bus start DIR                 a D-Bus session bus, its address and pid in DIR
  fixture.py bus stop DIR
  fixture.py sway start DIR                a headless sway, what its clients need in DIR/env
  fixture.py sway stop DIR
  fixture.py wine start [X_DIR]            the prefix's wine server, its desktop on X_DIR's Xvfb
  fixture.py wine stop [X_DIR]
  fixture.py wine run PROGRAM [ARG...]     PROGRAM in the prefix, made first if need be
The wine commands take the prefix from WINEPREFIX (the build's TETRA_WINE_ENV)."""
import importlib
import sys

from harness import Failed

# (server, action): the module and function that do it, and how many arguments they take at
# least and at most (None: any number). The modules are imported as they are needed: the build
# runs every program it tests under wine through "wine run", which should cost little.
ACTIONS = {
    ("x11", "start"): ("xserver", "fixture_start", 1, None),
    ("x11", "stop"): ("xserver", "fixture_stop", 1, 1),
    ("bus", "start"): ("session_bus", "fixture_start", 1, 1),
    ("bus", "stop"): ("session_bus", "fixture_stop", 1, 1),
    ("sway", "start"): ("sway", "start", 1, 1),
    ("sway", "stop"): ("sway", "stop", 1, 1),
    ("wine", "start"): ("wine", "start_server", 0, 1),
    ("wine", "stop"): ("wine", "stop_server", 0, 1),
    ("wine", "run"): ("wine", "run", 1, None),
}


def main(argv):
    module, function, least, most = ACTIONS.get(tuple(argv[:2]), (None, None, 0, 0))
    args = argv[2:]
    if module is None or len(args) < least or (most is not None and len(args) > most):
        print(__doc__, file=sys.stderr)
        return 2
    action = getattr(importlib.import_module(module), function)
    try:
        action(*args)
    except (Failed, OSError) as error:
        print(f"fixture.py {' '.join(argv[:2])}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
