"""No stored clip is lost when the program is killed: every step the history
accepts reaches the journal beside its file at once, and the next start
replays it. The program is killed with no shut-down at random moments while
texts are copied (and while a full write of the history may run on its
worker), started again, and in the end every clip that had reached the
journal before its kill is in the history, in order, nothing else is, and
what a clear removed stays removed."""

from __future__ import annotations

import itertools
import random
import threading

import pytest

from actions import STORE_TIMEOUT, HistoryFile, copy_from_x, second_start
from harness import EXIT_TIMEOUT, MAIN_WINDOW_CLASS, Zelvar, wait_until
from program_files import (IMMEDIATE, MSG_SAVE_HISTORY, journalled_steps, read_history, read_plain_history,
                           write_settings)

PROTECTION = [
    pytest.param(dict(ENCFLG=False), ".xml", id="plain"),
    pytest.param(dict(ENCFLG=True), ".dat", id="encrypted"),
]

KILLS = 50
# The kills fall within this long after the program is ready: sometimes
# before the first copy, mostly among the copies, sometimes during a write.
KILL_WITHIN = 1.2
MSG_CLEAR_HISTORY = 1105  # "/ac", without a question under CLIPDELALL
# In this cycle the history is cleared before the kill: nothing copied before
# it may come back.
CLEAR_CYCLE = KILLS // 2


def start_ready(zelvar: Zelvar, suffix: str) -> None:
    # The Wine server ends a killed copy a moment after its process is gone:
    # until its window has gone, a new start would take it for a running copy.
    wait_until(lambda: not zelvar.session.windows_of_class(MAIN_WINDOW_CLASS), EXIT_TIMEOUT,
               "the killed copy's window to go")
    zelvar.start()
    zelvar.main_window()
    HistoryFile(zelvar, suffix).wait_running()


def copy_until_killed(zelvar: Zelvar, texts, attempted: list[str], stored: list[str], rng: random.Random) -> None:
    """Copies texts one after the other until the program has been killed;
    a text counts as stored once its record is in the journal. A write of
    the whole history is started now and then, so that some kills fall into
    one."""
    program_dir = zelvar.program_dir
    while zelvar.running:
        text = next(texts)
        before = journalled_steps(program_dir)
        attempted.append(text)
        copy_from_x(zelvar.session, text)
        wait_until(lambda: journalled_steps(program_dir) > before or not zelvar.running, STORE_TIMEOUT,
                   f"{text!r} to reach the journal", interval=0.01)
        if journalled_steps(program_dir) > before:
            stored.append(text)
        if zelvar.running and rng.random() < 0.2:
            try:
                zelvar.post(MSG_SAVE_HISTORY)
            except Exception:  # the window went with the kill
                if zelvar.running:
                    raise


@pytest.mark.parametrize("protection, suffix", PROTECTION)
def test_a_killed_program_loses_no_stored_clip_and_brings_back_no_cleared_one(zelvar, program_dir, protection,
                                                                                suffix):
    write_settings(program_dir, **IMMEDIATE, **protection, CLIPDELALL=True)
    rng = random.Random(f"journal-{suffix}")
    texts = (f"clip-{n:05d}" for n in itertools.count())
    attempted: list[str] = []
    stored: list[str] = []
    cleared: list[str] = []

    for cycle in range(KILLS):
        start_ready(zelvar, suffix)
        if cycle == CLEAR_CYCLE:
            before = journalled_steps(program_dir)
            zelvar.send(MSG_CLEAR_HISTORY)
            wait_until(lambda: journalled_steps(program_dir) > before, STORE_TIMEOUT, "the clear to reach the journal")
            cleared, stored = list(attempted), []
        killer = threading.Timer(rng.uniform(0.0, KILL_WITHIN), zelvar.process.kill)
        killer.start()
        copy_until_killed(zelvar, texts, attempted, stored, rng)
        killer.join()
        zelvar.wait_exit()

    start_ready(zelvar, suffix)
    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0
    history = read_plain_history(program_dir) if suffix == ".xml" else read_history(program_dir, suffix)

    print(f"{KILLS} kills: {len(attempted)} copies, {len(stored)} stored before their kill, "
          f"{len(history)} in the history at the end")
    missing = [text for text in stored if text not in history]
    assert not missing, f"{len(missing)} of {len(stored)} stored clips lost: {missing[:10]}"
    assert set(history) <= set(attempted) - set(cleared), "the history holds a clip it should not"
    assert history == sorted(set(history), reverse=True), "the history is out of order"
    assert len(stored) >= KILLS, "too few clips were stored between the kills to show anything"
