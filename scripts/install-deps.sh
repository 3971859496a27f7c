#!/usr/bin/env bash
# Installs the Debian packages that building and running Corvalen need; with --package, also
# what making its Debian package needs; with --tests, also what its tests need (packaging
# included); with --arm64, what --tests installs and also the arm64 cross build's compilers,
# qemu-user and the arm64 libraries (adding arm64 as a foreign architecture of the system).
# Does nothing when they are all there already. Another apt or dpkg at work (an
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
# The arm64 build's libraries are the arm64 builds of the ones above, installed beside the
# host's (multiarch); Qt's code generators, GoogleTest's source and the test tools are the host's.
arm64_packages=(
  g++-aarch64-linux-gnu qemu-user qemu-user-binfmt
  qt6-base-dev:arm64 libgl-dev:arm64 libx11-dev:arm64 libx11-xcb-dev:arm64 libxcb1-dev:arm64
  libsdl2-dev:arm64 libsoxr-dev:arm64 libgme-dev:arm64 libunarr-dev:arm64 libarchive-dev:arm64
)
arm64=0
case "${1:-}" in
  --tests) packages+=("${test_packages[@]}") ;;
  --arm64)
    packages+=("${test_packages[@]}" "${arm64_packages[@]}")
    arm64=1
    ;;
  --package) packages+=("${package_packages[@]}") ;;
  "") ;;
  *)
    echo "usage: $0 [--package | --tests | --arm64]" >&2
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
if [ "$arm64" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding arm64 as a foreign architecture, for the arm64 libraries"
  $apt_sudo dpkg --add-architecture arm64
fi
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
