"""Runs Zelvar.exe under Wine in a private X server, for the end-to-end tests.

One test run owns one Xvfb and one private Wine prefix (Japanese locale, the
UI fonts mapped, a persistent wineserver). Every Wine process of the prefix
joins one Wine virtual desktop: the prefix names it as its default desktop, so
`wine Zelvar.exe` runs inside it (hotkeys and keyboard input need that) and
still hands its exit code and output back to the caller, and the helper program
sees the same windows and clipboard as Zelvar.exe. (`wine explorer
/desktop=NAME,WxH prog.exe` gives the same desktop, but its exit code is always
0 and a program started in an existing desktop loses its output, and Wine's
FindWindowW only sees windows of its own desktop.)

Waiting is always on a condition with a deadline (`wait_until`), never on a
fixed sleep.
"""

from __future__ import annotations

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, TypeVar

REPO_ROOT = Path(__file__).resolve().parents[2]
WINE_ENV_SH = REPO_ROOT / "scripts" / "lib" / "wine_env.sh"

DESKTOP_NAME = "zelvar-e2e"
DESKTOP_SIZE = "1024x768"
SCREEN = "1280x1024x24"

MAIN_WINDOW_CLASS = "TFrm_Zelvar"
IDLE_WINDOW_CLASS = "ZelvarE2EIdle"
EDIT_WINDOW_CLASS = "ZelvarE2EEditHost"

WM_CLOSE = 0x0010
WS_EX_TOOLWINDOW = 0x00000080

# Upper bounds only: every wait ends as soon as its condition holds. They are
# generous because the machine may be busy with builds.
START_TIMEOUT = 30.0
EXIT_TIMEOUT = 30.0
COMMAND_TIMEOUT = 60.0

# Wine's own error messages, and nothing else of its tracing. Under "-all" a
# program that Wine ends without a word of its own is silent (a stack overflow
# ends it with exit code 1 and nothing on stderr); with these, its stderr says
# why, and so do a failed helper's error and a test's program log. "-all" first
# keeps the launcher from printing its hint about a missing 32-bit Wine.
WINE_DEBUG = "-all,err+all"

T = TypeVar("T")


class HarnessError(RuntimeError):
    """The test environment itself failed (not the program under test)."""


def wait_until(condition: Callable[[], T], timeout: float, what: str = "the condition",
               interval: float = 0.02) -> T:
    """Polls `condition` until it returns a true value and returns that value.

    Raises TimeoutError naming `what` when the deadline passes first.
    """
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def windows_path(path: Path | str) -> str:
    """The path as Wine's programs see it (drive Z: is the Linux root)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def parse_hwnd(text: str) -> int:
    return int(text.strip(), 16)


@dataclass
class WindowInfo:
    hwnd: int
    pid: int
    visible: bool
    owner: int
    style: int
    exstyle: int
    class_name: str
    title: str

    @staticmethod
    def parse(text: str) -> "WindowInfo":
        values = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
        return WindowInfo(hwnd=int(values["hwnd"], 16), pid=int(values["pid"]),
                          visible=values["visible"] == "1", owner=int(values["owner"], 16),
                          style=int(values["style"], 16), exstyle=int(values["exstyle"], 16),
                          class_name=values["class"], title=values["title"])


# What Wine says when it could not even start a process.
WINE_START_FAILURE = b"failed to map the shared user data"
WINE_START_TRIES = 3


def run(args: list[str], env: dict[str, str] | None = None, cwd: Path | None = None,
        timeout: float = COMMAND_TIMEOUT, stdin_bytes: bytes | None = None) -> subprocess.CompletedProcess:
    """Runs a command to its end and returns its output.

    The output goes through files, not pipes: Wine and wineserver leave daemons
    behind that inherit the descriptors, and a pipe would then never reach its end.
    """
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(args, env=env, cwd=cwd, stdout=out, stderr=err,
                                   stdin=subprocess.PIPE if stdin_bytes is not None else subprocess.DEVNULL,
                                   start_new_session=True)
        try:
            if stdin_bytes is not None:
                process.stdin.write(stdin_bytes)
                process.stdin.close()
            returncode = process.wait(timeout=timeout)
        except BaseException:
            # The whole group: a script's children (wineboot, wine) go with it.
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            raise
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(args, returncode, out.read(), err.read())


def _stop_process(process: subprocess.Popen, grace: float = 5.0) -> None:
    """Ends a process started with start_new_session; SIGTERM first, then SIGKILL."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=grace)


def _kill_process(process: subprocess.Popen) -> None:
    """Ends a Wine program at once; the wineserver notices and cleans up after it."""
    if process.poll() is None:
        process.kill()
        process.wait(timeout=30)


class Xvfb:
    """A private X server on a display number the server picks itself."""

    def __init__(self, log_path: Path):
        self.log_path = log_path
        self.process: subprocess.Popen | None = None
        self.display = ""

    def start(self, timeout: float = 30.0) -> None:
        for tool in ("Xvfb", "xdpyinfo"):
            if shutil.which(tool) is None:
                raise HarnessError(f"{tool} is not installed (run scripts/setup)")
        read_end, write_end = os.pipe()
        try:
            with open(self.log_path, "wb") as log:
                # -displayfd: the server takes the first free display and reports
                # its number once it accepts connections, so runs side by side
                # never race for a number.
                self.process = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp",
                     "-noreset"],
                    pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                    start_new_session=True)
            os.close(write_end)
            write_end = -1
            number = b""
            deadline = time.monotonic() + timeout
            while not number.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or self.process.poll() is not None:
                    raise HarnessError(f"Xvfb did not report a display; see {self.log_path}")
                ready, _, _ = select.select([read_end], [], [], remaining)
                if ready:
                    chunk = os.read(read_end, 16)
                    if not chunk:
                        raise HarnessError(f"Xvfb ended before it reported a display; see {self.log_path}")
                    number += chunk
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)
        self.display = f":{int(number.strip())}"

        def answers() -> bool:
            return subprocess.run(["xdpyinfo", "-display", self.display], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, timeout=10).returncode == 0

        wait_until(answers, timeout, f"Xvfb {self.display} to answer xdpyinfo", interval=0.05)

    def stop(self) -> None:
        if self.process is not None:
            _stop_process(self.process)
            self.process = None

    def screenshot(self, path: Path) -> bool:
        """Saves the whole screen as PNG; False when no tool could do it."""
        path.parent.mkdir(parents=True, exist_ok=True)
        if shutil.which("import") is None:
            return False
        result = subprocess.run(["import", "-display", self.display, "-window", "root", str(path)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return result.returncode == 0 and path.exists()


@dataclass
class WineSession:
    """A private Wine prefix with a persistent wineserver, bound to one X display."""

    root: Path
    display: str
    helper_exe: Path
    env: dict[str, str] = field(default_factory=dict)
    timings: dict[str, float] = field(default_factory=dict)
    _idle: subprocess.Popen | None = None

    @property
    def wine_dir(self) -> Path:
        return self.root / "wine"

    def _shell(self, script: str, *args: str, timeout: float = 300.0) -> subprocess.CompletedProcess:
        """Runs `script` in bash with the prefix functions loaded."""
        if not WINE_ENV_SH.exists():
            raise HarnessError(f"{WINE_ENV_SH} is missing")
        return run(["bash", "-c", f'set -e; source "$0"; {script}', str(WINE_ENV_SH), *args],
                   env=self.env or dict(os.environ), timeout=timeout)

    def create(self, locale_dir: Path) -> None:
        if shutil.which("wine") is None:
            raise HarnessError("wine is not installed (run scripts/setup)")
        started = time.monotonic()
        # Export the environment the functions build, so every later Wine call
        # uses exactly this prefix, locale, HOME and TMPDIR.
        result = self._shell('zelvar_locale_init "$1"; zelvar_wine_prefix_init "$2"; env -0',
                             str(locale_dir), str(self.wine_dir))
        if result.returncode != 0:
            raise HarnessError("could not create the Wine prefix:\n" + result.stderr.decode(errors="replace"))
        env = dict(item.split("=", 1) for item in result.stdout.decode().split("\0") if "=" in item)
        env["DISPLAY"] = self.display
        env["WINEDEBUG"] = WINE_DEBUG
        env.pop("LC_ALL", None)
        self.env = env
        self.timings["prefix"] = time.monotonic() - started

        started = time.monotonic()
        result = self._shell('zelvar_wine_start "$1"', str(self.wine_dir))
        if result.returncode != 0:
            raise HarnessError("could not start the wineserver:\n" + result.stderr.decode(errors="replace"))
        # Make the virtual desktop the default desktop of every process of the prefix.
        self.wine("reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", DESKTOP_NAME, "/d",
                  DESKTOP_SIZE, "/f", check=True)
        self.wine("reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop", "/d", DESKTOP_NAME, "/f",
                  check=True)
        # The desktop, and with it the clipboard's contents, ends a few seconds
        # after its last program; a windowless helper keeps it up for the run.
        self._start_idle()
        self.timings["desktop"] = time.monotonic() - started

    def _start_idle(self, attempts: int = 3) -> None:
        """Starts the helper that holds the desktop up. The first program of a
        new desktop has Wine start the desktop's own process and waits for it a
        bounded time; on a busy machine that start can miss the wait and the
        program ends without a window. So a start that shows no window is tried
        again, the second time with the desktop started explicitly, and the
        last failure says what each attempt saw."""
        seen = []
        for attempt in range(1, attempts + 1):
            log_path = self.root / f"idle-{attempt}.log"
            command = [str(self.helper_exe), "idle"]
            if attempt == 2:
                command = ["explorer", f"/desktop={DESKTOP_NAME},{DESKTOP_SIZE}", *command]
            self._idle = self.spawn(command, log_path)
            result = run(["wine", str(self.helper_exe), "wait-window", IDLE_WINDOW_CLASS,
                          str(int(START_TIMEOUT * 1000))],
                         env=self.env, cwd=self.root, timeout=START_TIMEOUT + 10)
            if result.returncode == 0:
                return
            ended = self._idle.poll()
            _kill_process(self._idle)
            self._idle = None
            log = log_path.read_bytes().decode(errors="replace").strip() if log_path.exists() else ""
            seen.append(f"attempt {attempt}: wait-window ended with {result.returncode} "
                        f"({result.stderr.decode(errors='replace').strip()[-2000:]}); the idle helper "
                        f"{'was still running' if ended is None else f'had ended with {ended}'}"
                        f"{'; its output: ' + log[-2000:] if log else ''}")
        free = shutil.disk_usage(self.root).free / 2**20
        processes = run(["ps", "-eo", "pid,stat,etime,args"]).stdout.decode(errors="replace")
        wine_processes = [line for line in processes.splitlines() if "wine" in line or ".exe" in line]
        raise HarnessError("the Wine desktop did not come up:\n" + "\n".join(seen) +
                           f"\nfree space in {self.root}: {free:.0f} MiB\nWine processes:\n" +
                           "\n".join(wine_processes))

    def stop(self) -> None:
        if self._idle is not None:
            _kill_process(self._idle)
            self._idle = None
        if (self.wine_dir / "prefix").exists():
            # Ends the server of this prefix and every process still attached to
            # it, also after a prefix creation that was cut short.
            self._shell('zelvar_wine_stop "$1"', str(self.wine_dir), timeout=60)

    def _desktop_window(self) -> str:
        """The X window of the Wine virtual desktop."""
        found = run(["xdotool", "search", "--name", f"^{DESKTOP_NAME} - Wine desktop$"], env=self.env)
        ids = found.stdout.decode().split()
        if not ids:
            raise HarnessError("the Wine desktop's X window was not found")
        return ids[0]

    def press_keys(self, *keys: str, delay_ms: int = 30) -> float:
        """Types keys (xdotool names: "2", "Escape", "Next") as the user would:
        into the virtual desktop, which must have the X focus for Wine to pass
        them to its foreground window. Returns when the typing started (epoch seconds)."""
        desktop = self._desktop_window()
        assert run(["xdotool", "windowfocus", "--sync", desktop], env=self.env, timeout=10).returncode == 0
        started = time.time()
        assert run(["xdotool", "key", "--delay", str(delay_ms), *keys], env=self.env, timeout=10).returncode == 0
        return started

    def click(self, x: int, y: int) -> None:
        """Clicks the left mouse button at a point of the Wine desktop (its
        screen coordinates, as the Windows programs see them). A window shown
        while the desktop had no keyboard of X's gets the keys once clicked, as
        a person's window does."""
        desktop = self._desktop_window()
        geometry = run(["xdotool", "getwindowgeometry", "--shell", desktop], env=self.env).stdout.decode()
        values = dict(line.split("=", 1) for line in geometry.splitlines() if "=" in line)
        assert run(["xdotool", "mousemove", "--sync", str(int(values["X"]) + x), str(int(values["Y"]) + y),
                    "click", "1"], env=self.env, timeout=10).returncode == 0

    def wine(self, *args: str, timeout: float = COMMAND_TIMEOUT, check: bool = False,
             cwd: Path | None = None) -> subprocess.CompletedProcess:
        result = run(["wine", *args], env=self.env, cwd=cwd or self.root, timeout=timeout)
        if check and result.returncode != 0:
            raise HarnessError(f"wine {' '.join(args)} ended with {result.returncode}: "
                               f"{result.stderr.decode(errors='replace')}")
        return result

    def spawn(self, args: list[str], log_path: Path, cwd: Path | None = None,
              wine_debug: str | None = None) -> subprocess.Popen:
        """Starts a Wine program in the background; its output goes to `log_path`
        (with `wine_debug`, also the Wine messages that WINEDEBUG names)."""
        env = self.env if wine_debug is None else {**self.env, "WINEDEBUG": wine_debug}
        log_path.parent.mkdir(parents=True, exist_ok=True)
        with open(log_path, "ab") as log:
            # The Popen process is the Windows process itself (the wine loader
            # execs), so waiting on it yields the program's exit code.
            return subprocess.Popen(["wine", *args], env=env, cwd=cwd or self.root,
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)

    def run_helper(self, *args: str, timeout: float = COMMAND_TIMEOUT) -> subprocess.CompletedProcess:
        # Now and then Wine cannot lay out a new process's address space and the
        # helper never starts (seen once in a run of the whole suite).
        # Nothing of the command ran then, so it is simply started again.
        for _ in range(WINE_START_TRIES - 1):
            result = self.wine(str(self.helper_exe), *args, timeout=timeout)
            if result.returncode == 0 or WINE_START_FAILURE not in result.stderr:
                return result
        return self.wine(str(self.helper_exe), *args, timeout=timeout)

    def helper(self, *args: str, timeout: float = COMMAND_TIMEOUT) -> str:
        """Runs a helper command that must succeed and returns its output (UTF-8)."""
        result = self.run_helper(*args, timeout=timeout)
        if result.returncode != 0:
            said = result.stderr.decode(errors="replace").strip()
            raise HarnessError(f"helper {' '.join(args)} ended with {result.returncode}: "
                               f"{said or '(no word from the helper, nor from Wine)'}")
        return result.stdout.decode("utf-8")

    def windows_of_class(self, class_name: str) -> list[WindowInfo]:
        """Every top-level window of the class on the desktop."""
        lines = self.helper("list-windows", class_name).splitlines()
        return [self.window_info(parse_hwnd(line.split()[0])) for line in lines if line.strip()]

    def window_info(self, hwnd: int) -> WindowInfo:
        return WindowInfo.parse(self.helper("window-info", hex(hwnd)))

    def find_window(self, class_name: str, title: str | None = None) -> int | None:
        result = self.run_helper("find-window", class_name, *([title] if title is not None else []))
        return parse_hwnd(result.stdout.decode()) if result.returncode == 0 else None

    def end_stray_programs(self, class_names: tuple[str, ...]) -> None:
        """Ends programs a test left behind that the harness did not start itself."""
        for class_name in class_names:
            for info in self.windows_of_class(class_name):
                self.wine("taskkill", "/f", "/pid", str(info.pid))
            wait_until(lambda name=class_name: self.find_window(name) is None, EXIT_TIMEOUT,
                       f"the stray windows of class {class_name} to go")


class Spawned:
    """A program started in the background that is started again when Wine
    could not start its process at all (see run_helper): nothing of it ran."""

    def __init__(self, session: WineSession, args: list[str], log_path: Path, cwd: Path | None = None):
        self.session, self.args, self.log_path, self.cwd = session, args, log_path, cwd
        self.tries = 0
        self.process = self._start()

    def _start(self) -> subprocess.Popen:
        self.tries += 1
        self.log_offset = self.log_path.stat().st_size if self.log_path.exists() else 0
        return self.session.spawn(self.args, self.log_path, cwd=self.cwd)

    def restarted(self) -> bool:
        """Starts the program again if its process ended with Wine's start failure; says whether it did."""
        if self.process.poll() is None or self.tries >= WINE_START_TRIES:
            return False
        with open(self.log_path, "rb") as log:
            log.seek(self.log_offset)
            if WINE_START_FAILURE not in log.read():
                return False
        self.process = self._start()
        return True


class EditWindow:
    """The helper's window with a multi-line edit control, a target to paste into."""

    def __init__(self, session: WineSession, title: str, folder: Path, text: str = ""):
        self.session = session
        self.title = title
        self.out_file = folder / "edit-window.txt"
        self.spawned = Spawned(session, [str(session.helper_exe), "edit-window", title, "--text", text, "--out",
                                         windows_path(self.out_file)], folder / "edit-window.log")

        def shown() -> int | None:
            self.spawned.restarted()
            return session.find_window(EDIT_WINDOW_CLASS, title)

        self.hwnd = wait_until(shown, START_TIMEOUT, f"the edit window {title!r}")

    @property
    def process(self) -> subprocess.Popen:
        return self.spawned.process

    def text(self) -> str:
        return self.session.helper("get-window-text", hex(self.hwnd))

    def close(self) -> str:
        """Closes the window and returns the text it held at the end."""
        self.session.helper("post", hex(self.hwnd), str(WM_CLOSE), "0", "0")
        self.process.wait(timeout=EXIT_TIMEOUT)
        return self.out_file.read_bytes().decode("utf-8")

    def kill(self) -> None:
        _kill_process(self.process)


class Zelvar:
    """One Zelvar.exe in its own program folder."""

    def __init__(self, session: WineSession, program_dir: Path, log_path: Path):
        self.session = session
        self.program_dir = program_dir
        self.exe = program_dir / "Zelvar.exe"
        self.log_path = log_path
        self._spawned: Spawned | None = None
        self._edit_windows: list[EditWindow] = []

    @property
    def process(self) -> subprocess.Popen | None:
        return self._spawned.process if self._spawned is not None else None

    def start(self, *args: str, cwd: Path | None = None) -> "Zelvar":
        """Starts Zelvar.exe with `args`. The working folder is deliberately not
        the program folder unless `cwd` says so."""
        if self.process is not None and self.process.poll() is None:
            raise HarnessError("Zelvar.exe is already running")
        self._spawned = Spawned(self.session, [str(self.exe), *args], self.log_path, cwd=cwd or self.session.root)
        return self

    @property
    def running(self) -> bool:
        return self.process is not None and self.process.poll() is None

    def main_window(self, timeout: float = START_TIMEOUT) -> int:
        """Waits for the main window and returns its handle."""
        while True:
            result = self.session.run_helper("wait-window", MAIN_WINDOW_CLASS, str(int(timeout * 1000)),
                                             timeout=timeout + COMMAND_TIMEOUT)
            if result.returncode == 0 or not self._spawned.restarted():
                break
        if result.returncode != 0:
            state = "still running" if self.running else f"ended with {self.process.returncode}"
            raise TimeoutError(f"no {MAIN_WINDOW_CLASS} window within {timeout:g} s (Zelvar.exe {state})")
        return parse_hwnd(result.stdout.decode())

    def wait_exit(self, timeout: float = EXIT_TIMEOUT) -> int:
        """Waits until Zelvar.exe ends and returns its exit code."""
        assert self.process is not None, "Zelvar.exe was not started"
        try:
            while True:
                code = self.process.wait(timeout=timeout)
                if code == 0 or not self._spawned.restarted():
                    return code
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"Zelvar.exe still running after {timeout:g} s") from None

    def helper(self, *args: str, timeout: float = COMMAND_TIMEOUT) -> str:
        """Runs a helper command that must succeed and returns its output."""
        return self.session.helper(*args, timeout=timeout)

    def send(self, msg: int, wparam: int = 0, lparam: int = 0, hwnd: int | None = None) -> int:
        """Sends a message to the main window and returns the result."""
        target = hex(hwnd) if hwnd is not None else MAIN_WINDOW_CLASS
        return int(self.session.helper("send", target, str(msg), str(wparam), str(lparam)))

    def post(self, msg: int, wparam: int = 0, lparam: int = 0, hwnd: int | None = None) -> None:
        target = hex(hwnd) if hwnd is not None else MAIN_WINDOW_CLASS
        self.session.helper("post", target, str(msg), str(wparam), str(lparam))

    def edit_window(self, title: str, text: str = "") -> EditWindow:
        window = EditWindow(self.session, title, self.log_path.parent, text)
        self._edit_windows.append(window)
        return window

    def stop(self) -> None:
        """Ends whatever the test left running."""
        for window in self._edit_windows:
            window.kill()
        if self.process is not None:
            _kill_process(self.process)
        self.session.end_stray_programs((MAIN_WINDOW_CLASS, EDIT_WINDOW_CLASS))


def terminate_on_signal() -> None:
    """Turns SIGTERM into KeyboardInterrupt so the session still tears down."""
    def handler(signum, frame):  # noqa: ARG001 - signal handler signature
        raise KeyboardInterrupt(f"signal {signum}")
    signal.signal(signal.SIGTERM, handler)
