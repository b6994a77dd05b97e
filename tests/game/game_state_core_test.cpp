/*
 * Checks the basic rules of GameState: what a new game holds, and how money, reputation,
 * experience, adverts and daily rewards change it. Tests write the wanted situation straight into
 * data(CORE), call one method, then read the data back. A SignalLog turns emitted signals into
 * text lines, and take() returns them and empties the log, so consecutive calls can be checked
 * apart. The order of the lines is part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/rng.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "support/state_probe.h"

namespace dvl {
namespace {

using test::fixed_clock;
using test::SignalLog;
using Lines = std::vector<std::string>;

class GameStateCore : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so every test begins with a newly started
    // game. The fixed clock makes its seed the same on every run.
    GameState g{fixed_clock()};
};

// --- New game ---

TEST_F(GameStateCore, ConstructionStartsAGameSeededFromTheClock) {
    // The seed is the clock's two numbers combined with XOR; the second game below gives 5 ^ 3 =
    // 6.
    EXPECT_EQ(g.data(CORE).rng_seed, 1'700'000'000'000 ^ 1234);
    // The state still equals that of an unused Rng, so starting a game must not leave the sequence
    // advanced. A draw added to the setup would shift all later random results of a seeded game.
    EXPECT_EQ(g.data(CORE).rng.state(), Rng(static_cast<uint64_t>(g.data(CORE).rng_seed)).state());
    EXPECT_EQ(g.shelf_count(), 3);

    GameState other{fixed_clock(5, 3)};
    EXPECT_EQ(other.data(CORE).rng_seed, 5 ^ 3);
}

TEST_F(GameStateCore, AGivenSeedRestartsThatSeedsSequence) {
    g.new_game(42);
    const double first = g.data(CORE).rng.randf();
    // The draw above moved the sequence on, so only a real restart from the seed can give the same
    // number again.
    g.new_game(42);
    EXPECT_EQ(g.data(CORE).rng_seed, 42);
    EXPECT_EQ(g.data(CORE).rng.randf(), first);
}

TEST_F(GameStateCore, NewGameSetsTheStartValues) {
    EXPECT_EQ(g.data(CORE).money, 1000.0);
    EXPECT_EQ(g.data(CORE).day, 1);
    EXPECT_EQ(g.data(CORE).level, 1);
    EXPECT_EQ(g.data(CORE).xp, 0.0);
    EXPECT_EQ(g.data(CORE).reputation, 58.0);
    EXPECT_EQ(g.data(CORE).phase, Phase::MORNING);
    EXPECT_EQ(g.data(CORE).store_name, "Дворлавка");
    EXPECT_EQ(g.data(CORE).inflation, 0.0);
    EXPECT_EQ(g.data(CORE).player_market_share, 0.12);
    // Lies far before day 1, so no day of the game counts as having shown one.
    EXPECT_EQ(g.data(CORE).last_interstitial_day, -99);
    EXPECT_EQ(g.data(CORE).next_order_id, 1);
    // The first employee already holds number 1, as emp_1.
    EXPECT_EQ(g.data(CORE).next_employee_id, 2);
    EXPECT_EQ(g.data(CORE).return_scene, "scenes/store");

    ASSERT_EQ(g.data(CORE).shelves.size(), 3U);
    // The fields are the tier, the number of bought extra slots, and the products slot by slot. A
    // basic shelf has three slots.
    EXPECT_EQ(g.data(CORE).shelves[0], (ShelfState{"basic", 0, {"milk", "bread", "apples"}}));
    EXPECT_EQ(g.data(CORE).shelves[1], (ShelfState{"basic", 0, {"chips", "water", "juice"}}));
    EXPECT_EQ(g.data(CORE).shelves[2], (ShelfState{"basic", 0, {"potatoes", "", ""}}));

    // Prices exist for more products than the seven in stock, including ones still closed at level
    // 1 such as detergent.
    EXPECT_EQ(g.data(CORE).prices.size(), 21U);
    EXPECT_EQ(g.data(CORE).prices.at("milk"), 6.9);
    EXPECT_EQ(g.data(CORE).prices.at("detergent"), 13.5);

    // Start stock: catalog shelf life from day 1, base cost × 0.87 rounded to tenths.
    std::vector<std::string> order;
    // The stock is walked in the order the products were added, which here is shelf order. Lists
    // built from it depend on that, so a sorted container would change them.
    for (const auto& entry : g.data(CORE).stock) order.push_back(entry.first);
    EXPECT_EQ(order, (Lines{"milk", "bread", "apples", "chips", "water", "juice", "potatoes"}));
    // A batch holds the units, the expiry day and the unit cost. Milk keeps 7 days, so 1 + 7 = 8,
    // and 4.2 × 0.87 = 3.654 is stored as 3.7.
    EXPECT_EQ(*g.data(CORE).stock.find("milk"), (std::vector<StockBatch>{{20, 8, 3.7}}));
    EXPECT_EQ(*g.data(CORE).stock.find("bread"), (std::vector<StockBatch>{{24, 4, 2.1}}));
    EXPECT_EQ(*g.data(CORE).stock.find("water"), (std::vector<StockBatch>{{22, 181, 1.4}}));

    ASSERT_EQ(g.data(CORE).staff.size(), 1U);
    const EmployeeRecord& first = g.data(CORE).staff[0];
    EXPECT_EQ(first.id, "emp_1");
    // Only the presence of a name is checked, so the test does not depend on which one was given.
    EXPECT_FALSE(first.name.empty());
    EXPECT_EQ(first.role, "seller");
    EXPECT_EQ(first.skill, 2);
    EXPECT_EQ(first.salary, 30.0);
    EXPECT_EQ(first.fatigue, 0.0);
    EXPECT_EQ(first.days_worked, 0);
    EXPECT_EQ(first.hired_day, 1);

    std::vector<std::string> contracts;
    // Contracts keep the order in which they were signed rather than sorting by id.
    for (const auto& [id, signed_up] : g.data(CORE).supplier_contracts) {
        EXPECT_TRUE(signed_up);
        contracts.push_back(id);
    }
    EXPECT_EQ(contracts, (Lines{"farm", "city"}));

    std::vector<std::string> chains;
    for (const auto& entry : g.data(CORE).competitors) chains.push_back(entry.first);
    EXPECT_EQ(chains, (Lines{"network", "gorodok", "discount24"}));
    EXPECT_EQ(g.data(CORE).competitors.find("gorodok")->share, 0.28);
    // No value means that this rival has not acted yet, which a day number could not say.
    EXPECT_FALSE(g.data(CORE).competitors.find("gorodok")->last_action_day.has_value());

    ASSERT_EQ(g.data(CORE).market_history.size(), 1U);
    const MarketSnapshot& m = g.data(CORE).market_history[0];
    EXPECT_EQ(m.day, 1);
    EXPECT_EQ(m.player, 0.12);
    // With the player's 0.12 the shares add up to 1: 0.33 + 0.28 + 0.27 = 0.88.
    EXPECT_EQ(m.shares, (std::map<std::string, double>{
                            {"network", 0.33}, {"gorodok", 0.28}, {"discount24", 0.27}}));

    EXPECT_TRUE(g.data(CORE).stats.history.empty());
    EXPECT_EQ(g.data(CORE).stats.days_played, 0);
    EXPECT_EQ(g.data(CORE).stats.best_day, 0);
    EXPECT_FALSE(g.data(CORE).day_report.has_value());
}

TEST_F(GameStateCore, NewGameClearsTheOldGameButKeepsPreferences) {
    // Every field is moved off its start value first; a field that new_game forgot to reset would
    // keep it and fail below. A field newly added to the game data needs a line both here and in
    // the checks.
    g.data(CORE).promos["milk"] = PromoRecord{2, 0.15};
    g.data(CORE).branches.push_back(BranchRecord{1, "x", 3});
    g.data(CORE).rewarded_usage["double_revenue"] = 4;
    g.data(CORE).day_report = DayReport{};
    g.data(CORE).researched = {"fridge"};
    g.data(CORE).research_queue = {{"flyers", 1}};
    g.data(CORE).orders.push_back(SupplierOrder{});
    g.data(CORE).active_events.push_back(ActiveEvent{});
    g.data(CORE).event_history.push_back(EventHistoryEntry{});
    g.data(CORE).stats.total_revenue = 500.0;
    g.data(CORE).stats.ads_watched = 3;
    g.data(CORE).ads_watched_total = 3;
    g.data(CORE).campaign_days = 2;
    g.data(CORE).campaign_boost = 0.1;
    g.data(CORE).day = 9;
    g.data(CORE).money = -40.0;
    g.data(CORE).return_scene = "scenes/staff";
    // The save time and the settings belong to the player rather than to the running game, so they
    // are expected to survive.
    g.data(CORE).last_saved_at = 1234.5;
    g.data(CORE).settings = SettingsRecord{"light", false, false, true, true};

    g.new_game(7);

    EXPECT_TRUE(g.data(CORE).promos.empty());
    EXPECT_TRUE(g.data(CORE).branches.empty());
    EXPECT_TRUE(g.data(CORE).rewarded_usage.empty());
    EXPECT_FALSE(g.data(CORE).day_report.has_value());
    EXPECT_TRUE(g.data(CORE).researched.empty());
    EXPECT_TRUE(g.data(CORE).research_queue.empty());
    EXPECT_TRUE(g.data(CORE).orders.empty());
    EXPECT_TRUE(g.data(CORE).active_events.empty());
    EXPECT_TRUE(g.data(CORE).event_history.empty());
    EXPECT_EQ(g.data(CORE).stats.total_revenue, 0.0);
    EXPECT_EQ(g.data(CORE).stats.ads_watched, 0);
    EXPECT_EQ(g.data(CORE).ads_watched_total, 0);
    EXPECT_EQ(g.data(CORE).campaign_days, 0);
    EXPECT_EQ(g.data(CORE).campaign_boost, 0.0);
    EXPECT_EQ(g.data(CORE).day, 1);
    EXPECT_EQ(g.data(CORE).money, 1000.0);
    EXPECT_EQ(g.data(CORE).return_scene, "scenes/store");
    EXPECT_EQ(g.data(CORE).last_saved_at, 1234.5);
    // The theme and the first three flags are kept, while the last flag goes back to false.
    EXPECT_EQ(g.data(CORE).settings, (SettingsRecord{"light", false, false, true, false}));
}

TEST_F(GameStateCore, NewGameCleansAnUnknownTheme) {
    g.data(CORE).settings.theme = "neon";
    g.new_game(1);
    // A known theme such as "light" survives a new game; only an unknown one falls back to "dark".
    EXPECT_EQ(g.data(CORE).settings.theme, "dark");
}

TEST_F(GameStateCore, NewGameAnnouncesTheWholeStateThenWelcomes) {
    g.data(CORE).money = 5.0;
    g.data(CORE).day = 4;
    // Attached after the direct writes, so the log holds nothing but what new_game emits.
    SignalLog log(g);
    g.new_game(3);
    // The values are announced first, then the start of the game, and the greeting comes last.
    // Phase 0 is the morning.
    EXPECT_EQ(log.take(),
              (Lines{"state", "money 1000", "reputation 58", "level 1", "day 1", "phase 0",
                     "new_game_started", "notify good Добро пожаловать в «Дворлавка»!"}));
}

// --- Money ---

TEST_F(GameStateCore, CanAffordAllowsATenThousandthOfSlack) {
    struct Case {
        double money, amount;
        bool affordable;
    };
    // Being short by 0.00005 is within the slack of 0.0001, being short by 0.001 is not. With a
    // balance of -10 even a price of 0 is refused, because the debt exceeds the slack.
    for (const Case& c :
         {Case{1000.0, 1000.00005, true}, Case{1000.0, 1000.001, false}, Case{1000.0, 0.0, true},
          Case{-10.0, 0.0, false}, Case{40.0, 40.0, true}}) {
        g.data(CORE).money = c.money;
        EXPECT_EQ(g.can_afford(c.amount), c.affordable) << c.money << " for " << c.amount;
    }
}

TEST_F(GameStateCore, AddMoneyIgnoresDustAndMayGoNegative) {
    SignalLog log(g);
    // An amount this small changes nothing and stays silent, so rounding leftovers do not trigger
    // updates.
    g.add_money(CORE, 0.000001, "dust");
    EXPECT_EQ(g.data(CORE).money, 1000.0);
    EXPECT_TRUE(log.take().empty());

    // add_money does not ask whether the sum is affordable, so it can lead into debt; spend is the
    // call that checks.
    g.add_money(CORE, -1500.0, "loss");
    EXPECT_EQ(g.data(CORE).money, -500.0);
    EXPECT_EQ(log.take(), (Lines{"money -500", "state"}));
}

TEST_F(GameStateCore, SpendPaysWhatIsAffordable) {
    SignalLog log(g);
    EXPECT_TRUE(g.spend(CORE, 250.0, "shelf"));
    EXPECT_EQ(g.data(CORE).money, 750.0);
    EXPECT_EQ(log.take(), (Lines{"money 750", "state"}));

    // A negative amount is raised to zero: nothing paid, still announced.
    EXPECT_TRUE(g.spend(CORE, -5.0));
    EXPECT_EQ(g.data(CORE).money, 750.0);
    EXPECT_EQ(log.take(), (Lines{"money 750", "state"}));
}

TEST_F(GameStateCore, SpendRefusesWithANotificationOnly) {
    g.data(CORE).money = 40.0;
    SignalLog log(g);
    EXPECT_FALSE(g.spend(CORE, 50.0));
    EXPECT_EQ(g.data(CORE).money, 40.0);
    // A refusal emits no money or state line, so listeners see only the message.
    EXPECT_EQ(log.take(),
              (Lines{"notify bad Недостаточно денег: нужно 50 ₽"}));
}

// --- Reputation ---

TEST_F(GameStateCore, ReputationStaysWithinZeroAndHundred) {
    struct Case {
        double start, delta, expected;
        bool announced;
    };
    // Whether a change is announced depends on the size of the delta, not on the result: 100 + 5
    // stays at 100 and is still announced, while 0.000001 is dropped.
    for (const Case& c : {Case{95.0, 10.0, 100.0, true}, Case{58.0, -200.0, 0.0, true},
                          Case{100.0, 5.0, 100.0, true}, Case{58.0, -3.5, 54.5, true},
                          Case{58.0, 0.000001, 58.0, false}}) {
        g.data(CORE).reputation = c.start;
        SignalLog log(g);
        g.add_reputation(CORE, c.delta, "test");
        EXPECT_EQ(g.data(CORE).reputation, c.expected) << c.start << " + " << c.delta;
        // An announced change gives exactly two lines, an ignored one gives none.
        EXPECT_EQ(log.take().size(), c.announced ? 2U : 0U) << c.start << " + " << c.delta;
    }
}

// --- Experience and levels ---

TEST_F(GameStateCore, ExperienceRaisesLevelsOneAtATime) {
    // money_gained is the sum of the bonuses on the way up, so reaching level 4 gives 240 + 300 +
    // 360 = 900. The reputation is the final value: each level adds 1 to the starting 58, and
    // level 10 ends at 67.
    struct Case {
        double start_xp, amount;
        int level;
        double money_gained, reputation;
        std::vector<std::string> notices;
    };
    const std::vector<Case> cases = {
        {0.0, 399.99, 1, 0.0, 58.0, {}},
        {0.0, 400.0, 2, 240.0, 59.0, {"Уровень 2! Премия 240 ₽"}},
        {0.0,
         2000.0,
         4,
         900.0,
         61.0,
         {"Уровень 2! Премия 240 ₽", "Уровень 3! Премия 300 ₽",
          "Уровень 4! Премия 360 ₽"}},
        {0.0, 99999.0, 10, 4320.0, 67.0, {}},
        {100.0, -50.0, 1, 0.0, 58.0, {}},
    };
    for (const Case& c : cases) {
        // All rows share one fixture, so money, level and reputation must go back to the start
        // before each of them.
        g.new_game(1);
        g.data(CORE).xp = c.start_xp;
        std::vector<std::string> notices;
        // Connected after new_game, or the greeting would be the first entry. The connection ends
        // with the loop pass, before the list it writes to is destroyed.
        auto conn = g.notification.connect(
            [&](const std::string& text, const std::string&) { notices.push_back(text); });
        g.add_xp(CORE, c.amount);
        EXPECT_EQ(g.data(CORE).level, c.level) << c.amount;
        EXPECT_DOUBLE_EQ(g.data(CORE).money, 1000.0 + c.money_gained) << c.amount;
        EXPECT_DOUBLE_EQ(g.data(CORE).reputation, c.reputation) << c.amount;
        // A negative amount counts as 0, so 100 with -50 stays at 100.
        EXPECT_DOUBLE_EQ(g.data(CORE).xp, c.start_xp + std::max(0.0, c.amount)) << c.amount;
        // An empty list means the notices are not compared; the row that climbs to level 10 need
        // not spell out all nine texts.
        if (!c.notices.empty()) {
            EXPECT_EQ(notices, c.notices) << c.amount;
        }
    }
}

TEST_F(GameStateCore, LevelUpsAnnounceEachChangeOnceAfterTheNotices) {
    // Three levels would add 3, but the value stops at 100.
    g.data(CORE).reputation = 99.5;
    SignalLog log(g);
    g.add_xp(CORE, 2000.0);
    EXPECT_EQ(g.data(CORE).reputation, 100.0);
    // Each level gives its own notice, yet money, reputation and level are announced once with
    // their final values: 1000 + 900 = 1900. Listeners therefore never see a half-finished climb.
    EXPECT_EQ(log.take(), (Lines{"notify good Уровень 2! Премия 240 ₽",
                                 "notify good Уровень 3! Премия 300 ₽",
                                 "notify good Уровень 4! Премия 360 ₽", "level 4",
                                 "money 1900", "reputation 100", "state"}));

    // Experience below the next threshold is kept silently, and levels never go down.
    g.add_xp(CORE, 10.0);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(g.data(CORE).xp, 2010.0);
    // Zero experience on its own would mean level 1; the level reached earlier must hold.
    g.data(CORE).xp = 0.0;
    g.add_xp(CORE, 1.0);
    EXPECT_EQ(g.data(CORE).level, 4);
}

// --- Notifications and adverts ---

TEST_F(GameStateCore, NotifyDefaultsToTheInfoTone) {
    SignalLog log(g);
    g.notify(CORE, "Привет");
    g.notify(CORE, "Плохо", "bad");
    EXPECT_EQ(log.take(), (Lines{"notify info Привет", "notify bad Плохо"}));
}

TEST_F(GameStateCore, WatchedAdvertsCountAndGrantExperience) {
    g.data(CORE).xp = 390.0;
    g.add_ad_watched(CORE);
    g.add_ad_watched(CORE);
    EXPECT_EQ(g.data(CORE).ads_watched_total, 2);
    EXPECT_EQ(g.data(CORE).stats.ads_watched, 2);
    // Two adverts bring 50 experience together, which takes 390 past the 400 needed for level 2.
    // Watching an advert can therefore raise the level and pay its bonus.
    EXPECT_EQ(g.data(CORE).xp, 440.0);
    EXPECT_EQ(g.data(CORE).level, 2);
}

TEST_F(GameStateCore, EachRewardIsUsableOncePerDay) {
    EXPECT_FALSE(g.reward_used_today("double_revenue"));
    SignalLog log(g);
    g.mark_reward_used(CORE, "double_revenue");
    EXPECT_EQ(log.take(), (Lines{"state"}));
    EXPECT_TRUE(g.reward_used_today("double_revenue"));
    EXPECT_FALSE(g.reward_used_today("fast_delivery"));

    // The day is moved on directly, with no end-of-day processing. The mark has to expire by
    // comparison with the current day, not by being cleared.
    ++g.data(CORE).day;
    EXPECT_FALSE(g.reward_used_today("double_revenue"));
}

TEST_F(GameStateCore, InterstitialRemembersToday) {
    g.data(CORE).day = 6;
    SignalLog log(g);
    g.mark_interstitial_shown(CORE);
    // Stores the current day number, which replaces the start value of -99.
    EXPECT_EQ(g.data(CORE).last_interstitial_day, 6);
    EXPECT_EQ(log.take(), (Lines{"state"}));
}

}  // namespace
}  // namespace dvl
