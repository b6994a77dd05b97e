#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/ordered_map.h"
#include "game/records.h"

namespace dvl {

// What one simulated day produced, as the report overlay and the statistics read it.
// Money is in roubles, rounded to two decimals by the day cycle.

// One shelved product's sales of the day.
struct ProductLine {
    std::string product_id;
    std::string title;
    std::string category;
    int units = 0;
    double demand = 0.0;
    double price = 0.0;
    double revenue = 0.0;
    double cost = 0.0;
    int stock_left = 0;
    bool promo = false;
    int shelf = 0;

    bool operator==(const ProductLine&) const = default;
};

// An order that arrived, whole or in part.
struct DeliveryEntry {
    int id = 0;
    std::string supplier_id;
    // Product id to the units that arrived.
    OrderedMap<std::string, int> items;
    double value = 0.0;
    double lost_value = 0.0;

    bool operator==(const DeliveryEntry&) const = default;
};

// An order that came only in part after its last delay.
struct DeliveryFailure {
    int id = 0;
    std::string supplier_id;
    int lost_units = 0;
    double lost_value = 0.0;
    std::string reason;

    bool operator==(const DeliveryFailure&) const = default;
};

struct DayReport {
    int day = 0;
    double revenue = 0.0;
    double cogs = 0.0;
    double opex = 0.0;
    double rent = 0.0;
    double utilities = 0.0;
    double salaries = 0.0;
    double tax = 0.0;
    double spoilage = 0.0;
    int spoilage_units = 0;
    double event_loss = 0.0;
    double branch_revenue = 0.0;
    double branch_opex = 0.0;
    int branches = 0;
    double profit = 0.0;
    double cash_flow = 0.0;
    int units_sold = 0;
    int customers = 0;
    double avg_check = 0.0;
    double rep_delta = 0.0;
    double xp = 0.0;
    bool leveled_up = false;
    double online_revenue = 0.0;
    std::vector<ProductLine> per_product;
    std::vector<DeliveryEntry> delivered;
    std::vector<DeliveryFailure> failed;
    std::vector<LossItem> expired;
    // The first event still active after the day's event processing; written as {} when none.
    std::optional<ActiveEvent> event;
    double pressure = 0.0;
    nlohmann::json extra = nlohmann::json::object();

    bool operator==(const DayReport&) const = default;
};

void to_json(nlohmann::json& j, const ProductLine& p);
void to_json(nlohmann::json& j, const DeliveryEntry& d);
void to_json(nlohmann::json& j, const DeliveryFailure& f);
void to_json(nlohmann::json& j, const DayReport& r);

}  // namespace dvl
