#pragma once

#include <cstdint>
#include <iosfwd>

#include "platform/log.h"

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

}  // namespace dvl::sim
