#!/usr/bin/env bash
# Fetches the RAR archives of libarchive's own test suite from Debian's source package
# (apt-get source, as the Windows libraries are fetched) and decodes them into a cache folder
# outside the work tree:
#   ${CORVALEN_ARCHIVE_SAMPLES:-${XDG_CACHE_HOME:-$HOME/.cache}/corvalen/archive-samples}/libarchive-<version>/
# They were made by the RAR program itself (compressed RAR 4, with filters and PPMd, solid
# RAR 5, encrypted ones, broken ones), which no free tool can make. A version fetched before is
# not fetched again. Prints, as its only standard output, the folder holding them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/apt_get.sh
source scripts/lib/debian_sources.sh

say() { echo "fetch-archive-samples: $*" >&2; }

cache="${CORVALEN_ARCHIVE_SAMPLES_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/corvalen/archive-samples}"
mkdir -p "$cache"
ensure_source_lists
version="$(apt-cache showsrc --only-source libarchive | awk '/^Version:/ {print $2}' | sort -V | tail -n 1)"
[ -n "$version" ] || { say "Debian's source lists offer no libarchive"; exit 1; }
samples="$cache/libarchive-$version"
if [ -f "$samples/.complete" ]; then
  echo "$samples"
  exit 0
fi
work="$(mktemp -d "$cache/.fetch.XXXXXX")"
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt_get source -qq --download-only "libarchive=$version" >&2)
orig="$(find "$work" -maxdepth 1 -name 'libarchive_*.orig.tar.*' ! -name '*.asc' | head -n 1)"
tar -xf "$orig" -C "$work" --wildcards '*/libarchive/test/test_read_format_rar*.uu'
rm -rf "$samples"
mkdir -p "$samples"
# uuencoded, as the suite keeps them; perl is part of every Debian system.
for encoded in "$work"/*/libarchive/test/test_read_format_rar*.rar.uu; do
  perl -ne 'next if /^(begin|end)/; print unpack("u", $_)' "$encoded" >"$samples/$(basename "${encoded%.uu}")"
done
touch "$samples/.complete"
say "libarchive $version: $(ls "$samples" | wc -l) RAR samples in $samples"
echo "$samples"
