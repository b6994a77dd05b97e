/*
 * Defines the plain records that make up one day's report and, next to each record, a
 * record_fields overload that ties JSON keys to its members. Generic code picks an overload by
 * passing an empty std::type_identity tag, so it needs no object of the record, and then walks the
 * returned tuple of key, member pointer and, for some fields, a rule for its values. DayReport
 * sits at the top and holds the sales lines, deliveries, failures and losses as lists. Nothing
 * here computes a figure: the code that runs the day has to fill them in.
 */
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
    // The struct stays an aggregate, so brace initialisation follows the order of the members.
    // Swapping two neighbours of the same type, such as revenue and cost, would still compile and
    // silently exchange their values.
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

    // Compares member by member and the doubles exactly, without tolerance, so two lines that
    // differ only in the last bit of demand count as different.
    bool operator==(const ProductLine&) const = default;
};

// Found by argument-dependent lookup through the template argument, so the overload has to stay in
// the namespace of its record.
constexpr auto record_fields(std::type_identity<ProductLine>) {
    using P = ProductLine;
    // Each key is a string of its own beside the member pointer. Renaming a member leaves the key
    // as it was, while editing the string changes the name the value goes by in JSON.
    return std::tuple{field("product_id", &P::product_id, ID_TEXT), field("title", &P::title),
                      field("category", &P::category, ID_TEXT),
                      // A product sells and keeps no more than it can have in stock.
                      field("units", &P::units, Int{0, Econ::MAX_STOCK_PER_PRODUCT}),
                      field("demand", &P::demand), field("price", &P::price),
                      field("revenue", &P::revenue), field("cost", &P::cost),
                      field("stock_left", &P::stock_left, Int{0, Econ::MAX_STOCK_PER_PRODUCT}),
                      field("promo", &P::promo), field("shelf", &P::shelf)};
}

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

constexpr auto record_fields(std::type_identity<DeliveryEntry>) {
    using D = DeliveryEntry;
    return std::tuple{field("id", &D::id), field("supplier_id", &D::supplier_id, ID_TEXT),
                      field("items", &D::items, Units{}), field("value", &D::value),
                      field("lost_value", &D::lost_value)};
}

// An order that came only in part after its last delay.
struct DeliveryFailure {
    int id = 0;
    std::string supplier_id;
    int lost_units = 0;
    double lost_value = 0.0;
    std::string reason;

    bool operator==(const DeliveryFailure&) const = default;
};

constexpr auto record_fields(std::type_identity<DeliveryFailure>) {
    using F = DeliveryFailure;
    return std::tuple{field("id", &F::id), field("supplier_id", &F::supplier_id, ID_TEXT),
                      field("lost_units", &F::lost_units), field("lost_value", &F::lost_value),
                      field("reason", &F::reason)};
}

// GameData holds this as an optional that new_game empties, so whoever reads it has to allow for a
// game without a report.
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
    // Starts as {} because a default json value is null, and null does not compare equal to an
    // empty object.
    nlohmann::json extra = nlohmann::json::object();

    // Descends into the lists as well, where order counts: the same product lines in another order
    // make the reports unequal.
    bool operator==(const DayReport&) const = default;
};

constexpr auto record_fields(std::type_identity<DayReport>) {
    using D = DayReport;
    // The limits differ by list: per_product and expired are given PRODUCT_LIST_MAX, while event
    // takes RecordOrNone because it may be absent.
    return std::tuple{field("day", &D::day),
                      field("revenue", &D::revenue),
                      field("cogs", &D::cogs),
                      field("opex", &D::opex),
                      field("rent", &D::rent),
                      field("utilities", &D::utilities),
                      field("salaries", &D::salaries),
                      field("tax", &D::tax),
                      field("spoilage", &D::spoilage),
                      field("spoilage_units", &D::spoilage_units),
                      field("event_loss", &D::event_loss),
                      field("branch_revenue", &D::branch_revenue),
                      field("branch_opex", &D::branch_opex),
                      field("branches", &D::branches),
                      field("profit", &D::profit),
                      field("cash_flow", &D::cash_flow),
                      field("units_sold", &D::units_sold),
                      field("customers", &D::customers),
                      field("avg_check", &D::avg_check),
                      field("rep_delta", &D::rep_delta),
                      field("xp", &D::xp),
                      field("leveled_up", &D::leveled_up),
                      field("online_revenue", &D::online_revenue),
                      field("per_product", &D::per_product, Records{PRODUCT_LIST_MAX}),
                      field("delivered", &D::delivered),
                      field("failed", &D::failed),
                      field("expired", &D::expired, Records{PRODUCT_LIST_MAX}),
                      field("event", &D::event, RecordOrNone{}),
                      field("pressure", &D::pressure)};
}

}  // namespace dvl
