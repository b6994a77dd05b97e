#pragma once

#include <cstdint>
#include <string_view>

namespace dvl {

// FNV-1a over the bytes of a text: the same everywhere, unlike std::hash.
constexpr uint64_t fnv1a_64(std::string_view text) {
    uint64_t h = 14695981039346656037ULL;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace dvl
