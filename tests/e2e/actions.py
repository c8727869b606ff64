"""What the end-to-end tests do to a running Zelvar.exe, as a person and other
programs of the session would: start it again with a command, copy on either
side, and have it write its history."""

from __future__ import annotations

import os
import subprocess
from pathlib import Path

from harness import REPO_ROOT, Zelvar, parse_hwnd, run, wait_until, windows_path
from program_files import HISTORY_BASE, MSG_SAVE_HISTORY

# Upper bound for a stored copy to show in the file; the wait ends as soon as it does.
STORE_TIMEOUT = 20.0


def second_start(zelvar: Zelvar, *args: str, name: str = "second") -> int:
    """Starts Zelvar.exe again from the same folder with `args` and returns its exit code."""
    other = Zelvar(zelvar.session, zelvar.program_dir, zelvar.log_path.with_name(f"{name}.log"))
    other.start(*args)
    return other.wait_exit()


def command_block(command: str, second: str = "", third: str = "") -> str:
    """The 42-byte copy-data block of a command as a second start sends it
    (each field cut to 6 characters), as hex for the helper."""
    fields = b""
    for field in (command, second, third):
        fields += field[:6].encode("utf-16-le").ljust(14, b"\0")
    return "hex:" + fields.hex()


def copy_from_windows(wine, tmp_path: Path, text: str) -> None:
    """Another Windows program copies `text` (any line breaks kept as they are)."""
    source = tmp_path / "copy.txt"
    source.write_bytes(text.encode("utf-8"))
    wine.helper("set-text-file", windows_path(source))


def copy_from_x(wine, text: str) -> None:
    """A Linux program copies `text`; Windows programs see its line breaks as CR LF."""
    assert run(["xclip", "-i", "-selection", "clipboard"], env=wine.env,
               stdin_bytes=text.encode("utf-8")).returncode == 0


class HistoryFile:
    """The history's item file as the running copy writes it on "/bc"."""

    def __init__(self, zelvar: Zelvar, suffix: str):
        self.zelvar = zelvar
        self.path = zelvar.program_dir / HISTORY_BASE.with_suffix(suffix)

    def _bytes(self) -> bytes | None:
        return self.path.read_bytes() if self.path.exists() else None

    def wait_for_change(self, what: str) -> None:
        """Has the running copy write its history until the file differs from
        what it was: the copy just made has been stored."""
        before = self._bytes()

        def changed() -> bool:
            self.zelvar.send(MSG_SAVE_HISTORY)
            return self._bytes() != before

        wait_until(changed, STORE_TIMEOUT, f"{what} to reach the history", interval=0.05)

    def _stamp(self):
        if not self.path.exists():
            return None
        info = self.path.stat()
        return info.st_ino, info.st_mtime_ns, info.st_size

    def write_now(self) -> None:
        """Has the running copy write its history and waits until it has: it
        writes on a thread of its own, and every write replaces the file."""
        before = self._stamp()

        def written() -> bool:
            self.zelvar.send(MSG_SAVE_HISTORY)
            return self._stamp() != before

        wait_until(written, STORE_TIMEOUT, "the history to be written", interval=0.05)

    def wait_running(self) -> None:
        """Waits until the program has finished its start-up: only then does it
        act on commands and store copies, and it writes its history on "/bc"
        (every write replaces the file, so its stamp changes)."""
        before = self._stamp()

        def written() -> bool:
            self.zelvar.send(MSG_SAVE_HISTORY)
            return self._stamp() != before

        wait_until(written, STORE_TIMEOUT, "the program to finish its start-up", interval=0.05)

    def wait_for(self, read, expected, what: str) -> None:
        """Has the running copy write its history until `read()` gives
        `expected`. For a file the test laid out itself: the program's first
        write differs in its bytes even before the copy arrives."""

        def arrived() -> bool:
            self.zelvar.send(MSG_SAVE_HISTORY)
            return read() == expected

        wait_until(arrived, STORE_TIMEOUT, f"{what} to reach the history", interval=0.05)


def artifacts_dir() -> Path:
    """Where the tests leave what a person may want to look at."""
    return Path(os.environ.get("ZELVAR_E2E_ARTIFACTS") or REPO_ROOT / "build" / "e2e-artifacts")


def keyboard_focus(wine) -> int:
    """The window that has the keyboard focus of the session."""
    values = dict(line.split("=", 1) for line in wine.helper("foreground").splitlines() if "=" in line)
    return parse_hwnd(values["focus"])


def x_clipboard(wine, timeout: float = 5.0) -> str | None:
    """The clipboard as an X program sees it: its text, "" when it holds none,
    None when the X selection's owner did not answer in time. Wine hands the
    selection over when a Windows program changes the clipboard, and an xclip
    that asks in that moment can wait for an answer that never comes; a caller
    waiting for a condition simply asks again."""
    try:
        result = run(["xclip", "-o", "-selection", "clipboard"], env=wine.env, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    return result.stdout.decode("utf-8") if result.returncode == 0 else ""
