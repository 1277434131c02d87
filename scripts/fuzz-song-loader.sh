#!/usr/bin/env bash
# Builds the libFuzzer target of the song loader with clang and runs it for the
# given number of seconds (default 60) on seeds made from the shipped songs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# The whole music library is instrumented, so the fuzzer sees the loader's coverage.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORV_FUZZ=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
cmake --build build/fuzz --target song_file_fuzz
corpus=build/fuzz/corpus
mkdir -p "$corpus"
cp -f examples/*.orv build/test/bin/_default.orv "$corpus"/ 2>/dev/null || true
log=build/fuzz/fuzz.log
status=0
build/fuzz/bin/song_file_fuzz -max_total_time="$seconds" -print_final_stats=1 "$corpus" >"$log" 2>&1 || status=$?
grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==ERROR)|Done [0-9]+ runs' "$log" || true
if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "The fuzzer found a fault (exit $status); the input is in the current directory."
    exit "$status"
fi
