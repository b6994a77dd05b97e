#include "game/serialize_records.h"

#include <utility>

#include "content/catalog.h"

namespace dvl::save_read {

using nlohmann::json;

namespace {

// A kept value nested deeper than this, of more values than this, or with a longer text is
// dropped.
constexpr int KEPT_VALUE_DEPTH = 16;
constexpr std::size_t KEPT_VALUE_NODES = 256;

}  // namespace

bool keepable(const json& value) {
    // An explicit stack instead of recursion, so deep nesting cannot exhaust the call stack.
    std::vector<std::pair<const json*, int>> pending{{&value, 0}};
    std::size_t nodes = 0;
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        // The outer value counts too: a list of 255 numbers passes, one of 256 does not.
        if (++nodes > KEPT_VALUE_NODES) return false;
        if (node->is_string() && node->get_ref<const std::string&>().size() > DESCRIPTION_TEXT_MAX)
            return false;
        if (!node->is_structured()) continue;
        if (depth >= KEPT_VALUE_DEPTH || node->size() > KEPT_VALUE_NODES) return false;
        if (node->is_object()) {
            for (auto it = node->begin(); it != node->end(); ++it) {
                if (it.key().size() > NAME_TEXT_MAX) return false;
                pending.emplace_back(&it.value(), depth + 1);
            }
        } else {
            for (const json& child : *node) pending.emplace_back(&child, depth + 1);
        }
    }
    return true;
}

const json& list_or_empty(const json* v) {
    // Static, because the function returns a reference to it.
    static const json empty = json::array();
    return v && v->is_array() ? *v : empty;
}

const json& record_or_empty(const json* v) {
    static const json empty = json::object();
    return v && v->is_object() ? *v : empty;
}

OrderedMap<std::string, int> read_unit_map(const json* v) {
    OrderedMap<std::string, int> items;
    const json& stored = record_or_empty(v);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (!Catalog::product(it.key())) continue;
        // An unreadable count leaves the product out instead of storing zero.
        if (const auto units = integer(it.value())) items[it.key()] = *units;
    }
    return items;
}

}  // namespace dvl::save_read
