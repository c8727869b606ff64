"""The Wine session the other end-to-end tests rely on: Japanese locale and
fonts, and Japanese text passing through the clipboard between the helper
program and the X side."""

import pytest

from harness import run, wait_until, windows_path

TEXTS = [
    pytest.param("クリップボード履歴", id="kana-kanji"),
    pytest.param("ｾﾞﾙﾊﾞｰ ①〜№ 𠮷野家 ＡＢＣ", id="half-width-symbols-surrogate-pair"),
    pytest.param("一行目\r\n二行目\r\n\r\n\t四行目 ", id="several-lines"),
]


def test_session_is_japanese(wine):
    info = dict(line.split("=", 1) for line in wine.helper("env-info").splitlines())
    assert info["acp"] == "932"
    assert {name: value for name, value in info.items() if name.startswith("font:")} == {
        "font:MS UI Gothic": "japanese",
        "font:Meiryo UI": "japanese",
        "font:Yu Gothic UI": "japanese",
        "font:MS Gothic": "japanese",
    }


def _x_clipboard(wine) -> str:
    result = run(["xclip", "-o", "-selection", "clipboard"], env=wine.env)
    assert result.returncode == 0, result.stderr
    return result.stdout.decode("utf-8")


@pytest.mark.parametrize("text", TEXTS)
def test_japanese_text_round_trips_through_the_clipboard(wine, tmp_path, text):
    # From a Windows program: given on the command line (one line) or read from a file.
    if "\n" not in text:
        wine.helper("set-text", text)
        assert wine.helper("get-text") == text
    source = tmp_path / "text.txt"
    source.write_bytes(text.encode("utf-8"))
    wine.helper("set-text-file", windows_path(source))
    assert wine.helper("get-text") == text
    # X programs get it with Unix line ends.
    assert _x_clipboard(wine) == text.replace("\r\n", "\n")

    # From the X side, as a Linux program copies: Windows programs see it with CR LF.
    x_text = text.replace("\r\n", "\n") + "（X側）"
    # xclip stays behind to serve the selection until another program takes it.
    assert run(["xclip", "-i", "-selection", "clipboard"], env=wine.env, stdin_bytes=x_text.encode("utf-8")).returncode == 0
    wait_until(lambda: wine.run_helper("get-text").stdout.decode("utf-8") == x_text.replace("\n", "\r\n"), 10,
               "the X side's text to reach the Windows side")
