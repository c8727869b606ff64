"""The files of a program folder as the end-to-end tests write and read them:
the settings file (written by the test before the start) and the history's
item file (read after the program has written it)."""

from __future__ import annotations

import hashlib
import json
import os
import shutil
import struct
import subprocess
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pytest

SETTINGS_VERSION = "Zelvar ver2.3.4"

# Window messages of the running copy (the command numbers a second start sends).
MSG_SAVE_HISTORY = 1120  # "/bc": write the history to its file
MSG_RESTART = 1115  # "/rs": start a new copy and end this one

HISTORY_BASE = Path("ch") / "zlv_data"

# Settings under which a copy is taken at once (no store delay, no brief-update
# filter), so a test can wait on the history file instead of on time.
IMMEDIATE = dict(CLIPDELAY=0, CLIPIGNORE=0)

# The read-only settings that hold the built-in keys of the password check; a
# test sets its own, so it can write the check file of a password itself.
CHECK_KEYS = dict(ENCCHK_PREFIX="e2e-prefix-", ENCCHK_SUFFIX="-e2e-suffix", ENCCHK_TEXT="Zelvarの確認テキスト e2e")


def install_program(exe: Path, folder: Path) -> Path:
    """Copies Zelvar.exe and the keyboard-hook library it loads from its own
    folder (the build puts ZlvHook.dll beside the exe) into `folder`."""
    folder.mkdir(parents=True, exist_ok=True)
    shutil.copy2(exe, folder / "Zelvar.exe")
    hook = exe.parent / "ZlvHook.dll"
    if not hook.is_file():
        pytest.fail(f"{hook} is missing: the build puts it beside Zelvar.exe", pytrace=False)
    shutil.copy2(hook, folder / "ZlvHook.dll")
    return folder


def _xml_text(value) -> str:
    if isinstance(value, bool):
        return "-1" if value else "0"
    return str(value)


def write_settings(program_dir: Path, **options) -> Path:
    """Writes <program>/Zelvar.xml with the given options by their keys in the
    file (HISTMAX=5, ENCFLG=False, ...); every other option keeps its default.
    Booleans are written as the program writes them (-1 / 0)."""
    root = ElementTree.Element("root")
    section = ElementTree.SubElement(root, "ZELVAR")
    ElementTree.SubElement(section, "ZELVAR_VER").text = SETTINGS_VERSION
    for key, value in options.items():
        ElementTree.SubElement(section, key).text = _xml_text(value)
    body = ElementTree.tostring(root, encoding="unicode")
    path = program_dir / "Zelvar.xml"
    path.write_bytes(b"\xff\xfe" + ('<?xml version="1.0" encoding="UTF-16"?>\n' + body).encode("utf-16-le"))
    return path


def read_plain_history(program_dir: Path) -> list[str]:
    """The history items (newest first) of the plain item file. The file holds
    them oldest first; line breaks come back as LF."""
    data = (program_dir / HISTORY_BASE.with_suffix(".xml")).read_bytes()
    root = ElementTree.fromstring(data)
    items = []
    for element in root.findall("data"):
        text = element.findtext("zlv") or ""
        items.append(text.replace("\r\n", "\n"))
    return list(reversed(items))


def write_plain_history(program_dir: Path, items: list[tuple[str, str]]) -> Path:
    """Writes the plain item file of the history: `items` are (text, time
    stamp "yyyy/mm/dd hh:nn:ss"), newest first, as the list holds them."""
    root = ElementTree.Element("root")
    for text, stamp in reversed(items):
        data = ElementTree.SubElement(root, "data")
        ElementTree.SubElement(data, "zlv").text = text
        ElementTree.SubElement(data, "cmt").text = stamp
    path = program_dir / HISTORY_BASE.with_suffix(".xml")
    path.parent.mkdir(parents=True, exist_ok=True)
    body = ElementTree.tostring(root, encoding="unicode")
    path.write_bytes(b"\xff\xfe" + ('<?xml version="1.0" encoding="UTF-16"?>\n' + body).encode("utf-16-le"))
    return path


JOURNAL_SUFFIXES = (".jnl.1", ".jnl.2")


def history_files(program_dir: Path) -> set[str]:
    """Names of the files in the history folder, without the journals of its
    changes that the program keeps beside the item file (journal_files)."""
    folder = program_dir / HISTORY_BASE.parent
    if not folder.is_dir():
        return set()
    return {p.name for p in folder.iterdir() if not p.name.endswith(JOURNAL_SUFFIXES)}


def journal_files(program_dir: Path) -> list[Path]:
    folder = program_dir / HISTORY_BASE.parent
    return sorted(folder / (HISTORY_BASE.name + suffix) for suffix in JOURNAL_SUFFIXES
                  if (folder / (HISTORY_BASE.name + suffix)).is_file())


def journalled_steps(program_dir: Path) -> int:
    """The sequence number of the last whole record in the history's
    journals (0 when there is none). Each step the running program stores (a
    clip, a deletion, a clear) is one record, so the number goes up by one for
    each. Only the frames are read, so it works on sealed journals too:
    header of 84 bytes ("ZLVJ", u16 version, u8 mode, ..., u64 first sequence
    number at offset 36), then records of u32 length, the same inverted, the
    body, and for plain journals a u32 check."""
    best = 0
    for path in journal_files(program_dir):
        try:
            data = path.read_bytes()
        except OSError:
            continue  # replaced in this moment by a full write
        if len(data) < 84 or data[:4] != b"ZLVJ":
            continue
        check = 4 if data[6] == 0 else 0
        first = struct.unpack_from("<Q", data, 36)[0]
        pos, count = 84, 0
        while pos + 8 <= len(data):
            length, inverted = struct.unpack_from("<II", data, pos)
            if length ^ 0xFFFFFFFF != inverted or pos + 8 + length + check > len(data):
                break
            pos += 8 + length + check
            count += 1
        best = max(best, first + count - 1)
    return best


def _rc4(key: bytes, data: bytes) -> bytes:
    state = list(range(256))
    j = 0
    for i in range(256):
        j = (j + state[i] + key[i % len(key)]) % 256
        state[i], state[j] = state[j], state[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + state[i]) % 256
        state[i], state[j] = state[j], state[i]
        out.append(byte ^ state[(state[i] + state[j]) % 256])
    return bytes(out)


def write_password_check_file(program_dir: Path, password: str) -> Path:
    """The check file ".\\e.dat" that the settings dialog leaves when the user
    sets a start-up password (with the CHECK_KEYS settings): the check text's
    UTF-16 LE bytes under RC4, keyed with the first 16 bytes of SHA-1 over
    prefix + password + suffix in UTF-16 LE."""
    passphrase = CHECK_KEYS["ENCCHK_PREFIX"] + password + CHECK_KEYS["ENCCHK_SUFFIX"]
    key = hashlib.sha1(passphrase.encode("utf-16-le")).digest()[:16]
    path = program_dir / "e.dat"
    path.write_bytes(_rc4(key, CHECK_KEYS["ENCCHK_TEXT"].encode("utf-16-le")))
    return path


def data_tool() -> Path:
    """The native zelvar-data tool (ZELVAR_DATA_TOOL, or the native build's)."""
    from harness import REPO_ROOT  # noqa: PLC0415 - the harness module sits beside this one

    value = os.environ.get("ZELVAR_DATA_TOOL")
    path = Path(value) if value else REPO_ROOT / "build" / "linux-debug" / "src" / "tools" / "zelvar-data"
    if not path.is_file():
        pytest.fail(f"zelvar-data not found at {path}: set ZELVAR_DATA_TOOL to the native build's tool",
                    pytrace=False)
    return path


def read_history(program_dir: Path, suffix: str, password: str | None = None) -> list[str]:
    """The history items (newest first) of the item file with `suffix`, as
    zelvar-data reads it (plain or encrypted); line breaks come back as LF."""
    args = [str(data_tool()), "dump", str(program_dir), str(program_dir / HISTORY_BASE.with_suffix(suffix)),
            "--json"]
    stdin = None
    if password is not None:
        # As the README says to: never on the command line.
        args += ["--password-stdin"]
        stdin = (password + "\n").encode("utf-8")
    result = subprocess.run(args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                            env={**os.environ, "ASAN_OPTIONS": "detect_leaks=0"})
    assert result.returncode == 0, result.stderr.decode(errors="replace")
    dump = json.loads(result.stdout.decode("utf-8"))
    return [item["fullData"].replace("\r\n", "\n") for item in dump["items"]]
