#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the debug build, the
# build under AddressSanitizer and UndefinedBehaviorSanitizer, the Debian package checked by
# lintian, and the extra suites (fuzzing, the Windows build under Wine) when their scripts are
# present.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

# Tests start their own X servers; this one only serves anything that looks for $DISPLAY.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
      export DISPLAY=":$n"
      sleep 1
      break
    fi
  done
fi

for preset in dev asan; do
  echo "=== build and test: $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j2
done

# The package as a user installs it: the release build, packaged, and lintian's errors fail
# the run (its warnings and notes are shown).
echo "=== package: release build, cpack and lintian ==="
cmake --preset release -DCORVALEN_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target corvalen_installed
rm -f build/release/corvalen_*.deb
(cd build/release && cpack -G DEB >/dev/null)
lintian --fail-on error build/release/corvalen_*.deb

for extra in scripts/test-fuzz.sh scripts/test-windows.sh; do
  if [ -x "$extra" ]; then
    echo "=== $extra ==="
    "$extra"
  fi
done
