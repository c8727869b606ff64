"""What stays out of the history on the real program: texts an exclusion
pattern matches, copies made while a watched window is in front, and clips
their source marks as private. The lists are made in their dialogs, worked as
a person works them.

A copy that must stay out leaves nothing to wait for, so each is followed by
a copy that must arrive: the program takes the clipboard's changes in order,
and once the later one is in the file, the earlier one has been decided."""

from __future__ import annotations

import datetime

from actions import Dialog, HistoryFile, copy_from_windows, resource_id, second_start
from harness import EDIT_WINDOW_CLASS, START_TIMEOUT, parse_hwnd, wait_until
from program_files import IMMEDIATE, read_plain_history, write_plain_history, write_settings

APP_TITLE = "Zelvar ver2.3.4"
IDOK, IDCANCEL = 1, 2

EXCLUDE_LIST_TITLE = "履歴の除外パターン"
EXCLUDE_EDIT_TITLE = "除外パターン"
SG_EXCLUDE_TEXT = resource_id("IDC_EXCLUDE_TEXT_LIST_SG_EXCLUDE_TEXT")
EXCLUDE_B_UP = resource_id("IDC_EXCLUDE_TEXT_LIST_B_UP")
EXCLUDE_B_DOWN = resource_id("IDC_EXCLUDE_TEXT_LIST_B_DOWN")
EXCLUDE_B_NEW = resource_id("IDC_EXCLUDE_TEXT_LIST_B_NEW")
EXCLUDE_B_UPDATE = resource_id("IDC_EXCLUDE_TEXT_LIST_B_UPDATE")
EXCLUDE_B_DELETE = resource_id("IDC_EXCLUDE_TEXT_LIST_B_DELETE")
CB_HISTORY_DELETE = resource_id("IDC_EXCLUDE_TEXT_LIST_CB_HISTORY_DELETE")
E_EXCLUDE_TEXT = resource_id("IDC_EXCLUDE_TEXT_EDIT_E_EXCLUDE_TEXT")
E_EXCLUDE_MEMO = resource_id("IDC_EXCLUDE_TEXT_EDIT_E_MEMO")

WATCH_LIST_TITLE = "クリップボード監視のウィンドウ"
WATCH_EDIT_TITLE = "監視ウィンドウ"
WINDOW_LIST_TITLE = "ウィンドウ一覧"
SG_WINDOW_WATCH = resource_id("IDC_WINDOW_WATCH_LIST_SG_WINDOW_WATCH")
RB_WATCH_NO = resource_id("IDC_WINDOW_WATCH_LIST_RB_WATCH_NO")
RB_WATCH_YES = resource_id("IDC_WINDOW_WATCH_LIST_RB_WATCH_YES")
WATCH_B_NEW = resource_id("IDC_WINDOW_WATCH_LIST_B_NEW")
WATCH_B_UPDATE = resource_id("IDC_WINDOW_WATCH_LIST_B_UPDATE")
WATCH_B_DELETE = resource_id("IDC_WINDOW_WATCH_LIST_B_DELETE")
E_CLASS = resource_id("IDC_WINDOW_WATCH_EDIT_E_CLASS")
E_WINDOW = resource_id("IDC_WINDOW_WATCH_EDIT_E_WINDOW")
E_EXE_PATH = resource_id("IDC_WINDOW_WATCH_EDIT_E_EXE_PATH")
E_WATCH_MEMO = resource_id("IDC_WINDOW_WATCH_EDIT_E_MEMO")
B_WINDOW_LIST = resource_id("IDC_WINDOW_WATCH_EDIT_B_WINDOW_LIST")
SG_WINDOW = resource_id("IDC_WINDOW_WATCH_WINDOW_LIST_SG_WINDOW")


def start_plain(zelvar, program_dir, history_items=()) -> HistoryFile:
    if history_items:
        stamp = datetime.datetime.now().strftime("%Y/%m/%d %H:%M:%S")
        write_plain_history(program_dir, [(text, stamp) for text in history_items])
    write_settings(program_dir, **IMMEDIATE, ENCFLG=False)
    zelvar.start()
    zelvar.main_window()
    history = HistoryFile(zelvar, ".xml")
    history.wait_running()
    return history


def open_by_command(zelvar, command: str, caption: str) -> Dialog:
    # The second start is answered as soon as the dialog opens, not when it closes.
    assert second_start(zelvar, command) == 0
    return Dialog.wait(zelvar, caption)


def enabled(dialog: Dialog, *ids: int) -> list[bool]:
    controls = dialog.controls()
    return [controls[i].enabled for i in ids]


def read_utf16(path) -> str:
    data = path.read_bytes()
    return data.decode("utf-16-le" if data.startswith(b"\xff\xfe") else "utf-16").lstrip("\ufeff")


def test_a_pattern_made_in_the_dialog_keeps_matching_copies_out_and_ok_deletes_matching_history(
        zelvar, wine, program_dir, tmp_path):
    history = start_plain(zelvar, program_dir, ["pw:1111", "残す履歴", "pw:2222 の後ろ"])
    excl = program_dir / "excl.xml"
    # The empty list, every line ended by CR LF.
    assert read_utf16(excl) == '<?xml version="1.0" encoding="UTF-16"?>\r\n<root>\r\n</root>\r\n'

    listing = open_by_command(zelvar, "/ex", EXCLUDE_LIST_TITLE)
    grid = listing.control(SG_EXCLUDE_TEXT)
    assert (grid.rows, grid.selected) == ([["", ""]], 0)
    assert enabled(listing, EXCLUDE_B_UP, EXCLUDE_B_DOWN, EXCLUDE_B_NEW, EXCLUDE_B_UPDATE,
                   EXCLUDE_B_DELETE) == [False, False, True, False, False]
    listing.press(EXCLUDE_B_NEW)
    entry = Dialog.wait(zelvar, EXCLUDE_EDIT_TITLE)
    entry.press("ok")
    box = entry.message_box()
    assert (box.caption, box.text) == (APP_TITLE, "除外パターンは必須です")
    box.answer("ok")
    entry.type(E_EXCLUDE_MEMO, "暗証番号")
    entry.type(E_EXCLUDE_TEXT, r"^pw:\d+$")
    entry.press("ok")
    entry.wait_closed()

    grid = wait_until(lambda: (lambda g: g if g.rows[0][0] == "暗証番号" else None)(listing.control(SG_EXCLUDE_TEXT)),
                      START_TIMEOUT, "the new pattern in the grid")
    assert grid.selected == 0 and len(grid.rows) == 1 and len(grid.rows[0][1]) == 15
    assert enabled(listing, EXCLUDE_B_UP, EXCLUDE_B_DOWN, EXCLUDE_B_UPDATE, EXCLUDE_B_DELETE) == [
        False, False, True, True]
    # Written at once, before the dialog is closed.
    assert r"<regexp>^pw:\d+$</regexp>" in read_utf16(excl)
    assert "<name>暗証番号</name>" in read_utf16(excl)
    listing.press("ok")
    listing.wait_closed()

    # The pattern decides from now on: a match stays out, near misses come in.
    copy_from_windows(wine, tmp_path, "pw:1234")
    copy_from_windows(wine, tmp_path, "PW:1234")  # matching is case-sensitive
    history.wait_for(lambda: read_plain_history(program_dir)[0], "PW:1234", "the upper-case near miss")
    copy_from_windows(wine, tmp_path, "pw:5678")
    copy_from_windows(wine, tmp_path, "pw:5678 末尾")  # "$" is the end of the text
    history.wait_for(lambda: read_plain_history(program_dir)[0], "pw:5678 末尾", "the longer near miss")
    everything = ["pw:5678 末尾", "PW:1234", "pw:1111", "残す履歴", "pw:2222 の後ろ"]
    assert read_plain_history(program_dir) == everything

    # OK with the box checked asks first; Cancel keeps the dialog and the history.
    listing = open_by_command(zelvar, "/ex", EXCLUDE_LIST_TITLE)
    listing.check(CB_HISTORY_DELETE)
    listing.press("ok")
    box = listing.message_box()
    assert (box.caption, box.text) == (APP_TITLE, "除外パターンに該当する履歴データを削除してもよろしいですか？")
    assert sorted(box.buttons) == [IDOK, IDCANCEL]
    box.answer("cancel")
    assert listing.control(CB_HISTORY_DELETE).checked == 1
    history.wait_for(lambda: read_plain_history(program_dir), everything, "the history, unchanged")

    listing.press("ok")
    listing.message_box().answer("ok")
    listing.wait_closed()
    history.wait_for(lambda: read_plain_history(program_dir), ["pw:5678 末尾", "PW:1234", "残す履歴", "pw:2222 の後ろ"],
                     "the matching item to be deleted")
    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0


def foreground(wine) -> int:
    values = dict(line.split("=", 1) for line in wine.helper("foreground").splitlines() if "=" in line)
    return parse_hwnd(values["foreground"])


def test_copies_made_while_a_watched_window_is_in_front_stay_out(zelvar, wine, program_dir, tmp_path):
    history = start_plain(zelvar, program_dir)
    watched = zelvar.edit_window("監視される窓")

    listing = open_by_command(zelvar, "/ww", WATCH_LIST_TITLE)
    controls = listing.controls()
    assert (controls[SG_WINDOW_WATCH].rows, controls[RB_WATCH_NO].checked, controls[RB_WATCH_YES].checked) == (
        [["", ""]], 1, 0)
    assert enabled(listing, WATCH_B_NEW, WATCH_B_UPDATE, WATCH_B_DELETE) == [True, False, False]

    listing.press(WATCH_B_NEW)
    entry = Dialog.wait(zelvar, WATCH_EDIT_TITLE)
    entry.type(E_WATCH_MEMO, "テスト用の窓")
    entry.press("ok")
    box = entry.message_box()
    assert (box.caption, box.text) == (APP_TITLE, "ウィンドウ情報は必須です")
    box.answer("ok")

    # The window is taken from the picker, as a person takes it.
    entry.press(B_WINDOW_LIST)
    picker = Dialog.wait(zelvar, WINDOW_LIST_TITLE)
    grid = picker.control(SG_WINDOW)
    rows = [row for row in grid.rows if row[0] == EDIT_WINDOW_CLASS and row[1] == "監視される窓"]
    assert len(rows) == 1, grid.rows
    picker.choose(SG_WINDOW, grid.rows.index(rows[0]))
    picker.press("ok")
    picker.wait_closed()
    controls = entry.controls()
    assert [controls[i].text for i in (E_CLASS, E_WINDOW, E_EXE_PATH)] == rows[0]
    assert rows[0][2].lower().endswith("zelvar_e2e_helper.exe")
    entry.press("ok")
    entry.wait_closed()

    grid = wait_until(lambda: (lambda g: g if g.rows[0][0] == "テスト用の窓" else None)(listing.control(SG_WINDOW_WATCH)),
                      START_TIMEOUT, "the new entry in the grid")
    assert enabled(listing, WATCH_B_UPDATE, WATCH_B_DELETE) == [True, True]
    ww = read_utf16(program_dir / "ww.xml")
    assert f"<classname>{EDIT_WINDOW_CLASS}</classname>" in ww and "<wintitle>監視される窓</wintitle>" in ww
    listing.press("ok")
    listing.wait_closed()

    # In front: not recorded. Another window of the same program and class
    # but another title in front: recorded (the three texts must all match).
    watched.close()
    watched = zelvar.edit_window("監視される窓")
    wait_until(lambda: foreground(wine) == watched.hwnd, START_TIMEOUT, "the watched window in front")
    copy_from_windows(wine, tmp_path, "監視中のコピー")
    other = zelvar.edit_window("別の窓")
    wait_until(lambda: foreground(wine) == other.hwnd, START_TIMEOUT, "the other window in front")
    copy_from_windows(wine, tmp_path, "別の窓でのコピー")
    history.wait_for(lambda: read_plain_history(program_dir), ["別の窓でのコピー"], "the copy in the other window")
    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0


PRIVATE_MARKS = [("ExcludeClipboardContentFromMonitorProcessing", 0), ("Clipboard Viewer Ignore", 0),
                 ("CanIncludeInClipboardHistory", 0)]


def test_a_text_marked_private_by_its_source_stays_out_and_the_same_text_unmarked_comes_in(zelvar, wine,
                                                                                           program_dir, tmp_path):
    history = start_plain(zelvar, program_dir)
    secret = "パスワード管理の秘密"
    expected: list[str] = []
    for number, (mark, value) in enumerate(PRIVATE_MARKS, 1):
        wine.helper("set-text-marked", secret, mark, str(value))
        marker = f"印の後のコピー {number}"
        copy_from_windows(wine, tmp_path, marker)
        expected.insert(0, marker)
        history.wait_for(lambda: read_plain_history(program_dir), expected, f"the copy after {mark!r}")

    # A source that says its content may be kept is no mark.
    wine.helper("set-text-marked", "残してよい内容", "CanIncludeInClipboardHistory", "1")
    expected.insert(0, "残してよい内容")
    history.wait_for(lambda: read_plain_history(program_dir), expected, "the text that may be kept")
    copy_from_windows(wine, tmp_path, secret)
    expected.insert(0, secret)
    history.wait_for(lambda: read_plain_history(program_dir), expected, "the same text without a mark")
    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0
