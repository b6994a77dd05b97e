#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/records.h"
#include "core/econ.h"
#include "game/ordered_map.h"

namespace dvl {

// The mutable records of a running game. Field names are the save file's keys, and every
// record writes itself to JSON under them. Records that a save restores whole keep the keys
// this version does not know in `extra`; their own fields win over it when written.

// The day loop's phase, stored as its number.
enum class Phase : int { MORNING = 0, REPORT = 1, BANKRUPT = 2 };
inline constexpr std::array<std::string_view, 3> PHASE_TITLES = {"Утро", "Итоги дня", "Долги"};

struct ShelfState {
    std::string tier;
    int extra_slots = 0;
    // One product id per slot; "" is an empty slot.
    std::vector<std::string> slots;

    bool operator==(const ShelfState&) const = default;
};

struct StockBatch {
    int qty = 0;
    int expires_day = 0;
    double unit_cost = 0.0;

    bool operator==(const StockBatch&) const = default;
};

struct EmployeeRecord {
    std::string id;
    std::string name;
    std::string role = "seller";
    int skill = 1;
    double salary = 0.0;
    double fatigue = 0.0;
    int days_worked = 0;
    int hired_day = 1;

    bool operator==(const EmployeeRecord&) const = default;
};

struct MarketSnapshot {
    int day = 0;
    double player = 0.0;
    // Competitor id to its share; written as one key per competitor.
    std::map<std::string, double> shares;
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const MarketSnapshot&) const = default;
};

struct StatsHistoryEntry {
    int day = 0;
    double revenue = 0.0;
    double profit = 0.0;
    int units = 0;
    int customers = 0;
    double spoilage = 0.0;
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const StatsHistoryEntry&) const = default;
};

struct StatsTotals {
    std::vector<StatsHistoryEntry> history;
    double total_revenue = 0.0;
    double total_profit = 0.0;
    int total_units = 0;
    int total_customers = 0;
    double total_spoilage = 0.0;
    int total_orders = 0;
    int days_played = 0;
    double best_day_profit = 0.0;
    int best_day = 0;
    int ads_watched = 0;
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const StatsTotals&) const = default;
};

struct SettingsRecord {
    std::string theme = "dark";
    bool sound = true;
    bool haptics = true;
    bool reduced_motion = false;
    bool tutorial_seen = false;

    bool operator==(const SettingsRecord&) const = default;
};

// The five settings with their defaults, the theme only "dark" or "light".
SettingsRecord clean_settings(SettingsRecord settings);
// The same from a stored record: absent keys take their default, present ones are converted
// to their type, other keys are dropped. Anything but an object gives the defaults.
SettingsRecord clean_settings(const nlohmann::json& record);

struct PromoRecord {
    int days = 0;
    double discount = 1.0 - Econ::PROMO_PRICE_MULT;

    bool operator==(const PromoRecord&) const = default;
};

struct BranchRecord {
    int id = 1;
    std::string name;
    int opened_day = 1;

    bool operator==(const BranchRecord&) const = default;
};

struct ResearchProject {
    std::string id;
    int days_left = 1;

    bool operator==(const ResearchProject&) const = default;
};

// Goods lost from stock, per product.
struct LossItem {
    std::string product_id;
    int qty = 0;
    double value = 0.0;

    bool operator==(const LossItem&) const = default;
};

// A running random event: its catalog entry plus what the day's simulation did with it.
struct ActiveEvent : EventEntry {
    int days_left = 1;
    bool applied = false;
    double fine = 0.0;
    std::vector<LossItem> loss_items;
    double loss_value = 0.0;
    bool repaired = false;
    bool ignored = false;
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const ActiveEvent&) const = default;
};

struct EventHistoryEntry {
    int day = 0;
    std::string id;
    std::string title;
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const EventHistoryEntry&) const = default;
};

struct SupplierOrder {
    int id = 0;
    std::string supplier_id = "city";
    // Product id to units, in the order the products were first ordered.
    OrderedMap<std::string, int> items;
    double total = 0.0;
    int arrives_day = 1;
    std::string status = "transit";
    double quality = 1.0;
    int attempts = 0;

    bool operator==(const SupplierOrder&) const = default;
};

// A competitor chain as the market moves it: its catalog entry plus the day of its latest move.
struct CompetitorRecord : CompetitorEntry {
    // Absent until the chain's first move.
    std::optional<int> last_action_day;
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const CompetitorRecord&) const = default;
};

template <class V>
void to_json(nlohmann::json& j, const OrderedMap<std::string, V>& map) {
    j = nlohmann::json::object();
    for (const auto& [key, value] : map) j[key] = value;
}

void to_json(nlohmann::json& j, Phase phase);
void to_json(nlohmann::json& j, const ShelfState& s);
void to_json(nlohmann::json& j, const StockBatch& b);
void to_json(nlohmann::json& j, const EmployeeRecord& e);
void to_json(nlohmann::json& j, const MarketSnapshot& m);
void to_json(nlohmann::json& j, const StatsHistoryEntry& h);
void to_json(nlohmann::json& j, const StatsTotals& s);
void to_json(nlohmann::json& j, const SettingsRecord& s);
void to_json(nlohmann::json& j, const PromoRecord& p);
void to_json(nlohmann::json& j, const BranchRecord& b);
void to_json(nlohmann::json& j, const ResearchProject& r);
void to_json(nlohmann::json& j, const LossItem& l);
void to_json(nlohmann::json& j, const ActiveEvent& e);
void to_json(nlohmann::json& j, const EventHistoryEntry& e);
void to_json(nlohmann::json& j, const SupplierOrder& o);
void to_json(nlohmann::json& j, const CompetitorRecord& c);

}  // namespace dvl
