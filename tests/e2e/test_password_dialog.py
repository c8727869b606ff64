"""The start-up password dialog of the real program, worked as a person works
it: read what it shows, type, press its buttons, read and answer the boxes it
opens, and close it with the keyboard."""

from __future__ import annotations

import pytest

from actions import PASSWORD_DIALOG_TITLE, Dialog, HistoryFile, resource_id, second_start
from program_files import CHECK_KEYS, HISTORY_BASE, IMMEDIATE, write_password_check_file, write_settings

PASSWORD = "開けゴマ-e2e"
APP_TITLE = "Zelvar ver2.3.4"
WS_EX_TOPMOST = 0x00000008
IDOK, IDCANCEL = 1, 2
E_PASSWORD = resource_id("IDC_PASSWORD_INPUT_E_PASSWORD")
L_PASSWORD = resource_id("IDC_PASSWORD_INPUT_L_PASSWORD")


def start_with_password(zelvar, program_dir) -> Dialog:
    write_settings(program_dir, **IMMEDIATE, ENCFLG=True, ENCPASSWD=True, **CHECK_KEYS)
    write_password_check_file(program_dir, PASSWORD)
    zelvar.start()
    return Dialog.wait(zelvar, PASSWORD_DIALOG_TITLE)


def test_empty_and_wrong_passwords_are_refused_in_boxes_and_the_right_one_starts_the_program(zelvar, program_dir):
    dialog = start_with_password(zelvar, program_dir)

    # What the person sees: the Japanese caption and texts of the template, on top of everything.
    window = dialog.window
    assert window.title == PASSWORD_DIALOG_TITLE
    assert window.exstyle & WS_EX_TOPMOST
    controls = dialog.controls()
    assert {i: (c.class_name, c.text) for i, c in controls.items() if i != E_PASSWORD} == {
        L_PASSWORD: ("Static", "パスワード"), IDOK: ("Button", "OK(&O)"), IDCANCEL: ("Button", "閉じる(&X)")}
    field = controls[E_PASSWORD]
    assert (field.class_name, field.enabled, field.visible) == ("Edit", True, True)

    dialog.press("ok")
    box = dialog.message_box()
    assert (box.caption, box.text) == (APP_TITLE, "パスワードを入力してください")
    assert list(box.buttons) == [IDOK]
    box.answer("ok")

    dialog.type(E_PASSWORD, "違うパスワード")
    dialog.press("ok")
    box = dialog.message_box()
    assert (box.caption, box.text) == (APP_TITLE, "パスワードが違います")
    box.answer("ok")
    assert zelvar.running

    dialog.type(E_PASSWORD, PASSWORD)
    dialog.press("ok")
    dialog.wait_closed()
    zelvar.main_window()
    HistoryFile(zelvar, ".dat").wait_running()
    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0


@pytest.mark.parametrize("close", ["button", "escape"])
def test_closing_the_password_dialog_ends_the_program_without_touching_the_data(zelvar, wine, program_dir, close):
    history = program_dir / HISTORY_BASE.with_suffix(".dat")
    history.parent.mkdir(parents=True)
    history.write_bytes(b"\x01\x02 the history as it was")
    dialog = start_with_password(zelvar, program_dir)
    files_before = {p: p.read_bytes() for p in program_dir.rglob("*") if p.is_file()}

    dialog.type(E_PASSWORD, "途中まで")
    if close == "button":
        dialog.press("cancel")
    else:
        dialog.click(E_PASSWORD)
        wine.press_keys("Escape")
    dialog.wait_closed()

    assert zelvar.wait_exit() == 0
    assert {p: p.read_bytes() for p in program_dir.rglob("*") if p.is_file()} == files_before
