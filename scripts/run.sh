#!/usr/bin/env bash
# Installs what building and running need, builds Corvalen (front end and player) and starts it
# in the folder this script was started from, so that the lists open where the user is. The
# benchmarks are left out: they need libgme, which running does not.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset release -DCORVALEN_BUILD_BENCH=OFF >/dev/null && cmake --build --preset release)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built $root/build/release/bin/corvalen, but there is no desktop to show it on (neither" >&2
  echo "DISPLAY nor WAYLAND_DISPLAY is set). Run this from a desktop session." >&2
  exit 1
fi
exec "$root/build/release/bin/corvalen" "$@"
