"""The servers that a CTest fixture keeps for the tests of a whole CTest run (and a benchmark for
its runs), started before the first test that needs one and stopped after the last:
  fixture.py x11 start DIR [XVFB_ARG...]   an Xvfb on a free display, its number and pid in DIR
  fixture.py x11 stop DIR
  fixture.py sway start DIR                a headless sway, what its clients need in DIR/env
  fixture.py sway stop DIR
  fixture.py wine start [X_DIR]            the prefix's wine server, its desktop on X_DIR's Xvfb
  fixture.py wine stop [X_DIR]
  fixture.py wine run PROGRAM [ARG...]     PROGRAM in the prefix, made first if need be
The wine commands take the prefix from WINEPREFIX (the build's TETRA_WINE_ENV)."""
import inspect
import sys

import sway
import wine
import xserver
from harness import Failed

ACTIONS = {
    ("x11", "start"): lambda folder, *xvfb: xserver.fixture_start(folder, *xvfb),
    ("x11", "stop"): lambda folder: xserver.fixture_stop(folder),
    ("sway", "start"): lambda folder: sway.start(folder) and None,
    ("sway", "stop"): lambda folder: sway.stop(folder),
    ("wine", "start"): lambda x_folder=None: wine.start_server(x_folder),
    ("wine", "stop"): lambda _x_folder=None: wine.stop_server(),
    ("wine", "run"): wine.run,
}


def main(argv):
    action = ACTIONS.get(tuple(argv[:2]))
    try:
        inspect.signature(action).bind(*argv[2:])
    except (TypeError, ValueError):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        action(*argv[2:])
    except (Failed, OSError) as error:
        print(f"fixture.py {' '.join(argv[:2])}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
