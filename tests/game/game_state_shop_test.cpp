/*
 * Checks the shop side of GameState: purchase and selling prices, which products are open, shelves
 * with their slots, and the batches in stock. The parts build on each other: supplier prices
 * decide the best supplier, its price sets the lower bound for selling, and set_price clamps into
 * those bounds. Prices are rounded to tenths, and the worked sums show the unrounded values.
 * Actions report through an ActionResult and through signals, and tests check both together with
 * the stored data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "support/state_probe.h"

namespace dvl {
namespace {

using test::fixed_clock;
using test::SignalLog;
using test::snapshot;
using Lines = std::vector<std::string>;

class GameStateShop : public ::testing::Test {
  protected:
    GameState g{fixed_clock()};

    void add_event_of_kind(std::string_view id) { g.add_event(CORE, Catalog::event(id)); }

    // A refused action must leave everything as it was and say nothing.
    template <class Action>
    void expect_refusal(Action action, const std::string& message) {
        // The copy is taken and the log attached before the action runs, which is why the action
        // is passed in as a callable. Comparing the whole data also catches changes to fields that
        // the test does not name.
        const GameData before = snapshot(g);
        SignalLog log(g);
        const ActionResult r = action();
        EXPECT_FALSE(r.ok) << message;
        EXPECT_EQ(r.message, message);
        EXPECT_EQ(snapshot(g), before) << message;
        EXPECT_TRUE(log.take().empty()) << message;
    }
};

// --- Prices ---

TEST_F(GameStateShop, SellingPriceIsStoredOrListPrice) {
    EXPECT_EQ(g.get_price("milk"), 6.9);
    // Without a stored price the list price answers, which for milk is the same 6.9.
    g.data(CORE).prices.erase("milk");
    EXPECT_EQ(g.get_price("milk"), 6.9);
    g.data(CORE).prices["milk"] = 7.25;
    // The stored 7.25 is rounded when read, with the half going up.
    EXPECT_EQ(g.get_price("milk"), 7.3);
    // A product missing from the catalog gets a price of 1, not an error.
    EXPECT_EQ(g.get_price("caviar"), 1.0);
}

TEST_F(GameStateShop, SalePriceTakesTheRunningPromotionOff) {
    g.data(CORE).promos["milk"] = PromoRecord{2, 0.15};
    EXPECT_EQ(g.get_sale_price("milk"), 5.9);  // 6.9 × 0.85 = 5.865
    // A promotion with no days left gives no discount, even though its record is still there.
    g.data(CORE).promos["milk"].days = 0;
    EXPECT_EQ(g.get_sale_price("milk"), 6.9);
    EXPECT_EQ(g.get_sale_price("bread"), 4.2);
}

TEST_F(GameStateShop, PurchasePriceFollowsSupplierInflationAndPriceSpike) {
    EXPECT_EQ(g.supplier_buy_price("milk", "farm"), 3.4);  // 4.2 × 0.87 × 0.93 = 3.398
    // City has a factor of 1: 4.2 × 0.87 = 3.654, rounded to 3.7.
    EXPECT_EQ(g.supplier_buy_price("milk", "city"), 3.7);
    EXPECT_EQ(g.supplier_buy_price("milk", "express"), 4.3);
    EXPECT_EQ(g.supplier_buy_price("milk", "nobody"), 3.7);  // unknown supplier: factor 1
    // An unknown product costs 0, so a caller cannot take 0 for a real offer.
    EXPECT_EQ(g.supplier_buy_price("caviar", "city"), 0.0);

    g.data(CORE).inflation = 0.1;
    EXPECT_EQ(g.supplier_buy_price("milk", "farm"), 3.7);  // 3.398 × 1.1 = 3.738
    g.data(CORE).inflation = 0.0;

    add_event_of_kind("price_spike");
    EXPECT_EQ(g.supplier_buy_price("milk", "farm"), 4.1);  // 3.398 × 1.2 = 4.078
    // The lower bound follows the raised purchase price, 4.1 × 1.02 = 4.182, while the upper one
    // comes from the list price and stays put.
    EXPECT_EQ(g.price_bounds("milk"), (std::pair{4.2, 17.3}));
}

TEST_F(GameStateShop, BestSupplierIsTheCheapestContractThatSellsTheCategory) {
    // A new game has contracts with farm and city. Farm is cheaper but sells three categories
    // only, so everything else goes to city. The loop covers the whole catalog, so a new product
    // in another category must fit this rule too.
    for (const ProductData& p : Catalog::products()) {
        const bool farm_goods =
            p.category == "dairy" || p.category == "bakery" || p.category == "vegetables";
        EXPECT_EQ(g.best_supplier_for(p.id), farm_goods ? "farm" : "city") << p.id;
    }
    EXPECT_EQ(g.best_supplier_for("caviar"), "city");
    // Without a supplier the best one sets the price; a named supplier is taken as given, even if
    // dearer.
    EXPECT_EQ(g.get_buy_price("milk"), 3.4);
    EXPECT_EQ(g.get_buy_price("milk", "city"), 3.7);

    // Only signed contracts count; nothing suitable still answers city, contract or not.
    g.data(CORE).supplier_contracts.clear();
    // An entry set to false is listed but not signed, so farm must not be chosen for milk here.
    g.data(CORE).supplier_contracts["farm"] = false;
    g.data(CORE).supplier_contracts["ghost"] = true;
    g.data(CORE).supplier_contracts["express"] = true;
    g.data(CORE).supplier_contracts["network"] = true;
    EXPECT_EQ(g.best_supplier_for("milk"), "network");
    g.data(CORE).supplier_contracts.erase("network");
    g.data(CORE).supplier_contracts.erase("express");
    g.data(CORE).supplier_contracts["farm"] = true;
    // Farm is signed again but does not sell chips, so city answers although it has no contract
    // left.
    EXPECT_EQ(g.best_supplier_for("chips"), "city");
}

TEST_F(GameStateShop, BestSupplierForAnOrderPricesTheQuantity) {
    const SupplierPrice offer = g.best_supplier_for_order("milk", 25);
    EXPECT_EQ(offer.supplier_id, "farm");
    EXPECT_EQ(offer.unit, 3.4);
    // 25 units at the rounded unit price: 25 × 3.4 = 85.
    EXPECT_EQ(offer.total, 85.0);
    EXPECT_EQ(g.best_supplier_for_order("chips", 3).total, 13.5);
}

TEST_F(GameStateShop, PriceBoundsFollowTheBestPurchasePriceAndTheListPrice) {
    EXPECT_EQ(g.price_bounds("milk"), (std::pair{3.5, 17.3}));  // 3.4 × 1.02, 6.9 × 2.5
    // The purchase price is 0 here, yet the bounds remain a usable range starting at 1.
    EXPECT_EQ(g.price_bounds("caviar"), (std::pair{1.0, 2.0}));
}

TEST_F(GameStateShop, SetPriceClampsIntoTheBoundsAndSaysWhetherItHadTo) {
    struct Case {
        double requested, stored;
        bool clamped;
    };
    // The result says whether a bound took effect, not whether the value changed: 5.04 is merely
    // rounded to 5.0 and 17.25 to 17.3, which equals the upper bound, so both return false.
    // Infinity is clamped like any other high price.
    for (const Case& c : {Case{100.0, 17.3, true}, Case{5.0, 5.0, false}, Case{5.04, 5.0, false},
                          Case{1.0, 3.5, true}, Case{17.25, 17.3, false},
                          Case{std::numeric_limits<double>::infinity(), 17.3, true}}) {
        SignalLog log(g);
        EXPECT_EQ(g.set_price("milk", c.requested), c.clamped) << c.requested;
        EXPECT_EQ(g.data(CORE).prices.at("milk"), c.stored) << c.requested;
        EXPECT_EQ(log.take(), (Lines{"state"}));
    }

    const GameData before = snapshot(g);
    SignalLog log(g);
    // False is also the answer for an unknown product, where nothing is stored, so it does not
    // prove that a price was set.
    EXPECT_FALSE(g.set_price("caviar", 5.0));
    EXPECT_EQ(snapshot(g), before);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(GameStateShop, ShelfLifeFollowsTechnologyAndSupplierQuality) {
    EXPECT_EQ(g.get_shelf_life("milk"), 7);
    EXPECT_EQ(g.get_shelf_life("milk", 1.1), 8);  // 7.7
    g.data(CORE).researched.push_back("fridge");
    EXPECT_EQ(g.get_shelf_life("milk", 1.1), 10);  // 7 × 1.3 × 1.1 = 10.01
    // 3 days × 0.01 would round to 0; a known product keeps at least one day.
    EXPECT_EQ(g.get_shelf_life("bread", 0.01), 1);
    // Zero is kept for products that are not in the catalog.
    EXPECT_EQ(g.get_shelf_life("caviar"), 0);
    // Quality comes from orders in the save file; nonsense must still give a sane life.
    EXPECT_EQ(g.get_shelf_life("milk", std::nan("")), 1);
    // The cap must apply before the conversion to int, which could not hold such a value.
    EXPECT_EQ(g.get_shelf_life("milk", 1e300), GameState::NO_EXPIRY_DAY);
}

// --- Unlocks ---

TEST_F(GameStateShop, ProductsOpenByLevelTechnologyAndCategory) {
    struct Case {
        const char* product;
        int level;
        bool household_shelf;
        bool open;
    };
    // Level and technology are separate conditions: soap stays closed at level 10 without the
    // household shelf, and detergent needs both that shelf and level 3. Unknown ids are closed at
    // any level.
    for (const Case& c : {Case{"milk", 1, false, true}, Case{"cheese", 1, false, false},
                          Case{"cheese", 2, false, true}, Case{"soap", 10, false, false},
                          Case{"soap", 1, true, true}, Case{"detergent", 2, true, false},
                          Case{"detergent", 3, true, true}, Case{"caviar", 10, true, false},
                          Case{"", 10, true, false}}) {
        g.data(CORE).level = c.level;
        // The rows share one game, so technology from an earlier row must not carry over.
        g.data(CORE).researched.clear();
        if (c.household_shelf) g.data(CORE).researched.push_back("household_shelf");
        EXPECT_EQ(g.is_product_unlocked(c.product), c.open) << c.product << " at level " << c.level;
    }
    EXPECT_TRUE(g.is_category_unlocked("household"));
    g.data(CORE).researched.clear();
    EXPECT_FALSE(g.is_category_unlocked("household"));
    EXPECT_TRUE(g.is_category_unlocked("dairy"));
    // A category the game does not know counts as open; the household category is the one shown to
    // wait for technology.
    EXPECT_TRUE(g.is_category_unlocked("anything"));
}

TEST_F(GameStateShop, UnlockedProductsComeInCategoryOrderThenByTitle) {
    std::vector<std::string> ids;
    for (const ProductData* p : g.unlocked_products()) ids.push_back(p->id);
    // The ids look unsorted because titles, not ids, give the order within a category.
    EXPECT_EQ(ids, (Lines{"yogurt", "kefir", "milk", "buns", "bread", "potatoes", "apples", "chips",
                          "water", "cola"}));

    g.data(CORE).level = 10;
    g.data(CORE).researched.push_back("household_shelf");
    EXPECT_EQ(g.unlocked_products().size(), Catalog::products().size());
}

// --- Shelves and slots ---

TEST_F(GameStateShop, ShelfQueriesAnswerNeutrallyOutOfRange) {
    EXPECT_EQ(g.get_shelf(1), (ShelfState{"basic", 0, {"chips", "water", "juice"}}));
    // Shelves are numbered from 0, so 3 is one past the end and yields a default shelf.
    EXPECT_EQ(g.get_shelf(3), ShelfState{});
    EXPECT_EQ(g.get_shelf(-1), ShelfState{});
    EXPECT_EQ(g.shelf_slot_count(0), 3);
    EXPECT_EQ(g.shelf_slot_count(3), 0);
    EXPECT_TRUE(g.shelf_slots(-2).empty());
    EXPECT_EQ(g.shelf_product_at(2, 0), "potatoes");
    EXPECT_EQ(g.shelf_product_at(2, 1), "");
    EXPECT_EQ(g.shelf_product_at(2, 3), "");
    EXPECT_EQ(g.shelf_product_at(9, 0), "");
    EXPECT_EQ(g.find_product_slot("juice"), (std::pair{1, 2}));
    // A product that stands on no shelf gives -1 for both the shelf and the slot.
    EXPECT_EQ(g.find_product_slot("kefir"), (std::pair{-1, -1}));
    EXPECT_EQ(g.find_product_slot(""), (std::pair{-1, -1}));

    // A tier the catalog does not know counts three slots.
    g.data(CORE).shelves.push_back(ShelfState{"antique", 1, {"", "", "", ""}});
    // Three slots assumed for the unknown tier plus one extra give 4.
    EXPECT_EQ(g.shelf_slot_count(3), 4);
}

TEST_F(GameStateShop, AssignProductRefusesInTheCheckOrder) {
    // Shelf 2 claims an extra slot its slot list does not have yet.
    g.data(CORE).shelves[2].extra_slots = 1;
    struct Case {
        int shelf, slot;
        const char* product;
        const char* message;
    };
    // The checks run in the order shelf, slot, product, bought place. Several rows break two rules
    // at once, and the message shows which check came first: shelf 3 with an unknown product
    // reports the shelf. Slot 3 of shelf 2 is within the count of 3 + 1 but not in the slot list,
    // so it gets the last message.
    for (const Case& c :
         {Case{3, 0, "caviar", "Полка не найдена"}, Case{-1, 0, "milk", "Полка не найдена"},
          Case{0, 3, "caviar", "Место не найдено"}, Case{0, -1, "milk", "Место не найдено"},
          Case{0, 1, "cheese", "Товар ещё не открыт"}, Case{0, 1, "caviar", "Товар ещё не открыт"},
          Case{2, 3, "cheese", "Товар ещё не открыт"},
          Case{2, 3, "kefir", "Сначала купите дополнительное место"}}) {
        expect_refusal([&] { return g.assign_product(c.shelf, c.slot, c.product); }, c.message);
    }
}

TEST_F(GameStateShop, AssignProductMovesOrReplaces) {
    SignalLog log(g);
    ActionResult r = g.assign_product(2, 1, "milk");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Товар на полке");
    // A product stands in one place at most, so assigning it elsewhere empties its old slot.
    EXPECT_EQ(g.shelf_product_at(0, 0), "");
    EXPECT_EQ(g.shelf_product_at(2, 1), "milk");
    // A move announces the state twice.
    EXPECT_EQ(log.take(), (Lines{"state", "state"}));

    // The displaced product leaves the shelves; its stock stays.
    r = g.assign_product(0, 1, "kefir");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(g.find_product_slot("bread"), (std::pair{-1, -1}));
    EXPECT_EQ(g.stock_count("bread"), 24);

    // Putting a product where it already stands keeps it there.
    EXPECT_TRUE(g.assign_product(0, 1, "kefir").ok);
    // The old place has to be emptied before the new one is filled; the other way round, the
    // product would vanish when both are the same slot.
    EXPECT_EQ(g.shelf_product_at(0, 1), "kefir");
}

TEST_F(GameStateShop, RemoveFromSlotEmptiesOnlyAFilledSlot) {
    SignalLog log(g);
    EXPECT_TRUE(g.remove_from_slot(1, 1));
    EXPECT_EQ(g.shelf_product_at(1, 1), "");
    EXPECT_EQ(log.take(), (Lines{"state"}));
    // An already empty slot and any index out of range return false without a signal, so callers
    // may ask without checking first.
    EXPECT_FALSE(g.remove_from_slot(1, 1));
    EXPECT_FALSE(g.remove_from_slot(1, 3));
    EXPECT_FALSE(g.remove_from_slot(-1, 0));
    EXPECT_FALSE(g.remove_from_slot(5, 0));
    EXPECT_TRUE(log.take().empty());
}

TEST_F(GameStateShop, BuyShelfRefusesInTheCheckOrder) {
    expect_refusal([&] { return g.buy_shelf("antique"); }, "Неизвестная полка");
    // The level is checked before the money: the starting 1000 would not pay for the fridge
    // either, which costs 2400, but the message names the level.
    expect_refusal([&] { return g.buy_shelf("fridge"); }, "Нужен уровень 3");
    g.data(CORE).money = 500.0;
    // A basic shelf costs 850, so with 500 there are 350 missing.
    expect_refusal([&] { return g.buy_shelf("basic"); }, "Не хватает 350 ₽");
}

TEST_F(GameStateShop, BuyShelfPaysAndAppendsAnEmptyShelf) {
    g.data(CORE).level = 3;
    g.data(CORE).money = 3000.0;
    SignalLog log(g);
    const ActionResult r = g.buy_shelf("fridge");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Полка установлена");
    EXPECT_EQ(g.data(CORE).money, 600.0);
    ASSERT_EQ(g.shelf_count(), 4);
    // The new shelf goes to the end, so the indexes of existing shelves stay valid, and its slots
    // are free from the start.
    EXPECT_EQ(g.get_shelf(3), (ShelfState{"fridge", 0, {"", "", "", ""}}));
    EXPECT_EQ(log.take(),
              (Lines{"money 600", "state", "notify good Куплена полка: Холодильная витрина"}));
}

TEST_F(GameStateShop, ExtraSlotsGrowAShelfToFiveSlots) {
    g.data(CORE).money = 2000.0;
    EXPECT_DOUBLE_EQ(g.extra_slot_cost(0), 700.0);
    ActionResult r = g.buy_extra_slot(0);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Добавлено место");
    EXPECT_EQ(g.data(CORE).money, 1300.0);
    // The price depends on how many extra slots this shelf already has, so it must be read before
    // each purchase.
    EXPECT_DOUBLE_EQ(g.extra_slot_cost(0), 1155.0);
    r = g.buy_extra_slot(0);
    EXPECT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(g.data(CORE).money, 145.0);  // the second slot costs 700 × 1.65 = 1155
    EXPECT_EQ(g.get_shelf(0), (ShelfState{"basic", 2, {"milk", "bread", "apples", "", ""}}));
    EXPECT_EQ(g.shelf_slot_count(0), 5);
    // The slot list grows with the purchase; otherwise the new place would be refused as not yet
    // bought.
    EXPECT_TRUE(g.assign_product(0, 4, "kefir").ok);

    // Plenty of money, so that the refusals below can only come from the slot limit or the shelf
    // index.
    g.data(CORE).money = 100000.0;
    expect_refusal([&] { return g.buy_extra_slot(0); }, "Достигнут максимум мест");
    expect_refusal([&] { return g.buy_extra_slot(3); }, "Полка не найдена");
    expect_refusal([&] { return g.buy_extra_slot(-1); }, "Полка не найдена");
    // Nothing to buy has no price.
    EXPECT_EQ(g.extra_slot_cost(0), 0.0);
    EXPECT_EQ(g.extra_slot_cost(3), 0.0);
    EXPECT_EQ(g.extra_slot_cost(-1), 0.0);

    // A five-slot tier never grows; a four-slot tier grows once.
    g.data(CORE).shelves.push_back(ShelfState{"premium", 0, {"", "", "", "", ""}});
    expect_refusal([&] { return g.buy_extra_slot(3); }, "Достигнут максимум мест");
    g.data(CORE).shelves.push_back(ShelfState{"fridge", 0, {"", "", "", ""}});
    // Exactly the price of the first extra slot, which must be enough.
    g.data(CORE).money = 700.0;
    EXPECT_DOUBLE_EQ(g.extra_slot_cost(4), 700.0);
    EXPECT_TRUE(g.buy_extra_slot(4).ok);
    g.data(CORE).money = 100000.0;
    expect_refusal([&] { return g.buy_extra_slot(4); }, "Достигнут максимум мест");
}

TEST_F(GameStateShop, ExtraSlotNeedsTheMoney) {
    g.data(CORE).money = 650.0;
    expect_refusal([&] { return g.buy_extra_slot(1); }, "Не хватает 50 ₽");
    g.data(CORE).money = 700.0;
    EXPECT_TRUE(g.buy_extra_slot(1).ok);
    // Short by half of the allowed 0.0001, so the purchase still goes through.
    g.data(CORE).money = 1155.0 - 0.00005;
    EXPECT_TRUE(g.buy_extra_slot(1).ok);
}

TEST_F(GameStateShop, CapacityScoreIsTheShareOfFilledSlots) {
    // Seven products stand on three shelves with three slots each.
    EXPECT_DOUBLE_EQ(g.shelf_capacity_score(), 7.0 / 9.0);
    g.data(CORE).shelves.clear();
    // Without shelves there are no slots to divide by, and the score is 0 instead of NaN.
    EXPECT_EQ(g.shelf_capacity_score(), 0.0);
}

// --- Stock ---

TEST_F(GameStateShop, StockCountsAndValues) {
    EXPECT_EQ(g.stock_count("milk"), 20);
    EXPECT_DOUBLE_EQ(g.stock_value("milk"), 74.0);
    EXPECT_EQ(g.stock_count("kefir"), 0);
    EXPECT_EQ(g.stock_value("caviar"), 0.0);
    EXPECT_EQ(g.total_stock_units(), 134);

    double value = 0.0;
    // Adds up the batches independently, so the total is checked against the raw data and not
    // against another method.
    for (const auto& [id, batches] : g.data(CORE).stock) {
        for (const StockBatch& b : batches) value += b.qty * b.unit_cost;
    }
    EXPECT_DOUBLE_EQ(g.total_stock_value(), value);

    g.data(CORE).stock["milk"].push_back(StockBatch{5, 3, 3.33});
    EXPECT_EQ(g.stock_count("milk"), 25);
    // Each batch counts at its own cost: 20 × 3.7 = 74 plus 5 × 3.33 = 16.65.
    EXPECT_DOUBLE_EQ(g.stock_value("milk"), 74.0 + 16.65);  // unrounded
}

TEST_F(GameStateShop, ExpiryLooksAtTheEarliestBatchWithUnits) {
    EXPECT_EQ(g.nearest_expiry_day("bread"), 4);
    // Bread expires on day 4 and today is day 1.
    EXPECT_EQ(g.days_until_expiry("bread"), 3);
    EXPECT_EQ(g.nearest_expiry_day("kefir"), GameState::NO_EXPIRY_DAY);
    EXPECT_EQ(g.days_until_expiry("kefir"), -1);

    // A batch that has run out of units must not decide the expiry day, so kefir still counts as
    // having none.
    g.data(CORE).stock["kefir"] = {StockBatch{0, 2, 3.5}};
    EXPECT_EQ(g.nearest_expiry_day("kefir"), GameState::NO_EXPIRY_DAY);
    EXPECT_EQ(g.days_until_expiry("kefir"), -1);

    g.data(CORE).stock["milk"].push_back(StockBatch{0, 1, 3.0});
    g.data(CORE).stock["milk"].push_back(StockBatch{2, 5, 3.0});
    // The empty batch of day 1 is skipped, and day 5 comes before the first batch's day 8. The
    // search cannot rely on batches being sorted by day.
    EXPECT_EQ(g.nearest_expiry_day("milk"), 5);

    g.data(CORE).day = 6;
    // 5 - 6 = -1, the same answer as for no stock at all. Only nearest_expiry_day tells the two
    // cases apart.
    EXPECT_EQ(g.days_until_expiry("milk"), -1);  // past its day, not yet written off
    EXPECT_EQ(g.days_until_expiry("apples"), 5);
}

TEST_F(GameStateShop, ExpiringSoonListsInStockOrder) {
    g.data(CORE).day = 2;
    // Bread has 4 - 2 = 2 days left, which is within the default window; milk, with 6 days left,
    // is not.
    EXPECT_EQ(g.expiring_soon(), (Lines{"bread"}));
    g.data(CORE).stock["milk"].push_back(StockBatch{1, 2, 3.0});  // expires today
    EXPECT_EQ(g.expiring_soon(), (Lines{"milk", "bread"}));
    // A window of 0 days means expiring today.
    EXPECT_EQ(g.expiring_soon(0), (Lines{"milk"}));
    g.data(CORE).day = 9;  // milk and bread are past their day
    // The window reaches to day 9 + 9 = 18. Goods already past their day are left out, so this
    // list cannot be used to find what must be written off.
    EXPECT_EQ(g.expiring_soon(9), (Lines{"apples", "juice"}));
}

}  // namespace
}  // namespace dvl
