#!/usr/bin/env bash
# scripts/run.sh must start Corvalen in the folder the user ran it from. The script runs from
# a copy of the project's layout whose set-up steps, cmake and program only write down where
# they ran.
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/project/scripts" "$work/project/build/release/bin" "$work/tools" \
  "$work/user folder"
cp "$source_dir/scripts/run.sh" "$work/project/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/project/scripts/install-deps.sh"
printf '#!/bin/sh\npwd >>"%s/cmake-ran-in"\n' "$work" >"$work/tools/cmake"
printf '#!/bin/sh\npwd >"%s/started-in"\n' "$work" >"$work/project/build/release/bin/corvalen"
chmod +x "$work/project/scripts/install-deps.sh" "$work/tools/cmake" \
  "$work/project/build/release/bin/corvalen"

cd "$work/user folder"
DISPLAY=:0 PATH="$work/tools:$PATH" bash ../project/scripts/run.sh

started="$(cat "$work/started-in")"
if [ "$started" != "$work/user folder" ]; then
  echo "Corvalen started in '$started', not in the user's folder '$work/user folder'" >&2
  exit 1
fi
if grep -qv "^$work/project\$" "$work/cmake-ran-in"; then
  echo "cmake ran outside the project:" >&2
  cat "$work/cmake-ran-in" >&2
  exit 1
fi
echo "run.sh starts Corvalen in the user's folder and builds in the project"
