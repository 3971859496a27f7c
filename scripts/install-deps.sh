#!/usr/bin/env bash
# Installs the Debian packages that building and running Corvalen need; with --package, also
# what making its Debian package needs; with --tests, also what its tests need (packaging
# included). Does nothing when they are all there already. Another apt or dpkg at work (an
# automatic update, a software centre) is waited for, not treated as a failure.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libx11-dev libx11-xcb-dev libxcb1-dev
  libsdl2-dev libsoxr-dev
)
# cpack's DEB generator works out the package's dependencies with dpkg-shlibdeps.
package_packages=(dpkg-dev file)
test_packages=(
  "${package_packages[@]}"
  clang-format libgme-dev
  libgtest-dev libgmock-dev googletest
  clang libclang-rt-14-dev
  xvfb xauth openbox x11-utils xdotool imagemagick
  pulseaudio pulseaudio-utils
  g++-mingw-w64-x86-64 wine wine64 nsis
  lintian desktop-file-utils appstream shared-mime-info libglib2.0-bin
)
case "${1:-}" in
  --tests) packages+=("${test_packages[@]}") ;;
  --package) packages+=("${package_packages[@]}") ;;
  "") ;;
  *)
    echo "usage: $0 [--package | --tests]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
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
    $sudo apt-get "$@" 2>&1 | tee "$log" | { if [ "$said" -eq 0 ]; then cat; else grep -vE "$lock_words" || true; fi; } || status=$?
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

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
