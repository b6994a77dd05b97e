#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace dvl {

// Whether two ids are the same text, for the short ids the game compares on every day: a few
// word-sized reads (the last one overlapping the one before) instead of a library call or a
// loop over the bytes.
inline bool same_id(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n >= 8) {
        const auto word = [](const char* p) {
            uint64_t w;
            std::memcpy(&w, p, sizeof w);
            return w;
        };
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (word(x + i) != word(y + i)) return false;
        }
        return word(x + n - 8) == word(y + n - 8);
    }
    if (n >= 4) {
        const auto word = [](const char* p) {
            uint32_t w;
            std::memcpy(&w, p, sizeof w);
            return w;
        };
        return word(x) == word(y) && word(x + n - 4) == word(y + n - 4);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) return false;
    }
    return true;
}

}  // namespace dvl
