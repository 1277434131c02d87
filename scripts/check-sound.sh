#!/usr/bin/env bash
# Checks what a sound server receives when Play plays through the built-in
# synthesizer: starts a private PulseAudio server with a null sink, plays
# examples/melody.orv and examples/markers.orv to their ends and melody.orv
# again stopped after three seconds (tools/soundcheck/orvplay: play list,
# player, timer library, device 0), records the sink's monitor with parecord
# and compares each recording with the song rendered offline
# (tools/soundcheck/orvsoundcheck). Fails on any silent run of 2 ms or more
# inside the music and on any note more than 10 ms from its time in the play
# list (the steady latency taken away) in every one of ATTEMPTS plays of a
# song (3 by default); prints the dropouts, the first sound after Play, the
# latency and the silence after Stop of every play.
#
#   scripts/check-sound.sh [BUILD_DIR] [ROUNDS]
#
# BUILD_DIR (default build/test) holds bin/orvplay and bin/orvsoundcheck.
# With LOAD=N, N busy loops run beside the playing (nice 0, like a build
# started from a terminal). Needs pulseaudio and pulseaudio-utils; works as
# root. The server, its files and the busy loops are gone when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
rounds=${2:-1}
attempts=${ATTEMPTS:-3}
bin=$build/bin
for program in orvplay orvsoundcheck; do
    [[ -x $bin/$program ]] || { echo "check-sound: no $bin/$program: build first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/orvela-sound.XXXXXX")
pids=()
cleanup() {
    for pid in ${pids[@]+"${pids[@]}"}; do kill "$pid" 2>/dev/null || true; done
    for pid in ${pids[@]+"${pids[@]}"}; do wait "$pid" 2>/dev/null || true; done
    [[ -n ${KEEP:-} ]] && echo "check-sound: kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# Everything of the server stays in $work: its runtime files, its state, the
# socket the clients reach it by, and no other server is ever started.
mkdir -m 700 "$work/run" "$work/home"
export XDG_RUNTIME_DIR=$work/run PULSE_RUNTIME_PATH=$work/run/pulse HOME=$work/home
export PULSE_STATE_PATH=$work/home/state PULSE_SERVER=unix:$work/native
echo "autospawn = no" >"$work/client.conf"
export PULSE_CLIENTCONFIG=$work/client.conf
unset ORVELA_SYNTH_WAV # the real device, not the file

sink=orvela_check
# -n: no default script, only these modules. As root the server warns that it
# is not meant for root but runs (--system=false keeps it a user's server).
pulseaudio -n --daemonize=no --system=false --exit-idle-time=-1 --use-pid-file=no \
    --log-target="file:$work/pulse.log" \
    -L "module-null-sink sink_name=$sink rate=44100 channels=2 format=s16le" \
    -L "module-native-protocol-unix socket=$work/native auth-anonymous=1" &
pids+=($!)
for ((i = 0; ; ++i)); do
    pactl info >/dev/null 2>&1 && break
    if ((i == 100)); then
        echo "check-sound: the PulseAudio server did not start:" >&2
        cat "$work/pulse.log" >&2 || true
        exit 1
    fi
    sleep 0.1
done

for ((i = 0; i < ${LOAD:-0}; ++i)); do
    (while :; do :; done) &
    pids+=($!)
done

# Plays one song (orvplay's arguments after the run's name) while the monitor
# is recorded, then compares.
run() {
    local name=$1 song=${*: -1}
    shift
    mkfifo "$work/$name.fifo"
    "$bin/orvsoundcheck" record "$work/$name.raw" "$work/$name.times" <"$work/$name.fifo" &
    local recorder=$!
    parecord --raw --device="$sink.monitor" --format=s16le --rate=44100 --channels=2 \
        --latency-msec=5 >"$work/$name.fifo" &
    local recording=$!
    pids+=("$recorder" "$recording")
    # Play only once the recording runs: parecord may take a while to start
    # on a loaded machine.
    for ((i = 0; ; ++i)); do
        [[ -s $work/$name.times ]] && break
        if ((i == 300)); then
            echo "$name: FAILED: parecord recorded nothing"
            return 1
        fi
        sleep 0.1
    done
    sleep 0.2
    local played=0
    "$bin/orvplay" "$@" >"$work/$name.play" || played=$?
    sleep 0.3
    kill "$recording"
    wait "$recording" 2>/dev/null || true
    wait "$recorder"
    rm -f "$work/$name.fifo"
    if ((played != 0)); then
        echo "$name: FAILED: orvplay exited with $played"
        return 1
    fi
    "$bin/orvsoundcheck" compare "$song" "$work/$name.raw" "$work/$name.times" "$work/$name.play"
}

failed=0
for ((round = 1; round <= rounds; ++round)); do
    for args in "melody examples/melody.orv" "markers examples/markers.orv" \
        "stop --stop-after 3030 examples/melody.orv"; do
        set -- $args
        base=$1-$round
        shift
        # A play that fails is played again: on a shared machine one play in a
        # few may lose the processor for a few milliseconds, where sound that
        # breaks up fails every time.
        for ((attempt = 1; attempt <= attempts; ++attempt)); do
            name=$base-$attempt
            ok=1
            run "$name" "$@" >"$work/$name.out" || ok=0
            cat "$work/$name.out"
            cat "$work/$name.out" >>"$work/figures"
            if ((ok)); then break; fi
            if ((attempt < attempts)); then echo "$base: played again"; fi
        done
        if ((!ok)); then failed=1; fi
    done
done

# Over every run: the dropouts, and the range of each figure.
awk '$1 == "figures" {
        for (i = 2; i <= NF; ++i) {
            split($i, kv, "=")
            k = kv[1]; x = kv[2] + 0
            if (!(k in lo) || x < lo[k]) lo[k] = x
            if (!(k in hi) || x > hi[k]) hi[k] = x
            if (k == "dropouts") { runs++; total += x }
        }
    }
    function range(k) { return !(k in lo) ? "-" : lo[k] == hi[k] ? lo[k] : lo[k] "-" hi[k] }
    END {
        printf "check-sound: %d runs, %d dropouts (longest %s ms), first sound %s ms after Play, " \
               "notes %s ms behind the list (the timer %s ms of it), onsets at most %s ms from " \
               "it, silent %s ms after Stop\n",
               runs, total, range("longest_ms"), range("first_sound_ms"), range("latency_ms"),
               range("timer_late_ms"), range("farthest_ms"), range("after_stop_ms")
    }' "$work/figures"
if ((failed)); then
    echo "check-sound: FAILED"
    exit 1
fi
echo "check-sound: passed"
