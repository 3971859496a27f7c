#!/usr/bin/env bash
# Builds the libraries the Windows programs link statically, for 64-bit Windows with mingw-w64:
# SDL2 and libsoxr for the player, and for the songs inside archives, which both programs read,
# libarchive and unarr with the zlib, bzip2 and liblzma they unpack with. Each comes from
# Debian's own source package: the same version the Linux build uses, nothing fetched from
# elsewhere. Each lands in a cache folder outside the work tree,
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
# zlib and bzip2 come with Makefiles for Unix: their few C files are compiled here instead,
# into the one static library each, so that nothing links a DLL of them.
zlib_files=(--c-library z "zlib.h zconf.h"
  "adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c infback.c
   inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c")
bzip2_files=(--c-library bz2 "bzlib.h"
  "blocksort.c huffman.c crctable.c randtable.c compress.c decompress.c bzlib.c")
xz_options=(-DBUILD_SHARED_LIBS=OFF)
# libarchive reads 7z (LZMA, LZMA2, BCJ: liblzma), RAR 5 and ZIP (zlib, bzip2); nothing else it
# can use is looked for, and its own programs and tests are not built.
libarchive_options=(
  -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF
  -DENABLE_LIBB2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_ZSTD=OFF -DENABLE_LIBXML2=OFF
  -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF -DENABLE_LIBGCC=OFF -DENABLE_ICONV=OFF
  -DENABLE_ACL=OFF -DENABLE_XATTR=OFF -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF
  -DPOSIX_REGEX_LIB=NONE -DENABLE_TEST=OFF -DENABLE_WERROR=OFF -DENABLE_LZMA=ON -DENABLE_ZLIB=ON -DENABLE_BZip2=ON
)
# unarr reads RAR 4, solid too, and ZIP; 7z is libarchive's here, as in Debian's own build.
# Its build asks for link-time optimisation, whose objects a plain static library cannot index,
# so each file is compiled without it; and it finds bzip2 but adds no folder for its header.
unarr_options=(
  -DBUILD_SHARED_LIBS=OFF -DENABLE_7Z=OFF -DUSE_SYSTEM_BZ2=ON -DUSE_SYSTEM_ZLIB=ON
  -DUSE_SYSTEM_LZMA=OFF -DBUILD_INTEGRATION_TESTS=OFF -DBUILD_FUZZER=OFF -DBUILD_UNIT_TESTS=OFF
  "-DCMAKE_C_COMPILE_OBJECT=<CMAKE_C_COMPILER> <DEFINES> <INCLUDES> <FLAGS> -fno-lto -o <OBJECT> -c <SOURCE>"
)

# The newest version of source package $1 that the lists offer.
source_version() {
  apt-cache showsrc --only-source "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}

# The status build_package returns when the source package itself cannot be downloaded.
source_missing=3

# Compiles the C files $5 of the unpacked tree $1 into the static library lib$3.a in $2/lib,
# and copies its headers $4 to $2/include.
build_c_library() {
  local tree="$1" prefix="$2" name="$3" headers="$4" sources="$5" file
  mkdir -p objects "$prefix/lib" "$prefix/include"
  for file in $sources; do
    x86_64-w64-mingw32-gcc-posix -O2 -c "$tree/$file" -o "objects/${file%.c}.o" >&2
  done
  x86_64-w64-mingw32-ar rcs "$prefix/lib/lib$name.a" objects/*.o
  for file in $headers; do cp "$tree/$file" "$prefix/include/"; done
}

# Builds source package $1 into the cache, unless built already: with CMake and the options
# after $1, or, when they begin with --c-library, with build_c_library from the words after it.
build_package() {
  local package="$1"
  shift
  local version prefix recipe work
  version="$(source_version "$package")"
  if [ -z "$version" ]; then
    say "Debian's source lists offer no package $package"
    return 1
  fi
  # The epoch ("1:" before zlib's version) is left out of the folder's name.
  prefix="$cache/$package-${version#*:}"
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
    apt_get source -qq "$package=$version" >&2 || exit "$source_missing"
    say "$package $version: source unpacked after $((SECONDS - started)) s"
    tree="$(find . -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    rm -rf "$prefix"
    if [ "${1:-}" = --c-library ]; then
      build_c_library "$tree" "$prefix" "$2" "$3" "$4"
    else
      cmake -S "$tree" -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >&2
      cmake --build build -j "$jobs" >&2
      cmake --install build >&2
    fi
    # Debian's account of the package's licences, which travels with the programs that link it.
    mkdir -p "$prefix/share/doc/$package"
    cp "$tree/debian/copyright" "$prefix/share/doc/$package/copyright"
  ) || {
    local status=$?
    if [ "$status" -eq "$source_missing" ]; then
      rm -rf "$work"
      say "$package $version: Debian's archive did not hand out its source"
      return "$source_missing"
    fi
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
zlib_prefix="$(build_package zlib "${zlib_files[@]}")"
bzip2_prefix="$(build_package bzip2 "${bzip2_files[@]}")"
xz_prefix="$(build_package xz-utils "${xz_options[@]}")"
unpackers="$zlib_prefix;$bzip2_prefix;$xz_prefix"
libarchive_prefix="$(build_package libarchive "${libarchive_options[@]}" \
  -DCMAKE_PREFIX_PATH="$unpackers")"
prefixes="$sdl_prefix;$soxr_prefix;$unpackers;$libarchive_prefix"
# The Windows build reads RAR 4 and ZIP through unarr where it is built; without it, through
# libarchive, which refuses solid RAR 4 archives. That is said here, and by the build.
status=0
unarr_prefix="$(build_package unarr "${unarr_options[@]}" -DCMAKE_PREFIX_PATH="$unpackers" \
  "-DCMAKE_C_FLAGS=-I$bzip2_prefix/include -DLZMA_API_STATIC")" || status=$?
if [ "$status" -eq 0 ]; then
  prefixes="$prefixes;$unarr_prefix"
elif [ "$status" -eq "$source_missing" ]; then
  say "unarr is left out: the Windows programs read RAR 4 and ZIP through libarchive, and cannot read solid RAR 4 archives"
else
  exit "$status"
fi
echo "$prefixes"
