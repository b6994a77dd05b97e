/*
 * Converts single json values into bounded numbers, flags or 64-bit patterns, giving nullopt where
 * a value cannot be read. Text is trimmed and must then parse to its last character. The readers
 * with a fallback look the key up through member(), run the matching converter and use the
 * fallback both for a missing key and for an unreadable value. Nothing here keeps state between
 * calls.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "game/serialize.h"

namespace dvl::save_read {

using nlohmann::json;

namespace {

// The result is a view into the caller's text, which must outlive it.
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    s = s.substr(first, last - first + 1);
    // from_chars takes no plus sign, people write one.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

template <class T>
std::optional<T> parse_whole(std::string_view s) {
    T value{};
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    // Trailing characters fail the parse, so "12abc" gives none rather than 12.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<double> finite(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> text_real(const std::string& text) {
    const std::string_view s = trimmed(text);
    if (s.empty()) return std::nullopt;
    const auto v = parse_whole<double>(s);
    // from_chars also accepts "inf" and "nan", which finite() turns away here.
    return v ? finite(*v) : std::nullopt;
}

int clamp_int(int64_t v) {
    return static_cast<int>(std::clamp(v, -SAVE_INT_LIMIT, SAVE_INT_LIMIT));
}

// Cuts the fraction; the clamp comes first, so the cast can never overflow.
int cut_real(double v) {
    const double limit = static_cast<double>(SAVE_INT_LIMIT);
    return static_cast<int>(std::trunc(std::clamp(v, -limit, limit)));
}

}  // namespace

std::optional<double> real(const json& v) {
    std::optional<double> value;
    if (v.is_number()) {
        value = finite(v.get<double>());
    } else if (v.is_string()) {
        value = text_real(v.get_ref<const std::string&>());
    }
    if (!value) return std::nullopt;
    // A finite number beyond the limit becomes the limit, while an infinity was already rejected
    // above.
    return std::clamp(*value, -SAVE_REAL_LIMIT, SAVE_REAL_LIMIT);
}

std::optional<int> integer(const json& v) {
    // This test comes first because is_number_integer() is true for unsigned values too. The
    // minimum is taken while still unsigned, otherwise 2^64-1 would turn into -1.
    if (v.is_number_unsigned()) {
        return clamp_int(
            static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), SAVE_INT_LIMIT)));
    }
    if (v.is_number_integer()) return clamp_int(v.get<int64_t>());
    if (v.is_number_float()) {
        const auto d = finite(v.get<double>());
        return d ? std::optional<int>(cut_real(*d)) : std::nullopt;
    }
    if (v.is_string()) {
        const std::string_view s = trimmed(v.get_ref<const std::string&>());
        if (s.empty()) return std::nullopt;
        if (const auto whole = parse_whole<int64_t>(s)) return clamp_int(*whole);
        // Reached by text such as "12.7", which gives 12, and by whole numbers too long for 64
        // bits, which end at the limit.
        const auto d = parse_whole<double>(s);
        if (d && std::isfinite(*d)) return cut_real(*d);
    }
    return std::nullopt;
}

std::optional<bool> flag(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) {
        const double d = v.get<double>();
        // NaN compares unequal to zero and would otherwise read as true.
        if (std::isnan(d)) return std::nullopt;
        return d != 0.0;
    }
    return std::nullopt;
}

std::optional<uint64_t> bits64(const json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>();
    if (v.is_number_integer()) return static_cast<uint64_t>(v.get<int64_t>());
    if (v.is_number_float()) {
        // Cutting the fraction before the range test turns -0.5 into negative zero, which takes
        // the unsigned cast and gives 0.
        const double d = std::trunc(v.get<double>());
        // 2^63 and 2^64: the ranges the two casts below are defined on.
        constexpr double TWO_63 = 9223372036854775808.0;
        constexpr double TWO_64 = 18446744073709551616.0;
        if (!std::isfinite(d) || d < -TWO_63 || d >= TWO_64) return std::nullopt;
        if (d < 0.0) return static_cast<uint64_t>(static_cast<int64_t>(d));
        return static_cast<uint64_t>(d);
    }
    if (v.is_string()) {
        const std::string_view s = trimmed(v.get_ref<const std::string&>());
        if (s.empty()) return std::nullopt;
        // Unsigned goes first to cover everything up to 2^64-1. It takes no minus sign, so "-1"
        // falls to the signed parse and becomes 2^64-1.
        if (const auto u = parse_whole<uint64_t>(s)) return *u;
        if (const auto i = parse_whole<int64_t>(s)) return static_cast<uint64_t>(*i);
    }
    return std::nullopt;
}

const json* member(const json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    const auto it = record.find(key);
    // The pointer leads into the record itself and holds only as long as that element does.
    return it == record.end() ? nullptr : &*it;
}

double real_or(const json& record, const char* key, double fallback) {
    const json* v = member(record, key);
    const auto value = v ? real(*v) : std::nullopt;
    return value ? *value : fallback;
}

int int_or(const json& record, const char* key, int fallback) {
    const json* v = member(record, key);
    const auto value = v ? integer(*v) : std::nullopt;
    return value ? *value : fallback;
}

bool flag_or(const json& record, const char* key, bool fallback) {
    const json* v = member(record, key);
    const auto value = v ? flag(*v) : std::nullopt;
    return value ? *value : fallback;
}

std::string text_or(const json& record, const char* key, const std::string& fallback) {
    const json* v = member(record, key);
    // A stored empty text counts as a text and is returned, not replaced by the fallback.
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

}  // namespace dvl::save_read
