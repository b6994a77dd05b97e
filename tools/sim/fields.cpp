#include "sim/fields.h"

#include <algorithm>
#include <functional>
#include <map>

#include "sim/encode.h"

namespace dvl::sim {

using nlohmann::json;

namespace {

using Getter = std::function<json(const GameState&)>;

const std::map<std::string, Getter, std::less<>>& getters() {
    static const std::map<std::string, Getter, std::less<>> table = {
        {"money", [](const GameState& g) { return json(g.money); }},
        {"day", [](const GameState& g) { return json(g.day); }},
        {"level", [](const GameState& g) { return json(g.level); }},
        {"xp", [](const GameState& g) { return json(g.xp); }},
        {"reputation", [](const GameState& g) { return json(g.reputation); }},
        {"phase", [](const GameState& g) { return json(g.phase); }},
        {"store_name", [](const GameState& g) { return json(g.store_name); }},
        {"inflation", [](const GameState& g) { return json(g.inflation); }},
        {"shelves", [](const GameState& g) { return encode(g.shelves); }},
        {"stock", [](const GameState& g) { return json(g.stock); }},
        {"prices", [](const GameState& g) { return json(g.prices); }},
        {"promos", [](const GameState& g) { return json(g.promos); }},
        {"campaign_days", [](const GameState& g) { return json(g.campaign_days); }},
        {"campaign_boost", [](const GameState& g) { return json(g.campaign_boost); }},
        {"branches", [](const GameState& g) { return encode(g.branches); }},
        {"staff", [](const GameState& g) { return encode(g.staff); }},
        {"supplier_contracts", [](const GameState& g) { return json(g.supplier_contracts); }},
        {"orders", [](const GameState& g) { return encode(g.orders); }},
        {"next_order_id", [](const GameState& g) { return json(g.next_order_id); }},
        {"next_employee_id", [](const GameState& g) { return json(g.next_employee_id); }},
        {"researched", [](const GameState& g) { return json(g.researched); }},
        {"research_queue", [](const GameState& g) { return encode(g.research_queue); }},
        {"competitors", [](const GameState& g) { return json(g.competitors); }},
        {"player_market_share", [](const GameState& g) { return json(g.player_market_share); }},
        {"active_events", [](const GameState& g) { return encode(g.active_events); }},
        {"event_history", [](const GameState& g) { return encode(g.event_history); }},
        // The save writes a game without a report as an empty record.
        {"day_report",
         [](const GameState& g) { return g.day_report ? json(*g.day_report) : json::object(); }},
        {"stats", [](const GameState& g) { return json(g.stats); }},
        {"settings", [](const GameState& g) { return json(g.settings); }},
        {"last_interstitial_day", [](const GameState& g) { return json(g.last_interstitial_day); }},
        {"rewarded_usage", [](const GameState& g) { return json(g.rewarded_usage); }},
        {"ads_watched_total", [](const GameState& g) { return json(g.ads_watched_total); }},
        {"rng_seed", [](const GameState& g) { return json(g.rng_seed); }},
        {"rng_state", [](const GameState& g) { return json(g.rng.state()); }},
        {"market_history", [](const GameState& g) { return encode(g.market_history); }},
        {"last_saved_at", [](const GameState& g) { return json(g.last_saved_at); }},
    };
    return table;
}

}  // namespace

std::optional<json> field_value(const GameState& state, std::string_view key) {
    const auto& table = getters();
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    return it->second(state);
}

const std::vector<std::string>& field_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const auto& [key, getter] : getters()) out.push_back(key);
        return out;
    }();
    return keys;
}

json game_record(const GameState& state) {
    json record = json::object();
    for (const auto& [key, getter] : getters()) record[key] = getter(state);
    return record;
}

}  // namespace dvl::sim
