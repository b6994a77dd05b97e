#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/bounds.h"
#include "game/game_state.h"

namespace dvl {

class Log;

// The save object: {"meta": {version, app, saved_at, store_name}, "game": {one key per field}}.
// Every list and map is a copy of the state. saved_at is the Unix time written into the meta;
// without it the system clock is read.
nlohmann::json serialize(const GameState& g);
nlohmann::json serialize(const GameState& g, double saved_at);
// The same save object as the text a save file holds: byte for byte what serialize(g, saved_at)
// dumps with one tab per level (text that is no valid UTF-8 with replacement characters), but
// written straight from the game, several times faster. last_saved_at, when given, is written
// for the game's field of that name.
std::string serialize_text(const GameState& g, double saved_at,
                           std::optional<double> last_saved_at = std::nullopt);

// Replaces the whole game by a stored one. Reading is forgiving: values are converted to their
// type and clamped into range, entries naming nothing in the catalog are dropped, and no value
// can crash or hang the game. False, with the state untouched, when the data is no record or
// its game record is none. A save from a newer version is read with a warning in the log.
bool deserialize(GameState& g, const nlohmann::json& data, Log* log = nullptr);

// The lenient readers the save is read with, for the other readers of stored records.
// Save files are outside input: every integer is kept within +-SAVE_INT_LIMIT so that the game
// can still count days and units on from it, and every real within +-SAVE_REAL_LIMIT so that
// sums and products of them stay finite.
namespace save_read {

inline constexpr int64_t SAVE_INT_LIMIT = COUNT_LIMIT;
inline constexpr double SAVE_REAL_LIMIT = AMOUNT_LIMIT;

// A finite number unchanged, a text holding one as that number; anything else none.
std::optional<double> real(const nlohmann::json& v);
// The same with the fraction cut off.
std::optional<int> integer(const nlohmann::json& v);
// A boolean, or a number (non-zero is true); anything else none.
std::optional<bool> flag(const nlohmann::json& v);
// All 64 bits of a stored integer, for the generator's seed and state; a negative number is
// taken in two's complement.
std::optional<uint64_t> bits64(const nlohmann::json& v);

// The member of a record, or nullptr when the record is none or lacks the key.
const nlohmann::json* member(const nlohmann::json& record, const char* key);

double real_or(const nlohmann::json& record, const char* key, double fallback);
int int_or(const nlohmann::json& record, const char* key, int fallback);
bool flag_or(const nlohmann::json& record, const char* key, bool fallback);
// A stored text; anything else gives the fallback.
std::string text_or(const nlohmann::json& record, const char* key, const std::string& fallback);

}  // namespace save_read

}  // namespace dvl
