#!/usr/bin/env bash
# Times `worvela --export-wav` on the longest example (the one that plays
# longest) beside `fluidsynth -ni -F` rendering worvela's own MIDI export of
# the same song with the same SoundFont, at 44.1 kHz. Both times include
# loading the SoundFont. Prints the best of N runs of each (N=5 by default).
#
#   scripts/time-audio-export.sh [BUILD_DIR] [RUNS]
set -euo pipefail

build=${1:-build/release}
runs=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
worvela=$build/bin/worvela
soundfont=${ORVELA_SOUNDFONT:-/usr/share/sounds/sf2/default-GM.sf2}
[ -x "$worvela" ] || { echo "no $worvela: build the program first" >&2; exit 1; }
[ -f "$soundfont" ] || { echo "no SoundFont at $soundfont" >&2; exit 1; }
command -v fluidsynth >/dev/null || { echo "fluidsynth is not installed" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

seconds() { python3 -c 'import sys, wave
w = wave.open(sys.argv[1]); print(f"{w.getnframes() / w.getframerate():.2f}")' "$1"; }

# The longest example, by the length of its exported sound.
longest="" longest_length=0
for song in "$here"/examples/*.orv; do
    "$worvela" --export-wav "$tmp/probe.wav" "$song"
    length=$(seconds "$tmp/probe.wav")
    if python3 -c "import sys; sys.exit(not $length > $longest_length)"; then
        longest=$song longest_length=$length
    fi
done
"$worvela" --export-midi "$tmp/song.mid" "$longest"

# Best wall time of `runs` runs of a command, in seconds.
best() {
    local best_time=""
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        best_time=$(python3 -c "import sys; t = $end - $start; b = sys.argv[1]
print(f'{t:.3f}' if not b or t < float(b) else b)" "$best_time")
    done
    echo "$best_time"
}

ours=$(best "$worvela" --export-wav "$tmp/ours.wav" "$longest")
theirs=$(best fluidsynth -ni -F "$tmp/theirs.wav" -r 44100 "$soundfont" "$tmp/song.mid")
# worvela reads only the samples of the presets a song uses; so can fluidsynth.
dynamic=$(best fluidsynth -ni -o synth.dynamic-sample-loading=1 -F "$tmp/dynamic.wav" -r 44100 \
    "$soundfont" "$tmp/song.mid")
echo "song: $(basename "$longest"), ${longest_length} s of sound (ours), $(seconds "$tmp/theirs.wav") s (fluidsynth)"
echo "worvela --export-wav: ${ours} s (best of $runs)"
echo "fluidsynth -ni -F:    ${theirs} s (best of $runs)"
echo "the same, with synth.dynamic-sample-loading=1: ${dynamic} s (best of $runs)"
