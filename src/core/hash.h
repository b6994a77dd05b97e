#pragma once

#include <cstdint>
#include <string_view>

namespace dvl {

constexpr uint64_t FNV1A_64_BASIS = 14695981039346656037ULL;

// FNV-1a over the bytes of a text: the same everywhere, unlike std::hash. A text hashed in
// pieces gives the hash of the whole when each piece starts from the hash of those before.
constexpr uint64_t fnv1a_64(std::string_view text, uint64_t h = FNV1A_64_BASIS) {
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace dvl
