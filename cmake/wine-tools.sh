# Sourced by the scripts that run Windows programs under Wine: finds Debian's 64-bit Wine,
# whose programs may live outside PATH, and sets $wine and $wineserver. Returns 127, having
# said what is missing, when Wine is not installed.

find_wine_tool() {
  local name
  for name in "$@"; do
    if command -v "$name" >/dev/null 2>&1; then command -v "$name"; return 0; fi
    if [ -x "/usr/lib/wine/$name" ]; then echo "/usr/lib/wine/$name"; return 0; fi
  done
  echo "none of $* found; install wine64 (scripts/install-deps.sh --tests)" >&2
  return 1
}
wine=$(find_wine_tool wine64) || return 127
wineserver=$(find_wine_tool wineserver64 wineserver) || return 127
