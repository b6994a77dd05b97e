#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "game/game_data.h"

namespace dvl {

// How one stored field is read back: from the game record's value of its key (nullptr when the
// file lacks it) into the data, which already holds a new game of the stored seed and the
// fields listed before this one. Readers convert, clamp and drop leniently.
using FieldReader = void (*)(GameData& data, const nlohmann::json* stored);

// The readers of the list below, one per field (serialize.cpp).
namespace field_readers {
void money(GameData&, const nlohmann::json*);
void day(GameData&, const nlohmann::json*);
void xp(GameData&, const nlohmann::json*);
void level(GameData&, const nlohmann::json*);
void reputation(GameData&, const nlohmann::json*);
void phase(GameData&, const nlohmann::json*);
void store_name(GameData&, const nlohmann::json*);
void inflation(GameData&, const nlohmann::json*);
void campaign_days(GameData&, const nlohmann::json*);
void campaign_boost(GameData&, const nlohmann::json*);
void branches(GameData&, const nlohmann::json*);
void shelves(GameData&, const nlohmann::json*);
void stock(GameData&, const nlohmann::json*);
void prices(GameData&, const nlohmann::json*);
void promos(GameData&, const nlohmann::json*);
void staff(GameData&, const nlohmann::json*);
void supplier_contracts(GameData&, const nlohmann::json*);
void orders(GameData&, const nlohmann::json*);
void next_order_id(GameData&, const nlohmann::json*);
void next_employee_id(GameData&, const nlohmann::json*);
void researched(GameData&, const nlohmann::json*);
void research_queue(GameData&, const nlohmann::json*);
void competitors(GameData&, const nlohmann::json*);
void player_market_share(GameData&, const nlohmann::json*);
void active_events(GameData&, const nlohmann::json*);
void event_history(GameData&, const nlohmann::json*);
void day_report(GameData&, const nlohmann::json*);
void stats(GameData&, const nlohmann::json*);
void settings(GameData&, const nlohmann::json*);
void last_interstitial_day(GameData&, const nlohmann::json*);
void rewarded_usage(GameData&, const nlohmann::json*);
void ads_watched_total(GameData&, const nlohmann::json*);
void rng_seed(GameData&, const nlohmann::json*);
void rng_state(GameData&, const nlohmann::json*);
void market_history(GameData&, const nlohmann::json*);
void last_saved_at(GameData&, const nlohmann::json*);
}  // namespace field_readers

// Every field of GameData, once: its key in the save file, the member, and its reader (none for
// what the save does not keep). The defaults are the member initialisers of GameData. Writing,
// reading, the tests' comparisons and the benchmarks' snapshots all walk this list, so a new
// field is one line here (and its reader) besides its declaration.
//
// The order is the reading order: a field's reader may look at the fields before it (the
// level at the experience, the staff's hiring day at the day, the research queue at what is
// researched). The file itself is written with sorted keys.
template <class Visit>
constexpr void for_each_game_field(Visit&& visit) {
    namespace r = field_readers;
    visit("money", &GameData::money, &r::money);
    visit("day", &GameData::day, &r::day);
    visit("xp", &GameData::xp, &r::xp);
    visit("level", &GameData::level, &r::level);
    visit("reputation", &GameData::reputation, &r::reputation);
    visit("phase", &GameData::phase, &r::phase);
    visit("store_name", &GameData::store_name, &r::store_name);
    visit("inflation", &GameData::inflation, &r::inflation);
    visit("campaign_days", &GameData::campaign_days, &r::campaign_days);
    visit("campaign_boost", &GameData::campaign_boost, &r::campaign_boost);
    visit("branches", &GameData::branches, &r::branches);
    visit("shelves", &GameData::shelves, &r::shelves);
    visit("stock", &GameData::stock, &r::stock);
    visit("prices", &GameData::prices, &r::prices);
    visit("promos", &GameData::promos, &r::promos);
    visit("staff", &GameData::staff, &r::staff);
    visit("supplier_contracts", &GameData::supplier_contracts, &r::supplier_contracts);
    visit("orders", &GameData::orders, &r::orders);
    visit("next_order_id", &GameData::next_order_id, &r::next_order_id);
    visit("next_employee_id", &GameData::next_employee_id, &r::next_employee_id);
    visit("researched", &GameData::researched, &r::researched);
    visit("research_queue", &GameData::research_queue, &r::research_queue);
    visit("competitors", &GameData::competitors, &r::competitors);
    visit("player_market_share", &GameData::player_market_share, &r::player_market_share);
    visit("active_events", &GameData::active_events, &r::active_events);
    visit("event_history", &GameData::event_history, &r::event_history);
    visit("day_report", &GameData::day_report, &r::day_report);
    visit("stats", &GameData::stats, &r::stats);
    visit("settings", &GameData::settings, &r::settings);
    visit("last_interstitial_day", &GameData::last_interstitial_day, &r::last_interstitial_day);
    visit("rewarded_usage", &GameData::rewarded_usage, &r::rewarded_usage);
    visit("ads_watched_total", &GameData::ads_watched_total, &r::ads_watched_total);
    // The new game behind a load already took the stored seed; the state follows it.
    visit("rng_seed", &GameData::rng_seed, &r::rng_seed);
    visit("rng_state", &GameData::rng, &r::rng_state);
    visit("market_history", &GameData::market_history, &r::market_history);
    visit("last_saved_at", &GameData::last_saved_at, &r::last_saved_at);
    // Where "back" leads lives only as long as the running game.
    visit("return_scene", &GameData::return_scene, FieldReader{nullptr});
}

// The key of the first field in which the two differ, or "" when they are equal.
inline std::string_view first_different_field(const GameData& a, const GameData& b) {
    std::string_view found;
    for_each_game_field([&](std::string_view key, auto member, FieldReader) {
        if (found.empty() && !(a.*member == b.*member)) found = key;
    });
    return found;
}

}  // namespace dvl
