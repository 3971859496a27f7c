#!/usr/bin/env bash
# Builds only what a Windows user installs: the two programs for 64-bit Windows, then the
# installer and the portable zip, in build/windows-package/. No test is built or run (that is
# scripts/test-windows.sh, whose build folder this leaves alone). Installs what building needs first, as scripts/test.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
prefixes="$(scripts/build-windows-deps.sh)"
build=build/windows-package
cmake --preset windows-cross -B "$build" -DCMAKE_PREFIX_PATH="$prefixes" \
  -DCORVALEN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target corvalen spcplay
(cd "$build" && cpack -G "NSIS64;ZIP" --config CPackConfig.cmake >/dev/null)
ls -1 "$build"/corvalen-*-win64.exe "$build"/corvalen-*-win64.zip
