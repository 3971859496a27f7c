#!/usr/bin/env bash
# Runs a command (the Wine emulator and a test program) with a private PulseAudio server whose
# only sink is a null sink, and records what reaches that sink while the command runs: 16-bit
# mono samples at 44100 Hz, in the file whose Windows name is in CORVALEN_RECORDING. Wine's
# PulseAudio driver finds the server by PULSE_SERVER. Without PulseAudio the command runs as
# it is and the sound tests skip.
set -uo pipefail

if ! command -v pulseaudio >/dev/null || ! command -v parec >/dev/null; then
  echo "with_sound_server: pulseaudio or parec is missing; no sound is recorded" >&2
  exec "$@"
fi
# shellcheck source=../../../scripts/lib/private_pulse.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/private_pulse.sh" || exit 125

folder="$(mktemp -d "$PWD/sound-server.XXXXXX")"
recorder_pid=""
cleanup() {
  [ -n "$recorder_pid" ] && kill "$recorder_pid" 2>/dev/null && wait "$recorder_pid" 2>/dev/null
  stop_private_pulse
  rm -rf "$folder"
}
trap cleanup EXIT

start_private_pulse "$folder" || exit 125
# The sound clients (the recorder, Wine's driver) keep what they write out of the real home.
export HOME="$folder/home"
parec --device="$private_pulse_sink.monitor" --format=s16le --rate=44100 --channels=1 --raw \
  --latency-msec=20 >"$folder/recording.raw" &
recorder_pid=$!
# Wine sees the host's files on drive Z:.
export CORVALEN_RECORDING="Z:${folder//\//\\}\\recording.raw"
"$@"
