#pragma once

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/record_fields.h"
#include "game/day_report.h"
#include "game/ordered_map.h"
#include "game/records.h"
#include "game/serialize.h"

// The readers of the game's records: each walks the fields its record lists, reading every
// stored value by that field's rule over the record it starts from.
namespace dvl::save_read {

// The value as a list or a record, or an empty one when it is none.
const nlohmann::json& list_or_empty(const nlohmann::json* v);
const nlohmann::json& record_or_empty(const nlohmann::json* v);

// Units by product, catalog products only; that also keeps the map as small as the catalog.
OrderedMap<std::string, int> read_unit_map(const nlohmann::json* v);

// Whether an unknown value is small enough to be kept: kept values are copied, compared and
// written recursively, so that no file can exhaust the stack with one, and a later version's
// keys are a few small values, so that a file cannot make the state larger than a save holds.
bool keepable(const nlohmann::json& value);
// Unknown keys kept in one record at most.
inline constexpr std::size_t KEPT_KEYS_MAX = 32;

template <Described R>
R read_record(R r, const nlohmann::json& stored);

// The records of a stored list, read one by one up to max of them; entries that are not records
// are dropped.
template <class T>
std::vector<T> read_records(const nlohmann::json* list,
                            std::size_t max = std::numeric_limits<std::size_t>::max()) {
    std::vector<T> out;
    for (const nlohmann::json& r : list_or_empty(list)) {
        if (out.size() >= max) break;
        if (r.is_object()) out.push_back(read_record(T{}, r));
    }
    return out;
}

// --- One stored value into one member, by the field's rule ---

inline void read_field(std::string& out, const nlohmann::json& v, Text rule) {
    if (!v.is_string()) return;
    const std::string& text = v.get_ref<const std::string&>();
    out.assign(text, 0, std::min(text.size(), rule.max_bytes + 1));
    cut_text(out, rule.max_bytes);
}
inline void read_field(int& out, const nlohmann::json& v, Int rule) {
    if (const auto n = integer(v))
        out = static_cast<int>(std::clamp<int64_t>(*n, rule.min, rule.max));
}
inline void read_field(double& out, const nlohmann::json& v, Real rule) {
    if (const auto x = real(v)) out = std::clamp(*x, rule.min, rule.max);
}
inline void read_field(bool& out, const nlohmann::json& v, Flag) {
    if (const auto b = flag(v)) out = *b;
}
inline void read_field(std::vector<std::string>& out, const nlohmann::json& v, Texts rule) {
    out.clear();
    for (const nlohmann::json& t : list_or_empty(&v)) {
        if (out.size() >= rule.max) break;
        out.emplace_back();
        read_field(out.back(), t, ID_TEXT);
    }
}
inline void read_field(OrderedMap<std::string, int>& out, const nlohmann::json& v, Units) {
    out = read_unit_map(&v);
}
inline void read_field(std::optional<int>& out, const nlohmann::json& v, Maybe) {
    if (const auto n = integer(v)) out = *n;
}
inline void read_field(std::optional<double>& out, const nlohmann::json& v, Maybe) {
    if (const auto x = real(v)) out = *x;
}
template <class T>
void read_field(std::vector<T>& out, const nlohmann::json& v, Records rule) {
    out = read_records<T>(&v, rule.max);
}
template <class T>
void read_field(std::optional<T>& out, const nlohmann::json& v, RecordOrNone) {
    out.reset();
    if (v.is_object() && !v.empty()) out = read_record(T{}, v);
}

template <class Rule>
inline constexpr bool is_keyed_rule =
    !std::is_same_v<Rule, Shares> && !std::is_same_v<Rule, Unread>;

// The keys a record's fields are stored under, which its unknown keys are not.
template <Described R>
const std::vector<std::string_view>& field_keys() {
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> out;
        for_each_field<R>([&](const auto& f) {
            if (!std::is_same_v<std::decay_t<decltype(f.rule)>, Shares>) out.push_back(f.key);
        });
        return out;
    }();
    return keys;
}

template <Described R>
constexpr bool has_shares() {
    bool found = false;
    for_each_field<R>([&](const auto& f) {
        found = found || std::is_same_v<std::decay_t<decltype(f.rule)>, Shares>;
    });
    return found;
}

// A stored key that no field names: a number is a share where the record keeps them, the rest
// is kept as it came where the record keeps unknown keys, and dropped elsewhere.
template <Described R>
void take_unknown(R& r, const std::string& key, const nlohmann::json& value) {
    if constexpr (has_shares<R>()) {
        if (const auto share = value.is_number() ? real(value) : std::nullopt) {
            for_each_field<R>([&](const auto& f) {
                if constexpr (std::is_same_v<std::decay_t<decltype(f.rule)>, Shares>) {
                    auto& shares = r.*f.member;
                    if (key.size() <= ID_TEXT_MAX && shares.size() < MARKET_CHAINS_MAX)
                        shares[key] = *share;
                }
            });
            return;
        }
    }
    if constexpr (KeepsUnknownKeys<R>) {
        if (r.extra.size() < KEPT_KEYS_MAX && key.size() <= NAME_TEXT_MAX && keepable(value))
            r.extra[key] = value;
    }
}

// Reads a stored record over `r`: every field whose key the record holds with a value its rule
// takes, and the keys no field names where the record keeps them.
template <Described R>
R read_record(R r, const nlohmann::json& stored) {
    for_each_field<R>([&](const auto& f) {
        if constexpr (is_keyed_rule<std::decay_t<decltype(f.rule)>>) {
            if (const auto it = stored.find(f.key); it != stored.end()) {
                read_field(r.*f.member, *it, f.rule);
            }
        }
    });
    if constexpr (KeepsUnknownKeys<R> || has_shares<R>()) {
        const std::vector<std::string_view>& known = field_keys<R>();
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            // A handful of keys: a plain scan, which mostly rejects by length, beats a search.
            if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
            take_unknown(r, it.key(), it.value());
        }
    }
    return r;
}

}  // namespace dvl::save_read
