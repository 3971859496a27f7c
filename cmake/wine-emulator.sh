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
prefix=$(mktemp -d "$prefixes/prefix.XXXXXX")
use_wine_prefix "$prefix"

cleanup() {
  stop_wine
  stop_private_xvfbs
  rm -rf "$prefix"
}
trap cleanup EXIT

start_private_xvfb 1024x768x24 || exit 125
use_wine_prefix_from_template "$prefixes" "$prefix" || exit 125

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
