/*
 * Encodes interleaved 16-bit samples as little-endian PCM behind a 44-byte header, through one
 * stream. Open writes the header with a data size of zero, Append adds samples and counts frames,
 * and Close returns to the start to write the header again from that count. Until Close has run,
 * the sizes in the file do not match its samples.
 */
#include "platform/services/wav_writer.h"

#include <limits>

namespace orv::platform {
namespace {

constexpr uint32_t HeaderBytes = 44;

void Put16(std::ofstream& out, uint16_t v) {
    const char bytes[2] = {char(v & 0xFF), char(v >> 8)};
    out.write(bytes, 2);
}

void Put32(std::ofstream& out, uint32_t v) {
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                           char(v >> 24)};
    out.write(bytes, 4);
}

} // namespace

bool WavWriter::Open(const std::string& path, int sampleRate, int channels) {
    // A file still open gets its final header here, before the members it is computed from are
    // replaced.
    Close();
    if (sampleRate <= 0 || channels <= 0) return false;
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) return false;
    sampleRate_ = sampleRate;
    channels_ = channels;
    frames_ = 0;
    WriteHeader(0);
    return bool(file_);
}

void WavWriter::WriteHeader(uint32_t dataBytes) {
    const uint16_t blockAlign = uint16_t(channels_ * 2);
    file_.write("RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 12 bytes of samples give 44 - 8 + 12 =
    // 48.
    Put32(file_, HeaderBytes - 8 + dataBytes);
    file_.write("WAVEfmt ", 8);
    Put32(file_, 16);
    Put16(file_, 1); // PCM
    Put16(file_, uint16_t(channels_));
    Put32(file_, uint32_t(sampleRate_));
    Put32(file_, uint32_t(sampleRate_) * blockAlign);
    Put16(file_, blockAlign);
    Put16(file_, 16);
    file_.write("data", 4);
    Put32(file_, dataBytes);
}

bool WavWriter::Append(const int16_t* samples, size_t frameCount) {
    if (!file_.is_open()) return false;
    // A RIFF file cannot describe more than 4 GB of data.
    const uint64_t maxFrames =
        (std::numeric_limits<uint32_t>::max() - HeaderBytes) / (channels_ * 2);
    // Leaving room for the header keeps the RIFF size within 32 bits as well. In stereo the limit
    // is 4294967251 / 4 = 1073741812 frames.
    if (frames_ + frameCount > maxFrames) return false;
    const size_t count = frameCount * size_t(channels_);
    bytes_.resize(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const uint16_t v = uint16_t(samples[i]);
        bytes_[2 * i] = char(v & 0xFF);
        bytes_[2 * i + 1] = char(v >> 8);
    }
    file_.write(bytes_.data(), std::streamsize(bytes_.size()));
    frames_ += frameCount;
    return bool(file_);
}

bool WavWriter::Close() {
    if (!file_.is_open()) return false;
    // The header has a fixed length, so the second one covers the first exactly and the samples
    // stay untouched.
    file_.seekp(0);
    WriteHeader(uint32_t(frames_ * uint64_t(channels_) * 2));
    const bool ok = bool(file_);
    file_.close();
    return ok && !file_.fail();
}

} // namespace orv::platform
