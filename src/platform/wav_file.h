#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dvl {

// A mono 16-bit PCM WAV file: the 44-byte RIFF header and the samples, little-endian.
std::vector<std::uint8_t> wav_bytes(std::span<const std::int16_t> pcm, int sample_rate);

// Writes the file; false when it could not be written whole.
bool write_wav(const std::string& path, std::span<const std::int16_t> pcm, int sample_rate);

}  // namespace dvl
