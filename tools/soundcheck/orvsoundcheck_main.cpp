// orvsoundcheck: records a sound server's output with the time of each read,
// and compares a recording with the song that orvplay played.
//
//   parecord --raw ... | orvsoundcheck record REC.raw REC.times
//   orvsoundcheck compare SONG.orv REC.raw REC.times PLAYBACK.txt
//
// record copies 16-bit stereo frames at 44.1 kHz from standard input to
// REC.raw and writes, for each read, its time (monotonic clock, ns) and the
// frames read so far to REC.times. compare renders the song offline as the
// audio export does, compares (see sound_check.h), prints the figures and
// exits with 1 when the sound broke off, a note strayed or nothing sounded.
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "export/audio_render.h"
#include "export/audio_schedule.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "tools/soundcheck/sound_check.h"

namespace {

using namespace orv::soundcheck;
namespace fs = std::filesystem;

// Reads until standard input ends. Each line of the times file pairs a moment with the total of
// frames received by then, from which FirstFrameTime later works out when the recording began.
int RecordCommand(const char* rawPath, const char* timesPath) {
    std::FILE* raw = std::fopen(rawPath, "wb");
    std::FILE* times = std::fopen(timesPath, "w");
    if (!raw || !times) {
        std::fprintf(stderr, "orvsoundcheck: cannot write %s\n", raw ? timesPath : rawPath);
        return 1;
    }
    // Two channels of two bytes each.
    constexpr size_t FrameBytes = 4;
    char buffer[1 << 14];
    uint64_t bytes = 0;
    for (;;) {
        // The plain read call returns as soon as some data is there, so each time stamp belongs to
        // a real arrival. A buffered stdio read could wait to fill its buffer and blur the times.
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        // A signal that interrupts the wait is not the end of the input.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Taken before the writes below, so that a slow disk does not make this read look later.
        // It must be the clock orvplay prints its times from, because compare subtracts one from
        // the other.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        bytes += uint64_t(got);
        std::fwrite(buffer, 1, size_t(got), raw);
        // The total is kept in bytes because a read may end inside a frame: reads of 6 and 2 bytes
        // are logged as 1 and then 2 frames. Rounding each read by itself would lose the second
        // frame.
        std::fprintf(times, "%lld %llu\n",
                     (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(now).count(),
                     (unsigned long long)(bytes / FrameBytes));
    }
    // fclose writes out what stdio still holds, so a full disk may show only here.
    const bool written = std::fclose(raw) == 0 && std::fclose(times) == 0;
    return written ? 0 : 1;
}

bool ReadText(const char* path, std::string& text) {
    std::ifstream in(path);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Fills the sound and sets startNs to the estimated monotonic time of its first frame. Without a
// single time line there is nothing to place the recording by, and the result is false.
bool ReadRecording(const char* rawPath, const char* timesPath, Sound& sound, int64_t& startNs) {
    std::ifstream raw(rawPath, std::ios::binary);
    std::ifstream times(timesPath);
    if (!raw || !times) return false;
    const std::string bytes(std::istreambuf_iterator<char>(raw), {});
    // Two samples for each whole frame; an incomplete frame at the end is dropped. 10 bytes give 2
    // frames, so 4 samples, and 8 bytes are copied.
    sound.samples.resize(bytes.size() / 4 * 2);
    std::memcpy(sound.samples.data(), bytes.data(), sound.samples.size() * 2);
    std::vector<Arrival> arrivals;
    Arrival a;
    // Stops at the first line that does not hold two numbers.
    while (times >> a.ns >> a.frames)
        arrivals.push_back(a);
    startNs = FirstFrameTime(arrivals);
    return !arrivals.empty();
}

// The song as the audio export renders it, from its first bar.
bool RenderReference(const char* songPath, Sound& sound) {
    auto song = std::make_unique<orv::SongDocument>();
    if (!orv::LoadSong(*song, songPath)) return false;
    // The process number in the name keeps two comparisons running at once from overwriting each
    // other's file.
    const fs::path wav =
        fs::temp_directory_path() / ("orvsoundcheck_" + std::to_string(getpid()) + ".wav");
    orv::AudioExportJob job;
    job.schedule = orv::SongAudioSchedule(*song);
    job.path = wav.string();
    if (orv::WriteAudioFile(job) != orv::AudioExportResult::Written) return false;
    // libsndfile wants the format field zero when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(job.path.c_str(), SFM_READ, &info);
    bool read = false;
    // Compare turns frames into milliseconds by Rate alone, so a file at another rate or with
    // another channel count cannot serve as the reference.
    if (file && info.channels == 2 && info.samplerate == Rate) {
        sound.samples.resize(size_t(info.frames) * 2);
        // sf_readf_short counts frames, not samples. Fewer frames than the header promises count
        // as a failure.
        read = sf_readf_short(file, sound.samples.data(), info.frames) == info.frames;
    }
    if (file) sf_close(file);
    // With an error code, remove does not throw, and a file left behind does not change the
    // result.
    std::error_code ignored;
    fs::remove(wav, ignored);
    return read;
}

// Returns 2 when the inputs cannot be compared, 1 when the comparison found a fault in the sound,
// and 0 otherwise, so a calling script can tell a bad setup from bad playback.
int CompareCommand(const char* songPath, const char* rawPath, const char* timesPath,
                   const char* playbackPath) {
    Sound reference, recorded;
    int64_t startNs = 0;
    std::string text;
    Playback playback;
    if (!RenderReference(songPath, reference)) {
        std::fprintf(stderr, "orvsoundcheck: cannot render %s\n", songPath);
        return 2;
    }
    if (!ReadRecording(rawPath, timesPath, recorded, startNs)) {
        std::fprintf(stderr, "orvsoundcheck: cannot read the recording %s\n", rawPath);
        return 2;
    }
    if (!ReadText(playbackPath, text) || !ReadPlayback(text, playback)) {
        std::fprintf(stderr, "orvsoundcheck: cannot read the playback times %s\n", playbackPath);
        return 2;
    }
    // The search for the first sound starts at Play's place in the recording. If the recording
    // began later, that place would lie before its first frame and the start of the song could be
    // missing.
    if (startNs > playback.playNs) {
        std::fprintf(stderr, "orvsoundcheck: the recording began after Play\n");
        return 2;
    }
    const Findings found = Compare(reference, recorded, startNs, playback);
    const std::string name = fs::path(songPath).filename().string();
    if (!found.sounded) {
        std::printf("%s: FAILED: no sound reached the server\n", name.c_str());
        return 1;
    }
    // Stays 0 without dropouts. A run of 441 frames at 44.1 kHz is 10 ms.
    double longest = 0;
    for (const Span& run : found.dropouts)
        longest = std::max(longest, run.frames * 1000.0 / Rate);
    std::printf("%s: %.1f s of music, %zu dropouts (longest %.1f ms); first sound %.1f ms after "
                "Play; notes %.1f ms behind the list (the timer %.1f ms of it), %d onsets, the "
                "farthest %d ms from it",
                name.c_str(), found.musicMs / 1000, found.dropouts.size(), longest,
                found.firstSoundMs, found.latencyMs, found.timerLateMs, found.onsets,
                found.largestStrayMs);
    if (playback.stopped) std::printf("; silent %.1f ms after Stop", found.silentAfterStopMs);
    std::printf("\n");
    // The figures again, as name=value pairs on one line with a fixed first word, which a script
    // can pick out.
    std::printf("figures dropouts=%zu longest_ms=%.1f first_sound_ms=%.1f latency_ms=%.1f "
                "timer_late_ms=%.1f farthest_ms=%d",
                found.dropouts.size(), longest, found.firstSoundMs, found.latencyMs,
                found.timerLateMs, found.largestStrayMs);
    if (playback.stopped) std::printf(" after_stop_ms=%.1f", found.silentAfterStopMs);
    std::printf("\n");
    // Only the first ten dropouts are listed; the count printed above includes them all.
    const size_t shown = std::min<size_t>(found.dropouts.size(), 10);
    for (size_t i = 0; i < shown; ++i) {
        const Span& run = found.dropouts[i];
        std::printf("  dropout at %.3f s of the recording, %.1f ms\n", double(run.first) / Rate,
                    run.frames * 1000.0 / Rate);
    }
    for (const Findings::Stray& stray : found.strays)
        std::printf("  the note at %.3f s of the list sounds %d ms from that time\n",
                    stray.listMs / 1000.0, stray.offMs);
    // Only dropouts and stray notes decide the verdict here. The latency figures are printed but
    // have no limit to pass.
    const bool failed = !found.dropouts.empty() || !found.strays.empty();
    if (failed) std::printf("%s: FAILED\n", name.c_str());
    return failed ? 1 : 0;
}

int Usage() {
    std::fprintf(stderr, "usage: orvsoundcheck record REC.raw REC.times\n"
                         "       orvsoundcheck compare SONG.orv REC.raw REC.times PLAYBACK.txt\n");
    return 2;
}

} // namespace

// argc counts the program's name and the mode word too: two operands for record make 4, four for
// compare make 6.
int main(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "record")) return RecordCommand(argv[2], argv[3]);
    if (argc == 6 && !std::strcmp(argv[1], "compare"))
        return CompareCommand(argv[2], argv[3], argv[4], argv[5]);
    return Usage();
}
