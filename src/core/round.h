#pragma once

#include <cmath>
#include <cstdint>

namespace dvl {

// Whole number, halves away from zero: std::round to the last bit, the sign of a zero
// included, without its library call for the values a game holds. Below 2^52 the cut to a
// whole number and the fraction left over are both exact.
inline double round_half_away(double v) {
    if (!(std::fabs(v) < 4503599627370496.0)) return std::round(v);
    const double whole = static_cast<double>(static_cast<int64_t>(v));
    const double fraction = v - whole;
    double rounded = whole;
    if (fraction >= 0.5) {
        rounded = whole + 1.0;
    } else if (fraction <= -0.5) {
        rounded = whole - 1.0;
    }
    return std::copysign(rounded, v);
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
    return round_half_away(scaled) / scale;
}

}  // namespace dvl
