"""tetra-replay.exe under wine as a user runs it, one case a CTest test: the README's figures,
bytes on stdout as on Linux ("\\n" line ends), exit codes, whole-or-nothing files; then each
place where Windows reads a name its own way (one new file under two names, a named pipe served
by another program, links, file attributes, messages beside the Linux build's, a closed pipe, a
name that is not Unicode text, Cyrillic text in a console, a name taken while the picture is
written, writers of one picture racing); and everything beside the Linux build's tetra-replay:
the same bytes on stdout, exit codes, messages and pictures, the framed pictures, GIFs and
tables. Every file and link is made in the case's own scratch folder:
under wine a Unix path reaches the host's own files. WINEPREFIX names the prefix, whose server
runs already (the wine fixture).
Usage: replay_test.py CASE --tetra-replay TETRA-REPLAY.EXE --helper REPLAY-HELPER.EXE
           --readme README.md [--host-replay TETRA-REPLAY --png-pixels PNG_PIXELS
           --form-facts FORM_FACTS]"""
import os
import re
import shutil
import signal
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import form  # noqa: E402
import harness  # noqa: E402
import pictures  # noqa: E402
import wine  # noqa: E402
from harness import Failed, wait_until  # noqa: E402

PNG_MAGIC = bytes.fromhex("89504e470d0a1a0a")


class Folder:
    """The case's scratch folder, where tetra-replay.exe runs; its output in out and err."""

    def __init__(self, run):
        self.run = run
        self.exe = run.tools.tetra_replay
        self.path = run.work / "case"
        self.path.mkdir()
        self.status = None

    def __truediv__(self, name):
        return self.path / name

    def replay(self, *args, command=None, stdout=None):
        """Runs tetra-replay.exe (or the command given) here; its exit code in status, its
        output in the files out and err."""
        argv = command or [wine.WINE, self.exe, *args]
        with open(self / "out", "wb") if stdout is None else open(stdout, "wb") as out, \
                open(self / "err", "wb") as err:
            try:
                self.status = subprocess.run([str(a) for a in argv], cwd=self.path, stdout=out,
                                             stderr=err, stdin=subprocess.DEVNULL, timeout=120,
                                             check=False).returncode
            except subprocess.TimeoutExpired:
                self.status = "none: still running after 120 s"
        return self.status

    def out(self):
        return (self / "out").read_bytes()

    def err(self):
        """Standard error as text, without the system's carriage returns."""
        return (self / "err").read_text(errors="replace").replace("\r", "")

    def files(self):
        """The names in the folder besides out and err."""
        return sorted(p.name for p in self.path.iterdir() if p.name not in ("out", "err"))

    def holds(self, context, *names):
        self.run.check(f"{context}: the folder holds {' '.join(sorted(names)) or 'nothing'}",
                       self.files() == sorted(names), detail=f"it holds {self.files()}")

    def exits(self, context, code):
        self.run.check(f"{context}: exit code {code}", self.status == code,
                       detail=f"exit code {self.status}: {self.err()}")

    def says(self, context, text, anywhere=False):
        """Standard error has a line that starts with the text (or holds it, anywhere)."""
        lines = self.err().splitlines()
        self.run.check(f"{context}: says \"{text}\"",
                       any(text in line if anywhere else line.startswith(text) for line in lines),
                       detail=self.err())

    def windows_path(self, path):
        """The Windows path of a file in this folder, by its Unix path."""
        return "Z:" + str(path).replace("/", "\\")


def case_as_a_user(run):
    f = Folder(run)
    context = "the README's JSON line"
    readme = Path(run.tools.readme).read_text().splitlines()
    command = "$ tetra-replay --json f1*113 | tail -1"
    marker = [i for i, line in enumerate(readme) if command in line]
    expected = readme[marker[0] + 1].strip() if marker else ""
    run.check(f"{context}: found in the README", expected.startswith('{"step":113,'),
              detail=expected)
    f.replay("--json", "f1*113")
    f.exits(context, 0)
    out = f.out()
    run.check(f"{context}: the last line is the README's",
              out.decode(errors="replace").splitlines()[-1:] == [expected],
              detail=out.decode(errors="replace")[-200:])
    lines = out.count(b"\n")
    run.check(f"{context}: 113 lines", lines == 113, detail=f"{lines} lines")
    run.check(f"{context}: no carriage return on stdout", b"\r" not in out)
    run.check(f"{context}: the output ends with a line end", out.endswith(b"\n"))

    context = "usage errors"
    for args in ("", "nosuchkey", "f1*0", "esc enter", "--png", "--nope enter"):
        f.replay(*args.split())
        f.exits(f"{context}: '{args}'", 2)
        run.check(f"{context}: '{args}' writes nothing to stdout", f.out() == b"")
        run.check(f"{context}: '{args}' says so", f.err().startswith("tetra-replay: "),
                  detail=f.err())
    f.replay("--help")
    run.check("--help: exit code 0 and the usage",
              f.status == 0 and f.out().decode().split("\n")[0] ==
              "Usage: tetra-replay [--png FILE] [--svg FILE] [--json] KEY...",
              detail=f"exit code {f.status}: {f.out()[:100]!r}")
    f.replay("--version")
    run.check("--version: exit code 0 and the version",
              f.status == 0 and re.fullmatch(r"tetra-replay [0-9].*", f.out().decode().rstrip("\n"),
                                             re.S) is not None,
              detail=f"exit code {f.status}: {f.out()!r}")

    context = "a Cyrillic folder"
    folder = f / "Лабораторная работа №3"
    folder.mkdir()
    f.replay("--png", f"{folder.name}/рисунок.png", "--svg", f"{folder.name}/рисунок.svg", "f1")
    f.exits(context, 0)
    run.check(f"{context}: it holds the two pictures",
              sorted(p.name for p in folder.iterdir()) == ["рисунок.png", "рисунок.svg"],
              detail=str(list(folder.iterdir())))
    run.check(f"{context}: a PNG", (folder / "рисунок.png").exists() and
              (folder / "рисунок.png").read_bytes()[:8] == PNG_MAGIC)
    run.check(f"{context}: an SVG", (folder / "рисунок.svg").exists() and any(
        line.startswith("<svg ") for line in (folder / "рисунок.svg").read_text().splitlines()))
    for p in folder.iterdir():
        p.unlink()
    folder.rmdir()

    context = "an existing file"
    (f / "a.png").write_text("old\n")
    f.replay("--png", "a.png", "enter")
    f.exits(context, 0)
    run.check(f"{context}: replaced by the PNG", (f / "a.png").read_bytes()[1:4] == b"PNG")
    f.holds(context, "a.png")

    context = "failures"
    (f / "a.png").write_text("old\n")
    (f / "folder").mkdir()
    for option, name in (("--png", "no/such/folder/b.png"), ("--svg", "a.png/b.svg"),
                         ("--png", "folder"), ("--svg", "folder")):
        what = f"{context}: {option} {name}"
        f.replay(option, name, "enter", "f1")
        f.exits(what, 1)
        f.says(what, f"tetra-replay: cannot write '{name}': ")
        run.check(f"{what}: a.png unchanged", (f / "a.png").read_text() == "old\n")
        run.check(f"{what}: nothing left in the folder", not list((f / "folder").iterdir()))
        f.holds(what, "a.png", "folder")
    context = "stdout that cannot be written"
    f.replay("enter", stdout="/dev/full")
    f.exits(context, 1)
    f.says(context, "cannot write to standard output", anywhere=True)

    context = "names that Windows reads its own way"
    (f / "a.png").unlink()
    (f / "folder").rmdir()
    f.replay("--png", "A.png", "--svg", "a.png", "f1")
    f.exits(f"{context}: A.png and a.png, one file on Windows", 2)
    f.says(f"{context}: A.png and a.png", "name the same file", anywhere=True)
    f.replay("--png", "NUL", "f1")
    f.exits(f"{context}: NUL, a device", 0)
    f.holds(context)
    # Redirected by a Windows shell, so that standard output is a file handle of Windows' own.
    (f / "o.svg").write_text("old\n")
    f.replay(command=[wine.WINE, "cmd", "/c",
                      f"{f.windows_path(f.exe)} --svg o.svg --json f1 >o.svg"])
    f.exits(f"{context}: --svg naming the file stdout goes to", 2)
    f.says(f"{context}: the stdout file", "both go to standard output", anywhere=True)
    (f / "o.svg").unlink()


def reference(run, f):
    """The picture of f1, written as a plain new file: what each case below must deliver."""
    path = run.work / "reference.svg"
    f.replay("--svg", path, "f1")
    if f.status != 0:
        raise Failed(f"no reference picture: {f.err()}")
    return path.read_bytes()


def case_two_names(run):
    f = Folder(run)
    reference(run, f)
    (f / "folder").mkdir()
    (f / "Папка с пробелом").mkdir()
    (f / "again").symlink_to("folder")
    here = f.windows_path(f.path)
    # Each pair names one new file, to be refused before anything is written.
    pairs = [
        ("Б.png", "б.png"),  # case folding beyond ASCII
        ("Ёлка.png", "ёЛКА.png"),
        ("folder/a.png", "again/a.png"),  # one folder by a link
        ("folder/a.png", f"{here.upper()}\\FOLDER\\A.png"),  # by its full path, in other case
        ("a.png", f"{here}\\folder\\..\\a.png"),
        ("Папка с пробелом/a.png", f"{here}\\папка С ПРОБЕЛОМ\\a.png"),
    ]
    for first, second in pairs:
        context = f"'{first}' and '{second}'"
        f.replay("--png", first, "--svg", second, "f1")
        f.exits(f"{context} (one file)", 2)
        f.says(context, "name the same file", anywhere=True)
        f.holds(context, "folder", "again", "Папка с пробелом")
    # Letters that only look alike are other names: Cyrillic а and Latin a.
    context = "'а.png' and 'a.png'"
    f.replay("--png", "а.png", "--svg", "a.png", "f1")
    f.exits(context, 0)
    f.holds(context, "folder", "again", "Папка с пробелом", "а.png", "a.png")


def case_named_pipe(run):
    """Serves \\\\.\\pipe\\NAME (one instance), runs a command with the name in place of PIPE,
    and checks that the server received the picture: a check that opened the pipe first would
    take its only instance and leave the real write nothing to connect to."""
    f = Folder(run)
    picture = reference(run, f)
    served = [0]

    def serve_pipe(context, *command):
        served[0] += 1
        name = f"{run.work.name}-{served[0]}"
        pipe = f"\\\\.\\pipe\\{name}"
        server = run.start([wine.WINE, run.tools.helper, "serve-pipe", name], name="served",
                           out=f / "received", err=f / "served")
        listening = wait_until(
            lambda: "listening" in (f / "served").read_text(errors="replace")
            or not server.running(), 30) and "listening" in (f / "served").read_text(
                errors="replace")
        if not run.check(f"{context}: the pipe's server starts", bool(listening),
                         detail=(f / "served").read_text(errors="replace")):
            return
        f.replay(command=[part.replace("PIPE", pipe) for part in map(str, command)])
        f.exits(context, 0)
        try:
            server.ends(30)
        except Failed:
            pass
        received = (f / "received").read_bytes()
        run.check(f"{context}: the server received the picture", received == picture,
                  detail=f"{len(received)} bytes")

    context = "--svg \\\\.\\pipe\\NAME"
    serve_pipe(context, wine.WINE, f.exe, "--svg", "PIPE", "f1")
    run.check(f"{context}: the table is on stdout", f.out().startswith(b"step 1"))
    context = "--svg \\\\.\\pipe\\NAME beside --png b.png"
    serve_pipe(context, wine.WINE, f.exe, "--png", "b.png", "--svg", "PIPE", "f1")
    run.check(f"{context}: b.png written", (f / "b.png").exists() and (f / "b.png").stat().st_size)
    # Standard output a file of Windows' own, which the check for standard output compares with.
    context = "--svg \\\\.\\pipe\\NAME, standard output a file"
    serve_pipe(context, wine.WINE, "cmd", "/c", f"{f.windows_path(f.exe)} --svg PIPE f1 >table.txt")
    run.check(f"{context}: the table is in the file", (f / "table.txt").exists() and
              (f / "table.txt").read_bytes().startswith(b"step 1"))


def case_links(run):
    f = Folder(run)
    picture = reference(run, f)
    old = "old\n"
    (f / "sub").mkdir()
    (f / "real.svg").write_text(old)
    (f / "sub/deep.svg").write_text(old)
    (f / "link.svg").symlink_to("real.svg")  # beside the file
    (f / "sub/up.svg").symlink_to("../real.svg")  # relative to its own folder
    (f / "down.svg").symlink_to("sub/deep.svg")  # into another folder
    (f / "chain.svg").symlink_to("link.svg")  # through another link
    for name, target in (("link.svg", "real.svg"), ("sub/up.svg", "real.svg"),
                         ("down.svg", "sub/deep.svg"), ("chain.svg", "real.svg")):
        context = f"the link {name}"
        (f / target).write_text(old)
        f.replay("--svg", name, "f1")
        f.exits(context, 0)
        run.check(f"{context}: still a link", (f / name).is_symlink())
        run.check(f"{context}: {target} still a plain file",
                  (f / target).is_file() and not (f / target).is_symlink())
        run.check(f"{context}: {target} holds the picture", (f / target).read_bytes() == picture)
        left = [str(p) for p in f.path.rglob(".tetra-*")]
        run.check(f"{context}: no temporary file left", not left, detail=str(left))
    context = "a link to a FIFO"
    os.mkfifo(f / "fifo")
    (f / "tofifo.svg").symlink_to("fifo")
    reader = run.start(["cat", f / "fifo"], name="reader", out=f / "fromfifo")
    f.replay("--svg", "tofifo.svg", "f1")
    try:
        reader.ends(30)
    except Failed:
        pass
    f.exits(context, 0)
    run.check(f"{context}: the FIFO and the link kept",
              (f / "fifo").is_fifo() and (f / "tofifo.svg").is_symlink())
    got = (f / "fromfifo").read_bytes()
    run.check(f"{context}: the reader got the picture", got == picture,
              detail=f"{len(got)} bytes")
    context = "a link that names no file"
    (f / "dangling.svg").symlink_to("nowhere.svg")
    f.replay("--svg", "dangling.svg", "f1")
    f.exits(context, 1)
    f.says(context, "tetra-replay: cannot write 'dangling.svg': ")
    run.check(f"{context}: the link kept",
              (f / "dangling.svg").is_symlink() and not (f / "nowhere.svg").exists())


def attributes(f, name):
    """The file's attributes as wine's attrib shows them: letters such as "A", "AH", "ASH"."""
    out = subprocess.run([wine.WINE, "attrib", name], cwd=f.path, capture_output=True,
                         timeout=60, check=False).stdout.decode(errors="replace")
    letters = out.replace("\r", "").split("Z:")[0].replace(" ", "").strip()
    return "".join(sorted(letters))


def case_file_attributes(run):
    f = Folder(run)
    picture = reference(run, f)
    old = "old\n"
    # A read-only file is refused as a file its user may not open for writing is on Linux.
    context = "a read-only file"
    (f / "ro.svg").write_text(old)
    subprocess.run([wine.WINE, "attrib", "+r", "ro.svg"], cwd=f.path, capture_output=True,
                   timeout=60, check=False)
    run.check(f"{context}: attrib made it read-only", "R" in attributes(f, "ro.svg"))
    f.replay("--svg", "ro.svg", "f1")
    f.exits(context, 1)
    f.says(context, "tetra-replay: cannot write 'ro.svg': ")
    run.check(f"{context}: unchanged", (f / "ro.svg").read_text() == old)
    # Hidden and system files are replaced and stay so.
    for flag in ("H", "S"):
        name = f"{flag}.svg"
        context = f"a file with attribute {flag}"
        (f / name).write_text(old)
        subprocess.run([wine.WINE, "attrib", f"+{flag.lower()}", name], cwd=f.path,
                       capture_output=True, timeout=60, check=False)
        kept = attributes(f, name)
        run.check(f"{context}: attrib set it", flag in kept, detail=kept)
        f.replay("--svg", name, "f1")
        f.exits(context, 0)
        run.check(f"{context}: replaced by the picture", (f / name).read_bytes() == picture)
        run.check(f"{context}: its attributes kept", attributes(f, name) == kept,
                  detail=f"{attributes(f, name)}, were {kept}")
    f.holds("file attributes", "ro.svg", "H.svg", "S.svg")


def case_messages(run):
    """Messages for names that must not reach the console as they are, beside the Linux
    build's: the same text up to the system's own reason."""
    f = Folder(run)
    reference(run, f)
    if not run.check("a Linux tetra-replay is given", bool(run.tools.host_replay)):
        return
    long = "M" * 264

    def up_to_the_reason(text):
        return "\n".join(re.sub(r"(cannot write .*): .*", r"\1", line)
                         for line in text.splitlines())
    for name in ("nodir/\x1b[31mred.png", long, "back\\slash/x.png", f"нет/{long}"):
        context = f"the name {name!r}"
        linux = subprocess.run([run.tools.host_replay, "--png", name, "f1"], cwd=f.path,
                               capture_output=True, timeout=60, check=False)
        f.replay("--png", name, "f1")
        f.exits(context, 1)
        linux_text = up_to_the_reason(linux.stderr.decode(errors="replace"))
        run.check(f"{context}: said as on Linux", up_to_the_reason(f.err()) == linux_text,
                  detail=f"said [{up_to_the_reason(f.err())}], Linux [{linux_text}]")


def case_closed_pipe(run):
    f = Folder(run)
    reference(run, f)
    context = "a closed pipe"
    with open(f / "err", "wb") as err:
        writer = subprocess.Popen([wine.WINE, f.exe, "--json", "f1*100000"], cwd=f.path,
                                  stdout=subprocess.PIPE, stderr=err, stdin=subprocess.DEVNULL)
        head = writer.stdout.read(1)
        writer.stdout.close()
        try:
            writer.wait(120)
        except subprocess.TimeoutExpired:
            writer.kill()
            writer.wait()
    run.check(f"{context}: something read", head != b"")
    run.check(f"{context}: says so",
              "tetra-replay: cannot write to standard output: Broken pipe" in f.err().splitlines(),
              detail=f.err())


def case_lone_surrogate(run):
    """A surrogate alone is valid in a Windows file name but is no Unicode text: refused, shown
    by its three bytes (U+D800 is ED A0 80, U+DFFF is ED BF BF). A pair is one character."""
    f = Folder(run)
    picture = reference(run, f)
    for name, shown in (("a\\uD800.png", "'a\\xed\\xa0\\x80.png'"),
                        ("\\uDFFFb.png", "'\\xed\\xbf\\xbfb.png'"),
                        ("\\uDE00\\uD83D.png", "'\\xed\\xb8\\x80\\xed\\xa0\\xbd.png'")):
        context = f"the name {name}"
        f.replay(command=[wine.WINE, run.tools.helper, "run", f.exe, "--png", name, "--svg",
                          "b.svg", "f1"])
        f.exits(context, 1)
        f.says(context, f"tetra-replay: cannot write {shown}: ", anywhere=True)
        run.check(f"{context}: the other picture written", (f / "b.svg").exists() and
                  (f / "b.svg").read_bytes() == picture)
        f.holds(context, "b.svg")
        (f / "b.svg").unlink(missing_ok=True)
    context = "the name \\uD83D\\uDE00.png, a pair"
    f.replay(command=[wine.WINE, run.tools.helper, "run", f.exe, "--png", "\\uD83D\\uDE00.png",
                      "f1"])
    f.exits(context, 0)
    f.holds(context, "\U0001F600.png")


def case_console(run):
    """wine's console on a terminal of its own: what it shows is read back from its screen."""
    f = Folder(run)
    reference(run, f)
    context = "Cyrillic in a console"
    folder = "нет папки"
    command = " ".join(_quoted(a) for a in (wine.WINE, run.tools.helper, "run", "--console",
                                              "screen", f.exe, "--svg", f"{folder}/рисунок.svg",
                                              "f1"))
    f.replay(command=["timeout", "120", "script", "-qec", command, "typescript"])
    f.exits(context, 1)
    screen = (f / "screen").read_text(errors="replace") if (f / "screen").exists() else ""
    run.check(f"{context}: the screen shows the message", any(
        line.startswith(f"tetra-replay: cannot write '{folder}/рисунок.svg': ")
        for line in screen.splitlines()), detail=screen)
    run.check(f"{context}: the table is on the screen",
              "step 1: F1 (code 112)" in screen.splitlines(), detail=screen)


def _quoted(word):
    return "'" + str(word).replace("'", "'\\''") + "'"


def case_name_taken(run):
    """strace stops the program as it enters its first fsync (its FlushFileBuffers), the picture
    complete under its temporary name; the name is then given to something else, and the program
    let go on. What took the name is kept: a link's own file is not done away with. A name only
    freed gets the picture."""
    f = Folder(run)
    picture = reference(run, f)
    for what in ("link", "file", "nothing"):
        context = f"the name taken by a {what} while the picture is written"
        if what == "nothing":
            context = "the old file removed while the picture is written"
        for name in ("t.svg", "other.svg"):
            (f / name).unlink(missing_ok=True)
        (f / "t.svg").write_text("old\n")
        job = run.start(["strace", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                         "inject=fsync:signal=SIGSTOP:when=1", wine.WINE, f.exe, "--svg", "t.svg",
                         "f1"], name="job", cwd=f.path, out=f / "out", err=f / "err")

        def temporary():
            return any(f.path.glob(".tetra-*"))
        wait_until(lambda: temporary() or not job.running(), 30)
        run.check(f"{context}: a temporary file appeared", temporary())
        (f / "t.svg").unlink(missing_ok=True)
        (f / "other.svg").write_text("theirs")
        if what == "link":
            (f / "t.svg").symlink_to("other.svg")
        elif what == "file":
            (f / "other.svg").rename(f / "t.svg")
        else:
            (f / "other.svg").unlink()

        # Until it ends: a SIGCONT that comes before the stop itself is simply sent again.
        def let_go():
            subprocess.run(["pkill", "-CONT", "-P", str(job.pid)], check=False)
            return not job.running()
        wait_until(let_go, 30)
        job.send(signal.SIGTERM)
        f.status = job.reap()
        if what == "nothing":
            f.exits(context, 0)
            run.check(f"{context}: t.svg holds the picture", (f / "t.svg").read_bytes() == picture)
            f.holds(context, "t.svg")
            continue
        f.exits(context, 1)
        f.says(context, "tetra-replay: cannot write 't.svg': ")
        if what == "link":
            run.check(f"{context}: the link and its file kept", (f / "t.svg").is_symlink() and
                      (f / "other.svg").exists() and (f / "other.svg").read_text() == "theirs")
            f.holds(context, "t.svg", "other.svg")
        else:
            run.check(f"{context}: the file kept", not (f / "t.svg").is_symlink() and
                      (f / "t.svg").read_text() == "theirs")
            f.holds(context, "t.svg")


def case_matches_linux(run):
    """The same bytes on stdout, the same exit codes and messages, the same pictures. The
    pictures' background is the window's on each system, so the Linux RGB(240, 240, 240) stands
    for wine's button-face colour, which wine's own reg tool reads from the prefix."""
    f = Folder(run)
    host = run.tools.host_replay
    for args in ("--json f1*113", "--json f2 f1*40 a shift+f1 ctrl+enter 200 tab esc",
                 "enter f2 f1*3 x", "--help", "--version", "nosuchkey", "f1*0", "esc enter",
                 "--json #8 vk27", "--png a.png --png b.png f1", "--png --json f1",
                 "--png x.png --svg x.png f1", "--png a.png --svg - --json f1"):
        linux = subprocess.run([host, *args.split()], cwd=f.path, capture_output=True,
                               timeout=60, check=False)
        f.replay(*args.split())
        run.check(f"'{args}': the exit code as on Linux", f.status == linux.returncode,
                  detail=f"exit {f.status}, Linux {linux.returncode}")
        run.check(f"'{args}': stdout as on Linux", f.out() == linux.stdout)
        # Standard error is text, with the system's line ends.
        run.check(f"'{args}': stderr as on Linux",
                  f.err() == linux.stderr.decode(errors="replace"), detail=f.err())
    face = wine.button_face()
    keys = ["f1*5", "f2", "enter"]
    harness.call([host, "--png", f / "linux.png", "--svg", f / "linux.svg", *keys])
    f.replay("--png", "windows.png", "--svg", "windows.svg", *keys)
    run.check("tetra-replay.exe writes the pictures", f.status == 0, detail=f.err())
    linux_png = pictures.read_png(run.tools.png_pixels, f / "linux.png")
    windows_png = None
    try:
        windows_png = pictures.read_png(run.tools.png_pixels, f / "windows.png")
    except Failed as failure:
        run.check("tetra-replay.exe's PNG is one libpng reads", False, detail=str(failure))
    if windows_png is not None:
        facts = form.facts(run.tools.form_facts)
        run.check("the PNG has the form's size", (windows_png.width, windows_png.height) ==
                  (facts.width, facts.height),
                  detail=f"{windows_png.width}x{windows_png.height}")
        grey, button = bytes.fromhex("f0f0f0"), bytes.fromhex(face)
        rgb = linux_png.rgb
        expected = pictures.Picture(linux_png.width, linux_png.height, b"".join(
            button if rgb[i:i + 3] == grey else rgb[i:i + 3] for i in range(0, len(rgb), 3)))
        run.check(f"the PNG's pixels as Linux's, the button face #{face}",
                  pictures.difference(expected, windows_png) == "",
                  detail=pictures.difference(expected, windows_png))
    linux_svg = "".join(line.replace("#f0f0f0", f"#{face}", 1) for line in
                        (f / "linux.svg").read_text().splitlines(keepends=True))
    windows_svg = (f / "windows.svg").read_text() if (f / "windows.svg").exists() else ""
    run.check(f"the SVG as Linux's, the button face #{face}", windows_svg == linux_svg)


# Options of the framed pictures and GIFs, each against the Linux build's, after these keys.
FRAMED = ["--gif a.gif --background white --delay 50",
          "--gif a.gif --background none --crop --scale 2",
          "--gif a.gif --background #336699 --crop=0 --delay 2000",
          "--png a.png --background none --crop --scale 3",
          "--png a.png --background white --scale 2"]
FRAMED_KEYS = "f1*3 f2 enter x f1".split()


def decoded(path):
    """What Pillow decodes a picture to: its format, size, frames and loop, then per frame its
    place, delay and disposal and its RGBA pixels (transparent ones as 0). Failed if Pillow
    cannot read it."""
    from PIL import Image  # Pillow, a reader that is not ours; only this case needs it
    try:
        image = Image.open(path)
        frames = getattr(image, "n_frames", 1)
        facts = [(image.format, image.size, frames, image.info.get("loop"))]
        for k in range(frames):
            image.seek(k)
            facts.append((k, image.tile[0][1] if image.tile else None,
                          image.info.get("duration"), getattr(image, "disposal_method", None)))
            facts.append(tuple(p if p[3] else (0, 0, 0, 0)
                               for p in image.convert("RGBA").getdata()))
    except (OSError, ValueError) as error:
        raise Failed(f"Pillow cannot read {Path(path).name}: {error}") from None
    return facts


def first_difference(linux, windows):
    """'' if the decoded pictures are alike, else what first differs."""
    for i, (a, b) in enumerate(zip(linux, windows)):
        if a != b:
            shown = [str(v)[:200] for v in (a, b)]
            return f"item {i}: Linux {shown[0]}, tetra-replay.exe {shown[1]}"
    return "" if len(linux) == len(windows) else f"{len(linux)} items, {len(windows)} on Windows"


def case_outputs(run):
    """tetra-replay.exe's framed pictures, GIFs and tables against the Linux build's: the GIFs
    decode (by Pillow) to the same frames, places and delays, the PNGs to the same pixels and
    transparency, the SVGs and tables are the same bytes; and a cropped picture of nothing but
    background (the button face made black, the colour of the lines) is refused. A background
    of their own keeps the two systems' button faces out of the comparisons."""
    f = Folder(run)
    host = run.tools.host_replay
    if not run.check("a Linux tetra-replay is given", bool(host)):
        return
    for options in FRAMED:
        args = [*options.split(), *FRAMED_KEYS]
        name = f / options.split()[1]
        linux = subprocess.run([host, *args], cwd=f.path, capture_output=True, timeout=60,
                               check=False)
        if not run.check(f"'{options}': Linux writes it", linux.returncode == 0,
                         detail=linux.stderr.decode(errors="replace")):
            continue
        try:
            expected = decoded(name)
        except Failed as failure:
            run.check(f"'{options}': Pillow reads Linux's {name.name}", False, detail=str(failure))
            continue
        name.unlink()
        f.replay(*args)
        f.exits(f"'{options}'", 0)
        got = None
        try:
            got = decoded(name)
        except Failed as failure:
            run.check(f"'{options}': Pillow reads tetra-replay.exe's {name.name}", False,
                      detail=str(failure))
        if got is not None:
            run.check(f"'{options}': decoded as Linux's", not first_difference(expected, got),
                      detail=first_difference(expected, got))
        name.unlink(missing_ok=True)

    # Text: the same bytes.
    options = "--svg a.svg --csv a.csv --markdown a.md --latex a.tex --background white --crop"
    args = [*options.split(), *FRAMED_KEYS]
    linux_folder, windows_folder = run.work / "linux", run.work / "windows"
    linux_folder.mkdir()
    windows_folder.mkdir()
    run.check(f"Linux: {options}", harness.call, [host, *args], cwd=linux_folder)
    run.check(f"tetra-replay.exe: {options}", harness.call, [wine.WINE, f.exe, *args],
              cwd=windows_folder, timeout=120)
    for name in ("a.svg", "a.csv", "a.md", "a.tex"):
        linux_file, windows_file = linux_folder / name, windows_folder / name
        run.check(f"{name} as Linux's", linux_file.exists() and windows_file.exists() and
                  linux_file.read_bytes() == windows_file.read_bytes())
    linux = subprocess.run([host, "--csv", "-", *FRAMED_KEYS], cwd=f.path, capture_output=True,
                           timeout=60, check=False)
    f.replay("--csv", "-", *FRAMED_KEYS)
    run.check("--csv - as Linux's", f.status == 0 and f.out() == linux.stdout,
              detail=f"exit code {f.status}: {f.err()}")

    # Black lines on a black button face: nothing to crop to. Each picture is refused, the table
    # is still written. The face is made black in a prefix of the case's own, the shared one's
    # registry copied with its ButtonFace changed, its drive_c the shared one's, with a wine
    # server of its own (about a second): the other cases' pictures keep their face meanwhile.
    shared = wine.prefix()
    black = run.work / "black-prefix"
    (black / "dosdevices").mkdir(parents=True)
    for path in [*shared.glob("*.reg"), shared / ".update-timestamp"]:
        shutil.copy(path, black)
    (black / "drive_c").symlink_to(shared / "drive_c")
    (black / "dosdevices/c:").symlink_to("../drive_c")
    (black / "dosdevices/z:").symlink_to("/")
    user = black / "user.reg"
    text, faces = re.subn(r'^"ButtonFace"="[0-9 ]*"$', '"ButtonFace"="0 0 0"',
                          user.read_text(errors="surrogateescape"), flags=re.M)
    user.write_text(text, errors="surrogateescape")
    if not run.check("a prefix of the case's own with a black button face", faces > 0,
                     detail="no ButtonFace in the prefix's user.reg"):
        return
    def end_its_server():
        subprocess.run(["wineserver", "-k"], env={**os.environ, "WINEPREFIX": str(black)},
                       capture_output=True, timeout=60, check=False)
    run.at_end(end_its_server)  # should the case not get to it
    context = "a black face"
    f.replay(command=["env", "-u", "DISPLAY", f"WINEPREFIX={black}", wine.WINE, f.exe, "--crop",
                      "--png", "e.png", "--gif", "e.gif", "--csv", "e.csv", "f1"])
    end_its_server()
    f.exits(context, 1)
    for name in ("e.png", "e.gif"):
        message = (f"tetra-replay: cannot write '{name}': the picture holds nothing but its "
                   "background, so --crop keeps nothing")
        run.check(f"{context}: {name} is refused with a message", message in f.err().splitlines(),
                  detail=f.err())
        run.check(f"{context}: {name} is not written", not (f / name).exists())
    run.check(f"{context}: the tables are written",
              (f / "e.csv").exists() and (f / "e.csv").stat().st_size > 0 and f.out() != b"")


def case_racing_writers(run, writers=6):
    """Writers of one picture racing. strace holds each as it enters its first fsync (its
    FlushFileBuffers), the old file opened and its picture complete under the temporary name;
    all are then let go at once. Exactly one replaces the old file, and the others say the name
    is kept and leave that one's picture there; with another program's file moved onto the name
    while they are held, all of them keep it. Each writer draws a picture of its own (f1 pressed
    a number of times of its own), so the name's content tells whose it is."""
    f = Folder(run)
    for i in range(1, writers + 1):
        f.replay("--png", f"../picture{i}.png", f"f1*{i}")
        if f.status != 0:
            raise Failed(f"no picture for f1*{i}: {f.err()}")
    kept = re.compile(r"tetra-replay: cannot write 'pic\.png': .* \(something else took the name "
                      r"meanwhile, and is kept\)")

    def race(context, move):
        """Holds the writers, moves another program's file onto the name if move, lets them all
        go; each one's exit code, or None if they could not all be held."""
        (f / "pic.png").write_text("old")
        # Not the last round's logs, which would show them stopped already.
        for i in range(1, writers + 1):
            (run.work / f"strace{i}").unlink(missing_ok=True)
        held = [run.start(["strace", "-qq", "-o", run.work / f"strace{i}", "-e", "trace=fsync",
                           "-e", "inject=fsync:signal=SIGSTOP:when=1", wine.WINE, f.exe, "--png",
                           "pic.png", f"f1*{i}"], name=f"writer{i}", cwd=f.path,
                          out=run.work / f"out{i}", err=run.work / f"err{i}")
                for i in range(1, writers + 1)]

        def stopped():
            return sum("--- stopped by SIGSTOP ---" in (run.work / f"strace{i}").read_text(
                errors="replace") if (run.work / f"strace{i}").exists() else False
                for i in range(1, writers + 1))
        wait_until(lambda: stopped() == writers, 60)
        if not run.check(f"{context}: all {writers} writers stopped at their fsync",
                         stopped() == writers, detail=f"{stopped()} of {writers}"):
            for writer in held:
                writer.kill()
            return None
        if move:
            (run.work / "theirs").write_text("theirs")
            (run.work / "theirs").rename(f / "pic.png")
        # All at once; then until each ends, as a SIGCONT that comes before a stop is simply
        # sent again.
        programs = []
        for writer in held:
            children = subprocess.run(["pgrep", "-P", str(writer.pid)], capture_output=True,
                                      text=True, check=False).stdout.split()
            programs += [int(pid) for pid in children]
        for pid in programs:
            os.kill(pid, signal.SIGCONT)

        def let_go():
            running = [writer for writer in held if writer.running()]
            for writer in running:
                subprocess.run(["pkill", "-CONT", "-P", str(writer.pid)], check=False)
            return not running
        wait_until(let_go, 60)
        codes = []
        for writer in held:
            writer.send(signal.SIGTERM)
            codes.append(writer.reap())
        return codes

    def winners(context, codes):
        """The writers that ended with 0, by number; each other one must have said the name is
        kept."""
        won = []
        for i, code in enumerate(codes, 1):
            err = (run.work / f"err{i}").read_text(errors="replace").replace("\r", "")
            if code == 0:
                won.append(i)
            else:
                run.check(f"{context}: writer {i} says the name is kept",
                          code == 1 and any(kept.fullmatch(line) for line in err.splitlines()),
                          detail=f"exit code {code}: {err}")
        return won

    def only_the_name(context):
        """Nothing left beside the name: no temporary file."""
        run.check(f"{context}: nothing but pic.png is left", f.files() == ["pic.png"],
                  detail=f"left {f.files()}")

    for round_ in (1, 2, 3):
        context = f"{writers} writers let go at once, round {round_}"
        codes = race(context, move=False)
        if codes is None:
            continue
        won = winners(context, codes)
        if run.check(f"{context}: one writer replaced the file", len(won) == 1,
                     detail=f"the writers that did: {won}"):
            run.check(f"{context}: the name holds writer {won[0]}'s picture",
                      (f / "pic.png").read_bytes() ==
                      (run.work / f"picture{won[0]}.png").read_bytes())
        only_the_name(context)
    context = (f"{writers} writers let go at once, another program's file moved onto the name "
               "while they were held")
    codes = race(context, move=True)
    if codes is not None:
        won = winners(context, codes)
        run.check(f"{context}: no writer replaced the other program's file", not won,
                  detail=f"writers {won} did")
        run.check(f"{context}: the other program's file is kept",
                  (f / "pic.png").read_text(errors="replace") == "theirs")
        only_the_name(context)


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    sys.exit(harness.main(CASES, tools=["tetra-replay", "helper", "readme"],
                          optional=["host-replay", "png-pixels", "form-facts"]))
