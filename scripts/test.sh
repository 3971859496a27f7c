#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the build under
# AddressSanitizer and UndefinedBehaviorSanitizer (a debug build), the optimised build (whose
# benchmarks also print their figures), the Debian package checked by lintian, and the extra
# suites (fuzzing, the Windows build under Wine with its installer) when their scripts are
# present, and a picture of both faces of the window side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
# RAR archives made by the RAR program itself (libarchive's test suite, from Debian's source
# package), which the archive reader's tests read; no free tool makes them.
CORVALEN_ARCHIVE_SAMPLES="$(scripts/fetch-archive-samples.sh)"
export CORVALEN_ARCHIVE_SAMPLES

# Each stage says when it starts, so a slow run shows where its time went.
stage() { echo "=== $* (at $((SECONDS / 60))m$((SECONDS % 60))s) ==="; }

xvfb_pid=""
deps_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  # The library build is a session of its own: its compilers go with it.
  [ -n "$deps_pid" ] && kill -- "-$deps_pid" 2>/dev/null
  return 0
}
trap cleanup EXIT

# The Windows libraries take minutes to build on a new machine. They are built in the
# background at the lowest priority while the Linux suites run, which spend much of their time
# waiting on the programs they test, and are waited for before the Windows suite.
deps_log="$(mktemp)"
if [ -x scripts/test-windows.sh ]; then
  setsid nice -n 19 scripts/build-windows-deps.sh >/dev/null 2>"$deps_log" &
  deps_pid=$!
fi

# Tests start their own X servers; this one only serves anything that looks for $DISPLAY.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      sleep 1
      break
    fi
  done
fi

for preset in asan optimised; do
  stage "build and test: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j2
done

# The package, made from the optimised build just tested (scripts/package.sh makes the same
# from the release preset, which differs only in leaving the tests out), and lintian's errors
# fail the run (its warnings and notes are shown).
stage "package: cpack and lintian"
rm -f build/optimised/corvalen_*.deb
(cd build/optimised && cpack -G DEB >/dev/null)
lintian --fail-on error build/optimised/corvalen_*.deb
recommends=$(dpkg-deb -f build/optimised/corvalen_*.deb Recommends)
[[ "$recommends" == *fonts-noto-cjk* ]] ||
  { echo "the package recommends no font for Japanese names (Recommends: $recommends)" >&2; exit 1; }

if [ -n "$deps_pid" ]; then
  stage "the Windows libraries, built in the background"
  deps_status=0
  wait "$deps_pid" || deps_status=$?
  deps_pid=""
  cat "$deps_log" >&2
  [ "$deps_status" -eq 0 ] || exit "$deps_status"
fi
rm -f "$deps_log"

for extra in scripts/test-fuzz.sh scripts/test-windows.sh; do
  if [ -x "$extra" ]; then
    stage "$extra"
    "$extra"
  fi
done

# Both faces of the window pictured side by side, kept with the test output.
if [ -x scripts/test-windows.sh ]; then
  stage "screenshots: the Windows face beside the Qt face"
  bash scripts/window-screenshots.sh build/optimised
fi
stage "all passed"
