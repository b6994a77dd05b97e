/*
 * Checks rounding with halves going away from zero, both to a number of decimals and to whole
 * numbers. The whole-number version is held against std::round, first on hand-picked edge values
 * and then on a long pseudo-random run with a fixed start.
 */
#include "core/round.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace dvl {
namespace {

TEST(Round, HalvesGoAwayFromZero) {
    // 1.25 to one decimal scales to exactly 12.5, which goes up to 13 and back to 1.3.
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

TEST(Round, WholeNumbersMatchTheLibraryBitForBit) {
    // The sign is compared because 0.0 == -0.0 is true, and NaN is handled apart because it never
    // equals itself.
    const auto same_bits = [](double a, double b) {
        return std::signbit(a) == std::signbit(b) && (a == b || (std::isnan(a) && std::isnan(b)));
    };
    // 0.49999999999999994 is the last double below a half; adding 0.5 and flooring would wrongly
    // give 1. From 2^52 = 4503599627370496 on, doubles have no fraction, and 9.3e18 no longer fits
    // an int64.
    const double edge[] = {0.0,
                           -0.0,
                           -0.3,
                           0.49999999999999994,
                           -0.49999999999999994,
                           0.5000000000000001,
                           1.5,
                           -1.5,
                           4503599627370495.5,
                           -4503599627370495.5,
                           4503599627370496.0,
                           9.3e18,
                           -1e300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::nan("")};
    for (const double v : edge) EXPECT_TRUE(same_bits(round_half_away(v), std::round(v))) << v;
    // Money, demand and shares as the day rounds them: scaled values with halves near every
    // step.
    uint64_t state = 88172645463325252ULL;
    for (int i = 0; i < 200000; ++i) {
        // An xorshift step; the state must never be zero, since zero maps to itself.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Gives -5000 to 5000 in steps of 0.005, so the scaled check below meets a half at every
        // second step.
        const double v =
            (static_cast<double>(state % 2000001) - 1000000.0) / 200.0 + (i % 3 == 0 ? 0.005 : 0.0);
        ASSERT_TRUE(same_bits(round_half_away(v), std::round(v))) << v;
        ASSERT_TRUE(same_bits(round_half_away(v * 100.0), std::round(v * 100.0))) << v;
    }
}

}  // namespace
}  // namespace dvl
