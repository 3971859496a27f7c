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
  # Songs inside RSN/RAR, 7z and ZIP sets: unarr reads RAR 4 (solid too) and ZIP, libarchive
  # 7z and RAR 5 (Debian's unarr is built without 7z, and libarchive refuses solid RAR 4).
  libunarr-dev libarchive-dev
  # Running, not building: song names and tags are often Japanese, which without a font that
  # has kana and kanji show as boxes (the Debian package recommends the same).
  fonts-ipafont-gothic
)
# cpack's DEB generator works out the package's dependencies with dpkg-shlibdeps; dpkg-source,
# also in dpkg-dev, unpacks the Debian sources that scripts/build-windows-deps.sh builds.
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
  # The ZIP and 7z sets the archive tests make at test time.
  libarchive-tools p7zip-full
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

source "$(dirname "$0")/lib/apt_get.sh"

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
