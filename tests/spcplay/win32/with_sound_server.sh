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

folder="$(mktemp -d "$PWD/sound-server.XXXXXX")"
server_pid=""
recorder_pid=""
cleanup() {
  [ -n "$recorder_pid" ] && kill "$recorder_pid" 2>/dev/null && wait "$recorder_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$folder"
}
trap cleanup EXIT

mkdir -p "$folder/home" "$folder/runtime" "$folder/config" "$folder/state"
echo "autospawn = no" >"$folder/client.conf"
export HOME="$folder/home" XDG_RUNTIME_DIR="$folder/runtime" XDG_CONFIG_HOME="$folder/config"
export PULSE_RUNTIME_PATH="$folder/runtime" PULSE_STATE_PATH="$folder/state"
export PULSE_CLIENTCONFIG="$folder/client.conf" PULSE_SERVER="unix:$folder/native"
pulseaudio --daemonize=no --system=no -n --exit-idle-time=-1 --use-pid-file=no \
  --high-priority=no --realtime=no --log-target=stderr \
  --load="module-null-sink sink_name=corvalen_null" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$folder/native" \
  2>"$folder/server.log" &
server_pid=$!
for _ in $(seq 200); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
  echo "with_sound_server: the private PulseAudio server did not start; it said:" >&2
  cat "$folder/server.log" >&2
  exit 125
fi

parec --device=corvalen_null.monitor --format=s16le --rate=44100 --channels=1 --raw \
  --latency-msec=20 >"$folder/recording.raw" &
recorder_pid=$!
# Wine sees the host's files on drive Z:.
export CORVALEN_RECORDING="Z:${folder//\//\\}\\recording.raw"
"$@"
