#!/usr/bin/env bash
# Fuzzes the player's song loaders (SPC files and ZSNES save states), and the sound unit
# playing 300 ms of every song that loads, for about a minute with clang's libFuzzer, starting
# from the test songs and their broken copies. A crash, a sanitizer report or a song that
# takes more than 10 s ends the script with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
CC=clang CXX=clang++ cmake -S tests/spcplay/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

seeds="$build/seeds"
corpus="$build/corpus"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
"$build/make_spc_fixtures" "$seeds"

# A save state is 266,879 bytes, so inputs must be allowed to grow that large.
"$build/fuzz_loaders" -max_total_time=60 -max_len=300000 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$corpus" "$seeds"
