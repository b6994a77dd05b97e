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
    // The usual scales are exact powers of ten, the very values pow answers for them; this
    // runs many times a day, and pow is a library call.
    constexpr double SCALES[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
    const double scale =
        decimals >= 0 && decimals < 5 ? SCALES[decimals] : std::pow(10.0, decimals);
    const double scaled = v * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return v;
    return std::round(scaled) / scale;
}

}  // namespace dvl
