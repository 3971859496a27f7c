#!/usr/bin/env bash
# Builds the libraries the Windows player links statically, SDL2 and libsoxr, for 64-bit
# Windows with mingw-w64, from Debian's own source packages: the same versions the Linux build
# uses, and nothing fetched from elsewhere. Each lands in a cache folder outside the work tree,
#   ${CORVALEN_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/corvalen/windows-deps}/<package>-<version>/
# and a version already built there (with the same build recipe) is not built again.
# Prints, as its only standard output, the folders to give CMake as CMAKE_PREFIX_PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
source scripts/lib/apt_get.sh
source scripts/lib/debian_sources.sh

cache="${CORVALEN_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/corvalen/windows-deps}"
toolchain="$source_dir/cmake/toolchain-mingw64.cmake"
jobs="${CORVALEN_BUILD_JOBS:-2}"

say() { echo "build-windows-deps: $*" >&2; }

# What each library is built with. The player needs SDL's audio, and its video and events only
# for a hidden window and message boxes: everything else is left out, for a short build.
sdl_options=(
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
  -DSDL_RENDER=OFF -DSDL_FILESYSTEM=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DIRECTX=OFF -DSDL_RENDER_D3D=OFF
)
soxr_options=(
  -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DWITH_OPENMP=OFF
  -DWITH_LSR_BINDINGS=OFF -DWITH_VR32=OFF
)

# The newest version of source package $1 that the lists offer.
source_version() {
  apt-cache showsrc --only-source "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}

# Builds source package $1 with CMake (options after $1) into the cache, unless built already.
build_package() {
  local package="$1"
  shift
  local version prefix recipe work
  version="$(source_version "$package")"
  if [ -z "$version" ]; then
    say "Debian's source lists offer no package $package"
    return 1
  fi
  prefix="$cache/$package-$version"
  recipe="$(printf '%s\n' "$(x86_64-w64-mingw32-gcc-posix -dumpversion)" "$@")"
  if [ -f "$prefix/.corvalen-recipe" ] && [ "$(cat "$prefix/.corvalen-recipe")" = "$recipe" ]; then
    say "$package $version: already built in $prefix"
    echo "$prefix"
    return 0
  fi
  say "$package $version: fetching Debian's source and building it into $prefix"
  local started=$SECONDS
  work="$(mktemp -d "$cache/.build-$package.XXXXXX")"
  (
    cd "$work"
    # Debian's patches are applied by dpkg-source as it unpacks; nothing here is signed by
    # a key apt does not already trust for the binary packages.
    apt_get source -qq "$package=$version" >&2
    say "$package $version: source unpacked after $((SECONDS - started)) s"
    tree="$(find . -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    rm -rf "$prefix"
    cmake -S "$tree" -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >&2
    cmake --build build -j "$jobs" >&2
    cmake --install build >&2
  ) || {
    say "building $package $version failed; its work folder is kept in $work"
    return 1
  }
  rm -rf "$work"
  printf '%s' "$recipe" >"$prefix/.corvalen-recipe"
  say "$package $version: built in $((SECONDS - started)) s"
  echo "$prefix"
}

mkdir -p "$cache"
ensure_source_lists
sdl_prefix="$(build_package libsdl2 "${sdl_options[@]}")"
soxr_prefix="$(build_package libsoxr "${soxr_options[@]}")"
echo "$sdl_prefix;$soxr_prefix"
