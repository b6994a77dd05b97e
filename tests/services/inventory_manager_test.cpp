/*
 * Checks how stock batches are delivered, sold, written off, restored, valued and cleared, using
 * the real game state instead of a mock. Most tests put batches straight into the state's stock,
 * which sends no signal, then call the manager and compare three things: the returned totals, the
 * batches left in the state and the ordered list of signals. A batch reads as quantity, expiry
 * day, unit cost, so its meaning depends on the game day set beforehand. Signals pile up within a
 * test, so one that checks them after a second action clears the list first.
 */
#include "services/inventory_manager.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/log.h"

namespace dvl {
namespace {

using test::fixed_clock;

// A seeded game with an empty stock room, and every stock and state signal written down.
class InventoryTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the manager exists before the services have
    // their state and log. Both pointers must be set before the first call on it. The listeners
    // are connected last, which keeps the signals of starting a game out of the list.
    InventoryTest() : g(fixed_clock()) {
        g.new_game(42);
        g.data(CORE).stock.clear();
        services.state = &g;
        services.log = &log;
        heard.push_back(inv.stock_changed.connect([this](const std::string& id, int units) {
            signals.push_back(fmt::format("stock {} {}", id, units));
        }));
        heard.push_back(g.state_changed.connect([this] { signals.push_back("state"); }));
    }

    GameState g;
    MemoryLog log;
    Services services;
    InventoryManager inv{services};
    std::vector<std::string> signals;
    // Declared last and so destroyed first: the connections go before the list their callbacks
    // write to and before the objects that send the signals.
    std::vector<Connection> heard;
};

// With day 2 and a life of 10 days the delivery expires on day 12, like the stored batch, so only
// the price decides. Prices 3.6 and 3.62 are one kopeck from 3.61: the 30 units join the 10, and
// the stored price stays. At 3.7 or 3.5 a second batch appears, placed by price.
TEST_F(InventoryTest, DeliveryTopsUpABatchOfTheSamePriceWithinAKopeck) {
    struct Case {
        double cost;
        std::vector<StockBatch> expected;
    };
    const std::vector<Case> cases = {
        {3.6, {{40, 12, 3.61}}},
        {3.62, {{40, 12, 3.61}}},
        {3.7, {{10, 12, 3.61}, {30, 12, 3.7}}},
        {3.5, {{30, 12, 3.5}, {10, 12, 3.61}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        g.data(CORE).day = 2;
        g.data(CORE).stock.insert_or_assign("milk", {{10, 12, 3.61}});
        signals.clear();
        inv.add_batch(CORE, "milk", 30, c.cost, 10);
        EXPECT_EQ(inv.get_batches("milk"), c.expected);
        EXPECT_EQ(*g.data(CORE).stock.find("milk"), c.expected) << "stored in batch order";
        EXPECT_EQ(signals, (std::vector<std::string>{"stock milk 40", "state"}));
    }
}

// Of the 25 units only 9 fit on top of 990. The cap counts the product's whole stock, not one
// batch.
TEST_F(InventoryTest, DeliveryStopsAtTheCapOfNineHundredNinetyNine) {
    g.data(CORE).stock.insert_or_assign("milk", {{990, 20, 3.0}});
    inv.add_batch(CORE, "milk", 25, 3.0, 7);
    EXPECT_EQ(inv.stock_count("milk"), 999);

    signals.clear();
    inv.add_batch(CORE, "milk", 5, 3.0, 7);
    EXPECT_EQ(inv.stock_count("milk"), 999);
    EXPECT_TRUE(signals.empty()) << "a full product drops the delivery silently";
}

// An empty name or a quantity of zero or less is dropped without a word. Only a real quantity of a
// product the catalog lacks leaves a warning, and none of the four calls creates a stock entry.
TEST_F(InventoryTest, DeliveryIgnoresWhatNamesNothing) {
    inv.add_batch(CORE, "", 5, 1.0, 3);
    inv.add_batch(CORE, "milk", 0, 1.0, 3);
    inv.add_batch(CORE, "milk", -4, 1.0, 3);
    inv.add_batch(CORE, "caviar", 5, 1.0, 3);
    EXPECT_TRUE(g.data(CORE).stock.empty());
    EXPECT_TRUE(signals.empty());
    EXPECT_EQ(log.warnings,
              (std::vector<std::string>{"[InventoryManager] Неизвестный товар: caviar"}));
}

// A life of 0 days is raised to 1, so goods delivered on day 4 expire on day 5, and the cost of
// -2.0 becomes 0.
TEST_F(InventoryTest, DeliveryLastsAtLeastOneDayAndNeverCostsBelowZero) {
    g.data(CORE).day = 4;
    inv.add_batch(CORE, "milk", 5, -2.0, 0);
    EXPECT_EQ(inv.get_batches("milk"), (std::vector<StockBatch>{{5, 5, 0.0}}));
}

// The batches are stored out of order on purpose. Day 6 goes before day 9, even though the day 9
// goods are the cheapest; within day 6, 3 units at 3.5 go first, then 2 at 4.0, for 18.5 in all.
// What remains is stored sorted, and the signal carries the 7 units left.
TEST_F(InventoryTest, ConsumeTakesTheOldestThenTheCheapestFirst) {
    g.data(CORE).stock.insert_or_assign("milk", {{5, 9, 1.0}, {4, 6, 4.0}, {3, 6, 3.5}});
    const ConsumeResult r = inv.consume(CORE, "milk", 5);
    EXPECT_EQ(r, (ConsumeResult{5, 3 * 3.5 + 2 * 4.0, "milk"}));
    EXPECT_EQ(*g.data(CORE).stock.find("milk"),
              (std::vector<StockBatch>{{2, 6, 4.0}, {5, 9, 1.0}}));
    EXPECT_EQ(signals, (std::vector<std::string>{"stock milk 7", "state"}));
}

TEST_F(InventoryTest, ConsumeGivesWhatThereIsWhenStockIsShort) {
    g.data(CORE).stock.insert_or_assign("milk", {{4, 6, 1.115}, {2, 7, 1.0}});
    const ConsumeResult r = inv.consume(CORE, "milk", 10);
    EXPECT_EQ(r.units, 6);
    // All 6 units go: 4 × 1.115 + 2 × 1.0 = 6.46.
    EXPECT_DOUBLE_EQ(r.cost, 6.46);
    ASSERT_NE(g.data(CORE).stock.find("milk"), nullptr) << "the entry stays, empty";
    EXPECT_TRUE(g.data(CORE).stock.find("milk")->empty());
}

TEST_F(InventoryTest, ConsumeOfNothingChangesNothing) {
    g.data(CORE).stock.insert_or_assign("milk", {{4, 6, 1.0}, {0, 5, 1.0}});
    EXPECT_EQ(inv.consume(CORE, "milk", 0).units, 0);
    EXPECT_EQ(inv.consume(CORE, "", 3).units, 0);
    EXPECT_EQ(inv.consume(CORE, "bread", 3), (ConsumeResult{0, 0.0, "bread"}));
    EXPECT_TRUE(signals.empty());
    EXPECT_EQ(g.data(CORE).stock.find("milk")->size(), 2U)
        << "empty batches go only with a real change";
    EXPECT_FALSE(g.data(CORE).stock.contains("bread"));
}

// On day 5 the milk of days 5 and 3 goes: 3 × 2.0 + 2 × 1.005 = 8.01. The apples add 0.5, and
// their batch of zero units adds nothing. Milk comes before apples because products keep the order
// they were put in, not that of the alphabet; bread loses nothing and sends no signal.
TEST_F(InventoryTest, ExpiryWritesOffTodayAndEarlierInStockOrder) {
    g.data(CORE).day = 5;
    g.data(CORE).stock.insert_or_assign("milk", {{4, 6, 2.0}, {3, 5, 2.0}, {2, 3, 1.005}});
    g.data(CORE).stock.insert_or_assign("bread", {{5, 9, 1.0}});
    g.data(CORE).stock.insert_or_assign("apples", {{1, 5, 0.5}, {0, 1, 9.0}});

    const StockLoss loss = inv.expire_stock(CORE);
    EXPECT_EQ(loss.units, 6);
    EXPECT_DOUBLE_EQ(loss.value, 8.51);
    EXPECT_EQ(loss.items, (std::vector<LossItem>{{"milk", 5, 8.01}, {"apples", 1, 0.5}}));
    // Expiry covers the whole stock, so no single name fits the loss; a category loss puts its
    // category here.
    EXPECT_FALSE(loss.product_id.has_value());
    EXPECT_EQ(*g.data(CORE).stock.find("milk"), (std::vector<StockBatch>{{4, 6, 2.0}}));
    EXPECT_EQ(inv.stock_health("milk"), "expiring");
    EXPECT_EQ(*g.data(CORE).stock.find("bread"), (std::vector<StockBatch>{{5, 9, 1.0}}));
    EXPECT_EQ(signals,
              (std::vector<std::string>{"stock milk 4", "state", "stock apples 0", "state"}));
}

// Delivered on day 3 with a life of 3 days, the bread expires on day 6: it survives the write-offs
// of days 3, 4 and 5 and goes whole on the sixth.
TEST_F(InventoryTest, GoodsSellUntilTheDayBeforeTheirExpiry) {
    g.data(CORE).day = 3;
    inv.add_batch(CORE, "bread", 10, 1.6, 3);
    for (int day = 3; day <= 5; ++day) {
        g.data(CORE).day = day;
        EXPECT_EQ(inv.expire_stock(CORE).units, 0) << "day " << day;
    }
    g.data(CORE).day = 6;
    EXPECT_EQ(inv.expire_stock(CORE).units, 10);
    EXPECT_EQ(inv.stock_count("bread"), 0);
}

TEST_F(InventoryTest, CategoryLossTakesAShareOfEachProductAtLeastOne) {
    struct Case {
        int units;
        double percent;
        int lost;
    };
    const std::vector<Case> cases = {
        {5, 0.08, 1}, {20, 0.08, 2}, {3, 1.0, 3}, {3, 7.0, 3}, {10, 0.25, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} units at {}", c.units, c.percent));
        g.data(CORE).stock.insert_or_assign("milk", {{c.units, 30, 2.0}});
        const StockLoss loss = inv.apply_category_loss(CORE, "dairy", c.percent);
        EXPECT_EQ(loss.units, c.lost);
        EXPECT_EQ(inv.stock_count("milk"), c.units - c.lost);
    }
}

TEST_F(InventoryTest, CategoryLossSparesOtherCategoriesAndNamesTheCategory) {
    g.data(CORE).stock.insert_or_assign("milk", {{10, 8, 2.0}, {10, 30, 3.0}});
    g.data(CORE).stock.insert_or_assign("bread", {{10, 8, 1.0}});
    g.data(CORE).stock.insert_or_assign("kefir", {});
    g.data(CORE).stock.insert_or_assign("yogurt", {{5, 9, 1.111}});

    // Half of the 20 milk is 10, all from the batch of day 8, worth 20.0. Half of the 5 yogurts is
    // 2.5, taken as 3, worth 3.333 and recorded as 3.33. The empty kefir entry gives no loss item.
    const StockLoss loss = inv.apply_category_loss(CORE, "dairy", 0.5);
    EXPECT_EQ(loss.product_id, "dairy");
    EXPECT_EQ(loss.items, (std::vector<LossItem>{{"milk", 10, 20.0}, {"yogurt", 3, 3.33}}));
    EXPECT_EQ(loss.units, 13);
    EXPECT_DOUBLE_EQ(loss.value, 23.33);
    EXPECT_EQ(inv.stock_count("bread"), 10);
    EXPECT_EQ(inv.get_batches("milk"), (std::vector<StockBatch>{{10, 30, 3.0}})) << "oldest first";
}

TEST_F(InventoryTest, CategoryLossOfNothing) {
    g.data(CORE).stock.insert_or_assign("milk", {{10, 8, 2.0}});
    // All three calls run while the list is built, before the first check, so the stock and signal
    // checks after the loop cover them together.
    for (const StockLoss& loss :
         {inv.apply_category_loss(CORE, "dairy", 0.0), inv.apply_category_loss(CORE, "dairy", -0.3),
          inv.apply_category_loss(CORE, "", 0.5)}) {
        EXPECT_EQ(loss.units, 0);
        EXPECT_TRUE(loss.items.empty());
    }
    EXPECT_EQ(inv.stock_count("milk"), 10);
    EXPECT_TRUE(signals.empty());
}

// Restoring zero units creates no entry. The first batch gets 10 + 7 = day 17 and keeps it after
// the research; only goods restored later get the longer life, 10 + 9 = day 19.
TEST_F(InventoryTest, RestoredGoodsGetAFreshShelfLifeWithTechnology) {
    g.data(CORE).day = 10;
    inv.restore_value(CORE, "milk", 0, 2.0);
    EXPECT_TRUE(g.data(CORE).stock.empty());

    inv.restore_value(CORE, "milk", 4, 2.0);
    g.data(CORE).researched.push_back("fridge");  // 7 days × 1.3 = 9.1, kept at 9
    inv.restore_value(CORE, "milk", 3, 2.5);
    EXPECT_EQ(inv.get_batches("milk"), (std::vector<StockBatch>{{4, 17, 2.0}, {3, 19, 2.5}}));
}

// The horizon is counted from day 10 and includes its last day. By default day 12 counts and day
// 13 does not: 2 + 6 + 0.333 gives 8.33. A horizon of 3 adds the 20 of day 13, and -1 leaves only
// what expired by day 9. The bread of zero units adds nothing, whatever its price.
TEST_F(InventoryTest, ExpiringValueCountsUpToTheHorizonIncludingExpired) {
    g.data(CORE).day = 10;
    g.data(CORE).stock.insert_or_assign("milk", {{2, 8, 1.0}, {3, 12, 2.0}, {4, 13, 5.0}});
    g.data(CORE).stock.insert_or_assign("bread", {{1, 11, 0.333}, {0, 10, 100.0}});
    EXPECT_DOUBLE_EQ(inv.expiring_value(), 8.33);
    EXPECT_DOUBLE_EQ(inv.expiring_value(3), 28.33);
    EXPECT_DOUBLE_EQ(inv.expiring_value(-1), 2.0);
}

TEST_F(InventoryTest, StockHealth) {
    struct Case {
        std::vector<StockBatch> batches;
        std::string health;
    };
    // Against day 10, goods due by day 11 are "expiring", and that wins over "low" for the 3 units
    // of day 11. Otherwise 4 units are "low" and 5 are "ok". A batch of zero units counts as no
    // stock.
    const std::vector<Case> cases = {
        {{}, "empty"},
        {{{0, 11, 1.0}}, "empty"},
        {{{3, 15, 1.0}}, "low"},
        {{{3, 11, 1.0}}, "expiring"},
        {{{20, 10, 1.0}}, "expiring"},
        {{{20, 12, 1.0}}, "ok"},
        {{{4, 15, 1.0}}, "low"},
        {{{5, 15, 1.0}}, "ok"},
    };
    g.data(CORE).day = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        g.data(CORE).stock.insert_or_assign("milk", c.batches);
        EXPECT_EQ(inv.stock_health("milk"), c.health);
    }
    EXPECT_EQ(inv.stock_health("nothing"), "empty");
}

TEST_F(InventoryTest, ClearStock) {
    g.data(CORE).stock.insert_or_assign("milk", {{3, 11, 1.0}, {4, 12, 1.0}});
    EXPECT_EQ(inv.clear_stock(CORE, "milk"), 7);
    EXPECT_TRUE(g.data(CORE).stock.find("milk")->empty());
    EXPECT_EQ(signals, (std::vector<std::string>{"stock milk 0", "state"}));

    signals.clear();
    EXPECT_EQ(inv.clear_stock(CORE, "milk"), 0);
    EXPECT_TRUE(signals.empty()) << "an existing empty entry is left alone";

    // Bread has no entry yet, so clearing it creates an empty one and signals, unlike the second
    // clearing of milk, although both return 0.
    EXPECT_EQ(inv.clear_stock(CORE, "bread"), 0);
    ASSERT_NE(g.data(CORE).stock.find("bread"), nullptr);
    EXPECT_EQ(signals, (std::vector<std::string>{"stock bread 0", "state"}));

    // No entry for a product the catalog does not know.
    signals.clear();
    const auto keys_before = g.data().stock.size();
    for (const char* unknown : {"", "caviar"}) EXPECT_EQ(inv.clear_stock(CORE, unknown), 0);
    EXPECT_EQ(g.data().stock.size(), keys_before);
    EXPECT_EQ(g.data().stock.find("caviar"), nullptr);
    EXPECT_TRUE(signals.empty());
}

}  // namespace
}  // namespace dvl
