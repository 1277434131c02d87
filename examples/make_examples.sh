#!/bin/sh
# Remakes the example songs from their descriptions and, when a picture
# directory is given, draws every page type of each song's first page.
#
#   examples/make_examples.sh BUILD_DIR [PICTURE_DIR]
set -eu
build=${1:?usage: make_examples.sh BUILD_DIR [PICTURE_DIR]}
pictures=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
for text in "$here"/*.txt; do
    song=${text%.txt}.orv
    "$build/bin/orvsong" "$text" "$song"
    if [ -n "$pictures" ]; then
        mkdir -p "$pictures"
        name=$(basename "${text%.txt}")
        for display in compact 2 3 4; do
            "$build/bin/worvela" --render-png "$pictures/$name-$display.png" \
                --display "$display" "$song"
        done
    fi
done
