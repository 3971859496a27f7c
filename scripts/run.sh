#!/usr/bin/env bash
# Installs what is missing, builds Corvalen (front end and player) and starts it in the folder
# this script was started from, so that the lists open where the user is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built $root/build/release/bin/corvalen, but there is no desktop to show it on (neither" >&2
  echo "DISPLAY nor WAYLAND_DISPLAY is set). Run this from a desktop session." >&2
  exit 1
fi
exec "$root/build/release/bin/corvalen" "$@"
