#!/usr/bin/env python3
"""Checks that the files we ship import no DLL that Windows would look for in
the program's own folder first.

The program is portable: it is often started from a download folder, where a
file dropped beside it under the name of a system DLL would be loaded in place
of the real one. Windows takes a DLL on its "known DLLs" list from the system
folder whatever lies beside the program; every other DLL in the import table
is searched for in the program's folder first, before any code of ours runs.
Such DLLs are loaded at first use from the system folder instead
(platform/win32/system_library.h).

usage: check_imports.py JUNIT_OUT FILE...
Writes one test case per file to JUNIT_OUT; exits non-zero on any finding.
"""
import os
import re
import shutil
import subprocess
import sys
import time
from xml.sax.saxutils import escape, quoteattr

# The known DLLs of Windows 10 and 11 (the KnownDLLs key of the session
# manager): always mapped from the system folder.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll", "gdi32.dll",
    "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll",
    "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll",
    "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll",
}

# Not on that list, but never taken from the program's folder either; each
# with the reason.
ALLOWED = {
    # Loaded before anything else into every process, from the system folder.
    "ntdll.dll": "mapped into every process by the system itself",
    # The version 6 controls come through the side-by-side assembly that the
    # program's manifest names; the loader takes it from the system's store.
    "comctl32.dll": "side-by-side assembly of the manifest (Common-Controls 6.0)",
}

# API set names are resolved by the loader's own table, never searched for.
API_SET = re.compile(r"^(api|ext)-ms-", re.IGNORECASE)

OBJDUMP = os.environ.get("OBJDUMP", "x86_64-w64-mingw32-objdump")


def imports_of(path):
    out = subprocess.run([OBJDUMP, "-p", path], check=True, capture_output=True, text=True).stdout
    return re.findall(r"^\s*DLL Name:\s*(\S+)\s*$", out, re.MULTILINE)


def findings_of(path):
    """The imported DLLs Windows would search for in the program's folder."""
    found = []
    for name in imports_of(path):
        lower = name.lower()
        if lower in KNOWN_DLLS or lower in ALLOWED or API_SET.match(lower):
            continue
        found.append(name)
    return found


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out, files = argv[1], argv[2:]
    if shutil.which(OBJDUMP) is None:
        print(f"{OBJDUMP} not found", file=sys.stderr)
    cases, failed = [], 0
    begun = time.monotonic()
    for path in files:
        name = os.path.basename(path)
        start = time.monotonic()
        try:
            findings = findings_of(path)
            message = ""
            if findings:
                message = (f"{name} imports {', '.join(findings)}: not a known DLL, so Windows looks for it in the "
                           "program's folder first, where a planted file would be loaded instead; load it from the "
                           "system folder at first use (platform/win32/system_library.h), or, if it can never come "
                           "from the program's folder, add it with its reason to ALLOWED in scripts/lib/check_imports.py")
        except (OSError, subprocess.CalledProcessError) as e:
            message = f"cannot read the import table of {path}: {e}"
        seconds = time.monotonic() - start
        case = f'<testcase classname="imports" name={quoteattr(name)} time="{seconds:.3f}"'
        if message:
            failed += 1
            print(message)
            case += f"><failure message={quoteattr(message)}>{escape(message)}</failure></testcase>"
        else:
            case += "/>"
        cases.append(case)
    print(f"import tables of {len(files)} files checked in {time.monotonic() - begun:.2f} s, {failed} with findings")
    with open(out, "w", encoding="utf-8") as f:
        f.write(f'<testsuite name="imports" tests="{len(cases)}" failures="{failed}">\n')
        f.write("\n".join(cases))
        f.write("\n</testsuite>\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
