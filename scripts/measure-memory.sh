#!/usr/bin/env bash
# Measures the resident memory (VmRSS in /proc/<pid>/status) of the editor:
# once the SoundFont has loaded after start, and the highest figure while the
# song plays (Play is the P key, sent with xdotool). The window runs on a
# private Xvfb display; the synthesizer writes its audio to a WAV file, so no
# sound server is needed.
#
#   scripts/measure-memory.sh [BUILD_DIR] [SONG] [DISPLAY_NUMBER]
#
# ORVELA_SOUNDFONT, when set, is passed on to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
song=${2:-examples/markers.orv}
display=:${3:-57}
settle=${SETTLE_SECONDS:-6} # long enough for the background SoundFont load
play=${PLAY_SECONDS:-15}

work=$(mktemp -d)
cleanup() {
    [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
    [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -noreset >/dev/null 2>&1 &
xvfb=$!
sleep 1

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$app/status"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

DISPLAY=$display ORVELA_SYNTH_WAV=$work/play.wav "$build/bin/worvela" "$song" &
app=$!
sleep "$settle"
after_start=$(rss_kib)

window=$(DISPLAY=$display xdotool search --sync --onlyvisible --pid "$app" | head -1)
DISPLAY=$display xdotool windowactivate --sync "$window" 2>/dev/null ||
    DISPLAY=$display xdotool windowfocus --sync "$window"
DISPLAY=$display xdotool key --window "$window" p

highest=0
for ((i = 0; i < play * 10; ++i)); do
    now=$(rss_kib)
    ((now > highest)) && highest=$now
    sleep 0.1
done
# Seconds of audio, and of sound in them (10 ms blocks above -40 dBFS), to
# show that Play ran.
read -r seconds sounding < <(python3 - "$work/play.wav" <<'PY'
import array, sys
# The header's length is written at the close: a song still playing has
# none yet, so the samples are read from the file as it stands.
with open(sys.argv[1], "rb") as f:
    f.seek(44)
    frames = array.array("h", f.read())
rate, channels = 44100, 2
block = rate // 100 * channels
loud = sum(1 for i in range(0, len(frames), block)
           if max(map(abs, frames[i:i + block]), default=0) > 327)
print(len(frames) // channels // rate, loud / 100)
PY
)

echo "after start:   $(mib "$after_start") MiB"
echo "while playing: $(mib "$highest") MiB (highest of ${play} s sampled every 0.1 s)"
echo "audio written: $seconds s, of which $sounding s with sound"
