#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it. Arguments are
# passed to the program (for example a music file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target worvela default_song
exec build/release/bin/worvela "$@"
