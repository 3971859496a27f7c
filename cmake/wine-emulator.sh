#!/usr/bin/env bash
# Runs one Windows program under Wine, as CTest's emulator for the cross build.
#
# Every run gets a Wine prefix of its own, made fresh below the current folder (CTest runs a
# test in its build folder) and removed afterwards, so no test sees what another left behind
# (registry, drive mappings, running programs). It also gets a private Xvfb display, because
# user32 needs an X server for its windows. Wine's own debug output is off: the caller judges
# the run by what the program printed.
set -uo pipefail

# shellcheck source=wine-tools.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-tools.sh" || exit 127

prefixes="${CORVALEN_WINE_PREFIXES:-$PWD/wine-prefixes}"
mkdir -p "$prefixes"
WINEPREFIX=$(mktemp -d "$prefixes/prefix.XXXXXX")
export WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs, no menu entries written into the host's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

display_file="$WINEPREFIX.display"
xvfb_pid=""
cleanup() {
  "$wineserver" -k >/dev/null 2>&1
  "$wineserver" -w >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$WINEPREFIX" "$display_file"
}
trap cleanup EXIT

# Xvfb chooses a free display itself and writes its number once it accepts clients, so
# tests running side by side never race for one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
if [ ! -s "$display_file" ]; then
  echo "wine-emulator: Xvfb did not start" >&2
  exit 125
fi
export DISPLAY=":$(head -n 1 "$display_file")"

# Making a prefix is slow (wineboot takes a quarter of a minute) and chatty. It is done once
# per build folder, into a template that every run then copies: a copy is as fresh as a new
# prefix, at a tenth of the time. The lock makes runs that start together wait for the one
# that makes it; a template is used only once it is complete.
template="$prefixes/template"
if ! (
  flock 9
  [ -f "$template.complete" ] && exit 0
  rm -rf "$template"
  mkdir -p "$template"
  WINEPREFIX="$template" "$wine" wineboot --init >"$template.boot.log" 2>&1 &&
    WINEPREFIX="$template" "$wineserver" -w &&
    touch "$template.complete"
) 9>"$prefixes/template.lock"; then
  cat "$template.boot.log" >&2
  echo "wine-emulator: could not create the Wine prefix $template" >&2
  exit 125
fi
if ! cp -a "$template/." "$WINEPREFIX/"; then
  echo "wine-emulator: could not copy the Wine prefix $template to $WINEPREFIX" >&2
  exit 125
fi

# The screen's dots per inch, for tests of the window at another DPI than the usual 96.
if [ -n "${CORVALEN_WINE_DPI:-}" ]; then
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$CORVALEN_WINE_DPI" /f >/dev/null 2>&1
fi

# A spare drive whose root is an empty folder of this prefix, for tests that stand at a
# drive's root. Wine finds drives by these links; a drive a program makes with
# DefineDosDevice is accepted but never reached by file calls.
mkdir "$WINEPREFIX/spare-drive"
ln -s ../spare-drive "$WINEPREFIX/dosdevices/s:"
export CORVALEN_SPARE_DRIVE="S:"

"$wine" "$@"
