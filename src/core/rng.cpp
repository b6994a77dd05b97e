/*
 * Advances a 64-bit state and scrambles its old value into 32 bits; reals and ranged integers are
 * built from such draws, so how many a call consumes shapes everything drawn later.
 */
#include "core/rng.h"

#include <utility>

namespace dvl {

void Rng::seed(uint64_t s) {
    seed_ = s;
    state_ = 0;
    // Stepping from zero leaves INC in the state; the seed is added to that and mixed in by the
    // second step.
    next_u32();
    state_ += s;
    next_u32();
}

uint32_t Rng::next_u32() {
    const uint64_t old = state_;
    state_ = old * MULT + INC;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<uint32_t>(old >> 59U);
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

double Rng::randf() {
    return static_cast<double>(next_u32()) / 4294967296.0;
}

// Unbiased draw in [0, range) by rejection; range 0 stands for the full 2^64.
uint64_t Rng::bounded(uint64_t range) {
    if (range != 0 && range <= 0xFFFFFFFFULL) {
        const auto r32 = static_cast<uint32_t>(range);
        // This is 2^32 mod r32, 6 for a range of 10; rejecting the values below it leaves each
        // remainder equally likely.
        const uint32_t threshold = static_cast<uint32_t>(-r32) % r32;
        for (;;) {
            const uint32_t v = next_u32();
            if (v >= threshold) return v % r32;
        }
    }
    for (;;) {
        const uint64_t v = (static_cast<uint64_t>(next_u32()) << 32U) | next_u32();
        if (range == 0) return v;
        const uint64_t threshold = (0 - range) % range;
        if (v >= threshold) return v % range;
    }
}

int64_t Rng::randi_range(int64_t lo, int64_t hi) {
    if (lo > hi) std::swap(lo, hi);
    // Unsigned, because hi - lo may overflow int64_t. The full range wraps to 0, which bounded
    // reads as 2^64.
    const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1U;
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + bounded(span));
}

}  // namespace dvl
