#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/bounds.h"

namespace dvl {

// Each record of the game lists its fields once, as `record_fields(std::type_identity<R>)`: the
// key in the file, the member, and the rule it is read with. The save's reader, its two writers
// (the json tree and the text written straight from the game) and the console all walk that one
// list, so a new field of a record is one line there besides its declaration.
//
// A rule says what a stored value may become; a value that does not fit the member's type
// leaves the member as it was, so the record the reader starts from holds the defaults.

// A text of at most max_bytes, cut on a character's boundary.
struct Text {
    std::size_t max_bytes = NAME_TEXT_MAX;
};
inline constexpr Text ID_TEXT{ID_TEXT_MAX};
inline constexpr Text LONG_TEXT{DESCRIPTION_TEXT_MAX};
// An integer within min..max.
struct Int {
    int64_t min = -COUNT_LIMIT;
    int64_t max = COUNT_LIMIT;
};
// A real within min..max.
struct Real {
    double min = -AMOUNT_LIMIT;
    double max = AMOUNT_LIMIT;
};
// A boolean, or a number standing for one.
struct Flag {};
// A list of at most max records, each read by its own fields; entries that are no records are
// dropped.
struct Records {
    std::size_t max = std::numeric_limits<std::size_t>::max();
};
// A list of at most max ids in which position counts: an entry that is no text becomes "".
struct Texts {
    std::size_t max = std::numeric_limits<std::size_t>::max();
};
// Product id to units, catalog products only.
struct Units {};
// Written only when it holds a value; read when the stored one is a number of the member's kind.
struct Maybe {};
// A record that may be missing, written as {} then; {} or anything but a record reads as none.
struct RecordOrNone {};
// Id to number, written as one key of the record per id; read from the keys the record does
// not name otherwise that hold numbers.
struct Shares {};
// Written, never read back: a loaded game starts it afresh.
struct Unread {};

template <class Owner, class T, class Rule>
struct Field {
    std::string_view key;
    T Owner::*member;
    Rule rule;
};

template <class T>
constexpr auto default_rule() {
    if constexpr (std::is_same_v<T, bool>) {
        return Flag{};
    } else if constexpr (std::is_same_v<T, int>) {
        return Int{};
    } else if constexpr (std::is_same_v<T, double>) {
        return Real{};
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Text{};
    } else {
        return Records{};
    }
}

template <class Owner, class T, class Rule = decltype(default_rule<T>())>
constexpr Field<Owner, T, Rule> field(std::string_view key, T Owner::*member, Rule rule = {}) {
    return {key, member, rule};
}

template <class R>
concept Described = requires {
    record_fields(std::type_identity<R>{});
};

// Records that the save restores whole keep the keys this version does not know in `extra`;
// their own fields win over those when written.
template <class R>
concept KeepsUnknownKeys = requires(R& r) {
    { r.extra } -> std::same_as<nlohmann::json&>;
};

template <Described R>
inline constexpr auto fields_of = record_fields(std::type_identity<R>{});

template <Described R, class Visit>
constexpr void for_each_field(Visit&& visit) {
    std::apply([&](const auto&... f) { (visit(f), ...); }, fields_of<R>);
}

// --- The json tree ---

template <class T, class Rule>
void put_field(nlohmann::json& j, std::string_view key, const T& value, Rule) {
    j[key] = value;
}
template <class T>
void put_field(nlohmann::json& j, std::string_view key, const std::optional<T>& value, Maybe) {
    if (value) j[key] = *value;
}
template <class T>
void put_field(nlohmann::json& j, std::string_view key, const std::optional<T>& value,
               RecordOrNone) {
    j[key] = value ? nlohmann::json(*value) : nlohmann::json::object();
}
template <class Less>
void put_field(nlohmann::json& j, std::string_view, const std::map<std::string, double, Less>& map,
               Shares) {
    for (const auto& [id, share] : map) j[id] = share;
}

template <Described R>
void to_json(nlohmann::json& j, const R& r) {
    j = nlohmann::json::object();
    if constexpr (KeepsUnknownKeys<R>) {
        if (r.extra.is_object()) j = r.extra;
    }
    for_each_field<R>([&](const auto& f) { put_field(j, f.key, r.*f.member, f.rule); });
}

}  // namespace dvl
