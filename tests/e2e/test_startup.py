"""Zelvar.exe starts with its hidden main window and ends cleanly when it closes."""

from harness import MAIN_WINDOW_CLASS, WM_CLOSE, WS_EX_TOOLWINDOW, windows_path


def test_runs_hidden_from_its_own_folder_and_ends_when_the_main_window_closes(zelvar, tmp_path):
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    zelvar.start(cwd=elsewhere)
    hwnd = zelvar.main_window()

    # Exactly one main window, the one a second start would find, and it stays
    # out of sight: hidden, and a tool window so it never gets a task-bar button.
    windows = zelvar.session.windows_of_class(MAIN_WINDOW_CLASS)
    assert [w.hwnd for w in windows] == [hwnd]
    assert not windows[0].visible
    assert windows[0].exstyle & WS_EX_TOOLWINDOW
    # Data files are found relative to the program folder, whatever folder it was started from.
    assert zelvar.helper("cwd-of-window", hex(hwnd)).strip() == windows_path(zelvar.program_dir) + "\\"

    assert zelvar.send(WM_CLOSE) == 0
    assert zelvar.wait_exit() == 0
    assert zelvar.session.find_window(MAIN_WINDOW_CLASS) is None
