"""The program under a flood of copies: another Windows program sets 2,000
clipboard texts as fast as the clipboard takes them while a third program
keeps forwarding a command. Throughout, every command is answered within a second,
the program's memory stays within a bound, and it keeps running; at the end
"/bc" writes a history whose top item is the last text set."""

from __future__ import annotations

import json
from dataclasses import dataclass, field
from pathlib import Path

import pytest

from actions import HistoryFile, artifacts_dir, command_block, second_start
from harness import COMMAND_TIMEOUT, START_TIMEOUT, Zelvar, wait_until, windows_path
from program_files import IMMEDIATE, MSG_SAVE_HISTORY, read_plain_history, write_settings

# Each text carries its number after some 2,000 characters (4 KiB as the
# clipboard holds it): 2,000 of them move 8 MiB of text, so memory kept per copy shows.
TEXT = "負荷試験のコピー：クリップボードの履歴に次々と入る一行のテキスト。" * 60
FLOOD_TEXTS = 2000
HISTORY_LIMIT = 100  # far below the flood: the oldest items must go, and their memory with them

# The forwarded command: "/od" with the largest age a 6-character field carries
# (999999 minutes, almost two years). Every item of this run is minutes old, so
# it deletes nothing, yet it runs the command path and walks the whole history
# each time, competing with the copies for the program's one thread.
PROBE_BLOCK = command_block("/od", "999999")
COPYDATA_COMMAND = 1234
PROBE_INTERVAL_MS = 20
ANSWER_LIMIT_MS = 1000.0
# Upper bound for the whole flood; the waits end as soon as it is through.
FLOOD_TIMEOUT = 300.0

# The memory bound, over the resident size the program had after its start-up
# (before the flood). What it may rightly keep stays under 3 MiB: at most
# HISTORY_LIMIT items of 4 KiB, each with its display line, about 1 MiB; the
# history file written on "/bc", some 0.4 MiB, in a few copies while it is
# built; and the growth of Wine's own heap under clipboard traffic (0.7 MiB
# measured over 1,000 texts). Keeping any one copy of each of 2,000 texts
# read, or of every change's clipboard data, keeps 8 MiB more and passes it.
MEMORY_ALLOWANCE_KIB = 8 * 1024


class ProgramEnded(AssertionError):
    """Zelvar.exe ended while the flood was on."""


def _status_kib(pid: int, field_name: str) -> int:
    """A size from /proc/<pid>/status, in KiB ("VmRSS", "VmHWM")."""
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field_name + ":"):
            return int(line.split()[1])
    raise AssertionError(f"/proc/{pid}/status has no {field_name}")


@dataclass
class MemoryWatch:
    """The resident size of the Wine process that runs Zelvar.exe."""

    zelvar: Zelvar
    samples: list[int] = field(default_factory=list)

    @property
    def pid(self) -> int:
        return self.zelvar.process.pid

    def __post_init__(self):
        command_line = Path(f"/proc/{self.pid}/cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
        assert "Zelvar.exe" in command_line, f"process {self.pid} runs {command_line!r}, not Zelvar.exe"

    def sample(self) -> int:
        if not self.zelvar.running:
            log = self.zelvar.log_path.read_bytes().decode(errors="replace") if self.zelvar.log_path.exists() else ""
            raise ProgramEnded(f"Zelvar.exe ended with exit code {self.zelvar.process.returncode} during the flood "
                               f"(resident size {self.samples[-1] if self.samples else '?'} KiB at the last of "
                               f"{len(self.samples)} samples); what Wine said: {log.strip()[-1500:] or 'nothing'}")
        value = _status_kib(self.pid, "VmRSS")
        self.samples.append(value)
        return value

    def peak(self) -> int:
        """The highest resident size of the process's whole life, also between samples."""
        return _status_kib(self.pid, "VmHWM")


def _figures(text: str) -> dict[str, str]:
    return dict(line.split("=", 1) for line in text.splitlines() if "=" in line)


def test_a_flood_of_copies_leaves_commands_answered_memory_bounded_and_the_last_copy_on_top(
        zelvar, wine, program_dir, tmp_path, capsys):
    texts = FLOOD_TEXTS
    write_settings(program_dir, **IMMEDIATE, ENCFLG=False, HISTMAX=HISTORY_LIMIT)
    zelvar.start()
    hwnd = zelvar.main_window()
    history = HistoryFile(zelvar, ".xml")
    history.wait_running()
    memory = MemoryWatch(zelvar)
    baseline = memory.sample()

    ready, stop, probe_out = tmp_path / "probe-ready.txt", tmp_path / "probe-stop.txt", tmp_path / "probe-out.txt"
    probe = wine.spawn([str(wine.helper_exe), "probe-copydata", hex(hwnd), str(COPYDATA_COMMAND), PROBE_BLOCK,
                        str(PROBE_INTERVAL_MS), str(int((FLOOD_TIMEOUT + COMMAND_TIMEOUT) * 1000)),
                        "--timeout", "10000", "--stop", windows_path(stop), "--ready", windows_path(ready),
                        "--out", windows_path(probe_out)], tmp_path / "probe.log")
    setter = None
    try:
        wait_until(ready.exists, COMMAND_TIMEOUT, "the command probe to start")

        flood_out = tmp_path / "flood-out.txt"
        setter = wine.spawn([str(wine.helper_exe), "set-texts", str(texts), TEXT, "--out", windows_path(flood_out)],
                            tmp_path / "flood.log")

        def flood_over() -> bool:
            memory.sample()
            return setter.poll() is not None

        wait_until(flood_over, FLOOD_TIMEOUT, f"the {texts} texts to be set", interval=0.05)
        assert setter.returncode == 0, (tmp_path / "flood.log").read_bytes().decode(errors="replace")
        flood = _figures(flood_out.read_text())

        # The program may still be working through the changes: "/bc" until
        # the file's top item is the last text set.
        last = f"{TEXT} {texts}"

        def last_on_top() -> bool:
            memory.sample()
            zelvar.send(MSG_SAVE_HISTORY)
            return read_plain_history(program_dir)[:1] == [last]

        wait_until(last_on_top, START_TIMEOUT, "the last text to reach the top of the history", interval=0.1)
        stored = read_plain_history(program_dir)
    finally:
        stop.write_text("stop")
        if setter is not None and setter.poll() is None:
            setter.kill()
            setter.wait()
        try:
            probe.wait(timeout=COMMAND_TIMEOUT)
        finally:
            if probe.poll() is None:
                probe.kill()
                probe.wait()

    assert probe.returncode == 0, (tmp_path / "probe.log").read_bytes().decode(errors="replace")
    answers = _figures(probe_out.read_text())
    peak = memory.peak()
    bound = baseline + MEMORY_ALLOWANCE_KIB
    assert zelvar.running
    figures = {
        "texts": int(flood["texts"]),
        "set_seconds": int(flood["ms"]) / 1000,
        "texts_per_second": round(int(flood["texts"]) * 1000 / max(int(flood["ms"]), 1)),
        "clipboard_busy_sets": int(flood["busy"]),
        "longest_clipboard_wait_ms": int(flood["longest-wait-ms"]),
        "history_items": len(stored),
        "commands_sent": int(answers["sent"]),
        "commands_unanswered": int(answers["unanswered"]),
        "slowest_answer_ms": float(answers["slowest-ms"]),
        "median_answer_ms": float(answers["median-ms"]),
        "rss_baseline_kib": baseline,
        "rss_last_kib": memory.samples[-1],
        "rss_peak_kib": peak,
        "rss_bound_kib": bound,
        "memory_samples": len(memory.samples),
    }
    artifacts_dir().mkdir(parents=True, exist_ok=True)
    (artifacts_dir() / f"load_figures_{texts}.json").write_text(json.dumps(figures, indent=2))
    with capsys.disabled():
        print(f"\nload: {figures['texts']} texts in {figures['set_seconds']:.1f} s "
              f"({figures['texts_per_second']}/s); slowest command answer {figures['slowest_answer_ms']:.0f} ms "
              f"of {figures['commands_sent']}; resident size {baseline // 1024} MiB at start, "
              f"peak {peak // 1024} MiB, bound {bound // 1024} MiB; {json.dumps(figures)}")

    assert answers["ended"] == "stop", answers
    assert figures["commands_unanswered"] == 0, figures
    assert answers["results"] == "1", answers  # every command was taken as a command
    assert figures["slowest_answer_ms"] < ANSWER_LIMIT_MS, figures
    assert peak < bound, figures
    # Only texts that were set, newest first: a change read late may find a
    # later text already there, but never brings an older one back.
    numbers = [int(text.removeprefix(TEXT + " ")) for text in stored]
    assert all(text == f"{TEXT} {n}" for text, n in zip(stored, numbers))
    assert numbers == sorted(set(numbers), reverse=True)
    assert len(stored) <= HISTORY_LIMIT

    assert second_start(zelvar, "/xt") == 0
    assert zelvar.wait_exit() == 0
    assert read_plain_history(program_dir)[:1] == [last]
