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

# Makes PREFIX a fresh prefix, copied from a template in the folder TEMPLATES that the first
# caller makes (under a lock, so callers that start together wait for the one making it; a
# template is used only once it is complete), and uses it as use_wine_prefix does. Making a
# prefix is slow (wineboot takes a quarter of a minute) and chatty; a copy is as fresh as a new
# prefix, at a tenth of the time. Needs $DISPLAY. Says why and returns 1 when it fails.
use_wine_prefix_from_template() {
  local templates=$1 prefix=$2 template="$1/template"
  mkdir -p "$templates" "$prefix" || return 1
  use_wine_prefix "$prefix"
  if ! (
    flock 9
    [ -f "$template.complete" ] && exit 0
    rm -rf "$template"
    mkdir -p "$template"
    WINEPREFIX="$template" "$wine" wineboot --init >"$template.boot.log" 2>&1 &&
      WINEPREFIX="$template" "$wineserver" -w &&
      touch "$template.complete"
  ) 9>"$templates/template.lock"; then
    cat "$template.boot.log" >&2
    echo "wine: could not create the Wine prefix $template" >&2
    return 1
  fi
  # Where the file system can share a copy's blocks with the template, it does.
  cp -a --reflink=auto "$template/." "$prefix/" || {
    echo "wine: could not copy the Wine prefix $template to $prefix" >&2
    return 1
  }
}

# Ends every Windows program of $WINEPREFIX, and waits until Wine's server has gone.
stop_wine() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w >/dev/null 2>&1 || true
}

wine=$(find_wine_tool wine64) || return 127
wineserver=$(find_wine_tool wineserver64 wineserver) || return 127
