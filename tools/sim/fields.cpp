#include "sim/fields.h"

#include "game/serialize.h"

namespace dvl::sim {

using nlohmann::json;

namespace {

json game_record(const GameState& state) {
    // The time of saving only goes into the meta, which `get` does not show.
    return serialize(state, 0.0)["game"];
}

}  // namespace

std::optional<json> field_value(const GameState& state, std::string_view key) {
    json record = game_record(state);
    auto it = record.find(std::string(key));
    if (it == record.end()) return std::nullopt;
    return std::move(*it);
}

std::vector<std::string> field_keys(const GameState& state) {
    const json record = game_record(state);
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items()) keys.push_back(key);
    return keys;
}

}  // namespace dvl::sim
