#!/usr/bin/env bash
# The private X and sound servers of scripts/lib: servers started side by side get displays of
# their own that answer, a server that cannot start is reported at once with its own words
# (not after the whole wait), and stopping leaves no server running.
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
# shellcheck source=../../scripts/lib/private_xvfb.sh
source "$source_dir/scripts/lib/private_xvfb.sh"
# shellcheck source=../../scripts/lib/private_pulse.sh
source "$source_dir/scripts/lib/private_pulse.sh"
trap 'stop_private_pulse; stop_private_xvfbs; rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
gone() { ! kill -0 "$1" 2>/dev/null; }

# Stand-ins for servers that end at once, saying why.
mkdir "$work/broken"
for server in Xvfb pulseaudio; do
  printf '#!/bin/sh\necho "%s: cannot open the device" >&2\nexit 1\n' "$server" >"$work/broken/$server"
  chmod +x "$work/broken/$server"
done

echo "--- two X servers side by side"
unset DISPLAY
start_private_xvfb || fail "the first Xvfb did not start"
first=$DISPLAY first_pid=$private_xvfb_pid
start_private_xvfb 640x480x24 || fail "the second Xvfb did not start"
second=$DISPLAY second_pid=$private_xvfb_pid
[ "$first" != "$second" ] || fail "both servers were given the display $first"
# Whole answers, not piped into grep -q: a reader that stops early fails the writer.
screen() { xdpyinfo -display "$1" 2>&1 | grep 'dimensions:' || true; }
[[ "$(screen "$first")" == *" 1280x1024 "* ]] ||
  fail "the first server, on $first, does not answer with the usual screen"
[[ "$(screen "$second")" == *" 640x480 "* ]] ||
  fail "the second server, on $second, does not answer with the screen it was asked for"
stop_private_xvfbs
gone "$first_pid" && gone "$second_pid" || fail "an X server still runs after stop_private_xvfbs"

echo "--- an X server that cannot start"
started=$SECONDS
status=0
PATH="$work/broken:$PATH" start_private_xvfb 2>"$work/xvfb.err" || status=$?
[ "$status" -ne 0 ] || fail "a server that ended at once was reported as started"
[ $((SECONDS - started)) -lt 10 ] || fail "a server that ended at once was waited for as if it might start"
grep -q "Xvfb ended without reporting a display" "$work/xvfb.err" || fail "no word said the X server did not start"
stop_private_xvfbs

if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
  echo "skipped the sound server: pulseaudio or pactl is not installed"
  exit 0
fi

echo "--- a sound server with its null sink"
start_private_pulse "$work/pulse" || fail "the private PulseAudio server did not start"
pulse_pid=$private_pulse_pid
[ "$PULSE_SERVER" = "unix:$work/pulse/native" ] || fail "PULSE_SERVER leads to $PULSE_SERVER"
sinks=$(HOME="$work/pulse/home" pactl list short sinks)
[[ "$sinks" == *"$private_pulse_sink"* ]] ||
  fail "the server has no sink $private_pulse_sink"
stop_private_pulse
gone "$pulse_pid" || fail "the sound server still runs after stop_private_pulse"

echo "--- a sound server that cannot start"
started=$SECONDS
status=0
PATH="$work/broken:$PATH" start_private_pulse "$work/broken-pulse" 2>"$work/pulse.err" || status=$?
[ "$status" -ne 0 ] || fail "a sound server that ended at once was reported as started"
[ $((SECONDS - started)) -lt 10 ] || fail "a sound server that ended at once was waited for"
grep -q "ended at start" "$work/pulse.err" && grep -q "pulseaudio: cannot open the device" "$work/pulse.err" ||
  fail "the sound server's own words were not shown: $(cat "$work/pulse.err")"
echo "PASSED"
