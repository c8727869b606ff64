"""The whole capture path on the real program: copies from the Windows side and
from the X side reach the history, within its limits, and the history reaches
its file at shut-down, periodically, and on the commands that touch it."""

from __future__ import annotations

import datetime

import pytest

from actions import HistoryFile, copy_from_windows, copy_from_x, enter_password, second_start
from harness import EXIT_TIMEOUT, MAIN_WINDOW_CLASS, START_TIMEOUT, Zelvar, wait_until, windows_path
from program_files import (CHECK_KEYS, HISTORY_BASE, IMMEDIATE, history_files, install_program,
                           read_history, read_plain_history, write_password_check_file, write_plain_history,
                           write_settings)

RESTART_MARKER = "zelvar.tmp"

PASSWORD = "開けゴマ-e2e"


PROTECTION = [
    pytest.param(dict(ENCFLG=False), None, ".xml", id="plain"),
    pytest.param(dict(ENCFLG=True), None, ".dat", id="encrypted"),
    pytest.param(dict(ENCFLG=True, ENCPASSWD=True, **CHECK_KEYS), PASSWORD, ".dat", id="password"),
]


@pytest.mark.parametrize("protection, password, suffix", PROTECTION)
def test_copies_from_both_sides_land_in_the_history_in_order_within_its_limits(zelvar, wine, program_dir, tmp_path,
                                                                                protection, password, suffix):
    write_settings(program_dir, **IMMEDIATE, **protection, HISTMAX=5, HIST_SIZE=1)
    if password is not None:
        write_password_check_file(program_dir, password)
    zelvar.start()
    if password is not None:
        enter_password(zelvar, password)
    zelvar.main_window()
    history = HistoryFile(zelvar, suffix)
    history.wait_running()

    exactly_1kb = "あ" * 512  # 1024 bytes in code page 932
    copies = [
        ("windows", "Windows側からのコピー", True),
        ("x", "X側の日本語テキスト", True),
        ("windows", "一行目\n二行目\n三行目", True),  # LF only
        ("x", "Xの改行\nあり", True),
        ("windows", exactly_1kb, True),
        ("windows", exactly_1kb + "a", False),  # one byte over the limit
        ("x", "最後のコピー", True),
    ]
    for side, text, stored in copies:
        if side == "windows":
            copy_from_windows(wine, tmp_path, text)
        else:
            copy_from_x(wine, text)
        if stored:
            history.wait_for_change(f"the {side} copy {text[:10]!r}")

    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0
    # Newest first; the oldest accepted copy fell off the end (5 at most), the
    # one byte too long was never taken.
    expected = ["最後のコピー", exactly_1kb, "Xの改行\nあり", "一行目\n二行目\n三行目", "X側の日本語テキスト"]
    if suffix == ".xml":
        assert read_plain_history(program_dir) == expected
    else:
        assert read_history(program_dir, suffix, password) == expected
    # Only the file of the protection in force, and no temporary file.
    assert history_files(program_dir) == {"zlv_data" + suffix}


def test_history_commands_clear_and_age_the_history_and_bad_arguments_change_nothing(zelvar, wine, program_dir,
                                                                                     tmp_path):
    yesterday = (datetime.datetime.now() - datetime.timedelta(days=1)).strftime("%Y/%m/%d %H:%M:%S")
    write_plain_history(program_dir, [("昨日のコピー", yesterday), ("一昨日のコピー", yesterday)])
    write_settings(program_dir, **IMMEDIATE, ENCFLG=False, CLIPDELALL=True)
    zelvar.start()
    zelvar.main_window()
    history = HistoryFile(zelvar, ".xml")
    history.wait_running()
    copy_from_x(wine, "今のコピー")
    everything = ["今のコピー", "昨日のコピー", "一昨日のコピー"]
    history.wait_for(lambda: read_plain_history(program_dir), everything, "the fresh copy")

    for minutes in ("abc", "0", "-1", "1.5"):
        assert second_start(zelvar, "/od", minutes) == 0
        history.write_now()
        assert read_plain_history(program_dir) == everything, minutes
    assert second_start(zelvar, "/od", "1") == 0
    history.wait_for(lambda: read_plain_history(program_dir), ["今のコピー"], "the deletion of the old items")

    assert second_start(zelvar, "/ac") == 0
    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0
    assert read_plain_history(program_dir) == []
    assert history_files(program_dir) == {"zlv_data.xml"}


def test_periodic_save_keeps_the_history_when_the_program_is_killed(zelvar, wine, program_dir, tmp_path):
    write_settings(program_dir, **IMMEDIATE, ENCFLG=False, AUTOCLIPSAVETIME=1)
    zelvar.start()
    zelvar.main_window()
    history = HistoryFile(zelvar, ".xml")
    history.wait_running()
    copy_from_windows(wine, tmp_path, "保存される一つ目")
    history.wait_for_change("the first copy")
    copy_from_x(wine, "保存される二つ目")
    history.wait_for_change("the second copy")
    # From here on nothing but the one-minute timer writes the file.
    history.path.unlink()
    wait_until(lambda: history.path.exists() and read_plain_history(program_dir) == ["保存される二つ目", "保存される一つ目"],
               150, "the periodic save to write both copies", interval=0.5)

    # No shut-down: the process is killed as a crash or a power cut would end it.
    zelvar.process.kill()
    zelvar.wait_exit()
    assert read_plain_history(program_dir) == ["保存される二つ目", "保存される一つ目"]
    assert not any(name.endswith(".tmp") for name in history_files(program_dir))


def test_restart_replaces_the_running_copy_and_the_history_survives(zelvar, wine, e2e_inputs, tmp_path):
    # A folder with spaces: the new copy must be started by its full, quoted path.
    exe, _ = e2e_inputs
    folder = install_program(exe, tmp_path / "Program Files" / "Zelvar 2")
    write_settings(folder, **IMMEDIATE, ENCFLG=False)
    zelvar = Zelvar(wine, folder, zelvar.log_path)
    zelvar.start()
    old_pid = wine.window_info(zelvar.main_window()).pid
    HistoryFile(zelvar, ".xml").wait_running()
    copy_from_x(wine, "再起動の前のコピー")
    HistoryFile(zelvar, ".xml").wait_for_change("the copy")
    (folder / HISTORY_BASE.with_suffix(".xml")).unlink()  # only the shut-down writes it from here

    assert second_start(zelvar, "/rs") == 0
    assert zelvar.wait_exit() == 0

    def new_copy():
        windows = wine.windows_of_class(MAIN_WINDOW_CLASS)
        return windows[0] if len(windows) == 1 and windows[0].pid != old_pid else None

    new = wait_until(new_copy, START_TIMEOUT, "the restarted copy's main window")
    assert wine.helper("cwd-of-window", hex(new.hwnd)).strip() == windows_path(folder) + "\\"
    assert not (folder / RESTART_MARKER).exists()
    # The old copy wrote the history before the new one read it.
    assert read_plain_history(folder) == ["再起動の前のコピー"]

    # The new copy is the running copy now: it has the history and takes the commands.
    history = HistoryFile(zelvar, ".xml")
    history.wait_running()
    copy_from_windows(wine, tmp_path, "再起動の後のコピー")
    history.wait_for(lambda: read_plain_history(folder), ["再起動の後のコピー", "再起動の前のコピー"],
                     "the copy after the restart")
    assert second_start(zelvar, name="third") == 0
    assert [w.pid for w in wine.windows_of_class(MAIN_WINDOW_CLASS)] == [new.pid]
    assert second_start(zelvar, "/xt", name="fourth") == 0
    assert wine.helper("wait-process", str(new.pid), str(int(EXIT_TIMEOUT * 1000))).strip() == "0"
    assert read_plain_history(folder) == ["再起動の後のコピー", "再起動の前のコピー"]
    assert history_files(folder) == {"zlv_data.xml"}
