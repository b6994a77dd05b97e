#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"

namespace dvl::sim {

// The fields of GameState by their save-file keys, as `get` and `serialize` show them.
// The generator appears as rng_seed and rng_state, as the save stores it.

// The field's value, or nothing for a key that is not a saved field.
std::optional<nlohmann::json> field_value(const GameState& state, std::string_view key);
// Every saved key, ascending.
const std::vector<std::string>& field_keys();
// The game record: one key per saved field.
nlohmann::json game_record(const GameState& state);

}  // namespace dvl::sim
