#!/usr/bin/env bash
# Builds the libFuzzer targets of every path that reads a song (the loader, the
# walk, the pages, the play list, and the MIDI, MusicXML and audio exports) and
# of the MIDI and MusicXML imports with clang, and runs them one after another
# on one core. The song targets share one set of seeds: the shipped songs, a
# song that nearly fills the music buffer, and the inputs of faults found
# before; the import targets start from the shipped songs' MIDI and MusicXML
# (plain and compressed) as our exports write them, and the recovery file's
# target from the recovery files of the seed songs. A target that finds a fault stops with its
# log shown, the others still run, and the script fails at the end; the input
# is left in build/fuzz/faults/ (keep it in fuzz/regressions/ once fixed).
#
#   scripts/fuzz.sh SECONDS [TARGET...]                  SECONDS for each target
#   scripts/fuzz.sh --all-on-one-core SECONDS [TARGET...]   SECONDS shared by all
#
# TARGET: load walk page play_list midi musicxml audio midi_import musicxml_import recovery
# (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
shared=0
if [ "${1:-}" = --all-on-one-core ]; then
    shared=1
    shift
fi
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(load walk page play_list midi musicxml audio midi_import musicxml_import recovery)
each=$seconds
[ "$shared" -eq 0 ] || each=$((seconds / ${#targets[@]}))
[ "$each" -ge 1 ] || each=1

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORV_FUZZ=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
binary() { [ "$1" = load ] && echo song_file_fuzz || echo "song_$1_fuzz"; }
for t in "${targets[@]}"; do cmake --build build/fuzz --target "$(binary "$t")"; done

seeds=build/fuzz/seeds
mkdir -p "$seeds" build/fuzz/faults
cp -f examples/*.orv "$seeds"/
[ -f build/test/bin/_default.orv ] && cp -f build/test/bin/_default.orv "$seeds"/
[ -d fuzz/regressions ] && cp -f fuzz/regressions/* "$seeds"/ 2>/dev/null || true
orvsong=$(ls build/*/bin/orvsong 2>/dev/null | head -n 1 || true)
if [ -n "$orvsong" ]; then
    fuzz/make_full_song.py >build/fuzz/full_song.txt
    "$orvsong" build/fuzz/full_song.txt "$seeds/full_song.orv"
fi

# The import targets read other programs' files: each song's MIDI file and
# MusicXML, also zipped as a compressed MusicXML file.
import_seeds=build/fuzz/seeds-import
mkdir -p "$import_seeds"
cp -f fuzz/regressions/* "$import_seeds"/ 2>/dev/null || true
worvela=$(ls build/*/bin/worvela 2>/dev/null | head -n 1 || true)
if [ -n "$worvela" ]; then
    for song in examples/*.orv; do
        name=$(basename "${song%.orv}")
        QT_QPA_PLATFORM=offscreen "$worvela" --export-midi "$import_seeds/$name.mid" "$song" || true
        QT_QPA_PLATFORM=offscreen "$worvela" --export-musicxml "$import_seeds/$name.musicxml" "$song" || true
    done
    python3 - "$import_seeds" <<'EOF'
import pathlib, sys, zipfile
container = ('<?xml version="1.0" encoding="UTF-8"?>\n<container><rootfiles>'
             '<rootfile full-path="score.musicxml"/></rootfiles></container>\n')
for score in pathlib.Path(sys.argv[1]).glob("*.musicxml"):
    with zipfile.ZipFile(score.with_suffix(".mxl"), "w", zipfile.ZIP_DEFLATED) as mxl:
        mxl.writestr("META-INF/container.xml", container)
        mxl.write(score, "score.musicxml")
EOF
fi
# The recovery file's target reads the files the program keeps of unsaved songs.
recovery_seeds=build/fuzz/seeds-recovery
mkdir -p "$recovery_seeds"
orvrecovery=$(ls build/*/bin/orvrecovery 2>/dev/null | head -n 1 || true)
if [ -n "$orvrecovery" ]; then
    for song in "$seeds"/*.orv; do
        "$orvrecovery" "$song" "$recovery_seeds/$(basename "${song%.orv}").recovery" || true
    done
fi
seeds_of() {
    case "$1" in
    *_import) echo "$import_seeds" ;;
    recovery) echo "$recovery_seeds" ;;
    *) echo "$seeds" ;;
    esac
}
dict_of() { case "$1" in *_import) echo "fuzz/$1.dict" ;; *) echo fuzz/song.dict ;; esac; }
# The longest input of each target. Every check of a song walks it whole more
# than once, so a song of 32 KB costs a hundred times one of the shipped songs
# (1 to 2 KB) and, once its mutants fill the corpus, the search slows to a
# crawl without reaching more: a song of 4 KB already holds hundreds of bars,
# every kind of event and every display type's page breaks. Only the loader
# keeps the full song (libFuzzer cuts longer seeds to the limit, so the
# others lose it): its checks of the music buffer's end need a song that
# reaches it, and its check stays cheap on one. A MIDI file of a
# few hundred bytes already fills the buffer on import; the MusicXML seeds
# run to tens of kilobytes.
max_len() {
    case "$1" in
    load) echo 40000 ;;
    musicxml_import) echo 200000 ;;
    *) echo 4096 ;;
    esac
}
# Pages freed to the system are faulted in again at the next song's 64 KB of
# buffers; keeping them changes no check.
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_release_to_os_interval_ms=-1}

# One process per corpus: -reload=0 spares re-reading the corpus folder every
# second, which took up to a fifth of a run with large corpora.
failed=0
for t in "${targets[@]}"; do
    corpus=build/fuzz/corpus/$t
    log=build/fuzz/$t.log
    mkdir -p "$corpus"
    echo "== $t: $each s"
    status=0
    "build/fuzz/bin/$(binary "$t")" -max_total_time="$each" -max_len="$(max_len "$t")" -reload=0 \
        -dict="$(dict_of "$t")" -artifact_prefix=build/fuzz/faults/"$t"- -print_final_stats=1 \
        "$corpus" "$(seeds_of "$t")" >"$log" 2>&1 || status=$?
    grep -E '^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|==[0-9]+==ERROR|invariant broken' "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$log"
        echo "The $t fuzzer found a fault (exit $status); its input is in build/fuzz/faults/."
        [ "$failed" -ne 0 ] || failed=$status
    fi
done
exit "$failed"
