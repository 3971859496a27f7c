#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the build under
# AddressSanitizer and UndefinedBehaviorSanitizer (a debug build), the optimised build (whose
# benchmarks also print their figures), the Debian package checked by lintian, and the extra
# suites (fuzzing, the Windows build under Wine with its installer) when their scripts are
# present, and a picture of both faces of the window side by side.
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

for preset in asan optimised; do
  echo "=== build and test: $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j2
done

# The package, made from the optimised build just tested (scripts/package.sh makes the same
# from the release preset, which differs only in leaving the tests out), and lintian's errors
# fail the run (its warnings and notes are shown).
echo "=== package: cpack and lintian ==="
rm -f build/optimised/corvalen_*.deb
(cd build/optimised && cpack -G DEB >/dev/null)
lintian --fail-on error build/optimised/corvalen_*.deb

for extra in scripts/test-fuzz.sh scripts/test-windows.sh; do
  if [ -x "$extra" ]; then
    echo "=== $extra ==="
    "$extra"
  fi
done

# Both faces of the window pictured side by side, kept with the test output.
if [ -x scripts/test-windows.sh ]; then
  echo "=== screenshots: the Windows face beside the Qt face ==="
  bash scripts/window-screenshots.sh build/optimised
fi
