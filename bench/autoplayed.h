#pragma once

// Stores grown by the console's autoplay rather than written by hand, so that a benchmark
// sees what a long real game holds: the shelves, stock, staff, research, orders and histories
// of years of steady play.

#include <cstdint>
#include <map>

#include "game/core_access.h"
#include "game/game_data.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "platform/manual.h"
#include "services/game.h"
#include "sim/autoplay.h"

namespace dvl::bench {

constexpr int64_t AUTOPLAY_SEED = 20240611;
constexpr int YEAR_DAYS = 365;

// The game after `days` autoplayed days of a new game of the seed, on the next morning.
// Played once per length and kept for the run.
inline const GameData& autoplayed_game(int days) {
    static std::map<int, GameData> played;
    if (const auto it = played.find(days); it != played.end()) return it->second;
    static const ManualClock clock;
    NullLog log;
    Game game(log, clock);
    game.state().new_game(AUTOPLAY_SEED);
    sim::play_days(game, days);
    return played.emplace(days, game.state().data()).first->second;
}

}  // namespace dvl::bench
