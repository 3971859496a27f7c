#!/usr/bin/env bash
# Installs what is missing, builds Corvalen (front end and player) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/bin/corvalen "$@"
