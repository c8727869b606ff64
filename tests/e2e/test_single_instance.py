"""One copy per session: a second start hands its command to the running copy
and ends, and nothing but a well-formed command reaches it."""

from __future__ import annotations

from actions import HistoryFile, command_block, second_start
from harness import MAIN_WINDOW_CLASS, WM_CLOSE, run, wait_until

WS_EX_NOACTIVATE = 0x08000000


def x_clipboard(wine) -> str | None:
    """The clipboard as an X program sees it; None when it holds no text."""
    result = run(["xclip", "-o", "-selection", "clipboard"], env=wine.env)
    return result.stdout.decode("utf-8") if result.returncode == 0 else None


def test_second_start_without_a_command_changes_nothing_and_ends(zelvar):
    zelvar.start()
    hwnd = zelvar.main_window()
    info = zelvar.session.window_info(hwnd)
    pid = info.pid
    # Showing the main screen never takes the activation from the user's
    # window, and its owner is the hidden application window: no task-bar button.
    assert info.exstyle & WS_EX_NOACTIVATE
    owner = zelvar.session.window_info(info.owner)
    assert (owner.class_name, owner.visible, owner.pid) == ("ZelvarApplication", False, pid)

    for args in ((), ("/unknown",), ("/VC",), ("/vc",)):
        assert second_start(zelvar, *args) == 0, args
    assert zelvar.running
    windows = zelvar.session.windows_of_class(MAIN_WINDOW_CLASS)
    assert [(w.hwnd, w.pid) for w in windows] == [(hwnd, pid)]

    # Any program of the session can send the main window copy-data: only the
    # exact form of a command is taken, the rest is refused and harms nothing.
    refused = [(99, command_block("/od", "1")), (1234, command_block("/od", "1")[:-4]),
               (1234, command_block("/xt")), (1234, "text:/od 1")]
    for dw_data, block in refused:
        assert zelvar.helper("copydata", hex(hwnd), str(dw_data), block).strip() == "0", (dw_data, block)
    assert zelvar.helper("copydata", hex(hwnd), "1234", command_block("/od", "abc")).strip() == "1"
    assert zelvar.running

    assert zelvar.send(WM_CLOSE) == 0
    assert zelvar.wait_exit() == 0


def test_clear_clipboard_command_empties_the_clipboard(zelvar, wine):
    zelvar.start()
    zelvar.main_window()
    HistoryFile(zelvar, ".dat").wait_running()  # encrypted by default
    assert run(["xclip", "-i", "-selection", "clipboard"], env=wine.env,
               stdin_bytes="消えるテキスト".encode("utf-8")).returncode == 0
    wait_until(lambda: wine.run_helper("get-text").stdout.decode("utf-8") == "消えるテキスト", 10,
               "the text to reach the Windows side")

    assert second_start(zelvar, "/cc") == 0
    wait_until(lambda: not x_clipboard(wine), 10, "xclip -o to show an empty clipboard")
    assert wine.run_helper("get-text").returncode == 1
    assert zelvar.running
