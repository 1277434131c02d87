#!/usr/bin/env bash
# Times the whole process of each batch command on a song, the main window
# showing it (under Xvfb) and the paint of a dense page, and prints them as a
# table, beside MuseScore 3 doing the same job on the same music when
# `mscore3` is installed (it reads worvela's MusicXML export of the song).
# Each figure is the median of RUNS runs (7 by default) pinned to one core
# with taskset, after one warm-up run; hyperfine does the timing.
#
#   scripts/time-batch.sh [BUILD_DIR] [SONG] [RUNS]
#
# BUILD_DIR defaults to build/release and SONG to examples/melody.orv. The
# page paint comes from BUILD_DIR/bin/notation_bench when it was built. The
# window needs Xvfb and xev; without them its row says so. CORE picks the
# core (1 by default), MSCORE=none leaves MuseScore out. On a shared machine
# the figures wander: compare runs made one after the other.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
song=${2:-$here/examples/melody.orv}
runs=${3:-7}
core=${CORE:-1}
worvela=$build/bin/worvela
[ -x "$worvela" ] || { echo "no $worvela: build the program first" >&2; exit 1; }
[ -f "$song" ] || { echo "no song $song" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
worvela=$(cd "$(dirname "$worvela")" && pwd)/worvela
song=$(cd "$(dirname "$song")" && pwd)/$(basename "$song")

tmp=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$tmp HOME=$tmp
# MSCORE=none leaves MuseScore out; MSCORE=/path/to/mscore chooses one.
mscore=${MSCORE-$(command -v mscore3 || true)}
[ "$mscore" = none ] && mscore=""
# MuseScore starts from its factory settings without its first-start wizard
# and start center, which would wait for a click.
mkdir -p "$tmp/.config/MuseScore"
cat >"$tmp/.config/MuseScore/MuseScore3.ini" <<'INI'
[application]
startup\firstStart=false
[ui]
application\startup\showStartCenter=false
application\startup\showTours=false
application\startup\checkUpdate=false
application\startup\checkExtensionsUpdate=false
INI

# Median wall time of a command in ms ("failed" when it does not succeed).
median_ms() {
    if ! "$@" >/dev/null 2>&1; then
        echo failed
        return
    fi
    taskset -c "$core" hyperfine -N --style none --warmup 1 --runs "$runs" \
        --export-json "$tmp/times.json" -- "$(printf '%q ' "$@")" >/dev/null 2>&1 ||
        { echo failed; return; }
    python3 -c 'import json, sys
median = json.load(open(sys.argv[1]))["results"][0]["median"]
print(f"{median * 1000:.0f} ms")' "$tmp/times.json"
}

# MuseScore reads the song as worvela's MusicXML export.
score=$tmp/song.musicxml
"$worvela" --export-musicxml "$score" "$song"

row() { printf '| %s | %s | %s |\n' "$1" "$2" "$3"; }
theirs() { if [ -n "$mscore" ]; then median_ms "$mscore" "$@"; fi; }

echo "song: $(basename "$song"), $runs runs each on core $core, medians"
echo
row "work" "Orvela" "MuseScore 3"
row "---" "---" "---"
row '`--version` alone' "$(median_ms "$worvela" --version)" "$(theirs --version)"
row '`--export-midi`' "$(median_ms "$worvela" --export-midi "$tmp/o.mid" "$song")" \
    "$(theirs -o "$tmp/m.mid" "$score")"
row '`--export-musicxml`' "$(median_ms "$worvela" --export-musicxml "$tmp/o.musicxml" "$song")" \
    "$(theirs -o "$tmp/m.musicxml" "$score")"
row '`--render-png`' "$(median_ms "$worvela" --render-png "$tmp/o.png" "$song")" \
    "$(theirs -o "$tmp/m.png" "$score")"
row '`--export-pdf`' "$(median_ms "$worvela" --export-pdf "$tmp/o.pdf" "$song")" \
    "$(theirs -o "$tmp/m.pdf" "$score")"
row '`--export-wav`' "$(median_ms "$worvela" --export-wav "$tmp/o.wav" "$song")" \
    "$(theirs -o "$tmp/m.wav" "$score")"

# The main window: from the start of the process to the map of its first
# top-level window whose name matches, watched with xev on a private Xvfb.
window_ms() {
    local pattern=$1
    shift
    python3 - "$runs" "$core" "$DISPLAY" "$pattern" "$@" <<'EOF'
import os, re, select, signal, statistics, subprocess, sys, time
runs, core, display, pattern = int(sys.argv[1]), sys.argv[2], sys.argv[3], re.compile(sys.argv[4])
command = ["taskset", "-c", core] + sys.argv[5:]
env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")

def name_of(window):
    return subprocess.run(["xprop", "-display", display, "-id", window, "WM_NAME"],
                          capture_output=True, text=True).stdout

# A window may be named only after it is mapped: every mapped window is asked
# again until one has the name, and the time of its map counts.
def shown_after():
    watch = subprocess.Popen(["xev", "-display", display, "-root", "-event", "substructure"],
                             stdout=subprocess.PIPE)
    time.sleep(0.3)  # xev has selected the root's events
    start = time.monotonic()
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    shown, mapped, pending, in_map = None, [], b"", False
    try:
        while shown is None and time.monotonic() - start < 30:
            ready, _, _ = select.select([watch.stdout], [], [], 0.02)
            if ready:
                at = time.monotonic()
                pending += os.read(watch.stdout.fileno(), 65536)
                *lines, pending = pending.split(b"\n")
                for line in lines:
                    # A map's second line names the window: "event 0x.., window 0x..".
                    window = re.search(rb"\bwindow (0x[0-9a-f]+)", line)
                    if in_map and window:
                        mapped.append((at, window.group(1).decode()))
                    in_map = line.startswith(b"MapNotify")
            for at, window in mapped:
                if pattern.search(name_of(window)):
                    shown = at - start
                    break
    finally:
        os.killpg(program.pid, signal.SIGKILL)
        program.wait()
        watch.kill()
        watch.wait()
    return shown

shown_after()  # warm-up
times = [shown_after() for _ in range(runs)]
if any(t is None for t in times):
    print("failed")
else:
    print(f"about {statistics.median(times) * 1000:.0f} ms")
EOF
}

window="no Xvfb and xev" their_window=""
if command -v Xvfb >/dev/null && command -v xev >/dev/null && command -v xprop >/dev/null; then
    exec 3>"$tmp/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    exec 3>&-
    for _ in $(seq 50); do
        [ -s "$tmp/display" ] && break
        sleep 0.1
    done
    DISPLAY=:$(cat "$tmp/display")
    export DISPLAY
    window=$(ORVELA_SYNTH_WAV=/dev/null window_ms '"Orvela 1\.00"' "$worvela" "$song" || echo failed)
    if [ -n "$mscore" ]; then
        their_window=$(window_ms '"MuseScore 3:' "$mscore" "$score" || echo failed)
    fi
fi
row "main window visible with the song (Xvfb)" "$window" "$their_window"

paint=""
if [ -x "$build/bin/notation_bench" ]; then
    taskset -c "$core" "$build/bin/notation_bench" --benchmark_filter='BM_DrawDensePageQPainter$' \
        --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
        --benchmark_format=json >"$tmp/paint.json" 2>/dev/null
    paint=$(python3 -c 'import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        print("%.0f us" % b["real_time"])' "$tmp/paint.json")
fi
row "painting a dense page" "${paint:-no notation_bench in $build}" ""
