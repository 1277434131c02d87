// The song's audio written to a file: the schedule played offline through a
// synthesizer made exactly as the live one (same SoundFont, gain, effects and
// limiter), as fast as it computes, then written by libsndfile.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "export/audio_schedule.h"

namespace orv {

// The file type chosen by the name's extension (any case).
enum class AudioFileType { Unknown, Wav, Flac, Ogg };
AudioFileType AudioFileTypeOf(const std::string& path);

enum class AudioExportResult {
    Written,
    UnknownType, // not .wav, .flac or .ogg
    NoSoundFont, // no SoundFont, or the synthesizer cannot be made
    CannotWrite, // no file can be made beside the target, or writing it failed
    Cancelled,
};

// The last notes ring out until 100 ms of silence below -90 dBFS or 3 s after
// the last message, whichever comes first.
constexpr int RingOutSilenceFrames = AudioSampleRate / 10;
constexpr int RingOutMostFrames = 3 * AudioSampleRate;

struct AudioExportJob {
    std::vector<TimedMessage> schedule;
    std::string path;
    std::string soundFont; // the live synthesizer's when empty
    // Called now and then with the fraction done (0..1), from the rendering thread.
    std::function<void(double)> progress;
    const std::atomic<bool>* cancel = nullptr; // set by another thread to stop
};

// Renders 44.1 kHz 16-bit stereo into a temporary file beside the target and
// renames it over the target only when complete: on any failure or cancel
// the target is left as it was and nothing else remains. `detail` receives
// the system's reason for a failed write, when there is one.
AudioExportResult WriteAudioFile(const AudioExportJob& job, std::string* detail = nullptr);

// A sentence for a result that is not Written.
const char* AudioExportMessage(AudioExportResult result);

} // namespace orv
