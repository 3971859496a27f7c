#!/usr/bin/env bash
# Cross-builds the platform operations, the launch control and their tests for 64-bit Windows
# with mingw-w64 and runs the tests under Wine, each in a fresh Wine prefix with its own Xvfb
# display. Exits non-zero when the build or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross
ctest --preset windows-cross
