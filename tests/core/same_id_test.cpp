#include "core/same_id.h"

#include <gtest/gtest.h>

#include <string>

namespace dvl {
namespace {

// Every length the word reads split differently, with one byte changed at every place: a
// read that skipped or doubled a byte would miss the change somewhere.
TEST(SameId, EveryByteOfEveryLengthCounts) {
    for (std::size_t n = 0; n <= 24; ++n) {
        std::string a;
        for (std::size_t i = 0; i < n; ++i) a.push_back(static_cast<char>('a' + i));
        // Compared from other storage, with room after the text, as the maps' keys are.
        const std::string b = a + "xyz";
        EXPECT_TRUE(same_id(a, std::string_view(b).substr(0, n))) << n;
        for (std::size_t i = 0; i < n; ++i) {
            std::string c = a;
            c[i] = static_cast<char>(0xD0);
            EXPECT_FALSE(same_id(a, c)) << n << " " << i;
        }
        EXPECT_FALSE(same_id(a, b.substr(0, n + 1))) << n;
    }
}

}  // namespace
}  // namespace dvl
