#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/day_report.h"
#include "game/ordered_map.h"
#include "game/records.h"

// The readers of the records a save restores whole, for the readers of the game's fields.
namespace dvl::save_read {

// The value as a list or a record, or an empty one when it is none.
const nlohmann::json& list_or_empty(const nlohmann::json* v);
const nlohmann::json& record_or_empty(const nlohmann::json* v);

// The records of a stored list, read one by one; entries that are not records are dropped.
template <class T, class Read>
std::vector<T> read_records(const nlohmann::json* list, Read read) {
    std::vector<T> out;
    for (const nlohmann::json& r : list_or_empty(list)) {
        if (r.is_object()) out.push_back(read(r));
    }
    return out;
}

std::vector<LossItem> read_loss_items(const nlohmann::json* list);
ActiveEvent read_event(const nlohmann::json& r);
EventHistoryEntry read_history_entry(const nlohmann::json& r);
MarketSnapshot read_snapshot(const nlohmann::json& r);
StatsTotals read_stats(const nlohmann::json& r);
// Units by product, catalog products only; that also keeps the map as small as the catalog.
OrderedMap<std::string, int> read_unit_map(const nlohmann::json* v);
DayReport read_report(const nlohmann::json& r);
// The stored keys win over the base, so shares, last moves and other state survive.
CompetitorRecord read_competitor(CompetitorRecord c, const nlohmann::json& r);

}  // namespace dvl::save_read
