/*
 * Renders a song's schedule to a sound file without a sound device. WriteAudioFile picks the
 * format from the name and creates a part file beside the target before it loads the SoundFont;
 * Renderer then drives the synthesizer block by block into libsndfile. Early returns rely on
 * PartFile's destructor, which removes the file unless Keep succeeded. The order at the end
 * matters: libsndfile must finish its data before Keep syncs, closes and renames.
 */
#include "export/audio_render.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

#include "music/temporary_files.h"
#include "platform/services/synth_sound.h"

namespace orv {
namespace {

// Schedule frames are counted at one rate and the synthesizer renders at the other; a difference
// would shift both pitch and timing.
static_assert(AudioSampleRate == platform::SynthSampleRate);

constexpr int Block = 512;
constexpr float SilenceLevel = 3.1623e-5f; // -90 dBFS
constexpr int64_t ProgressStep = AudioSampleRate / 2;

struct SynthDeleter {
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
struct SettingsDeleter {
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};

// The temporary file beside the target: removed unless Keep renamed it.
class PartFile {
  public:
    // After a successful Keep both fields are reset and nothing happens here; after a failed one
    // the name remains, so the file is removed.
    ~PartFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!name_.empty()) ::unlink(name_.c_str());
    }

    // O_EXCL makes the open fail on a name already taken, and then the next counter value is
    // tried, up to 100 times; another error ends the loop at once. A target song.wav gives names
    // such as song.wav.part-1234-0.
    bool Create(const std::string& target) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ =
                target + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
            // Marked before the open, so the file does not exist unmarked even for a moment.
            mark_.Mark(name_); // a signal that ends a batch run removes it
            fd_ = ::open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) return true;
            mark_.Forget();
            if (errno != EEXIST) break;
        }
        // Without this the destructor would unlink a name this object did not create.
        name_.clear();
        return false;
    }
    int Fd() const { return fd_; }

    // Flushes, closes and renames the file over the target.
    bool Keep(const std::string& target) {
        // Synced before the rename, so that the target's name does not come to stand for data that
        // has not reached the disk.
        const bool synced = ::fsync(fd_) == 0;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!synced || !closed || ::rename(name_.c_str(), target.c_str()) != 0) return false;
        name_.clear();
        mark_.Forget();
        return true;
    }

  private:
    TemporaryFileMark mark_;
    std::string name_;
    int fd_ = -1;
};

int FormatOf(AudioFileType type) {
    switch (type) {
    case AudioFileType::Wav:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case AudioFileType::Flac:
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFileType::Ogg:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    default:
        return 0;
    }
}

// Plays the schedule into the file block by block, each message applied at
// its frame; false when cancelled or when a write fails (`failed` set).
class Renderer {
  public:
    // Takes the last element's frame as the end, so the schedule must be sorted by frame. The
    // expected length is the longest possible one and is above zero even for an empty schedule,
    // which keeps the progress division valid.
    Renderer(const AudioExportJob& job, fluid_synth_t* synth, SNDFILE* file)
        : job_(job), synth_(synth), file_(file) {
        last_ = job.schedule.empty() ? 0 : job.schedule.back().frame;
        expected_ = last_ + RingOutMostFrames;
    }

    AudioExportResult Run() {
        const std::vector<TimedMessage>& schedule = job_.schedule;
        size_t next = 0;
        int64_t silent = 0;
        for (;;) {
            if (job_.cancel && job_.cancel->load(std::memory_order_relaxed))
                return AudioExportResult::Cancelled;
            // Sends what is due, in schedule order; afterwards the next message lies ahead of
            // frame_, so the block below has at least one frame. From frame 0, a next message at
            // 700 gives blocks of 512 and 188 frames.
            for (; next < schedule.size() && schedule[next].frame <= frame_; ++next) {
                const TimedMessage& m = schedule[next];
                const uint8_t bytes[3] = {m.status, m.data1, m.data2};
                platform::SendToSynth(synth_, bytes, 3);
            }
            int64_t frames = Block;
            if (next < schedule.size()) {
                frames = std::min<int64_t>(frames, schedule[next].frame - frame_);
            } else {
                // The ring-out: until silence or its longest.
                if (silent >= RingOutSilenceFrames || frame_ >= last_ + RingOutMostFrames) break;
                // With the last message at 4410 the limit is 4410 + 132300 = 136710, and the final
                // block shrinks to 204 frames to end on it.
                frames = std::min<int64_t>(frames, last_ + RingOutMostFrames - frame_);
            }
            const bool loud = Render(int(frames));
            if (!Write(int(frames))) return AudioExportResult::CannotWrite;
            // Silence counts once the last message is sent, so a long rest within the song does
            // not end the file. One loud block starts the count again; nine silent blocks of 512
            // reach the 4410 needed.
            if (next >= schedule.size()) silent = loud ? 0 : silent + frames;
            frame_ += frames;
            if (job_.progress && frame_ >= reported_ + ProgressStep) {
                reported_ = frame_;
                job_.progress(std::min(1.0, double(frame_) / double(expected_)));
            }
        }
        if (job_.progress) job_.progress(1.0);
        return AudioExportResult::Written;
    }

  private:
    // One block of the limited mix, the effects in the same buffers as the
    // dry sound as the live device has them; true when any sample is above
    // the silence level.
    bool Render(int frames) {
        // fluid_synth_process adds to what the buffers hold, so the previous block must be cleared
        // first.
        std::fill(left_, left_ + frames, 0.0f);
        std::fill(right_, right_ + frames, 0.0f);
        float* out[2] = {left_, right_};
        fluid_synth_process(synth_, frames, 2, out, 2, out);
        limiter_.Process(left_, right_, frames);
        bool loud = false;
        for (int i = 0; i < frames; ++i) {
            interleaved_[2 * i] = left_[i];
            interleaved_[2 * i + 1] = right_[i];
            loud =
                loud || std::fabs(left_[i]) > SilenceLevel || std::fabs(right_[i]) > SilenceLevel;
        }
        return loud;
    }

    bool Write(int frames) { return sf_writef_float(file_, interleaved_, frames) == frames; }

    const AudioExportJob& job_;
    fluid_synth_t* synth_;
    SNDFILE* file_;
    platform::SynthLimiter limiter_;
    int64_t frame_ = 0;
    int64_t last_ = 0;
    int64_t expected_ = 1;
    int64_t reported_ = 0;
    float left_[Block];
    float right_[Block];
    float interleaved_[2 * Block];
};

// The file a link names (however many links lead there), else the path.
std::string LinkTarget(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path; // a dangling link: writing to its name will tell
    std::string target = real;
    std::free(real);
    return target;
}

void Explain(std::string* detail, const std::string& text) {
    if (detail) *detail = text;
}

} // namespace

AudioFileType AudioFileTypeOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: my.wav/song has no extension. The empty
    // value is Unknown, the first enumerator.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    const char* extension = path.c_str() + dot + 1;
    if (strcasecmp(extension, "wav") == 0) return AudioFileType::Wav;
    if (strcasecmp(extension, "flac") == 0) return AudioFileType::Flac;
    if (strcasecmp(extension, "ogg") == 0) return AudioFileType::Ogg;
    return AudioFileType::Unknown;
}

AudioExportResult WriteAudioFile(const AudioExportJob& job, std::string* detail) {
    const AudioFileType type = AudioFileTypeOf(job.path);
    if (type == AudioFileType::Unknown) return AudioExportResult::UnknownType;

    // A symbolic link stays: the file it names is the one replaced.
    const std::string target = LinkTarget(job.path);
    // Renaming over a folder or a device would replace it, not write to it.
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // Renaming needs write permission on the folder, not on the file, so a read-only file has to
    // be refused here or it would be replaced.
    if (exists && (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)) {
        Explain(detail, S_ISREG(st.st_mode) ? std::strerror(EACCES) : "not a plain file");
        return AudioExportResult::CannotWrite;
    }

    // A place that cannot be written is told before the SoundFont loads.
    PartFile part;
    if (!part.Create(target)) {
        Explain(detail, std::strerror(errno));
        return AudioExportResult::CannotWrite;
    }
    if (exists) ::fchmod(part.Fd(), st.st_mode & 07777);

    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(platform::NewSynthSettings());
    const std::string soundFont =
        job.soundFont.empty() ? platform::SynthSoundFontPath() : job.soundFont;
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(platform::NewSynthWithSoundFont(
        settings.get(), soundFont, ChannelsPlayedBeforeAProgramChange(job.schedule)));
    if (!synth) return AudioExportResult::NoSoundFont;

    SF_INFO info{};
    info.samplerate = AudioSampleRate;
    info.channels = 2;
    info.format = FormatOf(type);
    // SF_FALSE leaves the descriptor open at sf_close, because Keep still has to sync and close
    // it.
    SNDFILE* file = sf_open_fd(part.Fd(), SFM_WRITE, &info, SF_FALSE);
    if (!file) {
        Explain(detail, sf_strerror(nullptr));
        return AudioExportResult::CannotWrite;
    }
    // Samples beyond full scale are held at the limit when converted to 16 bits instead of
    // wrapping round to the opposite sign.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Cleared so that an error left by an earlier call is not given as the reason for a failed
    // write.
    errno = 0;
    AudioExportResult result = Renderer(job, synth.get(), file).Run();
    if (result == AudioExportResult::CannotWrite)
        Explain(detail, errno != 0 ? std::strerror(errno) : sf_strerror(file));
    // sf_close runs whatever the result, since it also frees the handle; its failure changes the
    // result only after a complete render, so Cancelled stays Cancelled.
    if (sf_close(file) != 0 && result == AudioExportResult::Written) {
        Explain(detail, "the file could not be completed");
        result = AudioExportResult::CannotWrite;
    }
    if (result != AudioExportResult::Written) return result;
    if (!part.Keep(target)) {
        Explain(detail, std::strerror(errno));
        return AudioExportResult::CannotWrite;
    }
    return AudioExportResult::Written;
}

const char* AudioExportMessage(AudioExportResult result) {
    switch (result) {
    case AudioExportResult::UnknownType:
        return "Audio files end in .wav, .flac or .ogg.";
    case AudioExportResult::NoSoundFont:
        return "No SoundFont for the built-in synthesizer.";
    case AudioExportResult::CannotWrite:
        return "Disk Error!";
    case AudioExportResult::Cancelled:
        return "Cancelled.";
    default:
        return "";
    }
}

} // namespace orv
