"""A zip as cpack makes it from a build, in a folder of its own, listed and unpacked with unzip:
one folder holding exactly the given files, the README and the licence the source tree's byte
for byte. For the Windows zip and the web zip.
Usage: package_test.py package --cpack CPACK --build BUILD-FOLDER --source SOURCE-FOLDER
           --name PACKAGE-NAME --files FILE..."""
import sys
from pathlib import Path

import harness


def case_package(run):
    args = run.tools
    made = run.work / "made"
    harness.call([args.cpack, "--config", Path(args.build) / "CPackConfig.cmake", "-B", made],
                 timeout=300)
    path = made / f"{args.name}.zip"
    if not run.check(f"cpack made {path.name}", path.exists(),
                     detail=f"cpack made: {[p.name for p in made.iterdir()]}"):
        return
    listed = sorted(n for n in harness.call(["unzip", "-Z1", path]).splitlines()
                    if not n.endswith("/"))
    expected = sorted(f"{args.name}/{f}" for f in args.files)
    print(f"{path.name} holds: {' '.join(listed)}")
    run.check(f"{path.name} holds exactly {' '.join(args.files)} in one folder",
              listed == expected, detail=f"expected: {' '.join(expected)}")
    unpacked = run.work / "unpacked"
    harness.call(["unzip", "-q", path, "-d", unpacked])
    for name in ("README.md", "LICENSE"):
        inside = unpacked / args.name / name
        run.check(f"its {name} is the source tree's", inside.exists() and
                  inside.read_bytes() == (Path(args.source) / name).read_bytes())


def options(parser):
    for name in ("--cpack", "--build", "--source", "--name"):
        parser.add_argument(name, required=True)
    parser.add_argument("--files", nargs="+", required=True)


if __name__ == "__main__":
    sys.exit(harness.main({"package": case_package}, options=options))
