"""What the end-to-end tests do to a running Zelvar.exe, as a person and other
programs of the session would: start it again with a command, copy on either
side, have it write its history, and work its dialogs and message boxes."""

from __future__ import annotations

import json
import os
import subprocess
from dataclasses import dataclass
from pathlib import Path

from harness import (COMMAND_TIMEOUT, EXIT_TIMEOUT, REPO_ROOT, START_TIMEOUT, WindowInfo, Zelvar, parse_hwnd, run,
                     wait_until, windows_path)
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


def wait_typing_into(wine, window: int, timeout: float) -> int:
    """Waits until `window` is in front with the focus on one of its controls,
    as when a person types there, and returns that control. A focus merely
    somewhere else is not enough: a window left in front by an earlier step
    has a focused control too, and keys or a paste would go there."""
    def typing() -> int | None:
        values = dict(line.split("=", 1) for line in wine.helper("foreground").splitlines() if "=" in line)
        focus = parse_hwnd(values["focus"])
        in_front = parse_hwnd(values["foreground"]) == window
        return focus if in_front and focus not in (0, window) else None

    return wait_until(typing, timeout, f"the window {window:#x} in front with its control focused")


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


@dataclass
class Control:
    """One control of a dialog as a person sees it (the helper's dialog-controls)."""

    id: int
    class_name: str
    text: str
    enabled: bool
    visible: bool
    rect: tuple[int, int, int, int]  # on the screen: x, y, width, height
    checked: int | None  # check boxes and radio buttons: 0, 1 (2: indeterminate)
    selected: int | None  # lists, grids, combo boxes and tabs: the selected row, -1 for none
    selected_rows: list[int] | None
    rows: list | None  # their rows' texts; a grid's row is the list of its cells

    @staticmethod
    def parse(line: str) -> "Control":
        values = json.loads(line)
        return Control(id=values["id"], class_name=values["class"], text=values["text"], enabled=values["enabled"],
                       visible=values["visible"], rect=tuple(values["rect"]), checked=values["checked"],
                       selected=values["selected"],
                       selected_rows=values["selected_rows"], rows=values["rows"])


class MessageBox:
    """A message box on screen: its caption, its text and its buttons."""

    def __init__(self, session, description: str):
        values = json.loads(description)
        self.session = session
        self.hwnd = parse_hwnd(values["hwnd"])
        self.caption: str = values["caption"]
        self.text: str = values["text"]
        self.buttons: dict[int, str] = {button["id"]: button["text"] for button in values["buttons"]}

    def answer(self, button: str | int = "ok", timeout: float = START_TIMEOUT) -> None:
        """Clicks the button (ok, cancel, yes, no, or its number) and waits until the box is gone."""
        self.session.helper("dialog-press", hex(self.hwnd), str(button))
        self.session.helper("wait-gone", hex(self.hwnd), str(int(timeout * 1000)), timeout=timeout + COMMAND_TIMEOUT)


class Dialog:
    """A dialog of the running program, driven as a person drives it: each
    action sends what the person's typing or clicking would, and what the
    person could not do (a hidden or disabled control, a dialog under an open
    message box) fails with the helper's reason."""

    def __init__(self, session, hwnd: int):
        self.session = session
        self.hwnd = hwnd

    @staticmethod
    def wait(zelvar: Zelvar, caption: str, timeout: float = START_TIMEOUT) -> "Dialog":
        """Waits until the program shows the dialog with this caption."""
        found = zelvar.session.run_helper("dialog-find", windows_path(zelvar.exe), caption, str(int(timeout * 1000)),
                                          timeout=timeout + COMMAND_TIMEOUT)
        if found.returncode != 0:
            state = "still running" if zelvar.running else f"ended with {zelvar.process.returncode}"
            raise TimeoutError(f"no dialog {caption!r} within {timeout:g} s (Zelvar.exe {state})")
        return Dialog(zelvar.session, parse_hwnd(found.stdout.decode()))

    def _helper(self, verb: str, *args: str) -> str:
        return self.session.helper(verb, hex(self.hwnd), *args)

    def _helper_timed(self, verb: str, timeout: float) -> str:
        return self.session.helper(verb, hex(self.hwnd), str(int(timeout * 1000)), timeout=timeout + COMMAND_TIMEOUT)

    @property
    def window(self) -> WindowInfo:
        return self.session.window_info(self.hwnd)

    @property
    def caption(self) -> str:
        return self.window.title

    def controls(self) -> dict[int, Control]:
        """Every control by its number, pages included."""
        lines = self._helper("dialog-controls").splitlines()
        return {control.id: control for control in map(Control.parse, filter(None, lines))}

    def control(self, control_id: int) -> Control:
        return self.controls()[control_id]

    def type(self, control_id: int, text: str) -> str:
        """Replaces the edit box's text as typing it would; returns what the box then holds."""
        return self._helper("dialog-set-text", str(control_id), text)

    def check(self, control_id: int, checked: bool = True) -> None:
        self._helper("dialog-check", str(control_id), "1" if checked else "0")

    def choose(self, control_id: int, row: int) -> None:
        """Chooses a row of a list, grid or combo box (or a tab), 0-based."""
        self._helper("dialog-choose", str(control_id), str(row))

    def click(self, control_id: int) -> None:
        """Clicks into the middle of a control with the mouse (through X, as a
        person's hand would): the dialog takes the keyboard, and that control
        the focus if it takes one."""
        x, y, width, height = self.control(control_id).rect
        self.session.click(x + width // 2, y + height // 2)

    def press(self, button: str | int) -> None:
        """Clicks a button (its number, or ok / cancel / ...). Does not wait for
        what the click does: wait for that (a message box, the dialog closing)."""
        self._helper("dialog-press", str(button))

    def message_box(self, timeout: float = START_TIMEOUT) -> MessageBox:
        """Waits for a message box that this dialog opens over itself."""
        description = self._helper_timed("message-box", timeout)
        return MessageBox(self.session, description)

    def wait_closed(self, timeout: float = EXIT_TIMEOUT) -> None:
        self._helper_timed("wait-gone", timeout)


RESOURCE_IDS_HEADER = REPO_ROOT / "src" / "ui" / "win32" / "resource_ids.h"


def resource_id(name: str) -> int:
    """The number of a dialog or control, from the header the program's
    resource scripts and views share (IDC_PASSWORD_INPUT_E_PASSWORD, ...)."""
    for line in RESOURCE_IDS_HEADER.read_text(encoding="utf-8").splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "#define" and parts[1] == name:
            return int(parts[2], 0)
    raise KeyError(f"{name} is not in {RESOURCE_IDS_HEADER}")


PASSWORD_DIALOG_TITLE = "パスワード入力"


def enter_password(zelvar: Zelvar, password: str) -> None:
    """Types the password into the start-up password dialog, presses OK and
    waits until the dialog has taken it."""
    dialog = Dialog.wait(zelvar, PASSWORD_DIALOG_TITLE)
    dialog.type(resource_id("IDC_PASSWORD_INPUT_E_PASSWORD"), password)
    dialog.press("ok")
    dialog.wait_closed()
