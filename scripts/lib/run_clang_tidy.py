#!/usr/bin/env python3
"""Runs clang-tidy with the root .clang-tidy over our own sources.

The files are those of the native build's compilation database that lie under
src/ or tests/ of the tree (nothing generated, nothing from the system's
packages); diagnostics are kept for those files and the headers beside them.
Each finding is printed once, however many files include its header.

usage: run_clang_tidy.py ROOT BUILD_DIR JUNIT_OUT [JOBS]
Writes one test case to JUNIT_OUT; exits non-zero on any finding.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from xml.sax.saxutils import escape

FINDING = re.compile(r"^(/[^:\n]+):(\d+):(\d+): (warning|error): (.*)$", re.MULTILINE)


def tool():
    for name in ("clang-tidy-14", "clang-tidy"):
        if shutil.which(name):
            return name
    return None


def sources(root, build):
    with open(build / "compile_commands.json", encoding="utf-8") as f:
        entries = json.load(f)
    ours = [root / "src", root / "tests"]
    files = set()
    for entry in entries:
        path = Path(entry["directory"], entry["file"]).resolve()
        if any(path.is_relative_to(top) for top in ours) and not path.is_relative_to(build):
            files.add(path)
    return sorted(files)


def check(binary, build, header_filter, path):
    done = subprocess.run(
        # The database is the GCC build's: clang does not know every GCC warning switch.
        [binary, "-p", str(build), "--quiet", f"--header-filter={header_filter}",
         "--extra-arg=-Wno-unknown-warning-option", str(path)],
        capture_output=True,
        text=True,
        check=False,
    )
    return path, done.returncode, done.stdout + done.stderr


def write_junit(out, seconds, failure):
    body = f"<failure>{escape(failure)}</failure>" if failure else ""
    Path(out).write_text(
        f'<testsuite name="clang-tidy"><testcase name="clang-tidy" time="{seconds:.1f}">{body}</testcase></testsuite>\n',
        encoding="utf-8",
    )


def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    root = Path(sys.argv[1]).resolve()
    build = Path(sys.argv[2]).resolve()
    out = sys.argv[3]
    jobs = int(sys.argv[4]) if len(sys.argv) == 5 else (os.cpu_count() or 2)
    started = time.monotonic()

    binary = tool()
    if binary is None:
        write_junit(out, 0, "clang-tidy is not installed (scripts/setup installs it)")
        print("clang-tidy: not installed")
        return 1
    try:
        files = sources(root, build)
    except (OSError, ValueError) as e:
        write_junit(out, 0, f"no compilation database: {e}")
        print(f"clang-tidy: no compilation database ({e})")
        return 1
    if not files:
        write_junit(out, 0, "no source of ours in the compilation database")
        print("clang-tidy: no source of ours in the compilation database")
        return 1

    # Diagnostics from our own headers too, never from the system's.
    header_filter = "^" + re.escape(str(root)) + "/(src|tests)/"
    findings = {}  # file:line:col: text -> None, in the order first seen
    broken = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for path, code, text in pool.map(lambda p: check(binary, build, header_filter, p), files):
            found = FINDING.findall(text)
            for file, line, col, kind, message in found:
                shown = os.path.relpath(file, root)
                findings.setdefault(f"{shown}:{line}:{col}: {kind}: {message}", None)
            # A failure without a finding (a crash, a file it could not read) still fails.
            if code != 0 and not found:
                broken.append(f"{os.path.relpath(path, root)}: clang-tidy ended with {code}\n{text.strip()}")

    seconds = time.monotonic() - started
    report = list(findings) + broken
    print(f"clang-tidy: {len(files)} files, {len(findings)} findings, {seconds:.0f} s on {jobs} jobs")
    for line in report:
        print(line)
    write_junit(out, seconds, "\n".join(report))
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(main())
