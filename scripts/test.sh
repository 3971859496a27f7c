#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the debug build, the
# build under AddressSanitizer and UndefinedBehaviorSanitizer, and the extra suites
# (fuzzing, the Windows build under Wine) when their scripts are present.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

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

for extra in scripts/test-fuzz.sh scripts/test-windows.sh; do
  if [ -x "$extra" ]; then
    echo "=== $extra ==="
    "$extra"
  fi
done
