#!/usr/bin/env bash
# Installs the Debian packages that building and running Corvalen need; with --tests, also
# those that its tests need. Does nothing when they are all there already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libx11-dev libx11-xcb-dev libxcb1-dev
  libsdl2-dev libsoxr-dev
)
test_packages=(
  clang-format libgme-dev
  libgtest-dev libgmock-dev googletest
  clang libclang-rt-14-dev
  xvfb xauth openbox x11-utils xdotool imagemagick
  pulseaudio pulseaudio-utils
  g++-mingw-w64-x86-64 wine wine64
  dpkg-dev lintian desktop-file-utils appstream shared-mime-info libglib2.0-bin
)
if [ "${1:-}" = "--tests" ]; then
  packages+=("${test_packages[@]}")
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--tests]" >&2
  exit 2
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
