#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the whole suite, the
# sound check through a private PulseAudio server, the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the timer tests under
# ThreadSanitizer, and a short run of the song file fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ORVELA_SYNTH_WAV=/dev/null   # no sound card needed for the tests

step() { printf '\n==== %s ====\n' "$*"; }

step "Build and test"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

step "Sound through a private PulseAudio server"
scripts/check-sound.sh build/test

step "AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=address,undefined \
    -DORV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan --output-on-failure -j "$jobs"

step "ThreadSanitizer (timer library, services and player tests)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=thread \
    -DORV_WITH_GUI=OFF -DORV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target timerlib_tests platform_services_tests playback_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build/tsan --output-on-failure -L timer -j "$jobs"

step "Fuzzing every path that reads a song (10 s each)"
scripts/fuzz.sh 10
