"""Snippets on the real program: groups and snippets made in their dialogs
survive a restart in their files (plain and encrypted), "/vt group item"
pastes a snippet where the user was typing, a snippet's hotkey does the same,
and the snippet tab pages through the groups by their names."""

from __future__ import annotations

import itertools
import json
import os
import subprocess
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pytest

from actions import Dialog, HistoryFile, artifacts_dir, keyboard_focus, resource_id, second_start, wait_typing_into
from harness import COMMAND_TIMEOUT, START_TIMEOUT, wait_until
from program_files import data_tool, write_settings
from test_main_screen import Screen

APP_TITLE = "Zelvar ver2.3.4"
SCREEN_TIMEOUT = 15.0

GROUP_LIST_TITLE = "定型文グループ"
GROUP_EDIT_TITLE = "定型文グループ"
SNIPPET_LIST_TITLE = "定型文"
EDIT_TITLE = "編集"

SG_SNIPPET_GROUP = resource_id("IDC_SNIPPET_GROUP_LIST_SG_SNIPPET_GROUP")
GROUP_B_NEW = resource_id("IDC_SNIPPET_GROUP_LIST_B_NEW")
E_SNIPPET_GROUP = resource_id("IDC_SNIPPET_GROUP_EDIT_E_SNIPPET_GROUP")
CB_SNIPPET_GROUP = resource_id("IDC_SNIPPET_LIST_CB_SNIPPET_GROUP")
SG_SNIPPET = resource_id("IDC_SNIPPET_LIST_SG_SNIPPET")
SNIPPET_B_NEW = resource_id("IDC_SNIPPET_LIST_B_NEW")
L_SNIPPET_MAX = resource_id("IDC_SNIPPET_LIST_L_SNIPPET_MAX")
M_EDIT = resource_id("IDC_ITEM_EDIT_M_EDIT")
E_MEMO = resource_id("IDC_ITEM_EDIT_E_MEMO")
E_HOTKEY = resource_id("IDC_ITEM_EDIT_E_HOTKEY")
L_EDIT_MAX = resource_id("IDC_ITEM_EDIT_L_EDIT_MAX")
L_TEXT_SIZE = resource_id("IDC_ITEM_EDIT_L_TEXT_SIZE")

# The hotkey field's own value: virtual key, and its modifier flags in the high byte.
HKM_GETHOTKEY = 0x0402
VK_F8 = 0x77
VK_F9 = 0x78
HOTKEYF_SHIFT_CONTROL = (0x01 | 0x02) << 8

GREETING = "お世話になっております。\r\n田中です"
SECOND = "second snippet & more"
FIFO_EXAMPLE = "<$ZLV_TFIFO/>\r\n<$ZLV_DT>AAA</ZLV_DT>\r\n<$ZLV_DT>BBB</ZLV_DT>"


def wait_edit_text(wine, hwnd: int, text: str) -> None:
    wine.helper("wait-edit-text", hex(hwnd), str(int(SCREEN_TIMEOUT * 1000)), "--text", text,
                timeout=SCREEN_TIMEOUT + COMMAND_TIMEOUT)


def focused_class(wine) -> str | None:
    hwnd = keyboard_focus(wine)
    return wine.window_info(hwnd).class_name if hwnd else None


_clicks = itertools.count()


def focus_hotkey_field(wine, editor: Dialog) -> int:
    """Clicks into the editor's hotkey field, as a person does before pressing the keys."""
    # A little off the middle, never twice at the same spot: a pointer moved
    # to where it already is never reports its arrival, and the click waits for that.
    x, y, width, height = editor.control(E_HOTKEY).rect
    wine.click(x + width // 2 + next(_clicks) % 5 * 3, y + height // 2)

    wait_until(lambda: focused_class(wine) == "msctls_hotkey32", START_TIMEOUT, "the hotkey field to have the focus")
    return keyboard_focus(wine)


def open_by_command(zelvar, command: str, caption: str) -> Dialog:
    # The second start is answered as soon as the dialog opens, not when it closes.
    assert second_start(zelvar, command) == 0
    return Dialog.wait(zelvar, caption)


def dialog_over(zelvar, caption: str, owner: Dialog) -> Dialog:
    """The dialog with this caption that is not `owner` (the group list and
    the group name share their caption; the newer one is in front)."""
    def other():
        found = Dialog.wait(zelvar, caption)
        return found if found.hwnd != owner.hwnd else None

    return wait_until(other, START_TIMEOUT, f"the dialog {caption!r} over its list")


def grid_rows(dialog: Dialog, grid: int, count: int) -> list:
    return wait_until(lambda: (lambda rows: rows if len(rows) == count else None)(dialog.control(grid).rows),
                      START_TIMEOUT, f"{count} rows in the grid")


def start(zelvar, program_dir, encrypted: bool, **settings) -> None:
    write_settings(program_dir, ENCFLG=encrypted, CLIPDELAY=0, CLIPIGNORE=0, **settings)
    zelvar.start()
    zelvar.main_window()
    HistoryFile(zelvar, ".dat" if encrypted else ".xml").wait_running()


def read_utf16_xml(path: Path) -> ElementTree.Element:
    text = path.read_bytes().decode("utf-16")
    # The declaration names its encoding, which a parser of a str refuses: skip it.
    return ElementTree.fromstring(text[text.index("?>") + 2:])


def plain_groups(program_dir: Path) -> list[tuple[str, str]]:
    """(id, name) of each group in the plain group list."""
    root = read_utf16_xml(program_dir / "ct" / "grp.xml")
    return [(g.findtext("id"), g.findtext("name")) for g in root.findall("group")]


def plain_snippets(program_dir: Path, group_id: str) -> list[tuple[str, str, str]]:
    """(text, memo, hotkey) of each snippet of a plain group file, in the group's order."""
    root = read_utf16_xml(program_dir / "ct" / f"{group_id}.xml")
    items = [(d.findtext("zlv") or "", d.findtext("cmt") or "", d.findtext("htk") or "") for d in root.findall("data")]
    # The file holds the last snippet first; line breaks come back as LF.
    return [(text.replace("\r\n", "\n").replace("\n", "\r\n"), memo, key) for text, memo, key in reversed(items)]


def encrypted_snippets(program_dir: Path, group_id: str) -> list[tuple[str, str, str]]:
    """The same from an encrypted group file, as zelvar-data reads it."""
    result = subprocess.run([str(data_tool()), "dump", str(program_dir), str(program_dir / "ct" / f"{group_id}.dat"),
                             "--json"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                            env={**os.environ, "ASAN_OPTIONS": "detect_leaks=0"})
    assert result.returncode == 0, result.stderr.decode(errors="replace")
    items = json.loads(result.stdout.decode("utf-8"))["items"]
    return [(i["fullData"], i["extraInfo"], i["hotKeyString"]) for i in items]


def write_plain_snippets(program_dir: Path, groups: list[tuple[str, str, list[tuple[str, str, str]]]]) -> None:
    """Lays out the plain group list and group files: (id, name, [(text, memo, hotkey)])."""
    folder = program_dir / "ct"
    folder.mkdir(parents=True, exist_ok=True)
    declaration = '<?xml version="1.0" encoding="UTF-16"?>\n'
    root = ElementTree.Element("root")
    for group_id, name, snippets in groups:
        group = ElementTree.SubElement(root, "group")
        ElementTree.SubElement(group, "id").text = group_id
        ElementTree.SubElement(group, "name").text = name
        items = ElementTree.Element("root")
        for text, memo, key in reversed(snippets):
            data = ElementTree.SubElement(items, "data")
            ElementTree.SubElement(data, "zlv").text = text
            ElementTree.SubElement(data, "cmt").text = memo
            ElementTree.SubElement(data, "htk").text = key
        (folder / f"{group_id}.xml").write_bytes(
            b"\xff\xfe" + (declaration + ElementTree.tostring(items, encoding="unicode")).encode("utf-16-le"))
    (folder / "grp.xml").write_bytes(
        b"\xff\xfe" + (declaration + ElementTree.tostring(root, encoding="unicode")).encode("utf-16-le"))


@pytest.mark.parametrize("encrypted", [False, True], ids=["plain", "encrypted"])
def test_a_group_and_two_snippets_made_in_the_dialogs_survive_a_restart(zelvar, wine, xvfb, program_dir, encrypted):
    start(zelvar, program_dir, encrypted)
    suffix = ".dat" if encrypted else ".xml"
    wait_until(lambda: (program_dir / "ct" / f"grp{suffix}").is_file(), START_TIMEOUT, "the default groups' file")

    # A new group in the group list.
    listing = open_by_command(zelvar, "/tg", GROUP_LIST_TITLE)
    assert [row[0] for row in grid_rows(listing, SG_SNIPPET_GROUP, 2)] == ["グループ1", "グループ2"]
    listing.press(GROUP_B_NEW)
    naming = dialog_over(zelvar, GROUP_EDIT_TITLE, listing)
    naming.press("ok")
    box = naming.message_box()
    assert (box.caption, box.text) == (APP_TITLE, "グループ名を入力してください")
    box.answer("ok")
    naming.type(E_SNIPPET_GROUP, "仕事の挨拶")
    naming.press("ok")
    naming.wait_closed()
    rows = grid_rows(listing, SG_SNIPPET_GROUP, 3)
    name, group_id = rows[2]
    assert name == "仕事の挨拶" and len(group_id) == 15 and group_id.isdigit()
    listing.press("ok")
    listing.wait_closed()

    # Two snippets in it, the first with a memo and a hotkey typed into the editor.
    snippets = open_by_command(zelvar, "/te", SNIPPET_LIST_TITLE)
    assert snippets.control(L_SNIPPET_MAX).text == "※最大36個まで"
    snippets.choose(CB_SNIPPET_GROUP, 2)
    wait_until(lambda: snippets.control(SG_SNIPPET).rows == [["", "", ""]], START_TIMEOUT, "the new group's empty grid")
    snippets.press(SNIPPET_B_NEW)
    editor = Dialog.wait(zelvar, EDIT_TITLE)
    assert editor.control(L_EDIT_MAX).text == "編集可能最大: 1,024 KB"
    editor.type(M_EDIT, GREETING)
    wait_until(lambda: editor.control(L_TEXT_SIZE).text == "18 chars / 2 lines", START_TIMEOUT, "the size label")
    editor.type(E_MEMO, "挨拶")
    # Ctrl+Alt with a function key does not reach the session through the X server here.
    hotkey_field = focus_hotkey_field(wine, editor)
    # Esc in the field clears it and leaves the editor open; then the hotkey is typed.
    wine.press_keys("ctrl+shift+F8")
    wait_until(lambda: zelvar.send(HKM_GETHOTKEY, hwnd=hotkey_field) == VK_F8 | HOTKEYF_SHIFT_CONTROL, START_TIMEOUT,
               "Ctrl+Shift+F8 in the hotkey field")
    wine.press_keys("Escape")
    wait_until(lambda: zelvar.send(HKM_GETHOTKEY, hwnd=hotkey_field) == 0, START_TIMEOUT, "the hotkey field cleared")
    assert editor.window.visible
    wine.press_keys("ctrl+shift+F9")
    wait_until(lambda: zelvar.send(HKM_GETHOTKEY, hwnd=hotkey_field) == VK_F9 | HOTKEYF_SHIFT_CONTROL, START_TIMEOUT,
               "Ctrl+Shift+F9 in the hotkey field")
    # Kept for a person to look at: the editor in snippet mode with its menu, memo and hotkey.
    assert xvfb.screenshot(artifacts_dir() / "snippet_editor.png")
    editor.press("ok")
    editor.wait_closed()
    snippets.press(SNIPPET_B_NEW)
    editor = Dialog.wait(zelvar, EDIT_TITLE)
    # The macro menu's last entry writes the queue example over the whole text.
    editor.type(M_EDIT, "消える下書き")
    # The editor opens with the keyboard in its text (the list behind it has no edit box).
    wait_until(lambda: focused_class(wine) == "Edit", START_TIMEOUT, "the editor's text to have the keyboard")
    wine.press_keys("alt+m", "9")
    wait_until(lambda: editor.control(M_EDIT).text == FIFO_EXAMPLE, START_TIMEOUT, "the queue example from the menu")
    editor.type(M_EDIT, SECOND)
    editor.press("ok")
    editor.wait_closed()
    expected_rows = [["お世話になっております。\\n田中です", "挨拶", "Ctrl+Shift+F9"], [SECOND, "", ""]]
    assert grid_rows(snippets, SG_SNIPPET, 2) == expected_rows
    assert xvfb.screenshot(artifacts_dir() / "snippet_list.png")
    snippets.press("ok")
    snippets.wait_closed()

    # In the files at once, in the form the protection asks for.
    expected = [(GREETING, "挨拶", "Ctrl+Shift+F9"), (SECOND, "", "")]
    if encrypted:
        assert not (program_dir / "ct" / "grp.xml").exists()
        assert encrypted_snippets(program_dir, group_id) == expected
    else:
        assert not (program_dir / "ct" / "grp.dat").exists()
        assert plain_groups(program_dir)[2] == (group_id, "仕事の挨拶")
        assert plain_snippets(program_dir, group_id) == expected

    # After a restart the dialogs show them again.
    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0
    zelvar.start()
    zelvar.main_window()
    HistoryFile(zelvar, suffix).wait_running()
    snippets = open_by_command(zelvar, "/te", SNIPPET_LIST_TITLE)
    assert snippets.control(CB_SNIPPET_GROUP).rows == ["グループ1", "グループ2", "仕事の挨拶"]
    snippets.choose(CB_SNIPPET_GROUP, 2)
    assert grid_rows(snippets, SG_SNIPPET, 2) == expected_rows
    snippets.press("ok")
    snippets.wait_closed()
    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0


GROUPS = [
    ("251213100000001", "挨拶", [("おはようございます", "", ""), ("お疲れさまです", "", "Ctrl+Shift+F10")]),
    ("251213100000002", "住所", [("東京都千代田区1-1", "会社", "")]),
]


def test_vt_with_a_group_and_an_item_pastes_that_snippet_into_the_window_in_front(zelvar, wine, program_dir):
    write_plain_snippets(program_dir, GROUPS)
    start(zelvar, program_dir, False)
    editor = zelvar.edit_window("定型文の貼り付け先")
    wait_typing_into(wine, editor.hwnd, SCREEN_TIMEOUT)
    assert second_start(zelvar, "/vt", "1", "2") == 0
    wait_edit_text(wine, editor.hwnd, "お疲れさまです")
    # Out of range: nothing happens, and the program goes on.
    assert second_start(zelvar, "/vt", "2", "2") == 0
    assert second_start(zelvar, "/vt", "2", "1") == 0
    wait_edit_text(wine, editor.hwnd, "お疲れさまです東京都千代田区1-1")
    assert editor.close() == "お疲れさまです東京都千代田区1-1"
    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0


def test_a_snippet_hotkey_pastes_its_snippet(zelvar, wine, program_dir):
    write_plain_snippets(program_dir, GROUPS)
    start(zelvar, program_dir, False)
    editor = zelvar.edit_window("ホットキーの貼り付け先")
    wait_typing_into(wine, editor.hwnd, SCREEN_TIMEOUT)
    wine.press_keys("ctrl+shift+F10")
    wait_edit_text(wine, editor.hwnd, "お疲れさまです")
    assert editor.close() == "お疲れさまです"
    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0


def test_the_snippet_tab_shows_the_groups_as_pages_by_their_names(zelvar, wine, program_dir):
    write_plain_snippets(program_dir, GROUPS)
    start(zelvar, program_dir, False)
    screen = Screen(zelvar, wine)
    assert second_start(zelvar, "/vt") == 0
    screen.wait_shown("the snippet tab to open on /vt")
    wait_until(lambda: screen.caption() == "挨拶", SCREEN_TIMEOUT, "the first group's name as the caption")
    assert [row.split(":", 1)[1].strip() for row in screen.rows()] == ["おはようございます", "お疲れさまです"]
    wine.press_keys("Next")
    wait_until(lambda: screen.caption() == "住所", SCREEN_TIMEOUT, "the second group's name")
    assert [row.split(":", 1)[1].strip() for row in screen.rows()] == ["東京都千代田区1-1"]
    wine.press_keys("Escape")
    screen.wait_hidden("the screen to hide on Escape")

    # "/vt 2" opens on the second group directly.
    assert second_start(zelvar, "/vt", "2") == 0
    screen.wait_shown("the snippet tab on group 2")
    wait_until(lambda: screen.caption() == "住所", SCREEN_TIMEOUT, "the second group on /vt 2")
    wine.press_keys("Escape")
    screen.wait_hidden("the screen to hide")
    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0
