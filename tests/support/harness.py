"""The end-to-end tests' common ground: one run of one case of a suite, its checks (reported as
"ok: ..." or "FAILED: ..." and counted), its scratch folder and every process it starts, all
cleaned up on a pass, a failure or a signal. Every wait is bounded.

A suite is a script that ends with harness.main(CASES, TOOLS): CASES maps each case's name to a
function taking the Run, TOOLS names the programs the suite is given (--NAME PATH each)."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIPPED = 77  # the exit code CTest is told to read as a skipped test


class Failed(Exception):
    """A check's failure, with what was seen instead."""


class Skip(Exception):
    """The case cannot be tested in this build or on this machine."""


class Interrupted(BaseException):
    """A signal asked the run to stop; the cleanup still runs."""

    def __init__(self, number):
        super().__init__(f"stopped by signal {number}")
        self.number = number


def wait_until(condition, timeout, interval=0.05):
    """The first truthy value of condition() within timeout seconds, else None."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value or None
        time.sleep(interval)


def call(argv, timeout=60, **options):
    """Runs a command to its end; its standard output as text. Failed when it exits with other
    than 0 or outlasts timeout seconds, with what it wrote to standard error."""
    argv = [str(a) for a in argv]
    try:
        done = subprocess.run(argv, capture_output=True, timeout=timeout,
                              stdin=options.pop("stdin", subprocess.DEVNULL), **options)
    except subprocess.TimeoutExpired:
        raise Failed(f"{Path(argv[0]).name} still running after {timeout} s") from None
    if done.returncode != 0:
        err = done.stderr.decode(errors="replace").strip()
        raise Failed(f"{Path(argv[0]).name} {' '.join(argv[1:])}: exit code {done.returncode}"
                     f"{': ' + err if err else ''}")
    return done.stdout.decode(errors="replace")


class Process:
    """A program a run started; ended by force at the run's end if it still runs."""

    def __init__(self, popen, out=None, err=None):
        self.popen = popen
        self.pid = popen.pid
        self.out, self.err = out, err  # the files its standard output and error went to
        self.code = None

    def running(self):
        return self.popen.poll() is None

    def send(self, number):
        """Sends it a signal, if it still runs."""
        if self.running():
            os.kill(self.pid, number)

    def ends(self, timeout=5, otherwise=signal.SIGTERM):
        """Its exit code once it ends by itself within timeout seconds; else it is sent
        otherwise, reaped, and the wait fails."""
        try:
            self.code = _shell_code(self.popen.wait(timeout))
            return self.code
        except subprocess.TimeoutExpired:
            self.send(otherwise)
            self.reap()
            raise Failed("still running") from None

    def ends_with(self, code, timeout=5, otherwise=signal.SIGTERM):
        got = self.ends(timeout, otherwise)
        if got != code:
            raise Failed(f"exit code {got}, expected {code}{self.stderr_note()}")

    def reap(self, timeout=10):
        """Waits for its end, killing it if it outlasts timeout seconds."""
        try:
            self.code = _shell_code(self.popen.wait(timeout))
        except subprocess.TimeoutExpired:
            self.popen.kill()
            self.code = _shell_code(self.popen.wait())
        return self.code

    def kill(self):
        """Ends it at once, whatever it is doing (a stopped process too)."""
        if self.running():
            self.popen.kill()
        self.reap()

    def stop(self, timeout=5):
        """Asks it to end (SIGCONT first, should it be stopped), then kills it after timeout."""
        if self.running():
            for number in (signal.SIGCONT, signal.SIGTERM):
                self.send(number)
            self.reap(timeout)

    def stderr(self):
        return Path(self.err).read_text(errors="replace") if self.err else ""

    def stdout(self):
        return Path(self.out).read_text(errors="replace") if self.out else ""

    def stderr_note(self):
        text = self.stderr().strip()
        return "; stderr:\n" + text if text else ""


def _shell_code(code):
    """An exit code as a shell gives it: 128 + N for an end by signal N."""
    return 128 - code if code < 0 else code


class Run:
    """One case of a suite: its tools, its checks, its scratch folder and its processes."""

    def __init__(self, tools):
        self.tools = tools
        self.work = Path(tempfile.mkdtemp(prefix="tetra-test-"))
        self.passed = 0
        self.failed = 0
        self._cleanups = []

    def check(self, what, test, *args, detail="", **kwargs):
        """Reports one check and counts it: test is a truth value, or a function called with
        the arguments that fails by raising Failed (or returning False). Returns whether it
        passed."""
        try:
            ok = test(*args, **kwargs) if callable(test) else test
            ok = ok is not False
        except Failed as failure:
            ok, detail = False, str(failure)
        except (OSError, subprocess.SubprocessError, ValueError) as error:
            ok, detail = False, f"{type(error).__name__}: {error}"
        if ok:
            self.passed += 1
            print(f"ok: {what}", flush=True)
        else:
            self.failed += 1
            print(f"FAILED: {what}", flush=True)
            for line in str(detail).splitlines():
                print(f"  {line}", flush=True)
        return ok

    def at_end(self, action, *args):
        """Runs action(*args) when the run ends, the last registered first."""
        self._cleanups.append((action, args))

    def start(self, argv, name="app", env=None, out=None, err=None, gentle=False, **options):
        """Starts a program in the scratch folder, its output in NAME.out and NAME.err there
        unless out and err name other files (err may be subprocess.STDOUT). The run's end kills
        it, or with gentle asks it to end first (a server that then removes its own files)."""
        out = Path(out) if out is not None else self.work / f"{name}.out"
        if err is not subprocess.STDOUT:
            err = Path(err) if err is not None else self.work / f"{name}.err"
        with open(out, "wb") as stdout, \
                (open(err, "wb") if err is not subprocess.STDOUT else _Stdout()) as stderr:
            popen = subprocess.Popen([str(a) for a in argv], cwd=options.pop("cwd", self.work),
                                     env=env, stdin=options.pop("stdin", subprocess.DEVNULL),
                                     stdout=stdout, stderr=stderr, **options)
        process = Process(popen, out, None if err is subprocess.STDOUT else err)
        self.at_end(process.stop if gentle else process.kill)
        return process

    def close(self):
        while self._cleanups:
            action, args = self._cleanups.pop()
            try:
                action(*args)
            except Exception:  # noqa: BLE001  every cleanup runs, whatever one of them meets
                import traceback
                traceback.print_exc()
        shutil.rmtree(self.work, ignore_errors=True)

    def report(self):
        print(f"{self.passed} passed, {self.failed} failed", flush=True)
        return 0 if self.failed == 0 and self.passed > 0 else 1


class _Stdout:
    """Standard error joined to standard output, as a file a with-statement can hold."""

    def __enter__(self):
        return subprocess.STDOUT

    def __exit__(self, *_):
        return False


def _interrupt(number, _frame):
    raise Interrupted(number)


def main(cases, tools=(), optional=(), options=None):
    """Runs the case named on the command line: "SCRIPT CASE --TOOL PATH...". A case that
    raises ends as one failed check; a case with no check at all fails; Skip exits with 77.
    options(parser), if given, adds arguments of the suite's own."""
    # Imported here, not with the rest: the fixtures' "wine run" loads this module for every
    # program the build tests under wine, and needs neither.
    import argparse
    import traceback
    parser = argparse.ArgumentParser(description=sys.modules["__main__"].__doc__)
    parser.add_argument("case", choices=sorted(cases))
    for tool in tools:
        parser.add_argument(f"--{tool}", required=True, type=_program)
    for tool in optional:
        parser.add_argument(f"--{tool}", type=_program)
    if options:
        options(parser)
    args = parser.parse_args()
    # The tools' text, which the checks read, the same whatever locale the caller has (or none).
    os.environ["LC_ALL"] = "C.UTF-8"
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, _interrupt)
    run = Run(args)
    code = None
    try:
        cases[args.case](run)
        code = run.report()
    except Skip as skip:
        print(f"skipped: {skip}", flush=True)
        code = SKIPPED
    except Failed as failure:
        run.check(f"{args.case} could not go on", False, detail=str(failure))
        code = run.report()
    except Interrupted as interrupted:
        print(f"{interrupted}: cleaning up", flush=True)
        code = 128 + interrupted.number
    except Exception:  # noqa: BLE001  a fault of the suite itself is one more failure
        traceback.print_exc()
        run.check(f"{args.case} ran to its end", False)
        code = run.report()
    finally:
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        run.close()
    return code


def _program(path):
    """A tool's path, made absolute; a missing one is named at once, not blamed on what would
    have used it (the browser, the window, wine)."""
    import argparse
    if not Path(path).is_file():
        raise argparse.ArgumentTypeError(f"no file {path}")
    return str(Path(path).resolve())
