"""The core loop on the real program: the user types in a window, calls the
main screen with a double Ctrl or a hotkey, presses a row's key, and the text
is pasted where they were typing, with the focus back there. A hotkey that
another program holds is switched off at start-up with a message."""

from __future__ import annotations

import json
import statistics
from pathlib import Path
from xml.etree import ElementTree

from actions import HistoryFile, artifacts_dir, copy_from_windows, keyboard_focus, wait_typing_into
from harness import COMMAND_TIMEOUT, wait_until, windows_path
from program_files import read_plain_history, write_settings

SCREEN_TIMEOUT = 15.0
TEXTS = ["三番目の貼り付け", "second paste", "一番目"]  # newest first
VK_F5 = 0x74
MOD_CONTROL_SHIFT = 0x0002 | 0x0004
WM_COMMAND = 0x0111
IDOK = 1


def start_with_history(zelvar, wine, program_dir, tmp_path, **settings):
    # The store delay stays at its default: with none, the program reads the
    # change its own choice made at the very moment the target pastes, and a
    # target that finds the clipboard open pastes nothing.
    write_settings(program_dir, CLIPIGNORE=0, ENCFLG=False, **settings)
    zelvar.start()
    history = HistoryFile(zelvar, ".xml")
    zelvar.main_window()
    history.wait_running()
    for text in reversed(TEXTS):
        copy_from_windows(wine, tmp_path, text)
        history.wait_for(lambda: read_plain_history(program_dir)[:1], [text], f"the copy {text!r}")


class Watch:
    """A helper inside Wine that polls every millisecond for the window to show,
    or for its edit control to hold a text, and notes the moment (epoch ms).
    Started before the keys are pressed, so the moment is not the helper's own
    start-up time."""

    def __init__(self, wine, folder: Path, command: str, hwnd: int, *extra: str):
        self.wine = wine
        self.ready = folder / "watch-ready.txt"
        self.out = folder / "watch-out.txt"
        for path in (self.ready, self.out):
            path.unlink(missing_ok=True)
        self.process = wine.spawn([str(wine.helper_exe), command, hex(hwnd), str(int(SCREEN_TIMEOUT * 1000)), *extra,
                                   "--ready", windows_path(self.ready), "--out", windows_path(self.out)],
                                  folder / "watch.log")
        wait_until(self.ready.exists, COMMAND_TIMEOUT, f"the {command} watcher to start")

    def moment(self) -> float:
        """Waits for the watcher's verdict; returns the moment in epoch seconds."""
        assert self.process.wait(timeout=SCREEN_TIMEOUT + COMMAND_TIMEOUT) == 0, "the watched change never came"
        return int(self.out.read_text().strip()) / 1000.0


def wait_visible(wine, hwnd: int) -> None:
    wine.helper("wait-visible", hex(hwnd), str(int(SCREEN_TIMEOUT * 1000)), timeout=SCREEN_TIMEOUT + COMMAND_TIMEOUT)


def wait_edit_text(wine, hwnd: int, text: str) -> None:
    wine.helper("wait-edit-text", hex(hwnd), str(int(SCREEN_TIMEOUT * 1000)), "--text", text,
                timeout=SCREEN_TIMEOUT + COMMAND_TIMEOUT)


def test_double_ctrl_and_a_row_key_paste_into_the_window_in_front(zelvar, wine, program_dir, tmp_path):
    start_with_history(zelvar, wine, program_dir, tmp_path)  # the default call: Ctrl pressed twice
    screen = zelvar.main_window()
    editor = zelvar.edit_window("貼り付け先")
    target = wait_typing_into(wine, editor.hwnd, SCREEN_TIMEOUT)

    opened, pasted = [], []
    expected = ""
    history = list(TEXTS)
    for _ in range(10):
        watch = Watch(wine, tmp_path, "wait-visible", screen)
        pressed = wine.press_keys("Control_L", "Control_L")
        opened.append(watch.moment() - pressed)
        # Row 2 is pasted, and a chosen item comes back to the top of the history.
        expected += history[1]
        history.insert(0, history.pop(1))
        watch = Watch(wine, tmp_path, "wait-edit-text", editor.hwnd, "--text", expected)
        pressed = wine.press_keys("2")
        pasted.append(watch.moment() - pressed)
        wait_until(lambda: not wine.window_info(screen).visible, SCREEN_TIMEOUT, "the screen to hide")
        wait_until(lambda: keyboard_focus(wine) == target, SCREEN_TIMEOUT, "the focus back on the edit control")

    figures = {"double_ctrl_to_visible_ms": round(statistics.median(opened) * 1000),
               "row_key_to_pasted_ms": round(statistics.median(pasted) * 1000),
               "runs": len(opened)}
    artifacts_dir().mkdir(parents=True, exist_ok=True)
    (artifacts_dir() / "paste_timings.json").write_text(json.dumps(figures, indent=2))
    print(f"\npaste timings (median of {len(opened)}): {figures}")

    # One slow tap and another a second later is not a double press.
    wine.press_keys("Control_L", "Control_L", delay_ms=1000)
    assert wine.run_helper("wait-visible", hex(screen), "1500").returncode == 1
    assert editor.close() == expected


def test_configured_hotkey_opens_the_screen_and_pastes(zelvar, wine, program_dir, tmp_path):
    start_with_history(zelvar, wine, program_dir, tmp_path, HOTKEYFLG=0, HOTKEYSYUSYOKU="Ctrl+Shift", HOTKEYKEY="F5")
    screen = zelvar.main_window()
    editor = zelvar.edit_window("ホットキーで貼り付け")
    wait_typing_into(wine, editor.hwnd, SCREEN_TIMEOUT)
    wine.press_keys("ctrl+shift+F5")
    wait_visible(wine, screen)
    wine.press_keys("3")
    wait_edit_text(wine, editor.hwnd, TEXTS[2])
    assert editor.close() == TEXTS[2]


def test_a_hotkey_another_program_holds_is_switched_off_with_a_message(zelvar, wine, program_dir, tmp_path):
    holder = wine.spawn([str(wine.helper_exe), "hold-hotkey", str(MOD_CONTROL_SHIFT), str(VK_F5)],
                        tmp_path / "hold-hotkey.log")
    try:
        wait_until(lambda: wine.find_window("ZelvarE2EHotKeyHolder"), SCREEN_TIMEOUT, "the other program's hotkey")
        write_settings(program_dir, ENCFLG=False, HOTKEYFLG=0, HOTKEYSYUSYOKU="Ctrl+Shift", HOTKEYKEY="F5")
        zelvar.start()
        box = wait_until(lambda: wine.find_window("#32770"), SCREEN_TIMEOUT, "the message box")
        texts = [json.loads(line)["text"] for line in wine.helper("children", hex(box)).splitlines() if line.strip()]
        assert "ホットキーの登録に失敗しました。\r\n「なし」に設定します。設定をご確認ください。" in texts
        wine.helper("post", hex(box), str(WM_COMMAND), str(IDOK), "0")
        HistoryFile(zelvar, ".xml").wait_running()
        # The settings file says "none" now, with both texts cleared.
        # The settings file's declaration puts its encoding first, which strict parsers refuse: skip it.
        text = (program_dir / "Zelvar.xml").read_bytes().decode("utf-16")
        root = ElementTree.fromstring(text[text.index("?>") + 2:])
        section = root.find("ZELVAR")
        assert section.findtext("HOTKEYFLG") == "4"
        assert (section.findtext("HOTKEYSYUSYOKU") or "") == ""
        assert (section.findtext("HOTKEYKEY") or "") == ""
        assert wine.find_window("#32770") is None  # exactly one message
    finally:
        holder.kill()
        holder.wait()
