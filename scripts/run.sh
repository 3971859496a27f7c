#!/usr/bin/env bash
# Installs what is missing, builds Corvalen (front end and player) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built build/release/bin/corvalen, but there is no desktop to show it on (neither" >&2
  echo "DISPLAY nor WAYLAND_DISPLAY is set). Run this from a desktop session." >&2
  exit 1
fi
exec build/release/bin/corvalen "$@"
