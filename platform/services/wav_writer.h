// Writes 16-bit PCM audio to a WAV file; the sizes in the header are filled
// in when the file is closed.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace orv::platform {

class WavWriter {
  public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { Close(); }

    bool Open(const std::string& path, int sampleRate, int channels);
    // `samples` holds frameCount frames of interleaved channels.
    bool Append(const int16_t* samples, size_t frameCount);
    bool Close();

    bool IsOpen() const { return file_.is_open(); }
    uint64_t FramesWritten() const { return frames_; }

  private:
    void WriteHeader(uint32_t dataBytes);

    std::ofstream file_;
    std::vector<char> bytes_;
    int channels_ = 0;
    int sampleRate_ = 0;
    uint64_t frames_ = 0;
};

} // namespace orv::platform
