/*
 * Checks the WAV bytes field by field against the 44-byte header of plain mono PCM, then checks
 * that the file writer puts those same bytes on disk and reports a path it cannot write to.
 */
#include "platform/wav_file.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dvl {
namespace {

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The bytes promote to int, so a top byte of 0x80 or more shifted by 24 would reach the sign
    // bit; the cast keeps that shift unsigned.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}
std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + long(at), b.begin() + long(at) + 4);
}

TEST(WavFile, HeaderDescribesMono16BitPcmAndTheSamplesFollowLittleEndian) {
    const std::vector<std::int16_t> pcm{0, 1, -1, 32767, -32768, 0x1234};
    const std::vector<std::uint8_t> b = wav_bytes(pcm, 44100);
    // Six samples make 44 + 12 = 56 bytes, so the RIFF size checked below, which leaves out the
    // first eight bytes, is 48.
    ASSERT_EQ(b.size(), 44u + 2 * pcm.size());
    EXPECT_EQ(tag(b, 0), "RIFF");
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(u32(b, 16), 16u);
    EXPECT_EQ(u16(b, 20), 1u);  // PCM
    EXPECT_EQ(u16(b, 22), 1u);  // mono
    EXPECT_EQ(u32(b, 24), 44100u);
    EXPECT_EQ(u32(b, 28), 88200u);  // bytes a second
    EXPECT_EQ(u16(b, 32), 2u);      // bytes a frame
    EXPECT_EQ(u16(b, 34), 16u);
    EXPECT_EQ(tag(b, 36), "data");
    EXPECT_EQ(u32(b, 40), 2 * pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        EXPECT_EQ(std::int16_t(u16(b, 44 + 2 * i)), pcm[i]) << i;
    }
    EXPECT_EQ(b[44 + 2 * 5], 0x34);  // low byte first
}

TEST(WavFile, WritesTheBytesOrSaysItCouldNot) {
    const std::vector<std::int16_t> pcm(300, 7);
    // The process id in the name keeps test runs going on at the same time from writing over one
    // another's file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("dvl_wav_test_" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(write_wav(path.string(), pcm, 22050));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> read{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(read, wav_bytes(pcm, 22050));
    std::filesystem::remove(path);
    EXPECT_FALSE(write_wav("/nonexistent-dir/x.wav", pcm, 22050));
}

}  // namespace
}  // namespace dvl
