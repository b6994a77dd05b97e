// Saves made to harm the game: each loads bounded, and a day played on it neither overflows nor
// leaves the game unable to save and read itself back. The dev preset runs this under UBSan.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/bounds.h"
#include "economy_test_support.h"
#include "game/serialize.h"

namespace dvl {
namespace {

using nlohmann::json;

// One value fits a 32-bit int, whose top is 2,147,483,647, but a sum of three does not. The saves
// below therefore hold it three times or more in a list or across products, so that adding the
// values up unbounded would overflow.
constexpr int64_t BILLION = 1'000'000'000;

// The record goes under the "game" key when it is loaded; the name only marks which save a failure
// belongs to.
struct HostileSave {
    const char* name;
    json game;
};

json batch(int64_t qty, int expires_day) {
    return {{"qty", qty}, {"expires_day", expires_day}, {"unit_cost", 10.0}};
}

std::vector<HostileSave> hostile_saves() {
    // One list serves two saves: as the losses a repaired fridge event carries, and as the expired
    // goods of a stored report.
    const json lost = {{{"product_id", "milk"}, {"qty", BILLION}, {"value", 1e9}},
                       {{"product_id", "kefir"}, {"qty", BILLION}, {"value", 1e9}},
                       {{"product_id", "cheese"}, {"qty", BILLION}, {"value", 1e9}}};
    json many_batches = json::array();
    // The expiry days run 3, 4, 5, 6 and repeat. Against day 4, half of the batches are due and
    // half still have days left, so both the write-off and the remaining stock have thousands of
    // entries to add up.
    for (int i = 0; i < 5000; ++i) many_batches.push_back(batch(BILLION, 3 + i % 4));
    return {
        {"three products of 10^9 units each, all expired",
         {{"day", 4},
          {"stock",
           {{"milk", {batch(BILLION, 2)}},
            {"bread", {batch(BILLION, 3)}},
            {"apples", {batch(BILLION, 4)}}}}}},
        {"thousands of batches of 10^9 units, some expired",
         {{"day", 4}, {"stock", {{"milk", many_batches}, {"water", many_batches}}}}},
        {"a broken fridge that lost 10^9 units of three products, repaired",
         {{"active_events",
           {{{"id", "fridge_break"},
             {"kind", "fridge_break"},
             {"days_left", 2},
             {"loss_items", lost}}}}}},
        {"a report and a history of 10^9 units",
         {{"day_report",
           {{"day", 1},
            {"spoilage_units", BILLION},
            {"units_sold", BILLION},
            {"per_product",
             {{{"product_id", "milk"}, {"units", BILLION}, {"stock_left", BILLION}}}},
            {"expired", lost}}},
          {"stats",
           {{"total_units", BILLION},
            {"history",
             json::array({{{"day", 1}, {"units", BILLION}, {"customers", BILLION}},
                          {{"day", 2}, {"units", BILLION}, {"customers", BILLION}},
                          {{"day", 3}, {"units", BILLION}, {"customers", BILLION}}})}}}}},
    };
}

TEST(HostileSaves, LoadBoundedAndPlayADayWithoutHarm) {
    for (const HostileSave& save : hostile_saves()) {
        SCOPED_TRACE(save.name);
        test::EconomyGame game;
        game.g().data(CORE).money = 1e6;
        ASSERT_TRUE(deserialize(game.g(), json{{"game", save.game}}));
        for (const auto& [id, batches] : game.g().data().stock) {
            EXPECT_LE(game.g().stock_count(id), Econ::MAX_STOCK_PER_PRODUCT) << id;
        }
        // Called for each save, though only the third holds the fridge event. It must come before
        // the day is played, while the event is still as loaded.
        game.eco().resolve_event("repair_fridge");

        const std::optional<DayReport> day = game.eco().simulate_day();
        ASSERT_TRUE(day.has_value());
        const DayReport& report = *day;
        // A total that wrapped round would most likely show as a negative number, so the lower
        // bounds matter as much as the upper one.
        EXPECT_GE(report.spoilage_units, 0);
        EXPECT_LE(report.spoilage_units,
                  static_cast<int>(PRODUCT_LIST_MAX) * Econ::MAX_STOCK_PER_PRODUCT);
        // This sum is an int too: three items of 10^9 would overflow it here, so it also needs
        // each reported quantity to be bounded.
        int expired = 0;
        for (const LossItem& item : report.expired) expired += item.qty;
        EXPECT_EQ(report.spoilage_units, expired);
        EXPECT_GE(report.spoilage, 0.0);
        EXPECT_GE(report.units_sold, 0);
        EXPECT_GE(game.g().data().stats.total_units, 0);
        // The second day starts from what the first one left, so the bounds have to survive play
        // and not just loading.
        game.eco().next_day();
        game.eco().simulate_day();

        // The game saves, and the save reads back with the day's report and statistics.
        const std::string text = serialize_text(game.g(), 1.0);
        // A separate game, so that equal records can come only from the text and not from state
        // left in the first one.
        test::EconomyGame again;
        ASSERT_TRUE(deserialize(again.g(), json::parse(text)));
        EXPECT_EQ(again.g().data().day_report, game.g().data().day_report);
        EXPECT_EQ(again.g().data().stats, game.g().data().stats);
    }
}

}  // namespace
}  // namespace dvl
