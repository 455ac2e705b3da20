"""The Windows executables as the system and a user's machine see them, one case a CTest test:
their resources as wine's version, resource and icon loaders read them back (through winprobe):
the version resource of each, its icon at every size Windows asks for, and tetra-replay.exe's
manifest; and the DLLs each imports, which must all ship with Windows.
Usage: executables_test.py resources --winprobe WINPROBE.EXE --version VERSION --license LICENSE
           --programs PROGRAM.exe...
       executables_test.py imports --objdump OBJDUMP --programs PROGRAM.exe --dlls DLL..."""
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import harness  # noqa: E402
import wine  # noqa: E402

# Explorer, the taskbar and Alt+Tab at 100 % to 300 % scaling: each size an image of its own,
# "SIZE HEIGHT LOADED-SIZE LOADED-HEIGHT BITS".
ICON_SIZES = [f"{s} {s} {s} {s} 32" for s in (16, 20, 24, 32, 40, 48, 256)]


def probe(run, *args):
    done = subprocess.run([wine.WINE, run.tools.winprobe, *map(str, args)], capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=60, check=False)
    return (done.stdout + done.stderr).decode(errors="replace").replace("\r", "")


def case_resources(run):
    copyright = next(line for line in Path(run.tools.license).read_text().splitlines()
                     if line.startswith("Copyright "))
    version = run.tools.version
    for exe in run.tools.programs:
        name = Path(exe).name
        info = probe(run, "version", exe).splitlines()
        for line in (f"FILEVERSION {version}.0", f"FileVersion={version}",
                     f"ProductVersion={version}", f"OriginalFilename={name}",
                     f"InternalName={name.removesuffix('.exe')}", f"LegalCopyright={copyright}",
                     "ProductName=Tetra"):
            run.check(f"{name}: '{line}' in its version resource", line in info,
                      detail="\n".join(info))
        run.check(f"{name}: a description", any(
            line.startswith("FileDescription=") and len(line) > len("FileDescription=") + 1
            for line in info), detail="\n".join(info))
        run.check(f"{name}: a company", any(
            line.startswith("CompanyName=") and len(line) > len("CompanyName=") + 1
            for line in info), detail="\n".join(info))
        sizes = probe(run, "icon-sizes", exe).splitlines()
        run.check(f"{name}: icon images of every size (size, height, loaded, bits)",
                  sizes == ICON_SIZES, detail="\n".join(sizes))
    replay = [exe for exe in run.tools.programs if Path(exe).name == "tetra-replay.exe"]
    text = probe(run, "manifest", replay[0]) if replay else ""
    run.check("tetra-replay.exe: a manifest", bool(text))
    run.check("tetra-replay.exe: long-path aware",
              '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true'
              '</longPathAware>' in text, detail=text)
    # Windows 10 and 11
    run.check("tetra-replay.exe: its supported OS",
              '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' in text, detail=text)


def case_imports(run):
    """A static build needs no libstdc++-6.dll, libgcc_s or libwinpthread beside it."""
    allowed = {dll.lower() for dll in run.tools.dlls}
    for exe in run.tools.programs:
        out = harness.call([run.tools.objdump, "-p", exe])
        imports = {line.split("DLL Name:", 1)[1].strip().lower() for line in out.splitlines()
                   if "DLL Name:" in line}
        name = Path(exe).name
        if run.check(f"{name}: imports found", bool(imports)):
            print(f"{name} imports {' '.join(sorted(imports))}")
            run.check(f"{name}: imports only DLLs that ship with Windows", imports <= allowed,
                      detail=f"also {' '.join(sorted(imports - allowed))}")


def options(parser):
    parser.add_argument("--winprobe")
    parser.add_argument("--version")
    parser.add_argument("--license")
    parser.add_argument("--objdump")
    parser.add_argument("--programs", nargs="+", required=True)
    parser.add_argument("--dlls", nargs="*", default=[])


CASES = {"resources": case_resources, "imports_tetra": case_imports,
         "imports_tetra_replay": case_imports}

if __name__ == "__main__":
    sys.exit(harness.main(CASES, options=options))
