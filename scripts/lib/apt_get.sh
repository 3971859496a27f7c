# shellcheck shell=bash
# apt_get: apt-get through sudo when not root, waiting out another apt or dpkg that holds the
# package lock. Sourced by the scripts that install packages or fetch sources.

apt_sudo=""
[ "$(id -u)" -ne 0 ] && apt_sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# How long another package manager may hold apt's locks before we give up, in seconds.
lock_wait_limit="${CORVALEN_APT_LOCK_WAIT:-1800}"
lock_poll="${CORVALEN_APT_LOCK_POLL:-5}"
lock_words="Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock"

# Runs apt-get with the given words, showing what it says as it goes. While another apt or
# dpkg holds a lock apt-get needs, it says so once and tries again every few seconds; any other
# failure ends the script at once.
apt_get() {
  local waited=0 said=0 status log
  log="$(mktemp)"
  while true; do
    status=0
    # After the first refusal, apt's repeated words about the lock would only fill the screen.
    $apt_sudo apt-get "$@" 2>&1 | tee "$log" | { if [ "$said" -eq 0 ]; then cat; else grep -vE "$lock_words" || true; fi; } || status=$?
    if [ "$status" -eq 0 ]; then
      rm -f "$log"
      return 0
    fi
    if ! grep -qE "$lock_words" "$log"; then
      rm -f "$log"
      return "$status"
    fi
    if [ "$waited" -ge "$lock_wait_limit" ]; then
      rm -f "$log"
      echo "Gave up after ${waited} s: another apt or dpkg still holds the package lock." >&2
      return "$status"
    fi
    if [ "$said" -eq 0 ]; then
      echo "Waiting for another apt or dpkg to finish (it holds the package lock)..." >&2
      said=1
    fi
    sleep "$lock_poll"
    waited=$((waited + lock_poll))
  done
}
