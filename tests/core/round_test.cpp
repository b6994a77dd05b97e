#include "core/round.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dvl {
namespace {

TEST(Round, HalvesGoAwayFromZero) {
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {0.5, 0, 1.0},    {-0.5, 0, -1.0},  {2.5, 0, 3.0},    {1.25, 1, 1.3},
        {-1.25, 1, -1.3}, {0.125, 2, 0.13}, {12.34, 1, 12.3}, {5e300, 2, 5e300},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(round_to(c.value, c.decimals), c.expected) << c.value;
    }
    EXPECT_TRUE(std::isnan(round_to(std::nan(""), 2)));
    EXPECT_EQ(round_to(std::numeric_limits<double>::infinity(), 1),
              std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(round_half_away(-2.5), -3.0);
}

}  // namespace
}  // namespace dvl
