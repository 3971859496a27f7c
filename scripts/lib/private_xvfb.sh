# shellcheck shell=bash
# private_xvfb: an X server of the caller's own, for the scripts and tests that need a display.
# Sourced. tests/support/xvfb_server.cpp starts the same server for the C++ tests; the two keep
# the same options.

private_xvfb_pids=()

# Starts Xvfb with one screen of SCREEN (width x height x depth, 1280x1024x24 when not given),
# waits until it accepts clients and exports DISPLAY for it; the server's process is
# $private_xvfb_pid, and joins $private_xvfb_pids. Xvfb chooses a free display itself
# (-displayfd) and writes its number only once it is ready, so servers started side by side
# never race for one. -noreset keeps it from restarting, and refusing clients for a moment,
# each time its last client goes. Says why and returns 1 when it ends or is not ready in 20 s.
# Call it in the script's own shell, not in $(...), so that the server can be stopped.
start_private_xvfb() {
  local screen=${1:-1280x1024x24} number_file number=""
  number_file=$(mktemp "${TMPDIR:-/tmp}/xvfb-display.XXXXXX") || return 1
  Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp -nolisten unix-abstract \
    3>"$number_file" </dev/null >/dev/null 2>&1 &
  private_xvfb_pid=$!
  private_xvfb_pids+=("$private_xvfb_pid")
  for _ in $(seq 200); do
    number=$(head -n 1 "$number_file")
    [ -n "$number" ] && break
    kill -0 "$private_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -z "$number" ]; then
    local what="did not report a display within 20 s"
    kill -0 "$private_xvfb_pid" 2>/dev/null || what="ended without reporting a display"
    echo "private_xvfb: Xvfb $what (scripts/install-deps.sh --tests installs it)" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

# Stops every server start_private_xvfb started, and waits until each has gone.
stop_private_xvfbs() {
  local pid
  for pid in "${private_xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${private_xvfb_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  private_xvfb_pids=()
}
