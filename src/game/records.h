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
#include "core/record_fields.h"
#include "game/ordered_map.h"

namespace dvl {

// The mutable records of a running game. Field names are the save file's keys; each record
// lists its fields once, after its declaration (core/record_fields.h), and is written, read and
// compared by that list. Records that a save restores whole keep the keys this version does not
// know in `extra`; their own fields win over it when written.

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

constexpr auto record_fields(std::type_identity<ShelfState>) {
    using S = ShelfState;
    // Purchases stop at SHELF_EXTRA_SLOT_MAX extra slots, so no real save holds more; a larger
    // count in a file would only make the slot list that long.
    return std::tuple{field("tier", &S::tier, ID_TEXT),
                      field("extra_slots", &S::extra_slots, Int{0, Econ::SHELF_EXTRA_SLOT_MAX}),
                      field("slots", &S::slots, Texts{SHELF_SLOTS_MAX})};
}

struct StockBatch {
    int qty = 0;
    int expires_day = 0;
    double unit_cost = 0.0;

    bool operator==(const StockBatch&) const = default;
};

constexpr auto record_fields(std::type_identity<StockBatch>) {
    using B = StockBatch;
    // A product holds no more than MAX_STOCK_PER_PRODUCT units (the loader keeps the sum of its
    // batches within it too), so no batch holds more.
    return std::tuple{field("qty", &B::qty, Int{0, Econ::MAX_STOCK_PER_PRODUCT}),
                      field("expires_day", &B::expires_day), field("unit_cost", &B::unit_cost)};
}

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

constexpr auto record_fields(std::type_identity<EmployeeRecord>) {
    using E = EmployeeRecord;
    return std::tuple{field("id", &E::id, ID_TEXT),
                      field("name", &E::name),
                      field("role", &E::role, ID_TEXT),
                      field("skill", &E::skill, Int{1, Econ::STAFF_MAX_SKILL}),
                      field("salary", &E::salary),
                      field("fatigue", &E::fatigue, Real{0.0, 100.0}),
                      field("days_worked", &E::days_worked, Int{.min = 0}),
                      field("hired_day", &E::hired_day, Int{.min = 1})};
}

struct MarketSnapshot {
    int day = 0;
    double player = 0.0;
    // Competitor id to its share; written as one key per competitor.
    std::map<std::string, double> shares;
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const MarketSnapshot&) const = default;
};

constexpr auto record_fields(std::type_identity<MarketSnapshot>) {
    using M = MarketSnapshot;
    return std::tuple{field("", &M::shares, Shares{}), field("day", &M::day),
                      field("player", &M::player)};
}

struct StatsHistoryEntry {
    int day = 0;
    double revenue = 0.0;
    double profit = 0.0;
    int units = 0;
    int customers = 0;
    double spoilage = 0.0;
    // The store's reputation when the day ended; none in entries saved before it was kept.
    std::optional<double> reputation;
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const StatsHistoryEntry&) const = default;
};

constexpr auto record_fields(std::type_identity<StatsHistoryEntry>) {
    using H = StatsHistoryEntry;
    return std::tuple{field("day", &H::day),
                      field("revenue", &H::revenue),
                      field("profit", &H::profit),
                      field("units", &H::units),
                      field("customers", &H::customers),
                      field("spoilage", &H::spoilage),
                      field("reputation", &H::reputation, Maybe{})};
}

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

constexpr auto record_fields(std::type_identity<StatsTotals>) {
    using S = StatsTotals;
    return std::tuple{field("history", &S::history),
                      field("total_revenue", &S::total_revenue),
                      field("total_profit", &S::total_profit),
                      field("total_units", &S::total_units),
                      field("total_customers", &S::total_customers),
                      field("total_spoilage", &S::total_spoilage),
                      field("total_orders", &S::total_orders),
                      field("days_played", &S::days_played),
                      field("best_day_profit", &S::best_day_profit),
                      field("best_day", &S::best_day),
                      field("ads_watched", &S::ads_watched)};
}

struct SettingsRecord {
    std::string theme = "dark";
    bool sound = true;
    bool haptics = true;
    bool reduced_motion = false;
    bool tutorial_seen = false;

    bool operator==(const SettingsRecord&) const = default;
};

constexpr auto record_fields(std::type_identity<SettingsRecord>) {
    using S = SettingsRecord;
    return std::tuple{field("theme", &S::theme, ID_TEXT), field("sound", &S::sound),
                      field("haptics", &S::haptics), field("reduced_motion", &S::reduced_motion),
                      field("tutorial_seen", &S::tutorial_seen)};
}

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

constexpr auto record_fields(std::type_identity<PromoRecord>) {
    return std::tuple{field("days", &PromoRecord::days), field("discount", &PromoRecord::discount)};
}

struct BranchRecord {
    int id = 1;
    std::string name;
    int opened_day = 1;

    bool operator==(const BranchRecord&) const = default;
};

constexpr auto record_fields(std::type_identity<BranchRecord>) {
    using B = BranchRecord;
    return std::tuple{field("id", &B::id, Int{.min = 1}), field("name", &B::name),
                      field("opened_day", &B::opened_day, Int{.min = 1})};
}

struct ResearchProject {
    std::string id;
    int days_left = 1;

    bool operator==(const ResearchProject&) const = default;
};

constexpr auto record_fields(std::type_identity<ResearchProject>) {
    using R = ResearchProject;
    return std::tuple{field("id", &R::id, ID_TEXT),
                      field("days_left", &R::days_left, Int{.min = 1})};
}

// Goods lost from stock, per product.
struct LossItem {
    std::string product_id;
    int qty = 0;
    double value = 0.0;

    bool operator==(const LossItem&) const = default;
};

constexpr auto record_fields(std::type_identity<LossItem>) {
    using L = LossItem;
    // Goods lost are goods that were in stock.
    return std::tuple{field("product_id", &L::product_id, ID_TEXT),
                      field("qty", &L::qty, Int{0, Econ::MAX_STOCK_PER_PRODUCT}),
                      field("value", &L::value)};
}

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

constexpr auto record_fields(std::type_identity<ActiveEvent>) {
    using E = ActiveEvent;
    return std::tuple_cat(
        record_fields(std::type_identity<EventEntry>{}),
        std::tuple{field("days_left", &E::days_left), field("applied", &E::applied),
                   field("fine", &E::fine),
                   field("loss_items", &E::loss_items, Records{PRODUCT_LIST_MAX}),
                   field("loss_value", &E::loss_value), field("repaired", &E::repaired),
                   field("ignored", &E::ignored)});
}

struct EventHistoryEntry {
    int day = 0;
    std::string id;
    std::string title;
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const EventHistoryEntry&) const = default;
};

constexpr auto record_fields(std::type_identity<EventHistoryEntry>) {
    using E = EventHistoryEntry;
    return std::tuple{field("day", &E::day), field("id", &E::id, ID_TEXT),
                      field("title", &E::title)};
}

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

constexpr auto record_fields(std::type_identity<SupplierOrder>) {
    using O = SupplierOrder;
    return std::tuple{field("id", &O::id), field("supplier_id", &O::supplier_id, ID_TEXT),
                      field("items", &O::items, Units{}), field("total", &O::total),
                      field("arrives_day", &O::arrives_day), field("status", &O::status, ID_TEXT),
                      field("quality", &O::quality),
                      // The delivery's attempts start afresh with a loaded game.
                      field("attempts", &O::attempts, Unread{})};
}

// A competitor chain as the market moves it: its catalog entry plus the day of its latest move.
struct CompetitorRecord : CompetitorEntry {
    // Absent until the chain's first move.
    std::optional<int> last_action_day;
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const CompetitorRecord&) const = default;
};

constexpr auto record_fields(std::type_identity<CompetitorRecord>) {
    return std::tuple_cat(
        record_fields(std::type_identity<CompetitorEntry>{}),
        std::tuple{field("last_action_day", &CompetitorRecord::last_action_day, Maybe{})});
}

template <class V>
void to_json(nlohmann::json& j, const OrderedMap<std::string, V>& map) {
    j = nlohmann::json::object();
    for (const auto& [key, value] : map) j[key] = value;
}

void to_json(nlohmann::json& j, Phase phase);
}  // namespace dvl
