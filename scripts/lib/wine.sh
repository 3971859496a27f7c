# shellcheck shell=bash
# wine: finding Wine and giving a Windows program a prefix of its own. Sourced by the scripts
# and tests that run Windows programs. Sets $wine and $wineserver to Debian's 64-bit Wine, whose
# programs may live outside PATH; when Wine is not installed, says what is missing and returns
# 127 (so: source .../wine.sh || exit 127).

find_wine_tool() {
  local name
  for name in "$@"; do
    if command -v "$name" >/dev/null 2>&1; then command -v "$name"; return 0; fi
    if [ -x "/usr/lib/wine/$name" ]; then echo "/usr/lib/wine/$name"; return 0; fi
  done
  echo "none of $* found; install wine64 (scripts/install-deps.sh --tests)" >&2
  return 1
}

# Exports what every Windows program run here needs: the prefix PREFIX, Wine's own debug output
# off (a caller judges a run by what the program says), and no Mono or Gecko installer dialogs,
# nor menu entries written into the host's desktop.
use_wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# Ends every Windows program of $WINEPREFIX, and waits until Wine's server has gone.
stop_wine() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w >/dev/null 2>&1 || true
}

wine=$(find_wine_tool wine64) || return 127
wineserver=$(find_wine_tool wineserver64 wineserver) || return 127
