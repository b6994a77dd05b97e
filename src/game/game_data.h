#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/records.h"
#include "core/bounds.h"
#include "core/econ.h"
#include "core/rng.h"
#include "game/day_report.h"
#include "game/ordered_map.h"
#include "game/records.h"

namespace dvl {

// Orders ids exactly as std::less<> does (byte by byte, as unsigned, a prefix first), compared
// inline: ids are a few letters, and these maps are searched on every day.
struct IdLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        }
        return a.size() < b.size();
    }
};

// A rewarded bonus's reason as the usage map keeps it: an id, never longer than ID_TEXT_MAX.
inline std::string reward_reason(std::string_view reason) {
    std::string kept(reason.substr(0, ID_TEXT_MAX + 1));
    cut_text(kept, ID_TEXT_MAX);
    return kept;
}

// Every fact of a running game, as plain copyable data. The interface reads it only as const;
// changes go through the operations of GameState and the services.
struct GameData {
    // What the rewarded-usage map reads for a bonus never used.
    static constexpr int NEVER_USED_DAY = -99;
    static constexpr std::string_view STORE_NAME = "Дворлавка";
    static constexpr std::string_view DEFAULT_SCENE = "scenes/store";

    double money = Econ::START_MONEY;
    int day = Econ::START_DAY;
    int level = Econ::START_LEVEL;
    double xp = Econ::START_XP;
    double reputation = Econ::START_REPUTATION;
    Phase phase = Phase::MORNING;
    std::string store_name{STORE_NAME};
    std::vector<ShelfState> shelves;
    OrderedMap<std::string, std::vector<StockBatch>> stock;
    std::map<std::string, double, IdLess> prices;
    std::map<std::string, PromoRecord, IdLess> promos;
    int campaign_days = 0;
    double campaign_boost = 0.0;
    std::vector<BranchRecord> branches;
    std::vector<EmployeeRecord> staff;
    OrderedMap<std::string, bool> supplier_contracts;
    std::vector<SupplierOrder> orders;
    int next_order_id = 1;
    int next_employee_id = 2;
    std::vector<std::string> researched;
    std::vector<ResearchProject> research_queue;
    OrderedMap<std::string, CompetitorRecord> competitors;
    double player_market_share = Econ::START_MARKET_SHARE;
    std::vector<ActiveEvent> active_events;
    std::vector<EventHistoryEntry> event_history;
    std::optional<DayReport> day_report;
    StatsTotals stats;
    double inflation = 0.0;
    std::vector<MarketSnapshot> market_history;
    SettingsRecord settings;
    int last_interstitial_day = NEVER_USED_DAY;
    std::map<std::string, int, IdLess> rewarded_usage;
    int ads_watched_total = 0;
    std::string return_scene{DEFAULT_SCENE};
    Rng rng;
    int64_t rng_seed = 0;
    double last_saved_at = 0.0;

    bool operator==(const GameData&) const = default;
};

}  // namespace dvl
