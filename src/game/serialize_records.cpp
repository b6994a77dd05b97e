#include "game/serialize_records.h"

#include <utility>

#include "content/catalog.h"

namespace dvl::save_read {

using nlohmann::json;

namespace {

// Unknown values kept in a record are copied, compared and written recursively; a value
// nested deeper than this is dropped, so that no file can exhaust the stack.
constexpr int KEPT_VALUE_DEPTH = 16;

bool within_depth(const json& value, int limit) {
    std::vector<std::pair<const json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        if (depth >= limit) return false;
        for (const json& child : *node) pending.emplace_back(&child, depth + 1);
    }
    return true;
}

}  // namespace

bool keepable(const json& value) {
    return within_depth(value, KEPT_VALUE_DEPTH);
}

const json& list_or_empty(const json* v) {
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
        if (const auto units = integer(it.value())) items[it.key()] = *units;
    }
    return items;
}

}  // namespace dvl::save_read
