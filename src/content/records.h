#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/econ.h"
#include "core/record_fields.h"

namespace dvl {

// The fixed content records of the catalog. Field names are the save file's keys; every
// record writes itself to JSON under those names. The competitor and event entries go into the
// save inside the game's own records, and list their fields for its reader and writers.

struct ProductData {
    std::string id;
    std::string title;
    std::string short_label;
    std::string category;
    std::string icon = "●";
    std::string description;
    double base_cost = 1.0;
    double base_price = 2.0;
    int shelf_life = 7;
    double base_units = 4.0;
    int unlock_level = 1;
    std::string required_tech;
    // Empty allows every supplier that sells the product's category.
    std::vector<std::string> supplier_ids;

    // A negative cost stands for base_cost.
    double margin_at(double cost = -1.0) const;
    double margin_percent(double cost = -1.0) const;
    bool is_perishable() const;
    // "Высокий", "Средний" or "Нишевый".
    std::string_view demand_label() const;
};

struct ShelfData {
    std::string id;
    std::string title;
    std::string icon = "▤";
    std::string description;
    int slots = 3;
    double price = 850.0;
    int unlock_level = 1;
    // A category id, "all" for every category, empty for none.
    std::string category_bonus;
    double bonus_pct = 0.0;
    std::string color = "#35E27B";

    // "место" or "мест", to follow the slot count.
    std::string_view slot_word() const;
};

struct SupplierData {
    std::string id;
    std::string title;
    std::string icon = "▦";
    std::string tagline;
    std::string description;
    double price_mult = 1.0;
    int delivery_days = 1;
    double reliability = 0.95;
    double min_order = 50.0;
    double bulk_threshold = 300.0;
    double bulk_discount = 0.05;
    double contract_cost = 0.0;
    int unlock_level = 1;
    double quality = 1.0;
    // Empty means every category.
    std::vector<std::string> categories;
    std::string color = "#7EC8FF";

    bool sells_category(std::string_view category) const;
    // "Высокая", "Средняя" or "Рискованная".
    std::string_view reliability_title() const;
    std::string delivery_title() const;
};

struct EmployeeData {
    std::string role = "seller";
    std::string title = "Продавец";
    std::string icon = "●";
    std::string description;
    double base_salary = Econ::BASE_SALARY;
    double base_speed = 1.0;
    std::string color = "#35E27B";

    // Daily salary in whole roubles; the skill is clamped to 1..STAFF_MAX_SKILL.
    double salary_for_skill(int skill) const;
};

struct TechData {
    std::string id;
    std::string title;
    std::string icon = "✦";
    std::string branch = "equipment";
    std::string branch_title = "Оборудование";
    std::string description;
    double cost = 500.0;
    int days = 1;
    int tier = 1;
    // Written as "requires": the key is a C++ keyword.
    std::vector<std::string> requires_;
    // Effect key to value, in the order the effect line lists them: numbers for the
    // fractional keys, a category id for unlock_category, and a category-to-fraction object
    // for category_demand.
    nlohmann::ordered_json effects = nlohmann::ordered_json::object();
    std::string color = "#35E27B";

    // The effect line without its "Эффект: " caption; empty without effects.
    std::string effect_text() const;
    // The value of a fractional effect key; 0 when absent or not a number.
    double numeric_effect(std::string_view key) const;
    // This technology's category_demand entry for a category; 0 when it has none.
    double category_demand(std::string_view category) const;
    // The category this technology opens; empty when it opens none.
    std::string unlock_category() const;
};

struct CategoryEntry {
    std::string id;
    std::string title;
    // Written as "short": the key is a C++ keyword.
    std::string short_;
    std::string icon;
    std::string color;
    double base_demand = 1.0;
    // Season id to demand factor.
    std::map<std::string, double, std::less<>> seasons;
    std::string description;
};

struct CompetitorEntry {
    std::string id;
    std::string title;
    std::string icon;
    std::string color;
    std::string strategy;
    std::string strategy_title;
    // The values a competitor record without them is read with.
    double share = 0.25;
    double aggression = 0.5;
    std::string description;
    std::string last_action;

    bool operator==(const CompetitorEntry&) const = default;
};

constexpr auto record_fields(std::type_identity<CompetitorEntry>) {
    using C = CompetitorEntry;
    return std::tuple{field("id", &C::id, ID_TEXT),
                      field("title", &C::title),
                      field("icon", &C::icon),
                      field("color", &C::color),
                      field("strategy", &C::strategy, ID_TEXT),
                      field("strategy_title", &C::strategy_title),
                      field("share", &C::share),
                      field("aggression", &C::aggression),
                      field("description", &C::description, LONG_TEXT),
                      field("last_action", &C::last_action)};
}

struct EventEntry {
    std::string id;
    std::string title;
    std::string icon;
    // What the simulation does; several events may share a kind.
    std::string kind;
    // Weight in the random draw.
    double chance = 0.1;
    // Announced with the bad tone.
    bool danger = false;
    int duration = 1;
    std::string color;
    std::string description;
    std::string reward_hint;

    bool operator==(const EventEntry&) const = default;
};

constexpr auto record_fields(std::type_identity<EventEntry>) {
    using E = EventEntry;
    return std::tuple{field("id", &E::id, ID_TEXT),
                      field("title", &E::title),
                      field("icon", &E::icon),
                      field("kind", &E::kind, ID_TEXT),
                      field("chance", &E::chance),
                      field("danger", &E::danger),
                      field("duration", &E::duration),
                      field("color", &E::color),
                      field("description", &E::description, LONG_TEXT),
                      field("reward_hint", &E::reward_hint, LONG_TEXT)};
}

void to_json(nlohmann::json& j, const ProductData& p);
void to_json(nlohmann::json& j, const ShelfData& s);
void to_json(nlohmann::json& j, const SupplierData& s);
void to_json(nlohmann::json& j, const EmployeeData& e);
void to_json(nlohmann::json& j, const TechData& t);
void to_json(nlohmann::json& j, const CategoryEntry& c);

}  // namespace dvl
