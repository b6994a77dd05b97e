#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dvl {

// The range of every number the game keeps, so that a save can hold it and read it back as it
// was: integers within +-COUNT_LIMIT, so that days and units can still be counted on from them,
// and reals within +-AMOUNT_LIMIT, so that sums and products of them stay finite.
inline constexpr int64_t COUNT_LIMIT = 1'000'000'000;
inline constexpr double AMOUNT_LIMIT = 1e15;

// An amount brought into the range; a result that is no number at all (an infinity minus
// another) counts as nothing.
inline double bounded_amount(double v) {
    if (std::isnan(v)) return 0.0;
    return std::clamp(v, -AMOUNT_LIMIT, AMOUNT_LIMIT);
}

// A count brought into the range, worked out in 64 bits so that the sum that led here
// cannot have overflowed.
inline int bounded_count(int64_t v) {
    return static_cast<int>(std::clamp(v, -COUNT_LIMIT, COUNT_LIMIT));
}

}  // namespace dvl
