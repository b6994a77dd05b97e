/*
 * Each test starts a seeded new game, puts its record into the state it needs through data(CORE),
 * then calls the game's methods. Results are checked in three places: the returned answer, the
 * record itself and the ordered signals that SignalLog collects. Refused actions go through one
 * shared helper, which also proves that nothing was changed or announced. The sections cover
 * promotions and campaigns, branches, technology effects with research queries, and the life of
 * events from adding through expiry to the capped history.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/bounds.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "support/state_probe.h"

namespace dvl {
namespace {

using test::fixed_clock;
using test::SignalLog;
using test::snapshot;
using Lines = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so the direct edits to the record made by
// one test cannot reach another. The fixed clock and the seed 7 keep the starting state the same
// from run to run.
class GameStateWorld : public ::testing::Test {
  protected:
    GameState g{fixed_clock()};

    void SetUp() override { g.new_game(7); }

    // Runs the action exactly once, between a snapshot and its comparison. The snapshot is taken
    // before the call and the log is connected before it too, so a partial change or a stray
    // signal fails the test even when the message is right. The message is added to the failure
    // output because one test may refuse several actions.
    template <class Action>
    void expect_refusal(Action action, const std::string& message) {
        const GameData before = snapshot(g);
        SignalLog log(g);
        const ActionResult r = action();
        EXPECT_FALSE(r.ok) << message;
        EXPECT_EQ(r.message, message);
        EXPECT_EQ(snapshot(g), before) << message;
        EXPECT_TRUE(log.take().empty()) << message;
    }

    // Appends ids straight to the researched list, past the requirements and the queue. It does
    // not look for ids already there, so call it on a game that has researched nothing yet.
    void research_all() {
        for (const TechData& t : Catalog::techs()) g.data(CORE).researched.push_back(t.id);
    }
};

// --- Promotions and campaign ---

TEST_F(GameStateWorld, PromotionRunsTwoDaysAtFifteenPercentOff) {
    SignalLog log(g);
    const ActionResult r = g.start_promo("milk");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Акция запущена на 2 дня");
    EXPECT_DOUBLE_EQ(g.data(CORE).money, 1000.0 - Econ::PROMO_COST);
    EXPECT_TRUE(g.is_promo_active("milk"));
    EXPECT_EQ(g.promo_days("milk"), 2);
    EXPECT_DOUBLE_EQ(g.data(CORE).promos.at("milk").discount, 0.15);
    // The price comes out of 1000 as 45, hence 955. One state line follows the payment and a
    // second follows the promotion record.
    EXPECT_EQ(log.take(), (Lines{"money 955", "state", "state"}));
    EXPECT_EQ(g.promo_days("bread_unknown"), 0);
}

// Each call is set up so that only the expected refusal can come first: after one promotion there
// are still 955 left, so the first two messages are not about money. The last call takes another
// product, because milk would answer that its promotion is running.
TEST_F(GameStateWorld, PromotionRefusalsComeInTheirOrder) {
    ASSERT_TRUE(g.start_promo("milk").ok);
    expect_refusal([&] { return g.start_promo("milk"); }, "Акция уже идёт");
    expect_refusal([&] { return g.start_promo("no_such_product"); }, "Товар не открыт");
    // One hundredth below the price of 45, the closest amount that must still be refused.
    g.data(CORE).money = 44.99;
    expect_refusal([&] { return g.start_promo("bread"); }, "Не хватает денег");
}

TEST_F(GameStateWorld, CampaignBoostsDemandByTenPercent) {
    EXPECT_DOUBLE_EQ(g.campaign_multiplier(), 1.0);
    const ActionResult r = g.start_campaign();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Кампания запущена: +10% спроса");
    EXPECT_EQ(g.data(CORE).campaign_days, 2);
    EXPECT_DOUBLE_EQ(g.campaign_multiplier(), 1.1);
    expect_refusal([&] { return g.start_campaign(); }, "Кампания уже идёт");
}

TEST_F(GameStateWorld, CampaignNeedsTheWholePrice) {
    // The price is 150, and the table below shows that exactly 150.0 is accepted, so this is the
    // near side of the boundary.
    g.data(CORE).money = 149.99;
    expect_refusal([&] { return g.start_campaign(); }, "Не хватает денег");
}

// The offer tells beforehand what starting would answer, and how long the running one lasts.
TEST_F(GameStateWorld, CampaignOfferAnswersAsTheStartWould) {
    // Each row is checked twice: against the offer, which only reads, and against the start, which
    // acts. A rule changed in one of the two methods and not in the other therefore fails here.
    // The row with -3 days shows that a negative count means no campaign is running, and is
    // reported as 0 days.
    const struct {
        double money;
        int days;
        bool ok;
        int days_left;
        const char* reason;
    } cases[] = {
        {1000.0, 0, true, 0, ""},
        {150.0, 0, true, 0, ""},
        {149.99, 0, false, 0, "Не хватает денег"},
        // A running campaign is told before the money, and its days never read below zero.
        {0.0, 1, false, 1, "Кампания уже идёт"},
        {1000.0, 2, false, 2, "Кампания уже идёт"},
        {1000.0, -3, true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.money << " ₽, " << c.days << " days");
        // Both fields are set again for each row, since a successful start spends money and leaves
        // a running campaign behind.
        g.data(CORE).money = c.money;
        g.data(CORE).campaign_days = c.days;
        const CampaignOffer offer = g.campaign_offer();
        EXPECT_EQ(offer.ok, c.ok);
        EXPECT_DOUBLE_EQ(offer.cost, Econ::CAMPAIGN_COST);
        EXPECT_EQ(offer.days_left, c.days_left);
        EXPECT_EQ(offer.reason, c.reason);
        // The start comes last because it changes the money and the days that the offer has just
        // been checked against.
        EXPECT_EQ(g.start_campaign().ok, c.ok);
    }
}

// --- Branches ---

TEST_F(GameStateWorld, BranchOfferRefusesBelowTheUnlockLevel) {
    // The new game's 1000 would not cover the cost of 3500 either, yet the reason names the level,
    // so the level is tested before the money.
    g.data(CORE).level = 3;
    const BranchOffer offer = g.branch_offer();
    EXPECT_FALSE(offer.ok);
    EXPECT_DOUBLE_EQ(offer.cost, 3500.0);
    EXPECT_EQ(offer.reason, "Нужен уровень 4");
    expect_refusal([&] { return g.open_branch(); }, "Нужен уровень 4");
}

TEST_F(GameStateWorld, BranchOfferNamesTheShortfall) {
    g.data(CORE).level = 4;
    g.data(CORE).money = 1000.0;
    const BranchOffer offer = g.branch_offer();
    EXPECT_FALSE(offer.ok);
    // The message gives the missing part and not the price: 3500 less the 1000 in hand is 2500.
    EXPECT_EQ(offer.reason, "Не хватает " + Econ::format_money(2500.0));
}

TEST_F(GameStateWorld, ThreeBranchesOpenInNameOrderThenTheChainIsFull) {
    g.data(CORE).level = 4;
    g.data(CORE).money = 100000.0;
    // Each price is 1.6 times the one before: 3500, then 5600, then 8960. Together they take
    // 18060, so the 100000 set above never runs short and the last refusal can only be about the
    // size of the chain.
    const std::vector<double> costs = {3500.0, 5600.0, 8960.0};
    for (std::size_t i = 0; i < costs.size(); ++i) {
        EXPECT_DOUBLE_EQ(g.next_branch_cost(), costs[i]);
        const double before = g.data(CORE).money;
        const double reputation_before = g.data(CORE).reputation;
        // A log made inside the loop holds the signals of this opening alone.
        SignalLog log(g);
        const ActionResult r = g.open_branch();
        ASSERT_TRUE(r.ok) << r.message;
        // The message counts the main store as a point, so the first branch, at i = 0, makes two.
        EXPECT_EQ(r.message, "Филиал открыт. Теперь точек: " + std::to_string(i + 2));
        EXPECT_DOUBLE_EQ(g.data(CORE).money, before - costs[i]);
        const BranchRecord& b = g.data(CORE).branches.back();
        EXPECT_EQ(b.id, static_cast<int>(i) + 1);
        EXPECT_EQ(b.name, Econ::BRANCH_NAMES[i]);
        EXPECT_EQ(b.opened_day, g.data(CORE).day);
        // Payment, the reputation point, the notice, then the branch itself.
        EXPECT_EQ(
            log.take(),
            (Lines{fmt::format("money {}", before - costs[i]), "state",
                   fmt::format("reputation {}", reputation_before + 1.0), "state",
                   "notify good Открыт филиал: " + std::string(Econ::BRANCH_NAMES[i]), "state"}));
    }
    // Each opening adds one reputation point, three in all, while branch_count() below gives 4
    // because it includes the main store.
    EXPECT_DOUBLE_EQ(g.data(CORE).reputation, Econ::START_REPUTATION + 3.0);
    EXPECT_EQ(g.branch_count(), 4);
    const BranchOffer full = g.branch_offer();
    EXPECT_FALSE(full.ok);
    EXPECT_DOUBLE_EQ(full.cost, 0.0);
    expect_refusal([&] { return g.open_branch(); }, "Сеть уже максимального размера");
}

TEST_F(GameStateWorld, BranchRevenueFollowsLevelAndReputation) {
    EXPECT_DOUBLE_EQ(g.branch_daily_revenue(), 0.0);
    EXPECT_DOUBLE_EQ(g.branch_daily_cost(), 0.0);
    g.data(CORE).level = 4;
    g.data(CORE).reputation = 60.0;
    // Pushing the record directly skips the payment and the reputation point of open_branch(), so
    // reputation stays at the 60 the expected revenue is worked out from. A second record doubles
    // both sums: 228.8 becomes 457.6 and 55 becomes 110.
    g.data(CORE).branches.push_back(BranchRecord{1, "x", 1});
    EXPECT_DOUBLE_EQ(g.branch_daily_revenue(), 228.8);
    EXPECT_DOUBLE_EQ(g.branch_daily_cost(), 55.0);
    g.data(CORE).branches.push_back(BranchRecord{2, "y", 1});
    EXPECT_DOUBLE_EQ(g.branch_daily_revenue(), 457.6);
    EXPECT_DOUBLE_EQ(g.branch_daily_cost(), 110.0);
}

// --- Technology effects and research queries ---

TEST_F(GameStateWorld, EffectsOfOneKeyAddUp) {
    g.data(CORE).researched = {"flyers", "loyalty", "store_app", "delicatessen"};
    // Compared with a tolerance, since decimal fractions added in binary may miss 0.29 by a last
    // digit. The next list replaces this one instead of extending it, and its unknown id adds
    // nothing.
    EXPECT_NEAR(g.get_effect("demand_mult"), 0.29, 1e-12);
    g.data(CORE).researched = {"warehouse", "loss_control", "no_such_tech"};
    EXPECT_NEAR(g.get_effect("spoilage_mult"), -0.45, 1e-12);
}

TEST_F(GameStateWorld, EffectsThatAreNotNumbersGiveTheDefault) {
    // With the whole catalog researched, a default cannot come back merely because the technology
    // is absent. The odd defaults 7.0 and 3.0 show that the caller's own value is returned, not a
    // zero sum.
    research_all();
    EXPECT_DOUBLE_EQ(g.get_effect("salary_mult", 0.0), 0.0);
    EXPECT_DOUBLE_EQ(g.get_effect("unlock_category", 7.0), 7.0);
    EXPECT_DOUBLE_EQ(g.get_effect("category_demand", 3.0), 3.0);
    EXPECT_DOUBLE_EQ(g.get_category_demand_bonus("no_such_category"), 0.0);
}

TEST_F(GameStateWorld, ResearchAvailabilityFollowsRequirementsAndTheQueue) {
    EXPECT_FALSE(g.is_tech_available("loyalty"));
    EXPECT_TRUE(g.is_tech_available("flyers"));
    EXPECT_FALSE(g.is_tech_available("no_such_tech"));
    g.data(CORE).researched.push_back("flyers");
    EXPECT_FALSE(g.is_tech_available("flyers"));
    EXPECT_TRUE(g.is_tech_available("loyalty"));
    // One queued project blocks the start of all technologies, including those whose requirements
    // are met, as the loop below checks over the catalog.
    g.data(CORE).research_queue.push_back(ResearchProject{"loyalty", 3});
    EXPECT_TRUE(g.research_in_progress("loyalty"));
    EXPECT_EQ(g.research_days_left("loyalty"), 3);
    // Minus one marks a technology that is not in the queue, so a caller must not take the result
    // for a number of days without testing it.
    EXPECT_EQ(g.research_days_left("warehouse"), -1);
    for (const TechData& t : Catalog::techs()) EXPECT_FALSE(g.is_tech_available(t.id)) << t.id;
    // The requirements alone do not care about the busy laboratory.
    EXPECT_TRUE(g.tech_requirements_met("loyalty"));
    EXPECT_TRUE(g.tech_requirements_met("warehouse"));
    EXPECT_FALSE(g.tech_requirements_met("store_app"));
    EXPECT_FALSE(g.tech_requirements_met("no_such_tech"));
}

// --- Events ---

TEST_F(GameStateWorld, AddEventCopiesTheEntryAndAnnouncesItWithoutAStateChange) {
    const EventEntry& festival = Catalog::event("festival");
    const EventEntry& inspection = Catalog::event("inspection");
    SignalLog log(g);
    g.add_event(CORE, festival);
    EXPECT_EQ(log.take(),
              (Lines{"event_started festival", "notify good Событие: " + festival.title}));
    EXPECT_EQ(g.data(CORE).active_events.back().days_left, festival.duration);
    EXPECT_DOUBLE_EQ(g.event_demand_bonus(), 0.3);
    EXPECT_DOUBLE_EQ(g.event_buy_premium(), 0.0);
    g.add_event(CORE, inspection);
    // take() empties the log as it returns it, so only the second event is listed here.
    EXPECT_EQ(log.take(),
              (Lines{"event_started inspection", "notify bad Событие: " + inspection.title}));
    EXPECT_TRUE(g.has_event_kind("inspection"));
    EXPECT_TRUE(g.has_event_id("festival"));
    ASSERT_NE(g.get_event_by_kind("inspection"), nullptr);
    // The overload with CORE returns a pointer into the active list, not to a copy: the fine
    // written through it is read back from the list on the next line.
    g.get_event_by_kind(CORE, "inspection")->fine = 80.0;
    EXPECT_DOUBLE_EQ(g.data(CORE).active_events.back().fine, 80.0);
    EXPECT_EQ(g.get_event_by_kind("theft"), nullptr);
}

TEST_F(GameStateWorld, PriceSpikeRaisesPurchasePrices) {
    g.add_event(CORE, Catalog::event("price_spike"));
    EXPECT_DOUBLE_EQ(g.event_buy_premium(), 0.2);
}

TEST_F(GameStateWorld, RemovedEventsKeepTheTwelveMostRecentInHistory) {
    EXPECT_FALSE(g.remove_event(CORE, "festival"));
    // Thirteen removals on days 10 to 22 overfill a history of twelve, so the entry of day 10 is
    // dropped and day 11 becomes the front.
    for (int i = 0; i < 13; ++i) {
        g.data(CORE).day = 10 + i;
        g.add_event(CORE, Catalog::event("theft"));
        // Connected after add_event(), so the announcement of the event is not among the expected
        // lines.
        SignalLog log(g);
        EXPECT_TRUE(g.remove_event(CORE, "theft"));
        EXPECT_EQ(log.take(), (Lines{"event_finished theft", "state"}));
    }
    ASSERT_EQ(g.data(CORE).event_history.size(), 12u);
    EXPECT_EQ(g.data(CORE).event_history.front().day, 11);
    EXPECT_EQ(g.data(CORE).event_history.back().day, 22);
    EXPECT_EQ(g.data(CORE).event_history.back().title, Catalog::event("theft").title);
    EXPECT_TRUE(g.data(CORE).active_events.empty());
}

TEST_F(GameStateWorld, ExpiryEndsEveryEventWhoseLastDayPassedInOnePass) {
    // Far more than play runs at once, as a tool can add them; the live ones keep their order.
    EventEntry lasting = Catalog::event("festival");
    lasting.duration = 3;
    // Every third index is a lasting festival, which makes 10000 of them and 20000 thefts. One
    // pass must end exactly the thefts.
    const int count = 30'000;
    for (int i = 0; i < count; ++i) {
        EventEntry e = i % 3 == 0 ? lasting : Catalog::event("theft");
        // The index makes each id unique, so the first and last survivors can be told apart and
        // the order checked.
        e.id += std::to_string(i);
        g.add_event(CORE, e);
    }
    g.data(CORE).day = 9;
    SignalLog log(g);
    EXPECT_EQ(g.expire_events(CORE), count - count / 3);
    const Lines signals = log.take();
    // Each ended event gives two lines, its finish and a state change, so 20000 events give 40000.
    ASSERT_EQ(signals.size(), static_cast<std::size_t>(2 * (count - count / 3)));
    EXPECT_EQ(signals[0], "event_finished theft1");
    EXPECT_EQ(signals[1], "state");
    EXPECT_EQ(signals[signals.size() - 2], "event_finished theft29999");

    const auto& running = g.data(CORE).active_events;
    ASSERT_EQ(running.size(), static_cast<std::size_t>(count / 3));
    EXPECT_EQ(running.front().id, "festival0");
    // 29997 is the largest multiple of three below 30000; the last index, 29999, is a theft.
    EXPECT_EQ(running.back().id, "festival29997");
    EXPECT_EQ(running.front().days_left, 2);
    const auto& history = g.data(CORE).event_history;
    ASSERT_EQ(history.size(), static_cast<std::size_t>(Econ::EVENT_HISTORY_MAX));
    EXPECT_EQ(history.back().id, "theft29999");
    EXPECT_EQ(history.back().day, 9);
}

TEST_F(GameStateWorld, AnyDurationCountsDownWithoutOverflowAndEveryEventEnds) {
    struct Case {
        const char* id;
        int duration;
        int days_left;  // as added
        int stored_duration;
    };
    const int big = static_cast<int>(COUNT_LIMIT);
    // On adding, the remaining days are held between 1 and the limit, while the stored duration is
    // only held within plus or minus the limit. Zero therefore stays 0 as a duration but gets one
    // day to run.
    const Case cases[] = {
        {"lowest", std::numeric_limits<int>::min(), 1, -big},
        {"none", 0, 1, 0},
        {"", 1, 1, 1},
        {"highest", std::numeric_limits<int>::max(), big, big},
    };
    for (const Case& c : cases) {
        EventEntry e = Catalog::event("theft");
        e.id = c.id;
        e.duration = c.duration;
        g.add_event(CORE, e);
        EXPECT_EQ(g.data().active_events.back().days_left, c.days_left) << c.id;
        EXPECT_EQ(g.data().active_events.back().duration, c.stored_duration) << c.id;
    }
    // The empty id ends too, where it used to run for ever.
    EXPECT_EQ(g.expire_events(CORE), 3);
    ASSERT_EQ(g.data().active_events.size(), 1U);
    // The three events with one day left have ended, and the longest has merely lost a day.
    EXPECT_EQ(g.data().active_events[0].days_left, big - 1);

    // A record changed by the core to the lowest count still ends on the next morning.
    g.data(CORE).active_events[0].days_left = std::numeric_limits<int>::min();
    // Subtracting one from the lowest int would overflow, which is undefined in C++, so this count
    // must end the event without being counted down as an int.
    EXPECT_EQ(g.expire_events(CORE), 1);
    EXPECT_TRUE(g.data().active_events.empty());
}

}  // namespace
}  // namespace dvl
