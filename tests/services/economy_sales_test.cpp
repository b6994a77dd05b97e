/*
 * Checks the shop's economy against hand-computed numbers: demand factors first, then a simulated
 * day's sales, then running costs, forecasts and price advice. Each test builds its own
 * EconomyGame and writes the state it needs directly through data(CORE). It then either asks the
 * economy's query methods or runs simulate_day and reads the returned report. Demand goes through
 * rounding and the stock limit to become units, and from units come revenue, cost and customers.
 * Since simulate_day takes sold units out of stock, values to compare with the report are read
 * before it runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/round.h"
#include "economy_test_support.h"
#include "game/core_access.h"
#include "services/competitor_ai.h"
#include "services/staff_manager.h"

namespace dvl::test {
namespace {

// Returns a pointer into the report's own vector, so the report must outlive it. Null means the
// product got no line; the first match is enough because a day gives a product one line at most.
const ProductLine* line_for(const DayReport& r, const std::string& id) {
    for (const ProductLine& line : r.per_product)
        if (line.product_id == id) return &line;
    return nullptr;
}

// The opening Monday: milk among the seven starting products, after the competitors' move.
TEST(EconomyDemand, FirstDayMilkMatchesTheWorkedNumbers) {
    EconomyGame t;
    t.game->competitors().daily_tick(CORE);
    EXPECT_NEAR(t.game->competitors().market_pressure(), 0.1854, 1e-4);

    // Dividing by the variance removes the one factor that depends on the seed, leaving a number
    // that can be worked out by hand. Weekday 0.85, reputation 1.58, pressure 1 - 0.1854 and seven
    // filled slots at 1.08 multiply to about 1.1815; the remaining factors bring about 1.2.
    const double before_variance =
        t.eco().demand_multiplier("milk") / t.eco().demand_variance("milk");
    EXPECT_NEAR(before_variance, 1.4184, 1e-4);
    const double demand = t.eco().daily_demand("milk");
    // The variance lies between 0.92 and 1.08, so the multiplier runs from about 1.305 to 1.532.
    // At roughly 4.2 units per unit of multiplier that gives these two bounds.
    EXPECT_GE(demand, 5.48);
    EXPECT_LE(demand, 6.43);
}

TEST(EconomyDemand, FirstDaySellsFiveOrSixMilk) {
    EconomyGame t;
    const auto report = t.eco().simulate_day();
    ASSERT_TRUE(report);
    const ProductLine* milk = line_for(*report, "milk");
    ASSERT_NE(milk, nullptr);
    EXPECT_GE(milk->demand, 5.48);
    EXPECT_LE(milk->demand, 6.43);
    // Both ends of the demand range round to a whole unit inside it: 5.48 gives 5 and 6.43 gives
    // 6. The opening stock of 20 is well above that, so stock does not limit the sale.
    EXPECT_TRUE(milk->units == 5 || milk->units == 6) << milk->units;
    EXPECT_EQ(milk->stock_left, 20 - milk->units);
    EXPECT_EQ(milk->shelf, 0);
}

TEST(EconomyDemand, UnknownProductHasNoDemand) {
    EconomyGame t;
    EXPECT_EQ(t.eco().demand_multiplier("caviar"), 0.0);
    EXPECT_EQ(t.eco().daily_demand("caviar"), 0.0);
}

// The variance is a pure function of product, day and seed: forecasts may be asked any
// number of times without moving the game's random sequence.
TEST(EconomyDemand, VarianceIsFixedPerProductDayAndSeedAndDrawsNothing) {
    EconomyGame t;
    // The generator's state is compared rather than a later draw, so one number taken by any of
    // the queries below is enough to fail the test.
    const uint64_t rng_before = t.g().data(CORE).rng.state();
    const double milk_day1 = t.eco().demand_variance("milk");
    t.eco().forecast_revenue();
    t.eco().estimated_daily_costs();
    t.eco().demand_breakdown();
    t.eco().price_advice("milk");
    EXPECT_EQ(t.g().data(CORE).rng.state(), rng_before);
    EXPECT_EQ(t.eco().demand_variance("milk"), milk_day1);

    // Staying within 0.92 to 1.08 would also hold for a constant. This flag proves that the
    // variance does move with the day or the product.
    bool differs = false;
    for (int day = 1; day <= 60; ++day) {
        t.g().data(CORE).day = day;
        for (const ProductData& p : Catalog::products()) {
            const double v = t.eco().demand_variance(p.id);
            ASSERT_GE(v, 0.92);
            ASSERT_LE(v, 1.08);
            differs = differs || v != milk_day1;
        }
    }
    EXPECT_TRUE(differs);

    // Two fresh games separate the causes: an equal seed must repeat the value exactly, and the
    // neighbouring seed must change it.
    EconomyGame other_seed(ECONOMY_SEED + 1);
    EconomyGame same_seed;
    EXPECT_EQ(same_seed.eco().demand_variance("milk"), milk_day1);
    EXPECT_NE(other_seed.eco().demand_variance("milk"), milk_day1);
}

// Filled slots beyond the first three add 2% each, up to 22%.
TEST(EconomyDemand, AssortmentBonusGrowsWithFilledSlotsUpToTheCap) {
    const std::vector<std::string> many = {
        "milk",   "bread",  "apples", "chips",  "water",    "juice",     "potatoes", "kefir",
        "cheese", "yogurt", "buns",   "lavash", "tomatoes", "cucumbers", "chocolate"};
    struct Case {
        int filled;
        double bonus;
    };
    // Nine filled slots give 6 * 0.02 = 0.12. Fourteen give 11 * 0.02 = 0.22, exactly the cap, and
    // fifteen would give 0.24 but stay at 0.22.
    for (const Case c : {Case{3, 1.0}, Case{9, 1.12}, Case{14, 1.22}, Case{15, 1.22}}) {
        EconomyGame t;
        std::vector<std::string> slots(many.begin(), many.begin() + 3);
        t.g().data(CORE).shelves = {ShelfState{"basic", 0, slots}};
        // The base has three filled slots, where the bonus is still 1.0. Both states have the same
        // day, seed and single basic shelf, so the quotient leaves only the assortment factor.
        const double base = t.eco().demand_multiplier("milk");
        std::vector<std::string> filled(many.begin(), many.begin() + c.filled);
        t.g().data(CORE).shelves = {ShelfState{"basic", 0, filled}};
        EXPECT_NEAR(t.eco().demand_multiplier("milk") / base, c.bonus, 1e-9) << c.filled;
    }
}

// Every shelf of a bonus tier counts, its own category or "all" only.
TEST(EconomyDemand, ShelfBonusAddsPerShelfOfTheCategory) {
    EconomyGame t;
    const std::vector<std::string> three = {"milk", "chips", "bread"};
    t.g().data(CORE).shelves = {ShelfState{"basic", 0, three}};
    const double milk = t.eco().demand_multiplier("milk");
    const double chips = t.eco().demand_multiplier("chips");
    // The added shelves are empty, which keeps the assortment factor unchanged and leaves only the
    // shelf bonus in the quotients. A tier the catalog does not know must add nothing.
    t.g().data(CORE).shelves = {ShelfState{"basic", 0, three}, ShelfState{"fridge", 0, {}},
                                ShelfState{"fridge", 0, {}}, ShelfState{"premium", 0, {}},
                                ShelfState{"unknown_tier", 0, {}}};
    // Bonuses are summed, not compounded: two fridges and one premium shelf give 1.21, where
    // multiplying 1.08 * 1.08 * 1.05 would give about 1.225. Chips get only the premium shelf's
    // 0.05, as the fridge bonus is not for their category.
    EXPECT_NEAR(t.eco().demand_multiplier("milk") / milk, 1.0 + 0.08 + 0.08 + 0.05, 1e-9);
    EXPECT_NEAR(t.eco().demand_multiplier("chips") / chips, 1.05, 1e-9);
}

// The multiplier is one left-to-right product of the factors; grouping some of them first
// moves the last bits, and a demand near a half unit can then sell one unit more or less.
TEST(EconomyDemand, FactorsMultiplyInTheirFixedOrder) {
    EconomyGame t;
    // The state is chosen to move many factors away from 1, because a factor equal to 1 can change
    // places without changing the result. Eleven slots are filled and one is empty, so the
    // assortment factor is 1 + 8 * 0.02 = 1.16.
    t.g().data(CORE).shelves = {ShelfState{"basic", 0, {"milk", "tomatoes", "chips"}},
                                ShelfState{"fridge", 0, {"kefir", "cheese", "yogurt", "bread"}},
                                ShelfState{"premium", 0, {"apples", "water", "juice", "", "buns"}}};
    t.g().data(CORE).researched = {"fresh_zone", "delicatessen", "loyalty", "delivery", "training"};
    t.g().data(CORE).campaign_days = 2;
    t.g().data(CORE).campaign_boost = 0.17;
    t.g().data(CORE).reputation = 63.7;
    t.g().data(CORE).promos["milk"] = PromoRecord{2, 0.15};
    t.g().data(CORE).active_events.push_back(ActiveEvent{});
    t.g().data(CORE).active_events.back().kind = "festival";
    ASSERT_TRUE(t.eco().apply_reward(Econ::REWARD_EXTRA_DAY_BOOST).ok);

    // Only the day number is changed, without simulating, so the campaign, promotion and event
    // stay as set while weekday, season and variance change.
    for (int day = 1; day <= 56; ++day) {
        t.g().data(CORE).day = day;
        const GameState& g = t.g();
        // Kept as a double because std::max needs both arguments of one type, and the subtraction
        // below must be able to go under zero before it is clamped.
        double filled = 0;
        for (const ShelfState& s : g.data().shelves)
            for (const std::string& id : s.slots) filled += id.empty() ? 0 : 1;
        const double assortment = 1.0 + std::min(0.22, std::max(0.0, filled - 3) * 0.02);
        for (const ProductData& p : Catalog::products()) {
            const std::string& c = p.category;
            double shelf = 1.0;
            for (const ShelfState& s : g.data().shelves) {
                const ShelfData* tier = Catalog::shelf(s.tier);
                if (tier->bonus_pct > 0.0 &&
                    (tier->category_bonus == c || tier->category_bonus == "all"))
                    shelf += tier->bonus_pct;
            }
            // These four bonuses are added together and applied once as 1 + sum. A campaign boost
            // of 0.17 therefore adds to the research effects instead of multiplying them.
            const double technology = g.get_effect("demand_mult") + g.get_category_demand_bonus(c) +
                                      g.data().campaign_boost + t.eco().extra_demand_bonus();
            // Keep the order of the factors and the parentheses in step with the economy's own
            // product. C++ evaluates this chain from left to right, so moving a factor changes the
            // intermediate roundings.
            const double expected =
                Catalog::category_base_demand(c) * (0.34 + 0.38 + 0.28) * Econ::weekday_mult(day) *
                Econ::season_base_mult(day) *
                Catalog::category_season_mult(c, Econ::season_for_day(day)) *
                (1.0 + (g.is_promo_active(p.id) ? 0.35 : 0.0)) *
                (1.0 - t.game->competitors().market_pressure()) *
                (1.0 + g.data().reputation / 100.0) * (1.0 + g.event_demand_bonus()) *
                (1.0 + technology) * shelf * assortment * t.game->staff().service_factor() *
                t.game->staff().loader_factor() * (1.0 + g.get_effect("online_share")) *
                t.eco().demand_variance(p.id);
            // Compares for exact equality on purpose. A tolerance would accept a reordered
            // product, which is the very change this test is there to catch.
            ASSERT_EQ(t.eco().demand_multiplier(p.id), expected) << p.id << " day " << day;
        }
    }
}

TEST(EconomyDemand, BreakdownDescribesTheOpeningMonday) {
    EconomyGame t;
    t.g().data(CORE).promos["milk"] = PromoRecord{2, 0.15};
    t.g().data(CORE).promos["bread"] = PromoRecord{0, 0.15};
    const DemandBreakdown d = t.eco().demand_breakdown();
    EXPECT_EQ(d.season, "Весна");
    EXPECT_EQ(d.season_id, "spring");
    EXPECT_EQ(d.weekday, "Понедельник");
    EXPECT_EQ(d.weekday_index, 0);
    EXPECT_DOUBLE_EQ(d.weekday_mult, 0.85);
    // The opening reputation is 58, applied as 1 + 58 / 100.
    EXPECT_DOUBLE_EQ(d.reputation_mult, 1.58);
    // Bread is in the list with 0 days left, so only milk's promotion counts.
    EXPECT_EQ(d.promo_count, 1);
    EXPECT_EQ(d.campaign, 0.0);
    const nlohmann::json j = d;
    // Counts the top-level keys of the JSON object, so adding or dropping a field in the
    // conversion fails here until the number is updated.
    EXPECT_EQ(j.size(), 15u);
    EXPECT_EQ(j["season_id"], "spring");
}

// --- Sales ---

// Stock caps the sale; a product without stock keeps its line with nothing sold.
TEST(EconomySales, StockCapsUnitsAndEveryShelvedProductGetsALine) {
    EconomyGame t;
    t.only_shelf({"milk", "bread", ""});
    // Three units at a cost of 20 each make the expected cost 60. Bread has no stock at all, since
    // only_shelf cleared it, and the empty slot must not produce a line.
    t.set_stock("milk", 3, 20.0);
    // The boost of 20 enters the multiplier as 1 + 20, so demand becomes about 21 times its usual
    // size and the 3 units in stock decide the sale.
    t.flood_demand();
    const auto report = t.eco().simulate_day();
    ASSERT_TRUE(report);
    ASSERT_EQ(report->per_product.size(), 2u);

    const ProductLine& milk = report->per_product[0];
    EXPECT_EQ(milk.units, 3);
    EXPECT_GT(milk.demand, 3.0);
    EXPECT_EQ(milk.stock_left, 0);
    EXPECT_DOUBLE_EQ(milk.cost, 60.0);
    EXPECT_DOUBLE_EQ(milk.revenue, round_to(milk.price * 3, 2));

    const ProductLine& bread = report->per_product[1];
    EXPECT_EQ(bread.units, 0);
    EXPECT_EQ(bread.cost, 0.0);
    EXPECT_EQ(bread.revenue, 0.0);
    EXPECT_EQ(bread.stock_left, 0);

    EXPECT_EQ(report->units_sold, 3);
    EXPECT_DOUBLE_EQ(report->cogs, 60.0);
    EXPECT_EQ(t.g().stock_count("milk"), 0);
}

// A product in two slots is sold once, under the first shelf where it stands.
TEST(EconomySales, ProductInTwoSlotsSellsOnceUnderItsFirstShelf) {
    EconomyGame t;
    // Walking the shelves in order meets bread on shelf 0, then milk on shelf 1. The repeats are
    // skipped, and so are the empty slots and the id missing from the catalog, which leaves two
    // lines in that order.
    t.g().data(CORE).shelves = {ShelfState{"basic", 0, {"", "bread", ""}},
                                ShelfState{"basic", 0, {"milk", "bread", "ghost_product"}},
                                ShelfState{"basic", 0, {"milk"}}};
    t.g().data(CORE).stock.clear();
    t.set_stock("milk", 40);
    const double demand = t.eco().daily_demand("milk");
    const auto report = t.eco().simulate_day();
    ASSERT_TRUE(report);
    ASSERT_EQ(report->per_product.size(), 2u);
    EXPECT_EQ(report->per_product[0].product_id, "bread");
    EXPECT_EQ(report->per_product[0].shelf, 0);
    EXPECT_EQ(report->per_product[1].product_id, "milk");
    EXPECT_EQ(report->per_product[1].shelf, 1);
    // With 40 units in stock and ordinary demand, stock is no limit, so the sale is the demand
    // rounded to the nearest unit with halves going up. Selling once per slot would give about
    // twice as much.
    EXPECT_EQ(report->per_product[1].units, static_cast<int>(round_half_away(demand)));
}

// The day resolves each shelved product's price, promotion and stock once, by catalog
// position; each line must still sell exactly as the state's own queries describe it: its
// set or base price, a running promotion's discount (an ended one in the list gives none),
// and the units of its own stock entry.
TEST(EconomySales, EachLineSellsAtThePriceAndStockTheStateReports) {
    EconomyGame t;
    t.g().data(CORE).shelves = {ShelfState{"basic", 0, {"milk", "bread", "apples"}},
                                ShelfState{"basic", 0, {"water", "ghost_product", "milk"}},
                                ShelfState{"basic", 0, {"juice", "", "chips"}}};
    t.g().data(CORE).stock.clear();
    t.set_stock("milk", 40);
    t.set_stock("bread", 30);
    t.set_stock("apples", 2);
    t.set_stock("juice", 25);
    t.set_stock("kefir", 9);                      // in stock but on no shelf
    EXPECT_TRUE(t.g().set_price("apples", 1e6));  // true: clamped to its upper bound
    // The result reports clamping, not success: false means that 8.3 was within the bounds and was
    // kept as given.
    EXPECT_FALSE(t.g().set_price("milk", 8.3));
    t.g().data(CORE).promos["bread"] = PromoRecord{2, 0.15};
    t.g().data(CORE).promos["juice"] = PromoRecord{0, 0.15};  // ended, still listed
    t.g().data(CORE).promos["kefir"] = PromoRecord{2, 0.15};  // running, not shelved
    t.flood_demand();

    struct Expected {
        double price;
        bool promo;
        int stock;
    };
    // Taken before the day runs, because simulate_day lowers the stock these queries read. Water
    // and chips have no stock entry, so they are expected to have a line with zero units; the
    // unknown id and the second milk slot get none.
    std::map<std::string, Expected> expected;
    for (const char* id : {"milk", "bread", "apples", "water", "juice", "chips"}) {
        expected[id] = {t.g().get_sale_price(id), t.g().is_promo_active(id), t.g().stock_count(id)};
    }
    const auto report = t.eco().simulate_day();
    ASSERT_TRUE(report);
    ASSERT_EQ(report->per_product.size(), expected.size());
    for (const ProductLine& line : report->per_product) {
        SCOPED_TRACE(line.product_id);
        ASSERT_TRUE(expected.contains(line.product_id));
        const Expected& e = expected.at(line.product_id);
        EXPECT_DOUBLE_EQ(line.price, e.price);
        EXPECT_EQ(line.promo, e.promo);
        EXPECT_EQ(line.units + line.stock_left, e.stock);
        EXPECT_EQ(line.units, e.stock);  // the flooded demand takes every unit there is
        EXPECT_DOUBLE_EQ(line.revenue, round_to(e.price * line.units, 2));
        EXPECT_EQ(t.g().stock_count(line.product_id), line.stock_left);
    }
    // Checks the setup itself: if no promotion were running, or the ended one still counted, the
    // comparisons in the loop could agree without testing the discount.
    EXPECT_TRUE(expected.at("bread").promo);
    EXPECT_FALSE(expected.at("juice").promo);
    EXPECT_EQ(t.g().stock_count("kefir"), 9);
}

// Customers are units over 2.2, rounded, but never fewer than one.
TEST(EconomySales, CustomersFollowUnitsSold) {
    struct Case {
        int units;
        int customers;
    };
    // 0 and 1 units both round to zero customers and are raised to 1. 11 / 2.2 is exactly 5, 12 /
    // 2.2 is about 5.45 and stays at 5, and 13 / 2.2 is about 5.91 and becomes 6.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{11, 5}, Case{12, 5}, Case{13, 6}}) {
        EconomyGame t;
        t.only_shelf({"milk"});
        if (c.units > 0) t.set_stock("milk", c.units);
        t.flood_demand();
        const auto report = t.eco().simulate_day();
        ASSERT_TRUE(report);
        EXPECT_EQ(report->units_sold, c.units);
        EXPECT_EQ(report->customers, c.customers) << c.units;
    }
}

TEST(EconomySales, OnlineRevenueIsTheOnlineShareOfRevenue) {
    EconomyGame t;
    t.g().data(CORE).researched.push_back("delivery");
    const auto report = t.eco().simulate_day();
    ASSERT_TRUE(report);
    ASSERT_GT(report->revenue, 0.0);
    // The online share raises demand by a factor of 1.12, so revenue already contains the online
    // part. Of a revenue of 112, 12 is online, not 112 * 0.12 = 13.44. The tolerance covers
    // rounding to two decimals.
    EXPECT_NEAR(report->online_revenue, report->revenue * 0.12 / 1.12, 0.006);

    EconomyGame plain;
    EXPECT_EQ(plain.eco().simulate_day()->online_revenue, 0.0);
}

// --- Running costs ---

TEST(EconomyCosts, RentAndUtilitiesFollowShelvesLevelAndFridge) {
    EconomyGame t;
    EXPECT_DOUBLE_EQ(t.eco().rent(), 28.0);
    // Utilities are 8 plus 3 for each of the three opening shelves; the researched fridge adds 9.
    EXPECT_DOUBLE_EQ(t.eco().utilities(), 17.0);
    t.g().data(CORE).researched.push_back("fridge");
    EXPECT_DOUBLE_EQ(t.eco().utilities(), 26.0);

    t.g().data(CORE).shelves.push_back(ShelfState{"basic", 0, {}});
    t.g().data(CORE).shelves.push_back(ShelfState{"fridge", 0, {}});
    t.g().data(CORE).level = 4;
    EXPECT_DOUBLE_EQ(t.eco().rent(), 64.0);
    // Five shelves at 3 make the 15. The shelf of the fridge tier costs the same as a basic one,
    // the 9 comes from the research, and the higher level changes the rent but not this sum.
    EXPECT_DOUBLE_EQ(t.eco().utilities(), 8.0 + 15.0 + 9.0);
}

TEST(EconomyCosts, TaxIsChargedAboveTheFreeAllowance) {
    EconomyGame t;
    struct Case {
        double revenue;
        double tax;
    };
    // The first 120 are free and the rest is taxed at 6%: (620 - 120) * 0.06 = 30. Exactly 120
    // pays nothing, and revenue below it must give zero rather than a negative tax.
    for (const Case c : {Case{620.0, 30.0}, Case{100.0, 0.0}, Case{120.0, 0.0}, Case{0.0, 0.0}})
        EXPECT_DOUBLE_EQ(t.eco().tax(c.revenue), c.tax) << c.revenue;
    t.g().data(CORE).researched.push_back("tax_opt");
    // The research lowers the tax by a fifth, from 30 to 24.
    EXPECT_DOUBLE_EQ(t.eco().tax(620.0), 24.0);
}

// --- Forecasts and advice ---

TEST(EconomyForecast, RevenueIsUncappedDemandTimesPricePlusBranches) {
    EconomyGame t;
    // Milk stands in two slots but is added once to the expected sum, so the forecast must skip
    // repeats just as the sales do.
    t.only_shelf({"milk", "bread", "milk"});
    double expected = 0.0;
    for (const char* id : {"milk", "bread"})
        expected += t.eco().daily_demand(id) * t.g().get_sale_price(id);
    // No stock at all: the forecast still counts every unit of demand.
    EXPECT_NEAR(t.eco().forecast_revenue(), expected, 0.006);

    t.g().data(CORE).branches.push_back(BranchRecord{1, "Филиал на Садовой", 1});
    EXPECT_NEAR(t.eco().forecast_revenue(), expected + t.g().branch_daily_revenue(), 0.006);
}

TEST(EconomyForecast, EstimatedCostsOfTheOpeningDay) {
    EconomyGame t;
    const double forecast = t.eco().forecast_revenue();
    // Tax is worked out from the forecast revenue, since no sales exist yet. The 28 and 17 are the
    // opening rent and utilities.
    const double tax = std::max(0.0, forecast - 120.0) * 0.06;
    EXPECT_NEAR(t.eco().estimated_daily_costs(), 28.0 + 17.0 + 30.0 + tax, 0.006);
}

TEST(EconomyAdvice, FirstMatchingRuleGivesTheText) {
    EconomyGame t;
    EXPECT_EQ(t.eco().price_advice("caviar"), "Товар не найден");

    const ProductData& milk = *Catalog::product("milk");
    t.g().data(CORE).prices["milk"] = round_to(milk.base_price * 1.2, 1);
    // The set price is rounded to one decimal, so the real ratio may differ slightly from 1.2. The
    // expected percentage has to come from the price actually charged.
    const double ratio = t.g().get_sale_price("milk") / milk.base_price;
    EXPECT_EQ(t.eco().price_advice("milk"),
              fmt::format("Дороже базовой на {}%: конкуренты забирают покупателей. Снижение "
                          "цены поднимет спрос.",
                          std::llround((ratio - 1.0) * 100.0)));

    t.g().data(CORE).promos["milk"] = PromoRecord{2, 0.15};
    EXPECT_EQ(t.eco().price_advice("milk"),
              "Идёт акция: цена ниже базовой на 15%, спрос выше на 35%.");
    // A running promotion decides the text, so it must be removed before the rules below can be
    // reached.
    t.g().data(CORE).promos.clear();

    t.g().data(CORE).prices["milk"] = milk.base_price;
    const double buy = t.g().get_buy_price("milk");
    const double price = t.g().get_sale_price("milk");
    const long long margin = std::llround((price - buy) / price * 100.0);
    // The normal-price text needs a margin of at least 20%; a purchase at 8 and a sale at 10 would
    // just reach it. This check makes a catalog change fail here, not as a puzzling text mismatch.
    ASSERT_GE(margin, 20);
    EXPECT_EQ(t.eco().price_advice("milk"),
              fmt::format("Цена в норме: {} при закупке {} (маржа {}%).", Econ::format_money(price),
                          Econ::format_money(buy), margin));

    t.g().data(CORE).prices["milk"] = round_to(milk.base_price * 0.8, 1);
    const double cheap = t.g().get_sale_price("milk");
    EXPECT_EQ(t.eco().price_advice("milk"),
              fmt::format("Дешевле базовой на {}%: спрос высокий, но маржа всего {}%.",
                          std::llround((1.0 - cheap / milk.base_price) * 100.0),
                          std::llround((cheap - buy) / cheap * 100.0)));

    // Inflation and a price spike bring the purchase price close to a normal sale price.
    t.g().data(CORE).prices["milk"] = round_to(milk.base_price * 0.92, 1);
    t.g().data(CORE).inflation = 0.3;
    t.g().data(CORE).active_events.push_back(ActiveEvent{});
    t.g().data(CORE).active_events.back().kind = "price_spike";
    const double dear_buy = t.g().get_buy_price("milk");
    const double low = t.g().get_sale_price("milk");
    // These two checks steer the case to the thin-margin rule: the price must be at least 0.9 of
    // the base, or the cheap-price text would come first, and the margin must be under 20%, or the
    // normal text would.
    ASSERT_GE(low / milk.base_price, 0.9);
    const double thin = (low - dear_buy) / low;
    ASSERT_LT(thin, 0.2);
    EXPECT_EQ(t.eco().price_advice("milk"),
              fmt::format("Наценка всего {}%: проверьте закупку у поставщика с меньшей ценой.",
                          std::llround(thin * 100.0)));
}

}  // namespace
}  // namespace dvl::test
