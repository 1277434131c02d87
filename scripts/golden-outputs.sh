#!/usr/bin/env bash
# The outputs of the example songs that must not change by accident: the
# standard MIDI file, the MusicXML document and pictures of pages, kept in
# tests/golden/ and compared byte for byte (the test suite runs `check`).
# After a change to an output made on purpose, `remake` writes them anew from
# a build that has the change; look at the difference before committing it.
#
#   scripts/golden-outputs.sh check  WORVELA
#   scripts/golden-outputs.sh remake WORVELA
set -euo pipefail

mode=${1:-}
worvela=${2:-}
case $mode in check | remake) ;; *)
    echo "usage: $0 check|remake WORVELA" >&2
    exit 2
    ;;
esac
[ -x "$worvela" ] || { echo "no program $worvela" >&2; exit 2; }

here=$(cd "$(dirname "$0")/.." && pwd)
golden=$here/tests/golden
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$tmp

# Every output of a song: its file name and the options that make it.
outputs() {
    local name=$1
    echo "$name.mid --export-midi"
    echo "$name.musicxml --export-musicxml"
    echo "$name.png --render-png"
    echo "$name-2bars.png --render-png --display 2"
    echo "$name-4bars-from-2.png --render-png --display 4 --bar 2"
}

failed=0
mkdir -p "$golden"
for song in "$here"/examples/*.orv; do
    name=$(basename "$song" .orv)
    while read -r file option extra; do
        # shellcheck disable=SC2086 # the extra options split into words
        if ! "$worvela" "$option" "$tmp/$file" $extra "$song"; then
            echo "FAILED: worvela $option $file $extra $song" >&2
            failed=1
            continue
        fi
        if [ "$mode" = remake ]; then
            cp "$tmp/$file" "$golden/$file"
        elif [ ! -f "$golden/$file" ]; then
            echo "MISSING: tests/golden/$file (remake with: $0 remake WORVELA)" >&2
            failed=1
        elif ! cmp -s "$tmp/$file" "$golden/$file"; then
            echo "CHANGED: $file differs from tests/golden/$file" >&2
            failed=1
        fi
    done < <(outputs "$name")
done
[ "$mode" = remake ] && echo "remade $(ls "$golden" | wc -l) files in tests/golden"
exit $failed
