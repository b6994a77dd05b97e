#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>

#include "game/day_report.h"
#include "platform/log.h"

namespace dvl {
class Game;
}

namespace dvl::sim {

enum class AutoplayFormat { JSON, CSV };

// Plays `days` days of a new game of that seed with a simple, steady strategy and prints one
// line per day, then one summary line. Every move goes through the services' public
// operations, so the run is also a long smoke test of the simulation.
//
// The strategy, each morning: keep every slot filled with an unlocked product, reorder from
// the best offer when a product runs low, keep prices at the base price (inflation added),
// rest tired staff, hire up to a small crew while the week's profit pays for it (and let the
// newest hand go after a losing week), train it, research, open branches and buy shelves when
// the cash allows, and take no rewarded bonuses.
void autoplay(int days, int64_t seed, AutoplayFormat format, std::ostream& out, Log& log);

// The same strategy on a game as it stands, for up to `days` days; `on_day` sees each report
// before the next morning opens. Answers the days played (fewer when a day could not run).
// The benchmarks grow their late-game stores with it.
int play_days(Game& game, int days, const std::function<void(const DayReport&)>& on_day = {});

}  // namespace dvl::sim
