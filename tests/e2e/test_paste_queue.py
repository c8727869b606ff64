"""The paste queue on the real program: with FIFO or LIFO mode on, copies
queue up, and every Ctrl+V the user presses in another program pastes the next
one, until the queue has run out and the mode ends by itself. The keys come
from a program of the session through SendInput, as a person's keystrokes
arrive: through the desktop's input, where the program's keyboard hook sees
them."""

from __future__ import annotations

import json

from actions import HistoryFile, copy_from_windows, second_start
from harness import COMMAND_TIMEOUT, wait_until
from program_files import read_plain_history, write_settings

PASTE_TIMEOUT = 15.0
TEXTS = ["最初のコピー", "second copy", "三つ目"]  # in the order they are copied


def start(zelvar, program_dir):
    # No brief-update filter: the test copies as fast as the program takes them.
    write_settings(program_dir, CLIPIGNORE=0, ENCFLG=False)
    zelvar.start()
    zelvar.main_window()
    history = HistoryFile(zelvar, ".xml")
    history.wait_running()
    return history


def clipboard(wine) -> str | None:
    result = wine.run_helper("get-text")
    return result.stdout.decode("utf-8") if result.returncode == 0 else None


def copy(wine, tmp_path, history, program_dir, text: str) -> None:
    """Another program copies `text`; returns once the program has taken it
    (the queue's copies reach the history as well)."""
    copy_from_windows(wine, tmp_path, text)
    history.wait_for(lambda: read_plain_history(program_dir)[:1], [text], f"the copy {text!r}")


def paste_all(wine, count: int) -> list[str]:
    """Presses Ctrl+V `count` times in the helper's own edit window; before
    each paste but the first, the program has put the next item on the
    clipboard. Returns what the window holds after each paste."""
    output = wine.helper("paste-queue", str(count), str(int(PASTE_TIMEOUT * 1000)),
                         timeout=count * 2 * PASTE_TIMEOUT + COMMAND_TIMEOUT)
    return [json.loads(line) for line in output.splitlines() if line.strip()]


def growing(texts: list[str]) -> list[str]:
    """What an editor holds after pasting each of `texts` in turn."""
    return ["".join(texts[:i + 1]) for i in range(len(texts))]


def test_fifo_pastes_the_copies_in_copy_order_and_ends_by_itself(zelvar, wine, program_dir, tmp_path):
    history = start(zelvar, program_dir)
    assert second_start(zelvar, "/ff") == 0
    for text in TEXTS:
        copy(wine, tmp_path, history, program_dir, text)
        # The clipboard goes back to the oldest copy: the next paste's text.
        wait_until(lambda: clipboard(wine) == TEXTS[0], PASTE_TIMEOUT, "the head back on the clipboard")

    assert paste_all(wine, len(TEXTS)) == growing(TEXTS)

    # The mode has ended: a copy now stays on the clipboard instead of the
    # queue's head coming back.
    copy(wine, tmp_path, history, program_dir, "後のコピー")
    copy(wine, tmp_path, history, program_dir, "another later copy")
    assert clipboard(wine) == "another later copy"


def test_lifo_pastes_the_copies_in_reverse_order(zelvar, wine, program_dir, tmp_path):
    history = start(zelvar, program_dir)
    assert second_start(zelvar, "/lf") == 0
    for text in TEXTS:
        copy(wine, tmp_path, history, program_dir, text)
        assert clipboard(wine) == text  # the newest copy is the head
    assert paste_all(wine, len(TEXTS)) == growing(list(reversed(TEXTS)))


def test_nlff_queues_one_entry_per_line_of_the_clipboard(zelvar, wine, program_dir, tmp_path):
    history = start(zelvar, program_dir)
    lines = ["一行目", "second line", "三行目"]
    copy_from_windows(wine, tmp_path, "\r\n".join(lines) + "\r\n")
    history.wait_for(lambda: read_plain_history(program_dir)[:1], ["\n".join(lines) + "\n"], "the three lines")
    assert second_start(zelvar, "/nlff") == 0
    wait_until(lambda: clipboard(wine) == lines[0], PASTE_TIMEOUT, "the first line on the clipboard")
    assert paste_all(wine, len(lines)) == growing(lines)
