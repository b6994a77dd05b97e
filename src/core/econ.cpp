/*
 * Answers calendar questions, converts experience to levels and writes numbers as Russian text.
 * Nothing is remembered between calls: each result comes from the arguments and Econ's constant
 * tables. Calendar lookups all pass through one day offset that makes day 1 the start, and the
 * money formats share one rounding and grouping path. Values that are not finite are turned into
 * readable signs before any digits are produced.
 */
#include "core/econ.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace dvl {

namespace {

// The typographic minus, not the ASCII hyphen. It takes three bytes in UTF-8, as the rouble sign
// does, so byte length is not the width on screen.
constexpr std::string_view MINUS_SIGN = "\u2212";
constexpr std::string_view ROUBLE = "\u20BD";

// Days count from 1. Zero and negative days are treated as day 1, which keeps the remainders below
// from going negative and indexing outside a table.
int day_offset(int day) {
    return day < 1 ? 0 : day - 1;
}

// Digits of a whole non-negative value, grouped by threes with ordinary spaces.
std::string grouped_digits(double whole) {
    const std::string digits = fmt::format("{:.0f}", whole);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever the number of digits left is a multiple of three: 1234567 gets
        // one before the 2 (six left) and one before the 5 (three left), giving "1 234 567". The
        // test for i > 0 keeps "123" from starting with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// Sums that cannot be counted (a broken save, a division gone wrong) still print something
// a player can read instead of "nan".
std::string non_finite_text(double value) {
    // NaN has to be caught first: it compares false with 0 and would otherwise print as plus
    // infinity.
    if (std::isnan(value)) return "—";
    return value < 0 ? std::string(MINUS_SIGN) + "∞" : std::string("∞");
}

}  // namespace

int Econ::season_index(int day) {
    // Whole seasons passed since day 1, wrapped after the fourth so that the next year starts
    // again at 0.
    return (day_offset(day) / SEASON_LENGTH_DAYS) % 4;
}

std::string_view Econ::season_for_day(int day) {
    return SEASONS[static_cast<std::size_t>(season_index(day))];
}

std::string_view Econ::season_title(int day) {
    const auto id = season_for_day(day);
    for (std::size_t i = 0; i < SEASONS.size(); ++i) {
        if (SEASONS[i] == id) return SEASON_TITLES[i];
    }
    return "—";
}

double Econ::season_base_mult(int day) {
    return SEASON_BASE_MULT[static_cast<std::size_t>(season_index(day))];
}

// Day 1 is index 0 and day 8 is index 0 again.
int Econ::weekday_index(int day) {
    return day_offset(day) % 7;
}

double Econ::weekday_mult(int day) {
    return WEEKDAY_MULT[static_cast<std::size_t>(weekday_index(day))];
}

std::string_view Econ::weekday_title(int day) {
    return WEEKDAY_TITLES[static_cast<std::size_t>(weekday_index(day))];
}

std::string_view Econ::weekday_short_title(int day) {
    return WEEKDAY_SHORT_TITLES[static_cast<std::size_t>(weekday_index(day))];
}

bool Econ::is_weekend(int day) {
    // Indices 5 and 6, so days 6 and 7 of each week: day 13 gives 12 % 7 = 5 and is a weekend.
    return weekday_index(day) >= 5;
}

// ROLES and ROLE_TITLES are matched by position and must be kept in the same order. An unknown
// role gives an empty text.
std::string_view Econ::role_title(std::string_view role) {
    for (std::size_t i = 0; i < ROLES.size(); ++i) {
        if (ROLES[i] == role) return ROLE_TITLES[i];
    }
    return "";
}

std::string_view Econ::role_description(std::string_view role) {
    for (std::size_t i = 0; i < ROLES.size(); ++i) {
        if (ROLES[i] == role) return ROLE_DESCRIPTIONS[i];
    }
    return "";
}

int Econ::level_for_xp(double xp) {
    int level = 1;
    for (std::size_t i = 0; i < LEVEL_XP.size(); ++i) {
        // Keeps the last threshold reached, which relies on LEVEL_XP rising. A NaN reaches none
        // and stays at level 1.
        if (xp >= LEVEL_XP[i]) level = static_cast<int>(i) + 1;
    }
    return std::clamp(level, 1, MAX_LEVEL);
}

double Econ::xp_for_level(int level) {
    // Levels outside the range use the first or last threshold. Low levels are settled before the
    // subtraction, so even the smallest int cannot overflow.
    const int index = level <= 1 ? 0 : std::min(level - 1, MAX_LEVEL - 1);
    return LEVEL_XP[static_cast<std::size_t>(index)];
}

double Econ::xp_to_next_level(int level, double xp) {
    if (level >= MAX_LEVEL) return 0.0;
    const double missing = xp_for_level(level + 1) - xp;
    return missing > 0.0 ? missing : 0.0;
}

double Econ::level_progress(int level, double xp) {
    if (level >= MAX_LEVEL) return 1.0;
    const double current = xp_for_level(level);
    const double next = xp_for_level(level + 1);
    // Two equal thresholds would make the division below divide by zero.
    if (next <= current) return 1.0;
    const double p = (xp - current) / (next - current);
    // std::clamp lets NaN through, so it is dealt with beforehand.
    if (std::isnan(p)) return 0.0;
    return std::clamp(p, 0.0, 1.0);
}

std::string Econ::format_money(double value, bool signed_) {
    if (!std::isfinite(value)) return fmt::format("{} {}", non_finite_text(value), ROUBLE);
    // Rounding comes before the sign is chosen: -0.4 becomes zero and prints as "0 ₽" without a
    // minus.
    const double rounded = std::round(value);
    const bool negative = rounded < 0.0;
    const std::string_view prefix = negative ? MINUS_SIGN : (signed_ ? "+" : "");
    return fmt::format("{}{} {}", prefix, grouped_digits(std::fabs(rounded)), ROUBLE);
}

std::string Econ::format_compact_money(double value) {
    if (!std::isfinite(value)) return format_money(value);
    const double magnitude = std::fabs(value);
    if (magnitude >= 1000000.0) return fmt::format("{:.1f} млн {}", value / 1000000.0, ROUBLE);
    if (magnitude >= 10000.0) {
        // -0.4 thousand must not print as "-0".
        const double thousands = std::round(value / 1000.0);
        return fmt::format("{:.0f} тыс. {}", thousands == 0.0 ? 0.0 : thousands, ROUBLE);
    }
    return format_money(value);
}

std::string Econ::format_signed(double value) {
    return format_money(value, true);
}

std::string Econ::format_percent(double value, int digits) {
    const double percent = value * 100.0;
    // Checked after multiplying, because a huge finite value can become infinite there.
    if (!std::isfinite(percent)) return non_finite_text(percent) + "%";
    if (digits <= 0) {
        // std::round takes halves away from zero, so 0.125 gives "13%"; formatting 12.5 directly
        // would round to the even 12.
        const double whole = std::round(percent);
        return fmt::format("{:.0f}%", whole == 0.0 ? 0.0 : whole);
    }
    // More than 20 decimals says nothing about a percentage and only costs memory.
    return fmt::format("{:.{}f}%", percent, std::min(digits, 20));
}

std::string Econ::plural_ru(int64_t count, std::string_view one, std::string_view few,
                            std::string_view many) {
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive
    // counterpart does not fit the signed type.
    const uint64_t magnitude =
        count < 0 ? 0U - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    const uint64_t n = magnitude % 100U;
    // Must precede the last-digit test: 111 leaves 11 and takes the `many` form, while 21 ends in
    // 1 and takes `one`. Zero falls through to `many`.
    if (n >= 11 && n <= 19) return std::string(many);
    switch (n % 10U) {
        case 1:
            return std::string(one);
        case 2:
        case 3:
        case 4:
            return std::string(few);
        default:
            return std::string(many);
    }
}

std::string Econ::days_text(int64_t count) {
    return fmt::format("{} {}", count, plural_ru(count, "день", "дня", "дней"));
}

}  // namespace dvl
