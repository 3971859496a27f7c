# shellcheck shell=bash
# private_pulse: a PulseAudio server of the caller's own with one null sink, reached only
# through its own socket, for the scripts and tests that play or record sound; a desktop's own
# sound server is never touched. Sourced. tests/support/pulse_server.cpp starts the same server
# for the C++ tests; the two keep the same options.

# The sink every sound goes to; its recording is "$private_pulse_sink.monitor".
private_pulse_sink=corvalen_null

# Starts the server with its home, runtime, configuration and socket in FOLDER (made if
# missing), waits until it answers and exports PULSE_SERVER and PULSE_CLIENTCONFIG, which lead
# a client there and keep it from starting a server of its own; the server's process is
# $private_pulse_pid. It runs in an environment of its own (no desktop's D-Bus session or
# display reached, nothing written into the real home folder), which also lets it run as root:
# per user (--system=no), pulseaudio only warns about root when its folders belong to the user
# running it. Says why, with the server's own words, and returns 1 when it ends or does not
# answer within 20 s. Call it in the script's own shell, not in $(...), so that it can be stopped.
start_private_pulse() {
  local folder=$1 sub
  for sub in home runtime config state; do mkdir -p "$folder/$sub" || return 1; done
  chmod 700 "$folder/home" "$folder/runtime" "$folder/config" "$folder/state"
  echo "autospawn = no" >"$folder/client.conf" || return 1
  env -i PATH="${PATH:-/usr/bin:/bin}" LANG=C \
    HOME="$folder/home" XDG_RUNTIME_DIR="$folder/runtime" XDG_CONFIG_HOME="$folder/config" \
    PULSE_RUNTIME_PATH="$folder/runtime" PULSE_STATE_PATH="$folder/state" \
    PULSE_CLIENTCONFIG="$folder/client.conf" \
    pulseaudio --daemonize=no --system=no -n --exit-idle-time=-1 --use-pid-file=no \
    --high-priority=no --realtime=no --log-target=stderr \
    "--load=module-null-sink sink_name=$private_pulse_sink" \
    "--load=module-native-protocol-unix auth-anonymous=1 socket=$folder/native" \
    </dev/null >/dev/null 2>"$folder/server.log" &
  private_pulse_pid=$!
  export PULSE_SERVER="unix:$folder/native" PULSE_CLIENTCONFIG="$folder/client.conf"
  for _ in $(seq 200); do
    HOME="$folder/home" pactl info >/dev/null 2>&1 && return 0
    kill -0 "$private_pulse_pid" 2>/dev/null || break
    sleep 0.1
  done
  local what="did not answer within 20 s"
  kill -0 "$private_pulse_pid" 2>/dev/null || what="ended at start"
  echo "private_pulse: the PulseAudio server in $folder $what; it said:" >&2
  cat "$folder/server.log" >&2
  stop_private_pulse
  return 1
}

# Stops the server start_private_pulse started, and waits until it has gone.
stop_private_pulse() {
  [ -n "${private_pulse_pid:-}" ] || return 0
  kill "$private_pulse_pid" 2>/dev/null || true
  wait "$private_pulse_pid" 2>/dev/null || true
  private_pulse_pid=""
}
