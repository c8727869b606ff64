"""The main screen on the real program: "/vc" opens the pop-up list over the
history, its rows carry their keys, a row key chooses, Escape hides it, and the
page keys move through the pages."""

from __future__ import annotations

import json

from actions import HistoryFile, artifacts_dir, copy_from_windows, copy_from_x, keyboard_focus, second_start, x_clipboard
from harness import wait_until
from program_files import read_plain_history, write_settings

LABEL_CLASS = "ZelvarLabel"
APP_TITLE = "Zelvar ver2.3.4"
SCREEN_TIMEOUT = 15.0

# Newest first, as the history holds them after the copies below.
TEXTS = ["四番目は日本語の行", "third: plain ASCII & more", "二番目のテキスト", "first copy"]


class Screen:
    """The main screen as another program sees it: its window and its labels."""

    def __init__(self, zelvar, wine):
        self.zelvar = zelvar
        self.wine = wine
        self.hwnd = zelvar.main_window()

    def showing(self) -> bool:
        return self.wine.window_info(self.hwnd).visible

    def labels(self) -> list[dict]:
        lines = self.wine.helper("children", hex(self.hwnd)).splitlines()
        parts = [json.loads(line) for line in lines if line.strip()]
        return [p for p in parts if p["class"] == LABEL_CLASS and p["visible"]]

    def rows(self) -> list[str]:
        """The texts of the rows shown, top to bottom."""
        labels = self.labels()
        app = next(p for p in labels if p["text"] == APP_TITLE)
        below = [p for p in labels if p["rect"][1] > app["rect"][1]]
        return [p["text"] for p in sorted(below, key=lambda p: p["rect"][1])]

    def caption(self) -> str:
        """The page caption of the info line (beside the program's name)."""
        labels = self.labels()
        app = next(p for p in labels if p["text"] == APP_TITLE)
        return next(p["text"] for p in labels if p["rect"][1] == app["rect"][1] and p is not app)

    def wait_shown(self, what: str) -> None:
        wait_until(lambda: self.showing() and self.rows(), SCREEN_TIMEOUT, what)

    def wait_hidden(self, what: str) -> None:
        wait_until(lambda: not self.showing(), SCREEN_TIMEOUT, what)


def test_vc_opens_the_list_a_row_key_chooses_escape_hides_and_page_keys_turn_pages(zelvar, wine, xvfb, program_dir,
                                                                                    tmp_path):
    write_settings(program_dir, CLIPDELAY=0, CLIPIGNORE=0, ENCFLG=False, CLIPPRICNT=3)
    zelvar.start()
    screen = Screen(zelvar, wine)
    history = HistoryFile(zelvar, ".xml")
    history.wait_running()
    for count, text in enumerate(reversed(TEXTS), start=1):
        if count % 2:
            copy_from_windows(wine, tmp_path, text)
        else:
            copy_from_x(wine, text)
        history.wait_for(lambda: read_plain_history(program_dir)[:1], [text], f"copy {count}")
    assert read_plain_history(program_dir) == TEXTS
    assert not screen.showing()

    assert second_start(zelvar, "/vc") == 0
    screen.wait_shown("the main screen to open on /vc")
    rows = screen.rows()
    assert [row.split(":", 1)[0].strip() for row in rows] == ["1", "2", "3"]
    assert [row.split(":", 1)[1].strip() for row in rows] == [t.replace("&", "&&") for t in TEXTS[:3]]
    assert screen.caption() == "履歴1(1～3件/4件中)"
    # Kept for a person to look at: the keys, the texts and legible Japanese.
    assert xvfb.screenshot(artifacts_dir() / "main_screen_open.png")

    # The command's second start handed the keyboard to the screen.
    assert keyboard_focus(wine) == screen.hwnd
    # The page keys turn the page, and back.
    wine.press_keys("Next")
    wait_until(lambda: screen.caption() == "履歴2(4～4件/4件中)", SCREEN_TIMEOUT, "the second page")
    assert [row.split(":", 1)[1].strip() for row in screen.rows()] == [TEXTS[3]]
    wine.press_keys("Prior")
    wait_until(lambda: screen.caption() == "履歴1(1～3件/4件中)", SCREEN_TIMEOUT, "the first page again")

    # Row key "2" chooses the second item: it goes to the clipboard and the screen hides.
    wine.press_keys("2")
    screen.wait_hidden("the screen to hide after the choice")
    wait_until(lambda: x_clipboard(wine) == TEXTS[1], SCREEN_TIMEOUT, "the chosen text on the clipboard")

    # Escape hides the screen without choosing anything.
    assert second_start(zelvar, "/vc") == 0
    screen.wait_shown("the main screen to open again")
    wine.press_keys("Escape")
    screen.wait_hidden("the screen to hide on Escape")
    assert x_clipboard(wine) == TEXTS[1]

    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0
