#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/rng.h"
#include "game/game_state.h"
#include "state_probe.h"

namespace dvl {
namespace {

using test::fixed_clock;
using test::SignalLog;
using Lines = std::vector<std::string>;

class GameStateCore : public ::testing::Test {
  protected:
    GameState g{fixed_clock()};
};

// --- New game ---

TEST_F(GameStateCore, ConstructionStartsAGameSeededFromTheClock) {
    EXPECT_EQ(g.rng_seed, 1'700'000'000'000 ^ 1234);
    EXPECT_EQ(g.rng.state(), Rng(static_cast<uint64_t>(g.rng_seed)).state());
    EXPECT_EQ(g.shelf_count(), 3);

    GameState other{fixed_clock(5, 3)};
    EXPECT_EQ(other.rng_seed, 5 ^ 3);
}

TEST_F(GameStateCore, AGivenSeedRestartsThatSeedsSequence) {
    g.new_game(42);
    const double first = g.rng.randf();
    g.new_game(42);
    EXPECT_EQ(g.rng_seed, 42);
    EXPECT_EQ(g.rng.randf(), first);
}

TEST_F(GameStateCore, NewGameSetsTheStartValues) {
    EXPECT_EQ(g.money, 1000.0);
    EXPECT_EQ(g.day, 1);
    EXPECT_EQ(g.level, 1);
    EXPECT_EQ(g.xp, 0.0);
    EXPECT_EQ(g.reputation, 58.0);
    EXPECT_EQ(g.phase, Phase::MORNING);
    EXPECT_EQ(g.store_name, "Дворлавка");
    EXPECT_EQ(g.inflation, 0.0);
    EXPECT_EQ(g.player_market_share, 0.12);
    EXPECT_EQ(g.last_interstitial_day, -99);
    EXPECT_EQ(g.next_order_id, 1);
    EXPECT_EQ(g.next_employee_id, 2);
    EXPECT_EQ(g.return_scene, "scenes/store");

    ASSERT_EQ(g.shelves.size(), 3U);
    EXPECT_EQ(g.shelves[0], (ShelfState{"basic", 0, {"milk", "bread", "apples"}}));
    EXPECT_EQ(g.shelves[1], (ShelfState{"basic", 0, {"chips", "water", "juice"}}));
    EXPECT_EQ(g.shelves[2], (ShelfState{"basic", 0, {"potatoes", "", ""}}));

    EXPECT_EQ(g.prices.size(), 21U);
    EXPECT_EQ(g.prices.at("milk"), 6.9);
    EXPECT_EQ(g.prices.at("detergent"), 13.5);

    // Start stock: catalog shelf life from day 1, base cost × 0.87 rounded to tenths.
    std::vector<std::string> order;
    for (const auto& entry : g.stock) order.push_back(entry.first);
    EXPECT_EQ(order, (Lines{"milk", "bread", "apples", "chips", "water", "juice", "potatoes"}));
    EXPECT_EQ(*g.stock.find("milk"), (std::vector<StockBatch>{{20, 8, 3.7}}));
    EXPECT_EQ(*g.stock.find("bread"), (std::vector<StockBatch>{{24, 4, 2.1}}));
    EXPECT_EQ(*g.stock.find("water"), (std::vector<StockBatch>{{22, 181, 1.4}}));

    ASSERT_EQ(g.staff.size(), 1U);
    const EmployeeRecord& first = g.staff[0];
    EXPECT_EQ(first.id, "emp_1");
    EXPECT_FALSE(first.name.empty());
    EXPECT_EQ(first.role, "seller");
    EXPECT_EQ(first.skill, 2);
    EXPECT_EQ(first.salary, 30.0);
    EXPECT_EQ(first.fatigue, 0.0);
    EXPECT_EQ(first.days_worked, 0);
    EXPECT_EQ(first.hired_day, 1);

    std::vector<std::string> contracts;
    for (const auto& [id, signed_up] : g.supplier_contracts) {
        EXPECT_TRUE(signed_up);
        contracts.push_back(id);
    }
    EXPECT_EQ(contracts, (Lines{"farm", "city"}));

    std::vector<std::string> chains;
    for (const auto& entry : g.competitors) chains.push_back(entry.first);
    EXPECT_EQ(chains, (Lines{"network", "gorodok", "discount24"}));
    EXPECT_EQ(g.competitors.find("gorodok")->share, 0.28);
    EXPECT_FALSE(g.competitors.find("gorodok")->last_action_day.has_value());

    ASSERT_EQ(g.market_history.size(), 1U);
    const MarketSnapshot& m = g.market_history[0];
    EXPECT_EQ(m.day, 1);
    EXPECT_EQ(m.player, 0.12);
    EXPECT_EQ(m.shares, (std::map<std::string, double>{
                            {"network", 0.33}, {"gorodok", 0.28}, {"discount24", 0.27}}));

    EXPECT_TRUE(g.stats.history.empty());
    EXPECT_EQ(g.stats.days_played, 0);
    EXPECT_EQ(g.stats.best_day, 0);
    EXPECT_FALSE(g.day_report.has_value());
}

TEST_F(GameStateCore, NewGameClearsTheOldGameButKeepsPreferences) {
    g.promos["milk"] = PromoRecord{2, 0.15};
    g.branches.push_back(BranchRecord{1, "x", 3});
    g.rewarded_usage["double_revenue"] = 4;
    g.day_report = DayReport{};
    g.researched = {"fridge"};
    g.research_queue = {{"flyers", 1}};
    g.orders.push_back(SupplierOrder{});
    g.active_events.push_back(ActiveEvent{});
    g.event_history.push_back(EventHistoryEntry{});
    g.stats.total_revenue = 500.0;
    g.stats.ads_watched = 3;
    g.ads_watched_total = 3;
    g.campaign_days = 2;
    g.campaign_boost = 0.1;
    g.day = 9;
    g.money = -40.0;
    g.return_scene = "scenes/staff";
    g.last_saved_at = 1234.5;
    g.settings = SettingsRecord{"light", false, false, true, true};

    g.new_game(7);

    EXPECT_TRUE(g.promos.empty());
    EXPECT_TRUE(g.branches.empty());
    EXPECT_TRUE(g.rewarded_usage.empty());
    EXPECT_FALSE(g.day_report.has_value());
    EXPECT_TRUE(g.researched.empty());
    EXPECT_TRUE(g.research_queue.empty());
    EXPECT_TRUE(g.orders.empty());
    EXPECT_TRUE(g.active_events.empty());
    EXPECT_TRUE(g.event_history.empty());
    EXPECT_EQ(g.stats.total_revenue, 0.0);
    EXPECT_EQ(g.stats.ads_watched, 0);
    EXPECT_EQ(g.ads_watched_total, 0);
    EXPECT_EQ(g.campaign_days, 0);
    EXPECT_EQ(g.campaign_boost, 0.0);
    EXPECT_EQ(g.day, 1);
    EXPECT_EQ(g.money, 1000.0);
    EXPECT_EQ(g.return_scene, "scenes/store");
    EXPECT_EQ(g.last_saved_at, 1234.5);
    EXPECT_EQ(g.settings, (SettingsRecord{"light", false, false, true, false}));
}

TEST_F(GameStateCore, NewGameCleansAnUnknownTheme) {
    g.settings.theme = "neon";
    g.new_game(1);
    EXPECT_EQ(g.settings.theme, "dark");
}

TEST_F(GameStateCore, NewGameAnnouncesTheWholeStateThenWelcomes) {
    g.money = 5.0;
    g.day = 4;
    SignalLog log(g);
    g.new_game(3);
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
    for (const Case& c :
         {Case{1000.0, 1000.00005, true}, Case{1000.0, 1000.001, false}, Case{1000.0, 0.0, true},
          Case{-10.0, 0.0, false}, Case{40.0, 40.0, true}}) {
        g.money = c.money;
        EXPECT_EQ(g.can_afford(c.amount), c.affordable) << c.money << " for " << c.amount;
    }
}

TEST_F(GameStateCore, AddMoneyIgnoresDustAndMayGoNegative) {
    SignalLog log(g);
    g.add_money(0.000001, "dust");
    EXPECT_EQ(g.money, 1000.0);
    EXPECT_TRUE(log.take().empty());

    g.add_money(-1500.0, "loss");
    EXPECT_EQ(g.money, -500.0);
    EXPECT_EQ(log.take(), (Lines{"money -500", "state"}));
}

TEST_F(GameStateCore, SpendPaysWhatIsAffordable) {
    SignalLog log(g);
    EXPECT_TRUE(g.spend(250.0, "shelf"));
    EXPECT_EQ(g.money, 750.0);
    EXPECT_EQ(log.take(), (Lines{"money 750", "state"}));

    // A negative amount is raised to zero: nothing paid, still announced.
    EXPECT_TRUE(g.spend(-5.0));
    EXPECT_EQ(g.money, 750.0);
    EXPECT_EQ(log.take(), (Lines{"money 750", "state"}));
}

TEST_F(GameStateCore, SpendRefusesWithANotificationOnly) {
    g.money = 40.0;
    SignalLog log(g);
    EXPECT_FALSE(g.spend(50.0));
    EXPECT_EQ(g.money, 40.0);
    EXPECT_EQ(log.take(),
              (Lines{"notify bad Недостаточно денег: нужно 50 ₽"}));
}

// --- Reputation ---

TEST_F(GameStateCore, ReputationStaysWithinZeroAndHundred) {
    struct Case {
        double start, delta, expected;
        bool announced;
    };
    for (const Case& c : {Case{95.0, 10.0, 100.0, true}, Case{58.0, -200.0, 0.0, true},
                          Case{100.0, 5.0, 100.0, true}, Case{58.0, -3.5, 54.5, true},
                          Case{58.0, 0.000001, 58.0, false}}) {
        g.reputation = c.start;
        SignalLog log(g);
        g.add_reputation(c.delta, "test");
        EXPECT_EQ(g.reputation, c.expected) << c.start << " + " << c.delta;
        EXPECT_EQ(log.take().size(), c.announced ? 2U : 0U) << c.start << " + " << c.delta;
    }
}

// --- Experience and levels ---

TEST_F(GameStateCore, ExperienceRaisesLevelsOneAtATime) {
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
        g.new_game(1);
        g.xp = c.start_xp;
        std::vector<std::string> notices;
        auto conn = g.notification.connect(
            [&](const std::string& text, const std::string&) { notices.push_back(text); });
        g.add_xp(c.amount);
        EXPECT_EQ(g.level, c.level) << c.amount;
        EXPECT_DOUBLE_EQ(g.money, 1000.0 + c.money_gained) << c.amount;
        EXPECT_DOUBLE_EQ(g.reputation, c.reputation) << c.amount;
        EXPECT_DOUBLE_EQ(g.xp, c.start_xp + std::max(0.0, c.amount)) << c.amount;
        if (!c.notices.empty()) {
            EXPECT_EQ(notices, c.notices) << c.amount;
        }
    }
}

TEST_F(GameStateCore, LevelUpsAnnounceEachChangeOnceAfterTheNotices) {
    g.reputation = 99.5;
    SignalLog log(g);
    g.add_xp(2000.0);
    EXPECT_EQ(g.reputation, 100.0);
    EXPECT_EQ(log.take(), (Lines{"notify good Уровень 2! Премия 240 ₽",
                                 "notify good Уровень 3! Премия 300 ₽",
                                 "notify good Уровень 4! Премия 360 ₽", "level 4",
                                 "money 1900", "reputation 100", "state"}));

    // Experience below the next threshold is kept silently, and levels never go down.
    g.add_xp(10.0);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(g.xp, 2010.0);
    g.xp = 0.0;
    g.add_xp(1.0);
    EXPECT_EQ(g.level, 4);
}

// --- Notifications and adverts ---

TEST_F(GameStateCore, NotifyDefaultsToTheInfoTone) {
    SignalLog log(g);
    g.notify("Привет");
    g.notify("Плохо", "bad");
    EXPECT_EQ(log.take(), (Lines{"notify info Привет", "notify bad Плохо"}));
}

TEST_F(GameStateCore, WatchedAdvertsCountAndGrantExperience) {
    g.xp = 390.0;
    g.add_ad_watched();
    g.add_ad_watched();
    EXPECT_EQ(g.ads_watched_total, 2);
    EXPECT_EQ(g.stats.ads_watched, 2);
    EXPECT_EQ(g.xp, 440.0);
    EXPECT_EQ(g.level, 2);
}

TEST_F(GameStateCore, EachRewardIsUsableOncePerDay) {
    EXPECT_FALSE(g.reward_used_today("double_revenue"));
    SignalLog log(g);
    g.mark_reward_used("double_revenue");
    EXPECT_EQ(log.take(), (Lines{"state"}));
    EXPECT_TRUE(g.reward_used_today("double_revenue"));
    EXPECT_FALSE(g.reward_used_today("fast_delivery"));

    ++g.day;
    EXPECT_FALSE(g.reward_used_today("double_revenue"));
}

TEST_F(GameStateCore, InterstitialRemembersToday) {
    g.day = 6;
    SignalLog log(g);
    g.mark_interstitial_shown();
    EXPECT_EQ(g.last_interstitial_day, 6);
    EXPECT_EQ(log.take(), (Lines{"state"}));
}

}  // namespace
}  // namespace dvl
