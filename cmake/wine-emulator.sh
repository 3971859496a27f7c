#!/usr/bin/env bash
# Runs one Windows program under Wine, as CTest's emulator for the cross build.
#
# Every run gets a Wine prefix of its own, made fresh in the build folder and removed
# afterwards, so no test sees what another left behind (registry, drive mappings, running
# programs). It also gets a private Xvfb display, because user32 needs an X server for its
# windows.
set -uo pipefail

lib="$(dirname "${BASH_SOURCE[0]}")/../scripts/lib"
# shellcheck source=../scripts/lib/wine.sh
source "$lib/wine.sh" || exit 127
# shellcheck source=../scripts/lib/private_xvfb.sh
source "$lib/private_xvfb.sh" || exit 127

# The prefixes live in the build folder (the nearest folder above holding CMakeCache.txt), so
# all the build's tests share one template: a template is 700 MB, and one per test folder filled
# a small disk.
build_folder() {
  local dir=$PWD
  while [ "$dir" != / ]; do
    [ -f "$dir/CMakeCache.txt" ] && { echo "$dir"; return; }
    dir=$(dirname "$dir")
  done
  echo "$PWD"
}
prefixes="${CORVALEN_WINE_PREFIXES:-$(build_folder)/wine-prefixes}"
mkdir -p "$prefixes"
use_wine_prefix "$(mktemp -d "$prefixes/prefix.XXXXXX")"

cleanup() {
  stop_wine
  stop_private_xvfbs
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

start_private_xvfb 1024x768x24 || exit 125

# Making a prefix is slow (wineboot takes a quarter of a minute) and chatty. It is done once
# per build, into a template that every run then copies: a copy is as fresh as a new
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
# Where the file system can share a copy's blocks with the template, it does.
if ! cp -a --reflink=auto "$template/." "$WINEPREFIX/"; then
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
