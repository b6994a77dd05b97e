/*
 * Checks how CompetitorAI moves market shares, measures pressure and price level, keeps its
 * history and starts campaigns. Most tests share a fixture that wires a seeded game, a staff
 * service and the AI through one Services hub, then edit the game data directly and read the
 * effect through the AI or the state. A daily tick does not advance the day, so tests that need
 * distinct days raise the counter themselves after each tick. The share allocator is tested apart
 * from any game, on plain vectors. Expected decimals for the opening market depend on seed 7 and
 * the catalog, so a change to either can move them.
 */
#include "services/competitor_ai.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/services.h"
#include "services/staff_manager.h"

namespace dvl {
namespace {

using test::fixed_clock;

// The first day of the given kind (weekend or not), counted from the start.
int first_day(bool weekend) {
    // Weekday indexes 5 and up count as the weekend. The two sides of the comparison are both
    // booleans, so one loop finds either kind of day.
    int day = Econ::START_DAY;
    while ((Econ::weekday_index(day) >= 5) != weekend) ++day;
    return day;
}

// The player's share lives apart from the chains' records, so both parts are needed for the whole
// market, which a tick must bring back to 1.
double share_sum(const GameState& gs) {
    double sum = gs.data().player_market_share;
    for (const auto& [id, c] : gs.data().competitors) sum += c.share;
    return sum;
}

// A seeded new game with the staff service, which the player's target share reads.
class CompetitorAITest : public ::testing::Test {
  protected:
    // Order matters here: the hub gets its state and log before the services are built from it,
    // and staff is registered before the AI, whose target share reads it. The counters are
    // connected last, so signals sent by new_game are not counted.
    explicit CompetitorAITest(int64_t seed = 7) : gs(fixed_clock()) {
        gs.new_game(seed);
        hub.state = &gs;
        hub.log = &log;
        staff = std::make_unique<StaffManager>(hub);
        hub.staff = staff.get();
        ai = std::make_unique<CompetitorAI>(hub);
        hub.competitors = ai.get();
        updates = ai->market_updated.connect([this] { ++market_updates; });
        changes = gs.state_changed.connect([this] { ++state_changes; });
    }

    // Keeps only the chains of the given ids.
    void keep_only(const std::vector<std::string>& ids) {
        // Each id must name a chain that is in the state, because the pointer from find is
        // dereferenced without a check. The remaining shares are not rescaled, so they no longer
        // add up to 1 with the player's.
        OrderedMap<std::string, CompetitorRecord> kept;
        for (const std::string& id : ids)
            kept.insert_or_assign(id, *gs.data(CORE).competitors.find(id));
        gs.data(CORE).competitors = kept;
    }

    // The hub holds plain pointers to the members around it. Members are destroyed in reverse
    // order, so the connections go first, before the counters, the AI and the game state that they
    // refer to.
    GameState gs;
    MemoryLog log;
    Services hub;
    std::unique_ptr<StaffManager> staff;
    std::unique_ptr<CompetitorAI> ai;
    int market_updates = 0;
    int state_changes = 0;
    Connection updates;
    Connection changes;
};

// The player opens at 0.12, as the chains hold 0.88. One tick covers about a tenth of the gap to
// the target: from 0.12 to 0.1214 with the target at 0.1349. The getters are read before the tick
// because the tick changes the shares they may depend on.
TEST_F(CompetitorAITest, FirstDayOfNewGameMovesTheMarketAsExpected) {
    EXPECT_NEAR(ai->average_aggression(), 0.6667, 1e-4);
    EXPECT_NEAR(ai->drift_speed(), 0.12, 1e-9);
    EXPECT_DOUBLE_EQ(ai->price_index(), 1.0);
    EXPECT_NEAR(ai->player_target_share(), 0.1349, 1e-4);

    const MarketTick tick = ai->daily_tick(CORE);

    EXPECT_NEAR(tick.player_share, 0.1214, 1e-4);
    EXPECT_DOUBLE_EQ(tick.player_share, gs.data(CORE).player_market_share);
    EXPECT_NEAR(share_sum(gs), 1.0, 1e-6);
    // The pressure asked for after the tick equals the one in the result, so the tick reports
    // pressure for the shares it leaves behind, not for those it started from.
    EXPECT_NEAR(tick.pressure, ai->market_pressure(), 1e-12);

    // Every chain of the catalog has a strategy with moves, so all three act, in id order.
    ASSERT_EQ(tick.actions.size(), 3u);
    // The list and the tick's actions follow the same order, which lets one index pair each chain
    // with its announced move.
    const std::vector<CompetitorRecord> list = ai->competitor_list();
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(tick.actions[i], list[i].title + ": " + list[i].last_action);
        ASSERT_TRUE(list[i].last_action_day.has_value());
        EXPECT_EQ(*list[i].last_action_day, gs.data(CORE).day);
        // The move is drawn at random, so the test checks that it belongs to the pool of the
        // chain's strategy instead of naming one.
        const auto pool = CompetitorAI::actions_for(list[i].strategy);
        EXPECT_NE(std::find(pool.begin(), pool.end(), list[i].last_action), pool.end());
    }

    // The day's snapshot follows the opening one.
    ASSERT_EQ(gs.data(CORE).market_history.size(), 2u);
    // This is a reference into the history, so no further tick may run while it is in use: adding
    // a snapshot could move or drop the element.
    const MarketSnapshot& snap = gs.data(CORE).market_history.back();
    EXPECT_EQ(snap.day, gs.data(CORE).day);
    EXPECT_DOUBLE_EQ(snap.player, gs.data(CORE).player_market_share);
    ASSERT_EQ(snap.shares.size(), 3u);
    for (const CompetitorRecord& c : list) EXPECT_DOUBLE_EQ(snap.shares.at(c.id), c.share);

    // One tick announces the market exactly once, while state_changed may be sent by several steps
    // and has just a lower bound.
    EXPECT_EQ(market_updates, 1);
    EXPECT_GE(state_changes, 1);

    const nlohmann::json j = tick;
    EXPECT_EQ(j.at("actions").size(), 3u);
    EXPECT_DOUBLE_EQ(j.at("player_share").get<double>(), tick.player_share);
    EXPECT_DOUBLE_EQ(j.at("pressure").get<double>(), tick.pressure);
}

// The second game repeats the fixture's default seed, 7, and has its own state, staff and AI, so
// the two runs share no generator. Its hub carries no log.
TEST_F(CompetitorAITest, SameSeedGivesSameMovesAndUnlistedStrategyStaysStill) {
    GameState other(fixed_clock());
    other.new_game(7);
    Services other_hub{&other};
    StaffManager other_staff(other_hub);
    other_hub.staff = &other_staff;
    CompetitorAI other_ai(other_hub);

    // The day number stays the same through these ticks; the sequence of moves comes from each
    // game's generator, which every tick advances.
    for (int d = 0; d < 5; ++d) {
        const MarketTick a = ai->daily_tick(CORE);
        const MarketTick b = other_ai.daily_tick(CORE);
        EXPECT_EQ(a.actions, b.actions);
        EXPECT_DOUBLE_EQ(a.player_share, b.player_share);
    }

    // A chain without a pool of moves draws nothing and keeps no action.
    gs.data(CORE).competitors.find("gorodok")->strategy = "mystery";
    gs.data(CORE).competitors.find("gorodok")->last_action.clear();
    gs.data(CORE).competitors.find("gorodok")->last_action_day.reset();
    // The generator's state is kept so that the draws of the next tick can be replayed and
    // counted.
    const uint64_t before = gs.data(CORE).rng.state();
    const MarketTick tick = ai->daily_tick(CORE);
    EXPECT_EQ(tick.actions.size(), 2u);
    EXPECT_TRUE(gs.data(CORE).competitors.find("gorodok")->last_action.empty());
    EXPECT_FALSE(gs.data(CORE).competitors.find("gorodok")->last_action_day.has_value());
    // Replaying two draws from the saved state must land on the state the tick left. That proves
    // one draw for each of the two chains that act and none for the third or for anything else. An
    // extra draw would shift every later random result of a seeded game.
    Rng two_draws;
    two_draws.set_state(before);
    two_draws.next_u32();
    two_draws.next_u32();
    EXPECT_EQ(gs.data(CORE).rng.state(), two_draws.state());
}

// One row of the pressure table: two switches that are set independently and the pressure expected
// for them.
struct PressureCase {
    bool weekend;
    bool high_prices;
    double expected;
};

// Joins the wired game of the fixture with gtest's parameter access, so each row starts from a
// fresh new game.
class PressureTest : public CompetitorAITest, public ::testing::WithParamInterface<PressureCase> {};

TEST_P(PressureTest, DumpingAndWeekendMarketingAndHighPricesAddUp) {
    const PressureCase& c = GetParam();
    keep_only({"network", "discount24"});  // one "dumping", one "marketing"
    // Share and day are pinned so that the rows differ by the two switches alone. At base prices
    // on a weekday the result is 0.1856; the weekend adds 0.01 and prices 20% above base add 0.02,
    // so both together give 0.1856 + 0.03 = 0.2156.
    gs.data(CORE).player_market_share = 0.12;
    gs.data(CORE).day = first_day(c.weekend);
    if (c.high_prices) {
        for (const ProductData& p : Catalog::products())
            gs.data(CORE).prices[p.id] = p.base_price * 1.2;
    }
    EXPECT_NEAR(ai->market_pressure(), c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, PressureTest,
                         ::testing::Values(PressureCase{false, false, 0.1856},
                                           PressureCase{true, false, 0.1956},
                                           PressureCase{false, true, 0.2056},
                                           PressureCase{true, true, 0.2156}),
                         [](const ::testing::TestParamInfo<PressureCase>& info) {
                             // gtest needs unique names made of letters, digits and underscores,
                             // so the switches are spelled out, as in "weekend_high_prices".
                             return std::string(info.param.weekend ? "weekend" : "weekday") +
                                    (info.param.high_prices ? "_high_prices" : "_base_prices");
                         });

// Both ends are pushed well past the limit, so the exact bound must come back: first a player with
// the whole market facing one chain, then a player with no share facing thirteen.
TEST_F(CompetitorAITest, PressureStaysWithinItsBounds) {
    gs.data(CORE).player_market_share = 1.0;
    keep_only({"gorodok"});
    EXPECT_DOUBLE_EQ(ai->market_pressure(), CompetitorAI::PRESSURE_MIN);

    gs.data(CORE).player_market_share = 0.0;
    for (int i = 0; i < 12; ++i) {
        // A copy is edited and inserted under a new id, which leaves the original chain in place
        // as the template for the next round.
        CompetitorRecord r = *gs.data(CORE).competitors.find("gorodok");
        r.id = "dump" + std::to_string(i);
        r.strategy = "dumping";
        gs.data(CORE).competitors.insert_or_assign(r.id, r);
    }
    EXPECT_DOUBLE_EQ(ai->market_pressure(), CompetitorAI::PRESSURE_MAX);
}

TEST_F(CompetitorAITest, PriceIndexCountsEveryFilledSlotOfKnownProducts) {
    const ProductData* milk = Catalog::product("milk");
    const ProductData* bread = Catalog::product("bread");
    ASSERT_TRUE(milk && bread);
    // Promotions can change a sale price, so they are removed to leave the set prices as the
    // input.
    gs.data(CORE).promos.clear();
    gs.data(CORE).prices["milk"] = milk->base_price * 2.0;
    gs.data(CORE).prices["bread"] = bread->base_price;
    // Milk fills two slots, so it weighs twice; empty slots and unknown ids do not count.
    gs.data(CORE).shelves = {ShelfState{"basic", 0, {"milk", "", "no_such_product"}},
                             ShelfState{"basic", 0, {"milk", "bread"}}};
    // The ratio is read back from the game instead of assumed to be 2, since the sale price is the
    // game's to decide. With a ratio of 2 the index would be (2 * 2 + 1) / 3, about 1.67.
    const double milk_ratio = gs.get_sale_price("milk") / milk->base_price;
    EXPECT_NEAR(ai->price_index(), (2 * milk_ratio + 1.0) / 3.0, 1e-12);

    // With no slot left to count, the index falls back to the neutral 1.0 instead of dividing by
    // zero.
    gs.data(CORE).shelves = {ShelfState{"basic", 0, {"", "no_such_product"}}};
    EXPECT_DOUBLE_EQ(ai->price_index(), 1.0);
}

TEST_F(CompetitorAITest, TargetFarAboveTheCapIsClampedAndTheShareNeverPassesIt) {
    // Every input that could attract customers is set high and prices are cut to 30% of base, so
    // the raw target lies beyond the cap and the clamp decides the result.
    gs.data(CORE).reputation = 100.0;
    gs.data(CORE).level = 10;
    gs.data(CORE).branches.resize(20);
    gs.data(CORE).campaign_days = 5;
    for (const ProductData& p : Catalog::products())
        gs.data(CORE).prices[p.id] = p.base_price * 0.3;
    EXPECT_DOUBLE_EQ(ai->player_target_share(), CompetitorAI::MAX_SHARE);

    // The share drifts towards the target by steps, so many ticks are needed to come within 0.01
    // of the cap. The chains must give up that share without falling under their own floor.
    for (int d = 0; d < 200; ++d) ai->daily_tick(CORE);
    EXPECT_LE(gs.data(CORE).player_market_share, CompetitorAI::MAX_SHARE);
    EXPECT_NEAR(gs.data(CORE).player_market_share, CompetitorAI::MAX_SHARE, 0.01);
    for (const auto& [id, c] : gs.data(CORE).competitors)
        EXPECT_GE(c.share, CompetitorAI::MIN_SHARE);
}

// Shares stay within bounds and add up to 1 through long seeded runs with a changing store,
// and the history stays capped.
TEST(CompetitorAIRun, SharesStayInBoundsOverManySeededDays) {
    for (int64_t seed = 1; seed <= 12; ++seed) {
        GameState gs(fixed_clock());
        gs.new_game(seed);
        Services hub{&gs};
        StaffManager staff(hub);
        hub.staff = &staff;
        CompetitorAI ai(hub);
        // The disturbances come from a separate generator. Drawing them from the game's own would
        // change the sequence the AI sees.
        Rng chaos(static_cast<uint64_t>(seed) * 977);
        for (int d = 0; d < 60; ++d) {
            gs.data(CORE).reputation = 100.0 * chaos.randf();
            gs.data(CORE).level = static_cast<int>(chaos.randi_range(1, 10));
            // Aggression runs past both ends of the 0 to 1 range: a draw of 0 gives -0.2 and a
            // draw of 1 gives 1.2. The shares must stay in bounds even so.
            for (auto& [id, c] : gs.data(CORE).competitors)
                c.aggression = chaos.randf() * 1.4 - 0.2;
            for (const ProductData& p : Catalog::products())
                gs.data(CORE).prices[p.id] = p.base_price * (0.5 + chaos.randf());
            const MarketTick tick = ai.daily_tick(CORE);
            // The day is raised after the tick, so each snapshot gets its own day and the newest
            // one is always a day behind the counter.
            ++gs.data(CORE).day;

            ASSERT_GE(tick.player_share, CompetitorAI::MIN_SHARE);
            ASSERT_LE(tick.player_share, CompetitorAI::MAX_SHARE);
            for (const auto& [id, c] : gs.data(CORE).competitors) {
                ASSERT_GE(c.share, CompetitorAI::MIN_SHARE) << id;
                ASSERT_LE(c.share, CompetitorAI::MAX_SHARE) << id;
            }
            ASSERT_NEAR(share_sum(gs), 1.0, 1e-6) << "seed " << seed << " day " << d;
            ASSERT_GE(tick.pressure, CompetitorAI::PRESSURE_MIN);
            ASSERT_LE(tick.pressure, CompetitorAI::PRESSURE_MAX);
            ASSERT_LE(gs.data(CORE).market_history.size(),
                      static_cast<std::size_t>(Econ::MARKET_HISTORY_DAYS));
        }
        // The newest snapshots are the ones kept.
        const std::vector<MarketSnapshot> h = ai.history();
        // With a limit of 14 and a counter that ends at 61, the kept snapshots are days 47 to 60,
        // which matches 61 - 14 and 61 - 1.
        ASSERT_EQ(h.size(), static_cast<std::size_t>(Econ::MARKET_HISTORY_DAYS));
        EXPECT_EQ(h.back().day, gs.data(CORE).day - 1);
        EXPECT_EQ(h.front().day, gs.data(CORE).day - Econ::MARKET_HISTORY_DAYS);
    }
}

// Input and expected shares match by position, and the first value is the player's. The name
// becomes the test's suffix, so it must be unique and a valid identifier part.
struct AllocationCase {
    const char* name;
    std::vector<double> in;
    std::vector<double> out;
};

class AllocationTest : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(AllocationTest, SpreadsTheDifferenceWithinTheBounds) {
    const AllocationCase& c = GetParam();
    const std::vector<double> got = CompetitorAI::allocate_shares(c.in);
    ASSERT_EQ(got.size(), c.out.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.out[i], 1e-9) << i;
}

// The bounds are 0.05 and 0.6. In the second case clamping gives 0.6, 0.05, 0.3, 0.3, a sum of
// 1.25; the excess 0.25 is split over the three values that can still fall, and the one at the
// floor stays. Twenty-one floors make 1.05, and a single value stops at 0.6, so in those cases the
// bounds win over the sum.
INSTANTIATE_TEST_SUITE_P(
    Cases, AllocationTest,
    ::testing::Values(
        AllocationCase{"too_much_spread_evenly", {0.3, 0.3, 0.3, 0.3}, {0.25, 0.25, 0.25, 0.25}},
        AllocationCase{"out_of_bounds_clamped_first",
                       {0.9, 0.0, 0.3, 0.3},
                       {0.6 - 0.25 / 3, 0.05, 0.3 - 0.25 / 3, 0.3 - 0.25 / 3}},
        AllocationCase{"values_at_the_floor_keep_it", {0.6, 0.6, 0.05}, {0.475, 0.475, 0.05}},
        // Within tolerance no round runs; the small rest goes to the largest value, the
        // player first on a tie.
        AllocationCase{"residual_to_player_on_tie",
                       {0.2502, 0.2502, 0.25, 0.25},
                       {0.2498, 0.2502, 0.25, 0.25}},
        AllocationCase{"residual_to_largest", {0.25, 0.25, 0.25, 0.2504}, {0.25, 0.25, 0.25, 0.25}},
        // The bounds forbid a sum of 1 here.
        AllocationCase{"crowded_at_the_floor", std::vector<double>(21, 0.0),
                       std::vector<double>(21, 0.05)},
        AllocationCase{"single_value", {0.3}, {0.6}}),
    [](const ::testing::TestParamInfo<AllocationCase>& info) { return info.param.name; });

TEST_F(CompetitorAITest, HistoryKeepsOnlyTheLastFourteenDays) {
    // Thirty ticks overfill the history, so the opening snapshot and the early days must have been
    // dropped from the front; the kept days must follow each other without gaps.
    for (int d = 0; d < 30; ++d) {
        ai->daily_tick(CORE);
        ++gs.data(CORE).day;
    }
    const std::vector<MarketSnapshot> h = ai->history();
    ASSERT_EQ(h.size(), 14u);
    for (std::size_t i = 1; i < h.size(); ++i) EXPECT_EQ(h[i].day, h[i - 1].day + 1);
    EXPECT_EQ(h.back().day, gs.data(CORE).day - 1);
}

TEST_F(CompetitorAITest, ListIsInIdOrderAndAnEmptyMapIsRefilledFromTheCatalog) {
    std::vector<std::string> ids;
    for (const CompetitorRecord& c : ai->competitor_list()) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"discount24", "gorodok", "network"}));
    EXPECT_NEAR(ai->total_competitor_share(), 0.88, 1e-9);

    // Each of these calls refills the map by itself, so it is emptied again before the next one.
    // Otherwise a later check would pass on the chains an earlier call restored.
    gs.data(CORE).competitors.clear();
    EXPECT_EQ(ai->competitor_list().size(), 3u);
    gs.data(CORE).competitors.clear();
    ai->market_pressure();
    EXPECT_EQ(gs.data(CORE).competitors.size(), 3u);
    gs.data(CORE).competitors.clear();
    EXPECT_EQ(ai->daily_tick(CORE).actions.size(), 3u);
    gs.data(CORE).competitors.clear();
    // Loading a game is announced through this signal, and the AI reacts by restoring the chains
    // and logging it, with no call from the test.
    gs.game_loaded.emit();
    EXPECT_EQ(gs.data(CORE).competitors.size(), 3u);
    EXPECT_NE(log.infos.back().find("[CompetitorAI] "), std::string::npos);
}

// The advice depends on the record's strategy alone, so a bare record and a hub without staff or
// log will do. An empty or unknown strategy gets the general advice.
TEST(CompetitorAIHint, EachStrategyHasItsAdvice) {
    GameState gs(fixed_clock());
    Services hub{&gs};
    CompetitorAI ai(hub);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"dumping", "Демпингует: держите цену около базовой, иначе покупатели уйдут."},
        {"expansion", "Расширяется: следите за заполненностью полок и запасом товара."},
        {"marketing", "Вкладывается в рекламу: в выходные отвечайте акцией или кампанией."},
        {"", "Наблюдайте за долей рынка и реагируйте на акции конкурентов."},
        {"mystery", "Наблюдайте за долей рынка и реагируйте на акции конкурентов."},
    };
    for (const auto& [strategy, text] : cases) {
        CompetitorRecord r;
        r.strategy = strategy;
        EXPECT_EQ(ai.strategy_hint(r), text) << strategy;
    }
}

TEST_F(CompetitorAITest, CampaignStartsThroughTheStateAndAnnouncesOnlySuccess) {
    // The balance is set to a round sum well above the cost, so the first start cannot fail for
    // lack of money.
    gs.data(CORE).money = 10'000.0;
    const ActionResult first = ai->run_campaign();
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.message, "Кампания запущена: +10% спроса");
    EXPECT_EQ(gs.data(CORE).campaign_days, Econ::CAMPAIGN_DAYS);
    EXPECT_DOUBLE_EQ(gs.data(CORE).money, 10'000.0 - Econ::CAMPAIGN_COST);
    EXPECT_EQ(market_updates, 1);

    // A campaign is still running, so the second call must be refused before it charges anything:
    // the balance stays and no second market update is sent.
    const double money = gs.data(CORE).money;
    const ActionResult again = ai->run_campaign();
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, "Кампания уже идёт");
    EXPECT_DOUBLE_EQ(gs.data(CORE).money, money);
    EXPECT_EQ(market_updates, 1);
}

}  // namespace
}  // namespace dvl
