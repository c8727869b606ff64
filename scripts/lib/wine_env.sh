# shellcheck shell=bash
# Wine environment for running Zelvar.exe and the Windows tests on Linux.
# Source this file; it defines functions only and changes nothing on load.
#
# Every run uses a private folder <dir> and never the user's own ~/.wine:
#   <dir>/prefix   the Wine prefix (WINEPREFIX)
#   <dir>/home     HOME for Wine and the programs it runs
#   <dir>/tmp      TMPDIR
# The Japanese locale is generated into a folder of its own, so the machine's
# locale setup stays untouched.
#
# Functions (each returns non-zero on failure and prints why on stderr):
#   zelvar_wine_env <dir>          export WINEPREFIX, WINEARCH, WINEDEBUG,
#                                  WINEDLLOVERRIDES, HOME and TMPDIR for <dir>
#                                  (creates the folders; no Wine process starts).
#   zelvar_wine_prefix_init <dir>  zelvar_wine_env, then create the prefix
#                                  (wineboot --init, wineserver -w) and map the
#                                  Japanese UI fonts. A prefix already made by this
#                                  function (marker file) is reused as it is.
#   zelvar_locale_init <dir>       generate ja_JP.UTF-8 into <dir> (once) and export
#                                  LOCPATH=<dir> LANG=ja_JP.UTF-8, which gives Wine
#                                  the Japanese system code page (932).
#   zelvar_wine_start <dir>        start a persistent wineserver (-p) for the prefix
#                                  and its services, so each later exe starts in
#                                  milliseconds; safe when already running.
#   zelvar_wine_stop <dir>         stop the prefix's wineserver and every Wine
#                                  process of that prefix (wineserver -k), then wait.
#
# Typical use:
#   source scripts/lib/wine_env.sh
#   zelvar_locale_init /tmp/zelvar-locale
#   zelvar_wine_prefix_init /tmp/zelvar-wine
#   zelvar_wine_start /tmp/zelvar-wine
#   wine build/windows/tests/windows/zelvar_windows_tests.exe
#   zelvar_wine_stop /tmp/zelvar-wine

# The marker's name carries a version: change it when the set-up below changes,
# so old prefixes are set up again instead of silently lacking the new step.
ZELVAR_WINE_MARKER=".zelvar-prefix-v1"

_zelvar_wine_abs() {
  # Absolute form of a folder path that may not exist yet.
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s/%s\n' "$PWD" "$1" ;;
  esac
}

zelvar_wine_env() {
  if [ -z "${1:-}" ]; then
    echo "zelvar_wine_env: folder missing" >&2
    return 2
  fi
  local dir
  dir="$(_zelvar_wine_abs "$1")"
  mkdir -p "$dir/prefix" "$dir/home" "$dir/tmp" || return 1
  export WINEPREFIX="$dir/prefix"
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No Mono or Gecko: their installers would pop up and stall a headless run.
  # No menu builder: shortcuts the program makes need no Linux menu entries.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export HOME="$dir/home"
  export TMPDIR="$dir/tmp"
}

_zelvar_wine_reg() {
  # wine reg add <key> <name> <type> <data>
  wine reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1 || {
    echo "zelvar_wine_prefix_init: could not set $1\\$2" >&2
    return 1
  }
}

_zelvar_wine_fonts() {
  # Without these the Japanese texts are drawn as boxes: the UI font names the
  # program asks for are substituted by IPA fonts, and Tahoma (the fallback of
  # many controls) links to them for characters it lacks.
  local nt='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
  local name
  for name in "Yu Gothic UI" "Meiryo UI" "MS UI Gothic"; do
    _zelvar_wine_reg "$nt\\FontSubstitutes" "$name" REG_SZ IPAPGothic || return 1
  done
  _zelvar_wine_reg "$nt\\FontSubstitutes" "MS Gothic" REG_SZ IPAGothic || return 1
  _zelvar_wine_reg "$nt\\FontLink\\SystemLink" Tahoma REG_MULTI_SZ "ipagp.ttf,IPAPGothic" || return 1
}

zelvar_wine_prefix_init() {
  zelvar_wine_env "${1:-}" || return $?
  if [ -f "$WINEPREFIX/$ZELVAR_WINE_MARKER" ]; then
    return 0
  fi
  # A prefix left half-made by an interrupted run is finished by wineboot again.
  wineboot --init >/dev/null 2>&1 || {
    echo "zelvar_wine_prefix_init: wineboot --init failed in $WINEPREFIX" >&2
    return 1
  }
  wineserver -w || return 1
  _zelvar_wine_fonts || return 1
  # The registry is written to disk when the server ends; wait for that, so a
  # later server of this prefix reads the fonts.
  wineserver -w || return 1
  touch "$WINEPREFIX/$ZELVAR_WINE_MARKER"
}

zelvar_locale_init() {
  if [ -z "${1:-}" ]; then
    echo "zelvar_locale_init: folder missing" >&2
    return 2
  fi
  local dir
  dir="$(_zelvar_wine_abs "$1")"
  if [ ! -f "$dir/ja_JP.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$dir" || return 1
    # localedef exits with 1 on mere warnings; the generated files decide.
    localedef -i ja_JP -f UTF-8 "$dir/ja_JP.UTF-8" >/dev/null 2>&1 || true
    if [ ! -f "$dir/ja_JP.UTF-8/LC_CTYPE" ]; then
      echo "zelvar_locale_init: localedef could not generate ja_JP.UTF-8 in $dir" >&2
      return 1
    fi
  fi
  export LOCPATH="$dir"
  export LANG=ja_JP.UTF-8
  unset LC_ALL
}

zelvar_wine_start() {
  zelvar_wine_env "${1:-}" || return $?
  # wineserver puts itself in the background; -p keeps it alive between exes.
  # It exits with 2 when a server of this prefix is already running: fine too.
  # Like everything started here it gets no terminal or pipe of the caller's:
  # it would keep a pipeline such as `zelvar_wine_start d | tail` from ending.
  local rc=0
  wineserver -p </dev/null >/dev/null 2>&1 || rc=$?
  if [ "$rc" -ne 0 ] && [ "$rc" -ne 2 ]; then
    echo "zelvar_wine_start: wineserver -p failed ($rc) for $WINEPREFIX" >&2
    return 1
  fi
  # The first Wine program of a server starts the prefix's services, which
  # inherit its output and outlive it: started by `wine x.exe | tail` they
  # would hold that pipe open for good. Start them here, attached to nothing.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || {
    echo "zelvar_wine_start: Wine could not start a program in $WINEPREFIX" >&2
    return 1
  }
}

zelvar_wine_stop() {
  zelvar_wine_env "${1:-}" || return $?
  # -k ends only the server of this prefix and the processes attached to it.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}
