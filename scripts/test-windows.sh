#!/usr/bin/env bash
# Builds SDL2 and libsoxr for Windows (once per Debian version, into a cache outside the work
# tree), cross-builds both programs (the front end with its native Win32 window, and the
# player), their tests and the installer for 64-bit Windows with mingw-w64, and runs the tests
# under Wine, each in a fresh Wine prefix with its own Xvfb display (cmake/wine-emulator.sh).
# Exits non-zero when the build or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

prefixes="$(scripts/build-windows-deps.sh)"
cmake --preset windows-cross -DCMAKE_PREFIX_PATH="$prefixes" >/dev/null
cmake --build --preset windows-cross
ctest --preset windows-cross
