#pragma once

#include <cmath>

namespace dvl {

// Whole number, halves away from zero (std::round's rule).
inline double round_half_away(double v) {
    return std::round(v);
}

// Rounds to a number of decimals, halves away from zero. Values too large to carry a
// fraction come back unchanged, so the scaling can never overflow to infinity.
inline double round_to(double v, int decimals) {
    if (!std::isfinite(v)) return v;
    const double scale = std::pow(10.0, decimals);
    const double scaled = v * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return v;
    return std::round(scaled) / scale;
}

}  // namespace dvl
