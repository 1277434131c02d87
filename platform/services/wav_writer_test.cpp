/*
 * Writes a short stereo file in two calls, reads the raw bytes back and compares header fields and
 * samples at their fixed offsets. The bytes are decoded by helpers of the test's own, so a mistake
 * in the writer's encoding cannot cancel itself out. A second test follows a failed Open through
 * Append and Close.
 */
#include "platform/services/wav_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace orv::platform {
namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened to unsigned before the shift, because as an int it could run into
    // the sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

TEST(WavWriterTest, HeaderDescribesTheSamplesWrittenInTwoParts) {
    // The process number in the name keeps test runs at the same time apart.
    const auto path = std::filesystem::temp_directory_path() /
                      ("orvela_wav_" + std::to_string(getpid()) + ".wav");
    {
        WavWriter writer;
        ASSERT_TRUE(writer.Open(path.string(), 22050, 2));
        const int16_t first[] = {1, -1, 0x1234, -32768};
        const int16_t second[] = {32767, 2};
        ASSERT_TRUE(writer.Append(first, 2));
        ASSERT_TRUE(writer.Append(second, 1));
        ASSERT_TRUE(writer.Close());
    }
    const std::vector<uint8_t> b = ReadAll(path);
    std::filesystem::remove(path);
    // Three frames of two channels at 2 bytes each make 12 bytes after the header.
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(b, 4), 36u + 12u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(b, 16), 16u);
    EXPECT_EQ(Le16(b, 20), 1); // PCM
    EXPECT_EQ(Le16(b, 22), 2); // channels
    EXPECT_EQ(Le32(b, 24), 22050u);
    EXPECT_EQ(Le32(b, 28), 22050u * 4);
    EXPECT_EQ(Le16(b, 32), 4);  // block align
    EXPECT_EQ(Le16(b, 34), 16); // bits
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(Le32(b, 40), 12u);
    // These are the bit patterns of the signed input: -1 is 0xFFFF and -32768 is 0x8000.
    const uint16_t samples[] = {1, 0xFFFF, 0x1234, 0x8000, 0x7FFF, 2};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(Le16(b, 44 + 2 * i), samples[i]) << i;
}

TEST(WavWriterTest, UnwritablePathFails) {
    WavWriter writer;
    EXPECT_FALSE(writer.Open("/nonexistent-directory/x.wav", 44100, 2));
    const int16_t sample[2] = {};
    EXPECT_FALSE(writer.Append(sample, 1));
    EXPECT_FALSE(writer.Close());
}

} // namespace
} // namespace orv::platform
