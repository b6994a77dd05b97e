/*
 * Builds a WAV image in memory and then writes it to disk in one piece. The put_ helpers append to
 * the end of the vector, so the order of calls in wav_bytes is the file's layout, and write_wav
 * adds only the file handling.
 */
#include "platform/wav_file.h"

#include <fstream>

namespace dvl {

namespace {

// The array of five admits a four-letter tag with its closing NUL, which the loop leaves out.
void put_text(std::vector<std::uint8_t>& out, const char (&text)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(text[i]));
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half first: 0x12345678 goes out as 78 56 34 12.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put_u16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

std::vector<std::uint8_t> wav_bytes(std::span<const std::int16_t> pcm, int sample_rate) {
    constexpr std::uint16_t CHANNELS = 1;
    constexpr std::uint16_t BITS = 16;
    constexpr std::uint16_t BLOCK_ALIGN = CHANNELS * BITS / 8;
    const auto data_size = static_cast<std::uint32_t>(pcm.size() * BLOCK_ALIGN);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_size);
    put_text(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 100 samples
    // give 200 + 36 = 236.
    put_u32(out, 36 + data_size);
    put_text(out, "WAVE");
    put_text(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1);  // integer PCM
    put_u16(out, CHANNELS);
    put_u32(out, static_cast<std::uint32_t>(sample_rate));
    put_u32(out, static_cast<std::uint32_t>(sample_rate) * BLOCK_ALIGN);
    put_u16(out, BLOCK_ALIGN);
    put_u16(out, BITS);
    put_text(out, "data");
    put_u32(out, data_size);
    for (std::int16_t sample : pcm) put_u16(out, static_cast<std::uint16_t>(sample));
    return out;
}

bool write_wav(const std::string& path, std::span<const std::int16_t> pcm, int sample_rate) {
    const std::vector<std::uint8_t> bytes = wav_bytes(pcm, sample_rate);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in fail().
    file.close();
    return !file.fail();
}

}  // namespace dvl
