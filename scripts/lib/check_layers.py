#!/usr/bin/env python3
"""Checks that no folder of src/ includes a header of a layer above it.

The core is built in layers: small libraries, the platform seam, the helpers
every subsystem uses, then the subsystems, each above the ones it builds on,
and app/ on top, which wires them. A subsystem that reached up into a higher
one (or into app/) would tie the layers into a knot that no module could be
lifted out of; this check makes the rule visible in the build.

usage: check_layers.py SRC_DIR JUNIT_OUT
Writes one test case to JUNIT_OUT; exits non-zero on any finding.
"""
import re
import sys
import time
from pathlib import Path
from xml.sax.saxutils import escape

# Low to high. A folder may include headers of its own rank and of lower
# ranks; folders of the same rank never include each other.
RANKS = [
    ["base"],
    ["platform"],
    ["common"],
    ["settings"],
    ["hotkeys", "maintenance"],
    ["data"],
    ["capture"],
    ["ui"],
    ["formatting"],
    ["snippets"],
    ["app"],
]
RANK = {folder: rank for rank, folders in enumerate(RANKS) for folder in folders}
CORE_TOP = RANK["ui"]

# The implementations of the seam and the views: what each may include
# besides itself (a set of folders, or every core folder up to a rank).
IMPLEMENTATIONS = {
    # Tests' and tools' platforms: the seam and the helpers below it.
    "platform/sim": {"up_to": RANK["common"], "also": set()},
    "platform/posix": {"up_to": RANK["common"], "also": {"platform/sim"}},
    # The real platform implements interfaces of the core, never the wiring.
    "platform/win32": {"up_to": CORE_TOP, "also": set()},
    # The Win32 views sit over their models, whichever subsystem holds them
    # (the snippet dialogs' models sit above the main screen's layer); the
    # wiring hands them what they show. Nothing in the core includes a view.
    "ui/win32": {"up_to": RANK["snippets"], "also": {"platform/win32"}},
}
# The entry points and tools see everything.
FREE = {".", "tools"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(relative_dir):
    """The layer a folder of src/ belongs to: an implementation folder, or the
    top folder of a subsystem (its subfolders share its rank)."""
    parts = relative_dir.split("/")
    if len(parts) >= 2 and "/".join(parts[:2]) in IMPLEMENTATIONS:
        return "/".join(parts[:2])
    return parts[0]


def allowed(source_layer, target_layer):
    if source_layer == target_layer or source_layer in FREE or source_layer.split("/")[0] in FREE:
        return True
    if source_layer in IMPLEMENTATIONS:
        rule = IMPLEMENTATIONS[source_layer]
        if target_layer in rule["also"]:
            return True
        return target_layer in RANK and RANK[target_layer] <= rule["up_to"]
    if source_layer not in RANK:
        return False  # a folder the layers do not know: give it a rank first
    if target_layer not in RANK:
        return False  # the core never includes an implementation
    return RANK[target_layer] < RANK[source_layer]


def findings(src):
    found = []
    for path in sorted(list(src.rglob("*.h")) + list(src.rglob("*.cpp"))):
        relative = path.relative_to(src)
        source_layer = layer_of(str(relative.parent) if str(relative.parent) != "" else ".")
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if "/" not in target:
                continue  # a header beside the source, or a system header in quotes
            target_layer = layer_of(str(Path(target).parent))
            if not (src / target).exists():
                continue  # not one of ours
            if not allowed(source_layer, target_layer):
                found.append(f"{relative}: includes {target} ({source_layer} may not reach {target_layer})")
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    src, out = Path(sys.argv[1]), Path(sys.argv[2])
    started = time.monotonic()
    found = findings(src)
    seconds = time.monotonic() - started
    with open(out, "w", encoding="utf-8") as junit:
        junit.write(f'<testsuite name="layers" tests="1" failures="{1 if found else 0}">\n')
        junit.write(f'<testcase name="includes follow the layers" time="{seconds:.3f}">')
        if found:
            junit.write(f'<failure message="a lower layer includes a higher one">{escape(chr(10).join(found))}</failure>')
        junit.write("</testcase>\n</testsuite>\n")
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
