#!/usr/bin/env bash
# Usage: no_archive_library_needed.sh PROGRAM...
# Fails when a program names an archive library among those it needs at start: they are loaded
# when a set is first opened, and loading them at start costs every song over 2 MiB of memory.
set -euo pipefail
status=0
for program in "$@"; do
  needed=$(readelf -d "$program" | grep -F '(NEEDED)' || true)
  if grep -E 'libarchive|libunarr' <<<"$needed"; then
    echo "$program needs an archive library at start (above); it should load it when a set is opened" >&2
    status=1
  fi
done
exit "$status"
