"""Fixtures of the end-to-end tests: Zelvar.exe under Wine in a private Xvfb.

Inputs (environment):
  ZELVAR_EXE             the built Zelvar.exe (required)
  ZELVAR_E2E_HELPER      the built zelvar_e2e_helper.exe (required)
  ZELVAR_E2E_ARTIFACTS   where a failed test leaves its screenshot and log
                         (default: build/e2e-artifacts in the repository)
  ZELVAR_LOCALE_DIR      folder of the generated ja_JP.UTF-8 locale
                         (default: build/locale, as scripts/setup makes it)
  ZELVAR_E2E_KEEP=1      keep the run's temporary folder (prefix, logs)

Session: one Xvfb, one Wine prefix with a persistent wineserver, torn down at
the end even when tests fail or the run is interrupted. Per test: a fresh
program folder holding a copy of Zelvar.exe and a `zelvar` object to start it,
find its window, talk to it through the helper and wait for its exit.
"""

from __future__ import annotations

import os
import re
import shutil
import tempfile
import time
from pathlib import Path

import pytest

from harness import REPO_ROOT, HarnessError, WineSession, Xvfb, Zelvar, terminate_on_signal
from actions import artifacts_dir
from program_files import install_program

_REPORTS = pytest.StashKey[dict]()
_TIMINGS: dict[str, float] = {}
_ARTIFACTS_SAVED = pytest.StashKey[bool]()


def _required_file(variable: str) -> Path:
    value = os.environ.get(variable)
    if not value:
        pytest.fail(f"{variable} is not set: it must name the built file "
                    f"(scripts/test sets it after building the windows preset)", pytrace=False)
    path = Path(value)
    if not path.is_file():
        pytest.fail(f"{variable}={value} does not exist (build the windows preset first)", pytrace=False)
    return path.resolve()


def pytest_configure(config):
    terminate_on_signal()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    item.stash.setdefault(_REPORTS, {})[report.when] = report


def _failed(request) -> bool:
    reports = request.node.stash.get(_REPORTS, {})
    return any(r.failed for r in reports.values())


def _save_failure_artifacts(request, xvfb: Xvfb, logs: list[Path]) -> None:
    """Keeps what the screen showed and the logs of a failed test."""
    if request.node.stash.get(_ARTIFACTS_SAVED, False) or not _failed(request):
        return
    request.node.stash[_ARTIFACTS_SAVED] = True
    name = re.sub(r"[^\w.-]+", "_", request.node.name)
    folder = artifacts_dir()
    folder.mkdir(parents=True, exist_ok=True)
    saved = []
    shot = folder / f"{name}.png"
    if xvfb.screenshot(shot):
        saved.append(shot)
    for log in logs:
        if log.exists() and log.stat().st_size > 0:
            target = folder / f"{name}.{log.name}"
            shutil.copyfile(log, target)
            saved.append(target)
    if saved:
        print("\ne2e artifacts: " + ", ".join(str(p) for p in saved))


@pytest.fixture(scope="session")
def e2e_inputs() -> tuple[Path, Path]:
    return _required_file("ZELVAR_EXE"), _required_file("ZELVAR_E2E_HELPER")


@pytest.fixture(scope="session")
def run_dir():
    path = Path(tempfile.mkdtemp(prefix="zelvar-e2e-"))
    yield path
    if os.environ.get("ZELVAR_E2E_KEEP") == "1":
        print(f"\ne2e: kept {path}")
    else:
        shutil.rmtree(path, ignore_errors=True)


@pytest.fixture(scope="session")
def xvfb(run_dir):
    server = Xvfb(run_dir / "xvfb.log")
    started = time.monotonic()
    try:
        server.start()
        _TIMINGS["xvfb"] = time.monotonic() - started
        yield server
    finally:
        server.stop()


@pytest.fixture(scope="session")
def wine(e2e_inputs, run_dir, xvfb):
    _, helper_exe = e2e_inputs
    session = WineSession(root=run_dir, display=xvfb.display, helper_exe=helper_exe)
    locale_dir = Path(os.environ.get("ZELVAR_LOCALE_DIR") or REPO_ROOT / "build" / "locale")
    try:
        try:
            session.create(locale_dir)
        except HarnessError as error:
            pytest.fail(str(error), pytrace=False)
        _TIMINGS.update(session.timings)
        yield session
    finally:
        session.stop()


@pytest.fixture
def program_dir(e2e_inputs, tmp_path) -> Path:
    """A fresh program folder holding a copy of Zelvar.exe and ZlvHook.dll."""
    exe, _ = e2e_inputs
    return install_program(exe, tmp_path / "program")


@pytest.fixture
def zelvar(request, wine, xvfb, program_dir, tmp_path):
    wine.helper("clear-clipboard")
    app = Zelvar(wine, program_dir, tmp_path / "zelvar.log")
    yield app
    # The screen first: stopping the programs would change it.
    _save_failure_artifacts(request, xvfb, [app.log_path])
    app.stop()


@pytest.fixture(autouse=True)
def _artifacts_of_tests_without_zelvar(request):
    yield
    server = request.node.funcargs.get("xvfb")
    if server is not None:
        _save_failure_artifacts(request, server, [])


def pytest_terminal_summary(terminalreporter):
    if _TIMINGS:
        parts = [f"{name} {seconds:.1f} s" for name, seconds in _TIMINGS.items()]
        terminalreporter.write_line("e2e environment: " + ", ".join(parts))

