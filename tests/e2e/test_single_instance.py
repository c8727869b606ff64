"""One copy per session: a second start hands its command to the running copy
and ends, and nothing but a well-formed command reaches it."""

from __future__ import annotations

from actions import HistoryFile, command_block, second_start, x_clipboard
from harness import EXIT_TIMEOUT, MAIN_WINDOW_CLASS, START_TIMEOUT, WM_CLOSE, run, wait_until, windows_path
from program_files import MSG_RESTART

WS_EX_NOACTIVATE = 0x08000000


def copies_running(zelvar) -> list[int]:
    """The processes of the session running this program folder's Zelvar.exe."""
    lines = zelvar.helper("processes", windows_path(zelvar.exe)).splitlines()
    return sorted(int(line.split()[0]) for line in lines if line.strip())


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
    wait_until(lambda: x_clipboard(wine) == "", 10, "xclip -o to show an empty clipboard")
    assert wine.run_helper("get-text").returncode == 1
    assert zelvar.running


def test_two_starts_at_one_moment_leave_one_running_copy(zelvar, wine):
    # A double click, or the start-up folder and a launcher at once: two
    # copies held before their first step and let go together.
    started = [int(pid) for pid in zelvar.helper("start-together", "2", windows_path(zelvar.exe)).split()]
    hwnd = wait_until(lambda: wine.find_window(MAIN_WINDOW_CLASS), START_TIMEOUT, "a main window")
    running = wine.window_info(hwnd).pid
    assert running in started
    wait_until(lambda: copies_running(zelvar) == [running], START_TIMEOUT,
               f"the other start to end and leave only {running} (running: {copies_running(zelvar)})")
    assert [w.pid for w in wine.windows_of_class(MAIN_WINDOW_CLASS)] == [running]

    assert zelvar.send(WM_CLOSE) == 0
    wait_until(lambda: not copies_running(zelvar), EXIT_TIMEOUT, "the running copy to end")


def test_two_restart_commands_back_to_back_start_one_new_copy(zelvar, wine):
    zelvar.start()
    old = wine.window_info(zelvar.main_window()).pid
    HistoryFile(zelvar, ".dat").wait_running()  # encrypted by default

    # Two second starts' "/rs" arrive together: the second waits while the
    # first is handled, so it comes before the close the first one posted,
    # and must find the restart under way.
    zelvar.helper("notify", MAIN_WINDOW_CLASS, str(MSG_RESTART), "0", "0", "--repeat", "2")
    assert zelvar.wait_exit() == 0
    # Every new copy was started before the old one ended.
    new = copies_running(zelvar)
    assert len(new) == 1 and old not in new, f"new copies: {new}"

    def new_copy_window():
        windows = wine.windows_of_class(MAIN_WINDOW_CLASS)
        return windows[0] if [w.pid for w in windows] == new else None

    wait_until(new_copy_window, START_TIMEOUT, "the restarted copy's main window")
    HistoryFile(zelvar, ".dat").wait_running()
    assert copies_running(zelvar) == new
    assert zelvar.send(WM_CLOSE) == 0
    wait_until(lambda: not copies_running(zelvar), EXIT_TIMEOUT, "the restarted copy to end")
