#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"

namespace dvl::sim {

// The fields of GameState by their save-file keys, read from the game record exactly as the
// save writes it, so `get` and the save file never disagree. The generator appears as
// rng_seed and rng_state, as the save stores it.

// The field's value, or nothing for a key that is not a saved field.
std::optional<nlohmann::json> field_value(const GameState& state, std::string_view key);
// Every saved key, ascending.
std::vector<std::string> field_keys(const GameState& state);

}  // namespace dvl::sim
