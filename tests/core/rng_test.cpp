/*
 * Checks the seeded random generator, whose whole position is one 64-bit state that can be saved
 * and put back. The tests cover repeatability, the exact output for one seed, and the bounds of
 * the ranged draws. Everything runs from fixed seeds, so a failure repeats on every run.
 */
#include "core/rng.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace dvl {
namespace {

TEST(Rng, SameSeedSameSequenceAndStateRoundTrips) {
    Rng a(42);
    Rng b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.next_u32(), b.next_u32());

    const uint64_t saved = a.state();
    std::array<double, 8> expected{};
    for (auto& v : expected) v = a.randf();

    Rng c(7);
    // The other seed shows that the state alone carries the position in the sequence.
    c.set_state(saved);
    for (const double v : expected) EXPECT_EQ(c.randf(), v);
}

TEST(Rng, SeedRestartsTheSequence) {
    Rng a(5);
    const uint32_t first = a.next_u32();
    a.next_u32();
    a.seed(5);
    EXPECT_EQ(a.next_u32(), first);
    EXPECT_EQ(a.get_seed(), 5U);
}

// The published PCG32 vectors for seed 42, stream 54. A change of algorithm would silently
// change every seeded game and every save's continuation, so it must fail loudly.
TEST(Rng, KnownSequenceForSeed42) {
    Rng a(42);
    // Elements of a braced list are evaluated left to right, so the three draws land in order.
    const uint32_t first[3] = {a.next_u32(), a.next_u32(), a.next_u32()};
    Rng b(42);
    EXPECT_EQ(b.next_u32(), first[0]);
    EXPECT_EQ(first[0], 2707161783U);
    EXPECT_EQ(first[1], 2068313097U);
    EXPECT_EQ(first[2], 3122475824U);
}

TEST(Rng, RangesStayInBounds) {
    Rng r(1);
    std::array<int, 3> seen{};
    for (int i = 0; i < 2000; ++i) {
        const double f = r.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        const int64_t v = r.randi_range(0, 2);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        ++seen[static_cast<std::size_t>(v)];
    }
    // About 667 hits are expected for each value; with a fixed seed the counts never vary.
    for (const int n : seen) EXPECT_GT(n, 500);
    EXPECT_EQ(r.randi_range(7, 7), 7);
    const int64_t swapped = r.randi_range(10, -10);
    EXPECT_GE(swapped, -10);
    EXPECT_LE(swapped, 10);
    constexpr auto lo = std::numeric_limits<int64_t>::min();
    constexpr auto hi = std::numeric_limits<int64_t>::max();
    // This span holds 2^64 values, a count that wraps to 0 in 64 bits, so a plain modulo would
    // divide by zero. Any result is in range, so none is checked.
    for (int i = 0; i < 10; ++i) (void)r.randi_range(lo, hi);
    // A span wider than 32 bits cannot be covered by a single next_u32 draw.
    const int64_t wide = r.randi_range(0, int64_t{1} << 40);
    EXPECT_GE(wide, 0);
    EXPECT_LE(wide, int64_t{1} << 40);
}

}  // namespace
}  // namespace dvl
