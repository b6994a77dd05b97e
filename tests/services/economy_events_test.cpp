/*
 * Runs the economy manager against a seeded game to check what events cost, how they are resolved
 * or cancelled, what the daily rewards grant and what happens each morning. A typical test
 * prepares the state directly, calls listen() so that setup noise stays out of the notes, performs
 * one action and compares money, reputation, events and messages with values read just before.
 * Events are applied in simulate_day, stay active through the report, and count down in next_day,
 * which may also roll a new one. Tests that compare two days or two games depend on equal seeds,
 * since sales are part of every simulated day.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/catalog.h"
#include "core/econ.h"
#include "core/rng.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/inventory_manager.h"
#include "services/supplier_manager.h"

namespace dvl {
namespace {

// Fixed so that sales and rolls repeat from run to run.
constexpr int64_t SEED = 4242;

// One notification as the game sent it; the tests here use the tones "good" and "bad".
struct Note {
    std::string text;
    std::string tone;
};

// A seeded new game with the notifications it sends from now on.
class EventsTest : public ::testing::Test {
  protected:
    // Each test begins with a freshly seeded game, and table-driven tests call reset again for
    // every row so that no row sees the changes of the one before.
    void SetUp() override { reset(game, SEED); }

    static void reset(Game& g, int64_t seed) { g.state().new_game(seed); }

    // Call this after the setup is done: it drops what was recorded so far, so a later check for
    // empty notes speaks only about the action under test.
    void listen() {
        notes.clear();
        on_note =
            st().notification.connect([this](const std::string& text, const std::string& tone) {
                notes.push_back({text, tone});
            });
    }
    // Text and tone must both match exactly, but position and repeats do not matter, so other
    // notifications may come before or after the expected one.
    bool noted(const std::string& text, const std::string& tone = "good") const {
        for (const Note& n : notes)
            if (n.text == text && n.tone == tone) return true;
        return false;
    }

    GameState& st() { return game.state(); }
    EconomyManager& eco() { return game.economy(); }
    // Puts the event straight into the state instead of waiting for a morning roll to pick it.
    void start(std::string_view event_id) { st().add_event(CORE, Catalog::event(event_id)); }

    // Static and given its game, so that a test can run several games side by side. A missing
    // report is recorded as a failure and replaced by an empty one, so the test goes on without
    // reading an empty optional.
    static DayReport simulate(Game& g) {
        std::optional<DayReport> report = g.economy().simulate_day();
        EXPECT_TRUE(report.has_value());
        return report.value_or(DayReport{});
    }
    DayReport simulate() { return simulate(game); }

    // next_day without simulating first, for tests about the morning only.
    ActionResult skip_to_next_day() {
        // The phase is set by hand in place of a simulation, so no sales, event costs or report
        // come between two mornings.
        st().data(CORE).phase = Phase::REPORT;
        return eco().next_day();
    }

    Game game;
    std::vector<Note> notes;
    // Declared last and therefore destroyed first, while the notes its handler writes to and the
    // game that owns the signal still exist.
    Connection on_note;
};

// ---------------------------------------------------------------------------------------------
// What a running event costs in the day's simulation

// Two games from one seed that differ only in the event: the difference of their days is what
// the event cost, whatever the sales of the day were.
TEST_F(EventsTest, ChargingEventsCostMoneyAndReputationOnce) {
    // The loss is a positive amount of money, while reputation is the signed change the event
    // causes.
    struct Case {
        std::string event_id;
        int expired_units;
        double loss;
        double reputation;
    };
    // The two inspection rows show how the fine grows: 80 without expired goods and 110 with 5
    // expired units, which is 6 more per unit. The supplier delay costs nothing on the day itself.
    const std::vector<Case> cases = {
        {"inspection", 5, 110.0, -4.0},
        {"inspection", 0, 80.0, -4.0},
        {"theft", 0, 55.0, -1.0},
        {"supplier_delay", 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event_id + " with " + std::to_string(c.expired_units) + " expired");
        Game with_event;
        Game without;
        for (Game* g : {&with_event, &without}) {
            // Both games get the same seed and the same expired batch, so sales and spoilage
            // cancel out when the two days are subtracted.
            reset(*g, SEED);
            // Kefir stands on no shelf, so its expired batch changes nothing but the count.
            if (c.expired_units > 0)
                g->state().data(CORE).stock["kefir"] = {
                    // The second field is the expiry day; a batch dated START_DAY is already
                    // counted as spoiled in the first simulated day.
                    StockBatch{c.expired_units, Econ::START_DAY, 2.5}};
        }
        with_event.state().add_event(CORE, Catalog::event(c.event_id));

        const DayReport hit = simulate(with_event);
        const DayReport calm = simulate(without);
        // The expected fine depends on this count, so a wrong count stops the test before the
        // amounts are compared.
        ASSERT_EQ(hit.spoilage_units, c.expired_units);
        EXPECT_DOUBLE_EQ(hit.event_loss, c.loss);
        EXPECT_DOUBLE_EQ(calm.event_loss, 0.0);
        // With everything else equal, the gap in cash is the event's cost alone: -110 for the
        // inspection with 5 expired units, 0 for the supplier delay.
        EXPECT_NEAR(with_event.state().data(CORE).money - without.state().data(CORE).money, -c.loss,
                    1e-9);
        EXPECT_NEAR(hit.rep_delta - calm.rep_delta, c.reputation, 1e-9);

        // The lines below read through the optional, so its absence has to end the test here.
        ASSERT_TRUE(hit.event.has_value());
        EXPECT_EQ(hit.event->id, c.event_id);
        // The fine is kept on the running event as well as in the report, and both copies must
        // show the amount charged.
        if (c.event_id == "inspection") {
            EXPECT_DOUBLE_EQ(hit.event->fine, c.loss);
            EXPECT_DOUBLE_EQ(with_event.state().data(CORE).active_events.front().fine, c.loss);
        }
        // The flag follows the money: an event that ran but cost nothing, such as the supplier
        // delay, is reported with applied still false.
        EXPECT_EQ(hit.event->applied, c.loss > 0.0);
        EXPECT_FALSE(calm.event.has_value());
    }
}

// Milk and kefir off the shelves, so only the broken fridge touches them; one manager of
// skill 3 prevents 12% of the loss.
class FridgeTest : public EventsTest {
  protected:
    // The base setup has to come first because it starts the new game; anything placed before it
    // would be lost.
    void SetUp() override {
        EventsTest::SetUp();
        ASSERT_TRUE(st().remove_from_slot(0, 0));  // milk
        // Each product gets a single batch that expires on day 30, long after the simulated day,
        // so no unit is lost to spoilage and the counts move through the event alone.
        st().data(CORE).stock["milk"] = {StockBatch{20, 30, 3.0}};
        st().data(CORE).stock["kefir"] = {StockBatch{5, 30, 2.5}};
        st().data(CORE).staff.push_back(
            EmployeeRecord{"emp_2", "Мария", "manager", 3, 55.0, 0.0, 0, 1});
        start("fridge_break");
    }
};

TEST_F(FridgeTest, BreakLosesDairyAndManagersSoftenTheMoneyLoss) {
    const double money_before = st().data(CORE).money;
    const DayReport report = simulate();

    EXPECT_EQ(st().stock_count("milk"), 18);
    EXPECT_EQ(st().stock_count("kefir"), 4);
    // (2 × 3.0 + 1 × 2.5) × 0.88
    EXPECT_DOUBLE_EQ(report.event_loss, 7.48);
    // The whole change in cash must equal the reported cash flow, so a charge present on one side
    // only would show here.
    EXPECT_NEAR(st().data(CORE).money - money_before, report.cash_flow, 1e-9);

    ASSERT_TRUE(report.event.has_value());
    EXPECT_TRUE(report.event->applied);
    EXPECT_DOUBLE_EQ(report.event->loss_value, 7.48);
    // The items keep their purchase value, so a repair can restock them at cost.
    const std::vector<LossItem> expected = {{"milk", 2, 6.0}, {"kefir", 1, 2.5}};
    EXPECT_EQ(report.event->loss_items, expected);
    // The running event has to carry the same list, because it is the event that a repair acts on
    // once the day is over.
    EXPECT_EQ(st().data(CORE).active_events.front().loss_items, expected);
}

// A repair ends the event at once and moves it from the active list to the history. The simulation
// that follows then finds nothing to apply, so all 20 milk and 5 kefir remain.
TEST_F(FridgeTest, RepairInTheMorningPreventsTheBreak) {
    listen();
    const double money_before = st().data(CORE).money;
    const ActionResult repair = eco().resolve_event("repair_fridge");

    EXPECT_TRUE(repair.ok);
    EXPECT_EQ(repair.message, "Ремонт обошёлся в 140 ₽");
    EXPECT_DOUBLE_EQ(st().data(CORE).money, money_before - 140.0);
    EXPECT_TRUE(st().data(CORE).active_events.empty());
    ASSERT_FALSE(st().data(CORE).event_history.empty());
    EXPECT_EQ(st().data(CORE).event_history.back().id, "fridge_break");
    EXPECT_TRUE(noted("Холодильник отремонтирован"));

    const DayReport report = simulate();
    EXPECT_DOUBLE_EQ(report.event_loss, 0.0);
    EXPECT_FALSE(report.event.has_value());
    EXPECT_EQ(st().stock_count("milk"), 20);
    EXPECT_EQ(st().stock_count("kefir"), 5);
}

// The event is still active after the simulation, so it can be repaired during the report. The
// repair costs the same 140 as in the morning and brings back the units, but the 7.48 already
// charged stays charged.
TEST_F(FridgeTest, RepairAfterTheReportReturnsGoodsButNotTheMoney) {
    simulate();
    const double money_after_day = st().data(CORE).money;
    const int today = st().data(CORE).day;

    const ActionResult repair = eco().resolve_event("repair_fridge");
    EXPECT_TRUE(repair.ok);
    // The three units are the 2 milk and 1 kefir that the break took.
    EXPECT_EQ(
        repair.message,
        "Ремонт обошёлся в 140 ₽, на склад вернулось 3 ед.");
    EXPECT_DOUBLE_EQ(st().data(CORE).money, money_after_day - 140.0);

    // The returned units come as fresh batches at their old unit cost.
    const int milk_life = st().get_shelf_life("milk");
    // The comparison is ordered: the 2 returned units come ahead of the 18 that never left, which
    // keep their expiry on day 30.
    const std::vector<StockBatch> milk = {{2, today + milk_life, 3.0}, {18, 30, 3.0}};
    EXPECT_EQ(game.inventory().get_batches("milk"), milk);
    EXPECT_EQ(st().stock_count("kefir"), 5);

    EXPECT_TRUE(st().data(CORE).active_events.empty());
    // The report describes a finished day, so a later repair must not rewrite its loss.
    ASSERT_TRUE(eco().current_report().has_value());
    EXPECT_DOUBLE_EQ(eco().current_report()->event_loss, 7.48);
}

TEST_F(EventsTest, ResolveEventRefusalsChangeNothing) {
    // The setup runs on a fresh game before any value is remembered, so its own changes never
    // count as effects of the refused action.
    struct Case {
        std::string name;
        std::function<void(GameState&)> setup;
        std::string action;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no broken fridge", [](GameState& g) { g.add_event(CORE, Catalog::event("festival")); },
         "repair_fridge", "Холодильник в порядке"},
        {"already repaired",
         [](GameState& g) {
             g.add_event(CORE, Catalog::event("fridge_break"));
             // A repair through resolve_event removes the event, so this combination of active and
             // repaired has to be built by hand.
             g.data(CORE).active_events.back().repaired = true;
         },
         "repair_fridge", "Холодильник уже отремонтирован"},
        {"short of cash",
         [](GameState& g) {
             // The repair costs 140, so with 100 in cash the message has to name the missing 40.
             g.add_event(CORE, Catalog::event("fridge_break"));
             g.data(CORE).money = 100.0;
         },
         "repair_fridge", "Не хватает 40 ₽ на ремонт"},
        {"nothing to ignore", [](GameState&) {}, "ignore", "Нет активных событий"},
        {"unknown action", [](GameState& g) { g.add_event(CORE, Catalog::event("fridge_break")); },
         "call_a_friend", "Неизвестное действие"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset(game, SEED);
        c.setup(st());
        const double money = st().data(CORE).money;
        const std::vector<ActiveEvent> events_before = st().data(CORE).active_events;
        const std::size_t history = st().data(CORE).event_history.size();
        listen();

        const ActionResult result = eco().resolve_event(c.action);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_DOUBLE_EQ(st().data(CORE).money, money);
        // Equal sizes are required before the loop, which uses one index for both lists.
        ASSERT_EQ(st().data(CORE).active_events.size(), events_before.size());
        for (std::size_t i = 0; i < events_before.size(); ++i) {
            EXPECT_EQ(st().data(CORE).active_events[i].repaired, events_before[i].repaired);
            EXPECT_FALSE(st().data(CORE).active_events[i].ignored);
        }
        EXPECT_EQ(st().data(CORE).event_history.size(), history);
        EXPECT_TRUE(notes.empty());
    }
}

// Ignoring only marks the event. It stays in the active list, and a festival's extra demand keeps
// counting.
TEST_F(EventsTest, IgnoringLeavesTheEventInForce) {
    start("festival");
    const ActionResult result = eco().resolve_event("ignore");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "Событие остаётся в силе");
    ASSERT_EQ(st().data(CORE).active_events.size(), 1u);
    EXPECT_TRUE(st().data(CORE).active_events.front().ignored);
    EXPECT_DOUBLE_EQ(st().event_demand_bonus(), GameState::FESTIVAL_DEMAND_BONUS);
}

// ---------------------------------------------------------------------------------------------
// Rewards

TEST_F(EventsTest, RewardRefusalsChangeNothing) {
    struct Case {
        std::string reason;
        std::string message;
    };
    // A new game: no simulated day, no order in transit, no inspection.
    const std::vector<Case> cases = {
        {"double_revenue", "Сегодня ещё не было выручки"},
        {"fast_delivery", "Нет заказов в пути"},
        {"clear_spoilage", "Просрочки сегодня не было"},
        {"cancel_inspection", "Проверки качества сегодня нет"},
        {"free_money", "Неизвестная награда"},
    };
    // A running festival makes sure that cancel_inspection looks at the kind of event: it has to
    // refuse although something is active, and leave the festival in place.
    start("festival");
    listen();
    const double money = st().data(CORE).money;
    const double reputation = st().data(CORE).reputation;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const ActionResult result = eco().apply_reward(c.reason);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_DOUBLE_EQ(st().data(CORE).money, money);
    EXPECT_DOUBLE_EQ(st().data(CORE).reputation, reputation);
    // A refused request must not use up the day's claim, so nothing may be entered as used.
    EXPECT_TRUE(st().data(CORE).rewarded_usage.empty());
    EXPECT_EQ(st().data(CORE).active_events.size(), 1u);
    EXPECT_DOUBLE_EQ(eco().extra_demand_bonus(), 0.0);
    EXPECT_TRUE(notes.empty());
}

TEST_F(EventsTest, EachRewardOncePerDay) {
    struct Case {
        std::string reason;
        std::string message;
        std::string note;  // empty: the reward sends none of its own
        double money_gain;
        double reputation_gain;
    };
    // The texts show whole rubles while the cash gets the exact sum: 1234.4 is announced as 1 234
    // and 37.5 as 38. Refunding spoilage also adds 2 reputation.
    const std::vector<Case> cases = {
        {"double_revenue", "+1 234 ₽ к кассе", "Двойная выручка: +1 234 ₽",
         1234.4, 0.0},
        {"fast_delivery", "Ускорено заказов: 2", "", 0.0, 0.0},
        {"clear_spoilage", "Возврат 38 ₽ за просрочку",
         "Списание просрочки компенсировано: +38 ₽", 37.5, 2.0},
        {"cancel_inspection", "Проверка отменена", "Проверка качества отменена", 0.0, 0.0},
        {"extra_day_boost", "+15% к спросу до конца дня", "Бонус к спросу: +15% до конца дня", 0.0,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        reset(game, SEED);
        // One setup meets the conditions of all five rewards: the report supplies revenue and
        // spoilage, the two orders are in transit, and an inspection is running.
        DayReport stored;
        stored.day = st().data(CORE).day;
        stored.revenue = 1234.4;
        stored.spoilage = 37.5;
        st().data(CORE).day_report = stored;
        SupplierOrder far;
        far.id = 1;
        far.arrives_day = st().data(CORE).day + 3;
        far.items["milk"] = 10;
        // This order is already due tomorrow, yet fast_delivery counts it too, which is why the
        // message says 2.
        SupplierOrder near = far;
        near.id = 2;
        near.arrives_day = st().data(CORE).day + 1;
        st().data(CORE).orders = {far, near};
        start("inspection");
        st().data(CORE).reputation = 50.0;
        listen();
        const double money = st().data(CORE).money;

        const ActionResult first = eco().apply_reward(c.reason);
        EXPECT_TRUE(first.ok);
        EXPECT_EQ(first.message, c.message);
        if (!c.note.empty()) {
            EXPECT_TRUE(noted(c.note)) << c.note;
        }
        EXPECT_NEAR(st().data(CORE).money - money, c.money_gain, 1e-9);
        EXPECT_NEAR(st().data(CORE).reputation - 50.0, c.reputation_gain, 1e-9);
        EXPECT_TRUE(st().reward_used_today(c.reason));

        const double money_after = st().data(CORE).money;
        // The orders are remembered as well as the money because fast_delivery changes no cash; a
        // second grant would otherwise go unnoticed.
        const std::vector<SupplierOrder> orders_after = st().data(CORE).orders;
        const ActionResult second = eco().apply_reward(c.reason);
        EXPECT_FALSE(second.ok);
        EXPECT_EQ(second.message, "Награда за этот день уже получена");
        EXPECT_DOUBLE_EQ(st().data(CORE).money, money_after);
        EXPECT_EQ(st().data(CORE).orders, orders_after);
    }
}

TEST_F(EventsTest, RewardSideEffects) {
    st().data(CORE).orders.push_back(SupplierOrder{});
    st().data(CORE).orders.back().arrives_day = st().data(CORE).day + 4;
    start("supplier_delay");
    ASSERT_TRUE(eco().apply_reward("fast_delivery").ok);
    // The order moves from four days ahead to the next day, not to the current one.
    EXPECT_EQ(st().data(CORE).orders.back().arrives_day, st().data(CORE).day + 1);
    // The reward moves the orders only; the delay event itself stays in force.
    EXPECT_TRUE(st().has_event_kind("delivery_delay"));

    const double demand = eco().daily_demand("milk");
    ASSERT_TRUE(eco().apply_reward("extra_day_boost").ok);
    EXPECT_DOUBLE_EQ(eco().extra_demand_bonus(), EconomyManager::EXTRA_BOOST_BONUS);
    EXPECT_GT(eco().daily_demand("milk"), demand);
}

// The reward pays the revenue of the report once more, and a second request on the same day is
// refused.
TEST_F(EventsTest, DoubleRevenueComesBackTheNextMorning) {
    const DayReport report = simulate();
    ASSERT_GT(report.revenue, 0.0);
    const double money = st().data(CORE).money;
    ASSERT_TRUE(eco().apply_reward("double_revenue").ok);
    EXPECT_NEAR(st().data(CORE).money - money, report.revenue, 1e-9);
    EXPECT_EQ(eco().apply_reward("double_revenue").message, "Награда за этот день уже получена");

    ASSERT_TRUE(eco().next_day().ok);
    // The claim is free again as soon as the day changes, even though the new day has not been
    // simulated yet.
    EXPECT_TRUE(eco().apply_reward("double_revenue").ok);
}

// The inspection is charged in the simulation and cancelled during the report, so both effects
// have to be undone: the fine of 80 and the 4 points of reputation. The event then moves to the
// history.
TEST_F(EventsTest, CancelledInspectionAfterTheDayReturnsFineAndReputation) {
    start("inspection");
    const DayReport report = simulate();
    ASSERT_DOUBLE_EQ(report.event_loss, 80.0);
    const double money = st().data(CORE).money;
    const double reputation = st().data(CORE).reputation;
    listen();

    const ActionResult result = eco().apply_reward("cancel_inspection");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message,
              "Проверка отменена, штраф 80 ₽ возвращён");
    EXPECT_DOUBLE_EQ(st().data(CORE).money, money + 80.0);
    EXPECT_DOUBLE_EQ(st().data(CORE).reputation, reputation + 4.0);
    EXPECT_FALSE(st().has_event_kind("inspection"));
    ASSERT_FALSE(st().data(CORE).event_history.empty());
    EXPECT_EQ(st().data(CORE).event_history.back().id, "inspection");
    EXPECT_TRUE(noted("Проверка качества отменена"));
}

TEST_F(EventsTest, CancelledInspectionInTheMorningNeverCharges) {
    start("inspection");
    // Nothing has been charged yet, so the message mentions no refund, unlike the one after the
    // report.
    ASSERT_EQ(eco().apply_reward("cancel_inspection").message, "Проверка отменена");
    const DayReport report = simulate();
    EXPECT_DOUBLE_EQ(report.event_loss, 0.0);
    EXPECT_FALSE(report.event.has_value());
}

TEST_F(EventsTest, ExtraDayBoostEndsWithTheDay) {
    ASSERT_TRUE(eco().apply_reward("extra_day_boost").ok);
    simulate();
    // The simulation alone does not clear the boost; it lasts through the report and ends in
    // next_day.
    EXPECT_DOUBLE_EQ(eco().extra_demand_bonus(), 0.15);
    ASSERT_TRUE(eco().next_day().ok);
    EXPECT_DOUBLE_EQ(eco().extra_demand_bonus(), 0.0);
    EXPECT_FALSE(st().reward_used_today("extra_day_boost"));
}

// ---------------------------------------------------------------------------------------------
// The morning: events tick, a new one may start, promotions count down

TEST_F(EventsTest, OneDayEventEndsAtTheNextMorning) {
    // The event is active on day 1, survives that day's simulation and is removed by the next_day
    // call that follows.
    start("theft");
    std::vector<std::string> finished;
    const Connection on_finish =
        st().event_finished.connect([&](const std::string& id) { finished.push_back(id); });
    simulate();
    ASSERT_TRUE(eco().next_day().ok);

    EXPECT_FALSE(st().has_event_id("theft"));
    EXPECT_EQ(finished, std::vector<std::string>{"theft"});
    ASSERT_EQ(st().data(CORE).event_history.size(), 1u);
    // The history records the morning on which the event ended, day 2, not the day it was in
    // force.
    EXPECT_EQ(st().data(CORE).event_history.back().day, 2);
    EXPECT_EQ(st().data(CORE).event_history.back().title, "Недостача");
}

TEST_F(EventsTest, NoRollWhileAnEventRunsNorOnDayOne) {
    // A two-day festival still runs on its second morning, and nothing else may start.
    st().data(CORE).day = 3;
    start("festival");
    // The generator's state tells more than the missing event: a roll that fails also starts
    // nothing, but it would still advance the state.
    const uint64_t before = st().data(CORE).rng.state();
    const ActionResult second_morning = skip_to_next_day();
    EXPECT_TRUE(!second_morning.event);
    ASSERT_EQ(st().data(CORE).active_events.size(), 1u);
    EXPECT_EQ(st().data(CORE).active_events.front().days_left, 1);
    EXPECT_EQ(st().data(CORE).rng.state(), before);

    // It ends the morning after, which rolls again.
    skip_to_next_day();
    EXPECT_FALSE(st().has_event_id("festival"));
    // Checking the state and not for a new event keeps this valid for either result, since the
    // first draw is taken even when no event starts.
    EXPECT_NE(st().data(CORE).rng.state(), before);

    // The morning of day 1 never rolls.
    reset(game, SEED);
    // Starting from day 0 makes next_day open day 1, the morning under test.
    st().data(CORE).day = 0;
    const uint64_t fresh = st().data(CORE).rng.state();
    skip_to_next_day();
    EXPECT_EQ(st().data(CORE).day, 1);
    EXPECT_TRUE(st().data(CORE).active_events.empty());
    EXPECT_EQ(st().data(CORE).rng.state(), fresh);
}

// The roll takes two uniform reals from the game's generator: whether, then which.
TEST_F(EventsTest, SeededRollsFollowTheGenerator) {
    int started = 0;
    const int seeds = 200;
    for (int64_t seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(seed);
        reset(game, seed);
        // The mirror starts from the game's state before the morning and repeats the same draws,
        // so it predicts the result without touching the game's own generator.
        Rng mirror;
        mirror.set_state(st().data(CORE).rng.state());
        std::optional<EventEntry> expected;
        // The second number is drawn only when the first falls below the chance. Drawing it every
        // time would leave the mirror one step ahead on quiet mornings.
        if (mirror.randf() < Econ::EVENT_CHANCE) expected = Catalog::event_for_roll(mirror.randf());
        listen();

        const ActionResult result = skip_to_next_day();
        ASSERT_TRUE(result.ok);
        // Equal states prove the number of draws too: one on a quiet morning, two when an event
        // starts.
        EXPECT_EQ(st().data(CORE).rng.state(), mirror.state());
        if (!expected) {
            EXPECT_TRUE(!result.event);
            EXPECT_TRUE(st().data(CORE).active_events.empty());
            continue;
        }
        ++started;
        EXPECT_EQ(result.event->id, expected->id);
        EXPECT_NE(result.message.find(" — " + expected->title), std::string::npos);
        ASSERT_EQ(st().data(CORE).active_events.size(), 1u);
        EXPECT_EQ(st().data(CORE).active_events.front().id, expected->id);
        // An event that starts this morning keeps its full duration; the countdown first touches
        // it on the next one.
        EXPECT_EQ(st().data(CORE).active_events.front().days_left, expected->duration);
        EXPECT_TRUE(noted("Событие: " + expected->title, expected->danger ? "bad" : "good"));
    }
    // Both outcomes of the first draw were exercised.
    EXPECT_GT(started, 0);
    EXPECT_LT(started, seeds);
}

TEST_F(EventsTest, PromotionsCountDownAndEnd) {
    ASSERT_TRUE(st().start_promo("milk").ok);
    ASSERT_TRUE(st().start_promo("bread").ok);
    // Cut to its last day by hand, so that one promotion ends on the first morning while the other
    // goes on.
    st().data(CORE).promos["bread"].days = 1;

    skip_to_next_day();
    EXPECT_EQ(st().promo_days("milk"), 1);
    // A finished promotion is erased from the map, not kept with zero days.
    EXPECT_EQ(st().data(CORE).promos.count("bread"), 0u);

    skip_to_next_day();
    EXPECT_FALSE(st().is_promo_active("milk"));
    EXPECT_TRUE(st().data(CORE).promos.empty());
}

}  // namespace
}  // namespace dvl
