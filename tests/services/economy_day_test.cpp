/*
 * Plays store days through EconomyManager and checks the report, the stored state and the order of
 * announcements. The day is a two-step cycle: simulate_day runs from the morning phase and leaves
 * the report phase, then next_day opens the next morning; each call is refused out of its turn.
 * Most tests build a fresh EconomyGame, edit its data to isolate one effect, and compare the
 * returned report with what the state keeps. An empty shelf is the usual way to remove sales,
 * which leaves fixed costs that can be checked to the ruble.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/round.h"
#include "economy_test_support.h"
#include "game/core_access.h"
#include "services/inventory_manager.h"

namespace dvl::test {
namespace {

// Position of the first line that starts with the prefix; lines.size() when none does.
std::size_t find_line(const std::vector<std::string>& lines, const std::string& prefix) {
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test that does not scan the rest of the line.
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    // A missing line yields the size, which is greater than any real position. Callers can
    // therefore prove that a whole chain of lines exists by checking that the last position is
    // below the size.
    return static_cast<std::size_t>(it - lines.begin());
}

TEST(EconomyDay, FirstDayReportAddsUp) {
    EconomyGame t;
    const double money_before = t.g().data(CORE).money;
    const auto report = t.eco().simulate_day();
    ASSERT_TRUE(report);
    const DayReport& r = *report;

    EXPECT_EQ(r.day, 1);
    EXPECT_DOUBLE_EQ(r.rent, 28.0);
    EXPECT_DOUBLE_EQ(r.utilities, 17.0);
    EXPECT_DOUBLE_EQ(r.salaries, 30.0);
    EXPECT_DOUBLE_EQ(r.tax, t.eco().tax(r.revenue));
    // The fixed part is rent 28 + utilities 17 + salaries 30 = 75; tax is added on top, and the
    // sum is rounded to two decimals.
    EXPECT_DOUBLE_EQ(r.opex, round_to(75.0 + r.tax, 2));
    EXPECT_EQ(r.spoilage, 0.0);
    EXPECT_EQ(r.spoilage_units, 0);
    EXPECT_EQ(r.event_loss, 0.0);
    EXPECT_FALSE(r.event);

    double line_revenue = 0.0;
    int line_units = 0;
    for (const ProductLine& line : r.per_product) {
        line_revenue += line.revenue;
        line_units += line.units;
    }
    EXPECT_EQ(r.per_product.size(), 7u);
    // The margin of 0.006 is just above the 0.005 by which rounding a total to two decimals can
    // move it.
    EXPECT_NEAR(r.revenue, line_revenue, 0.006);
    EXPECT_EQ(r.units_sold, line_units);
    EXPECT_GT(r.units_sold, 0);

    // Profit counts the cost of goods sold and spoilage, cash flow does not. With revenue 200,
    // goods 120, expenses 85 and no losses, profit is -5 while the cash in hand grows by 115.
    EXPECT_DOUBLE_EQ(r.profit,
                     round_to(r.revenue - r.cogs - r.spoilage - r.opex - r.event_loss, 2));
    EXPECT_DOUBLE_EQ(r.cash_flow, round_to(r.revenue - r.opex - r.event_loss, 2));
    // A loss adds nothing to the experience but does not reduce it either. Revenue 200 with profit
    // 40 gives 70 + 6 = 76; with a loss it would be 70.
    EXPECT_DOUBLE_EQ(r.xp, round_to(r.revenue * 0.35 + std::max(0.0, r.profit) * 0.15, 2));
    EXPECT_DOUBLE_EQ(r.avg_check, round_to(r.revenue / r.customers, 2));
    EXPECT_FALSE(r.leveled_up);
    EXPECT_NEAR(t.g().data(CORE).money, money_before + r.cash_flow, 1e-9);
    // A new game starts with no experience and this day brings no new level, so the total equals
    // the day's gain.
    EXPECT_NEAR(t.g().data(CORE).xp, r.xp, 1e-9);

    EXPECT_EQ(t.g().data(CORE).phase, Phase::REPORT);
    ASSERT_TRUE(t.g().data(CORE).day_report);
    // Comparing through JSON covers every field that is serialized, so the stored report cannot
    // differ from the returned one in a field the test does not name.
    EXPECT_EQ(nlohmann::json(*t.g().data(CORE).day_report), nlohmann::json(r));

    const StatsTotals& s = t.g().data(CORE).stats;
    EXPECT_EQ(s.days_played, 1);
    EXPECT_DOUBLE_EQ(s.total_revenue, r.revenue);
    EXPECT_DOUBLE_EQ(s.total_profit, r.profit);
    EXPECT_EQ(s.total_units, r.units_sold);
    EXPECT_EQ(s.total_customers, r.customers);
    ASSERT_EQ(s.history.size(), 1u);
    EXPECT_EQ(s.history[0].units, r.units_sold);
    ASSERT_TRUE(s.history[0].reputation);
    // The history entry holds the reputation as it is after the day, not the value the day began
    // with.
    EXPECT_DOUBLE_EQ(*s.history[0].reputation, t.g().data(CORE).reputation);
    // The record for the best day is set by a profitable day alone; after a loss both fields keep
    // their starting zeros.
    if (r.profit > 0.0) {
        EXPECT_EQ(s.best_day, 1);
        EXPECT_DOUBLE_EQ(s.best_day_profit, r.profit);
    }
}

// Research finishes before the sales; the phase changes before the result is announced, and
// the report goes out last. The next morning announces day, phase, change and start in turn.
TEST(EconomyDay, StepsAnnounceInTheirOrder) {
    EconomyGame t;
    // The research is started before the log is attached, so its own announcements do not mix with
    // those of the day.
    ASSERT_TRUE(t.eco().start_research("flyers").ok);
    DayLog log(t.g(), t.eco());
    ASSERT_TRUE(t.eco().simulate_day());
    const std::vector<std::string> day = log.take();

    const std::size_t finished = find_line(day, "notify good Исследование готово: «Листовки");
    const std::size_t completed = find_line(day, "research_completed flyers");
    const std::size_t phase = find_line(day, "phase 1");
    const std::size_t result = find_line(day, "notify good День 1: прибыль");
    const std::size_t ready = find_line(day, "report_ready 1");
    // This check comes first because a missing line has the position of the size. Together with
    // the chain of comparisons below, it proves that all five lines were found and in order.
    ASSERT_LT(ready, day.size());
    EXPECT_LT(finished, completed);
    EXPECT_LT(completed, phase);
    EXPECT_LT(phase, result);
    EXPECT_LT(result, ready);
    EXPECT_EQ(ready, day.size() - 1);

    ASSERT_TRUE(t.eco().next_day().ok);
    const std::vector<std::string> morning = log.take();
    // The iterator arithmetic below needs at least four lines. Just the last four are compared, so
    // other morning announcements may come before them.
    ASSERT_GE(morning.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(morning.end() - 4, morning.end()),
              (std::vector<std::string>{"day 2", "phase 0", "state", "day_started 2"}));
}

TEST(EconomyDay, OutOfTurnCallsAreRefusedAndChangeNothing) {
    EconomyGame t;
    // The whole game data is copied, so a refused call that touched any compared field would show
    // up, not just changes to money or day.
    const GameData morning = snapshot(t.g());
    DayLog log(t.g(), t.eco());
    const ActionResult early = t.eco().next_day();
    EXPECT_FALSE(early.ok);
    EXPECT_EQ(early.message, "Сначала завершите день");
    EXPECT_EQ(early.day, 1);
    EXPECT_EQ(snapshot(t.g()), morning);
    EXPECT_TRUE(log.take().empty());

    ASSERT_TRUE(t.eco().simulate_day());
    const GameData evening = snapshot(t.g());
    // The lines of the simulated day are thrown away here, so the empty log below speaks for the
    // refused call alone.
    log.take();
    EXPECT_FALSE(t.eco().simulate_day());
    EXPECT_EQ(snapshot(t.g()), evening);
    EXPECT_TRUE(log.take().empty());
    // A single warning in total means that the early next_day was refused through its result,
    // without a warning, and that the valid simulation gave none.
    ASSERT_EQ(t.log.warnings.size(), 1u);
    EXPECT_EQ(t.log.warnings[0], "[EconomyManager] simulate_day вызван вне фазы MORNING");
}

// A store with nothing to sell still pays its running costs, and the day ends in a loss.
TEST(EconomyDay, DayWithoutSalesLosesTheRunningCosts) {
    EconomyGame t;
    // With no shelves there is nothing to buy, so revenue, goods cost, tax and experience are all
    // zero and the fixed 75 is the whole result: 10 - 75 leaves -65.
    t.only_shelf({});
    t.g().data(CORE).money = 10.0;
    DayLog log(t.g(), t.eco());
    const auto report = t.eco().simulate_day();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->units_sold, 0);
    // The customer count does not fall below 1 here, which keeps the average check, revenue
    // divided by customers, defined on a day without sales.
    EXPECT_EQ(report->customers, 1);
    EXPECT_EQ(report->revenue, 0.0);
    EXPECT_EQ(report->cogs, 0.0);
    EXPECT_EQ(report->tax, 0.0);
    EXPECT_DOUBLE_EQ(report->opex, 75.0);
    EXPECT_DOUBLE_EQ(report->profit, -75.0);
    EXPECT_DOUBLE_EQ(report->cash_flow, -75.0);
    EXPECT_EQ(report->xp, 0.0);
    EXPECT_DOUBLE_EQ(t.g().data(CORE).money, -65.0);
    EXPECT_EQ(t.g().data(CORE).stats.best_day, 0);
    EXPECT_EQ(t.g().data(CORE).stats.best_day_profit, 0.0);

    const std::vector<std::string> lines = log.take();
    const std::size_t loss = find_line(lines, "notify bad День 1 в убыток: −75 ₽");
    const std::size_t debt =
        find_line(lines, "notify bad Магазин в долгах: −65 ₽");
    // The loss is announced before the debt. The second check also proves that both lines exist,
    // since a missing one would have the position of the size.
    EXPECT_LT(loss, debt);
    EXPECT_LT(debt, lines.size());
}

TEST(EconomyDay, BranchesAddRevenueCustomersAndCosts) {
    EconomyGame t;
    t.only_shelf({});
    t.g().data(CORE).branches = {BranchRecord{1, "Филиал на Садовой", 1},
                                 BranchRecord{2, "Филиал у метро", 1}};
    // The branch income is read before the day is played, while the state is the one the
    // simulation will start from.
    const double branch_revenue = t.g().branch_daily_revenue();
    const auto report = t.eco().simulate_day();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->branches, 2);
    // The empty store counts its 1 customer and the two branches bring 24 more. Their costs of 110
    // join the store's fixed 75, and tax is taken on the branch revenue too.
    EXPECT_EQ(report->customers, 1 + 24);
    EXPECT_DOUBLE_EQ(report->branch_revenue, branch_revenue);
    EXPECT_DOUBLE_EQ(report->revenue, branch_revenue);
    EXPECT_DOUBLE_EQ(report->branch_opex, 110.0);
    EXPECT_DOUBLE_EQ(report->tax, t.eco().tax(branch_revenue));
    EXPECT_DOUBLE_EQ(report->opex, round_to(75.0 + report->tax + 110.0, 2));
}

// Expired goods are written off through the loss multiplier, which managers and technologies
// shrink; the reputation penalty is capped per day.
TEST(EconomyDay, ExpiryCostsMoneyAndReputationThroughTheLossMultiplier) {
    struct Case {
        const char* name;
        bool managers_and_techs;
        double spoilage;
        double rep_delta;
    };
    // Forty units at a cost of 4 are worth 160. The plain case loses all of it and reaches the
    // penalty cap of 5; the managed case loses 160 * 0.33 = 52.80 and stays below the cap at 2.38.
    for (const Case c : {Case{"plain", false, 160.0, -5.0},
                         Case{"managed", true, round_to(160.0 * 0.33, 2), -2.38}}) {
        EconomyGame t;
        t.only_shelf({});
        // The batch has one day left, so it expires during this very simulation, and with no shelf
        // none of it can be sold first.
        t.set_stock("milk", 40, 4.0, 1);
        if (c.managers_and_techs) {
            t.g().data(CORE).staff.push_back(
                EmployeeRecord{"emp_2", "А", "manager", 5, 40.0, 0, 0, 1});
            t.g().data(CORE).staff.push_back(
                EmployeeRecord{"emp_3", "Б", "manager", 5, 40.0, 0, 0, 1});
            // The technologies are put straight into the list, so no research time or cost
            // disturbs the figures.
            t.g().data(CORE).researched = {"warehouse", "loss_control"};
        }
        const auto report = t.eco().simulate_day();
        ASSERT_TRUE(report) << c.name;
        EXPECT_EQ(report->spoilage_units, 40) << c.name;
        EXPECT_DOUBLE_EQ(report->spoilage, c.spoilage) << c.name;
        EXPECT_DOUBLE_EQ(report->rep_delta, c.rep_delta) << c.name;
        ASSERT_EQ(report->expired.size(), 1u);
        // The list of expired goods keeps the full cost of 160 in both cases; the multiplier
        // affects the report's spoilage sum, not the entries.
        EXPECT_EQ(report->expired[0], (LossItem{"milk", 40, 160.0}));
        // Spoilage lowers the profit only: the goods were paid for when ordered.
        EXPECT_DOUBLE_EQ(report->profit, round_to(report->cash_flow - c.spoilage, 2)) << c.name;
        EXPECT_DOUBLE_EQ(t.g().data(CORE).stats.total_spoilage, c.spoilage);
    }
}

// The level-up premium comes through add_xp and is not part of the day's cash flow.
TEST(EconomyDay, LevelUpIsReportedAndItsPremiumStaysOutOfCashFlow) {
    EconomyGame t;
    // The experience sits just short of the next level, so an ordinary day of sales carries it
    // over.
    t.g().data(CORE).xp = 399.9;
    const double money_before = t.g().data(CORE).money;
    const auto report = t.eco().simulate_day();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->leveled_up);
    EXPECT_EQ(t.g().data(CORE).level, 2);
    // The premium of 240 reaches the balance outside the report. Anyone who rebuilds the balance
    // from cash flows must add it separately.
    EXPECT_NEAR(t.g().data(CORE).money, money_before + report->cash_flow + 240.0, 1e-9);
    // The premium's reputation point counts in the day's change.
    EXPECT_DOUBLE_EQ(report->rep_delta, 1.0);
}

TEST(EconomyDay, HistoryKeepsTheLastThirtyDays) {
    EconomyGame t;
    t.only_shelf({});
    double profit = 0.0;
    // One day more than the limit of 30 is played, so exactly the first entry falls out and days 2
    // to 31 remain. The totals are kept apart from the history and still count all 31 days.
    for (int i = 0; i < 31; ++i) {
        const auto report = t.eco().simulate_day();
        ASSERT_TRUE(report);
        profit += report->profit;
        ASSERT_TRUE(t.eco().next_day().ok);
    }
    const StatsTotals& s = t.g().data(CORE).stats;
    ASSERT_EQ(s.history.size(), 30u);
    EXPECT_EQ(s.history.front().day, 2);
    EXPECT_EQ(s.history.back().day, 31);
    EXPECT_EQ(s.days_played, 31);
    EXPECT_NEAR(s.total_profit, profit, 0.006);
}

// A full history steps forward with each entry's own extra fields; the new day starts empty.
TEST(EconomyDay, FullHistoryKeepsEachEntrysExtraWithIt) {
    EconomyGame t;
    t.only_shelf({});
    // The reference is to the vector inside the game data, so after the simulation it shows the
    // updated history without being fetched again.
    std::vector<StatsHistoryEntry>& history = t.g().data(CORE).stats.history;
    history.resize(30);
    // The old entries get days -30 to -1, a reputation that is absent in every third one, and an
    // extra that alternates between an object and an array. The differing patterns reveal any
    // field that stays behind when the entries move.
    for (int i = 0; i < 30; ++i) {
        history[i].day = -30 + i;
        if (i % 3) history[i].reputation = 40.0 + i;
        history[i].extra = i % 2 ? nlohmann::json{{"mark", i}} : nlohmann::json::array();
    }
    ASSERT_TRUE(t.eco().simulate_day());
    ASSERT_EQ(history.size(), 30u);
    // Position i must now hold what was at i + 1. For i = 2 that is the old entry 3: day -27, no
    // reputation because 3 divides by 3, and the extra with mark 3.
    for (int i = 0; i < 29; ++i) {
        EXPECT_EQ(history[i].day, -29 + i);
        EXPECT_EQ(history[i].reputation,
                  (i + 1) % 3 ? std::optional<double>(41.0 + i) : std::nullopt);
        const nlohmann::json moved =
            (i + 1) % 2 ? nlohmann::json{{"mark", i + 1}} : nlohmann::json::array();
        EXPECT_EQ(history[i].extra, moved);
    }
    // The new entry takes over the last place, and its extra must be an empty object, not a
    // remainder of the entry that stood there before.
    EXPECT_EQ(history.back().day, 1);
    EXPECT_EQ(history.back().reputation, t.g().data(CORE).reputation);
    EXPECT_EQ(history.back().extra, nlohmann::json::object());
}

// The stored report is the returned one whatever yesterday's stored report held.
TEST(EconomyDay, StoredReportIsTheReturnedOneOverAnyEarlierReport) {
    // Each case describes the report already in the state. A null extra stands for no stored
    // report at all; the line counts are below, above and equal to the three lines the new day
    // produces.
    struct Case {
        const char* name;
        std::size_t lines;
        nlohmann::json extra;
    };
    const std::vector<Case> cases = {{"none stored", 0, nlohmann::json()},
                                     {"fewer lines", 1, nlohmann::json::object()},
                                     {"more lines", 12, nlohmann::json{{"note", 1}}},
                                     {"extra not an object", 3, nlohmann::json::array()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EconomyGame t;
        // Three stocked products give a report of exactly three lines, whatever the earlier one
        // held.
        t.only_shelf({"milk", "bread", "apples"});
        for (const char* id : {"milk", "bread", "apples"})
            t.game->inventory().add_batch(CORE, id, 30, 1.0, 5);
        if (c.extra.is_null()) {
            t.g().data(CORE).day_report.reset();
        } else {
            // The old report is filled with values that the new day cannot produce, such as day -1
            // and unknown product ids, so any leftover would break the comparison.
            DayReport old;
            old.day = -1;
            old.extra = c.extra;
            for (std::size_t i = 0; i < c.lines; ++i) {
                ProductLine& line = old.per_product.emplace_back();
                line.product_id = "old_" + std::to_string(i);
                line.title = "Старая строка отчёта номер " + std::to_string(i);
                line.category = i % 2 ? "bread" : "dairy_and_more";
                line.units = 99;
                line.promo = true;
            }
            t.g().data(CORE).day_report = old;
        }
        const auto report = t.eco().simulate_day();
        ASSERT_TRUE(report);
        ASSERT_EQ(report->per_product.size(), 3u);
        ASSERT_TRUE(t.g().data(CORE).day_report);
        // The stored report must equal the returned one in full, and the extra must be reset to an
        // empty object even where the old one was an array or held a note.
        EXPECT_EQ(*t.g().data(CORE).day_report, *report);
        EXPECT_EQ(report->extra, nlohmann::json::object());
    }
}

TEST(EconomyDay, CurrentReportLastsUntilTheNextSimulationOrANewGame) {
    EconomyGame t;
    EXPECT_FALSE(t.eco().current_report());
    ASSERT_TRUE(t.eco().simulate_day());
    // Opening the next morning does not drop the report, so yesterday's result can still be read
    // while day 2 is prepared.
    ASSERT_TRUE(t.eco().next_day().ok);
    ASSERT_TRUE(t.eco().current_report());
    EXPECT_EQ(t.eco().current_report()->day, 1);

    // A loaded game shows the report stored with it.
    DayReport stored;
    // Writing a report straight into the state is enough for it to be shown, as after loading; no
    // simulation needs to have run in this session.
    stored.day = 7;
    t.g().data(CORE).day_report = stored;
    EXPECT_EQ(t.eco().current_report()->day, 7);

    t.g().new_game(ECONOMY_SEED);
    EXPECT_FALSE(t.eco().current_report());
}

// --- Next morning ---

TEST(EconomyNextDay, TicksCampaignAndInflationAndProceedsFromDebt) {
    EconomyGame t;
    // The phase is set by hand, so next_day is tested without a simulated day. The debt phase is
    // accepted like the report phase and leads back to morning.
    t.g().data(CORE).campaign_days = 2;
    t.g().data(CORE).campaign_boost = 0.1;
    t.g().data(CORE).inflation = 0.2995;
    t.g().data(CORE).phase = Phase::BANKRUPT;
    const ActionResult first = t.eco().next_day();
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.day, 2);
    EXPECT_EQ(t.g().data(CORE).phase, Phase::MORNING);
    EXPECT_EQ(t.g().data(CORE).campaign_days, 1);
    EXPECT_DOUBLE_EQ(t.g().data(CORE).campaign_boost, 0.1);
    // Starting just under 0.3, inflation must end the step at exactly 0.3; starting at -0.5 in the
    // second round, it must come up to 0 and not stay negative.
    EXPECT_DOUBLE_EQ(t.g().data(CORE).inflation, 0.3);

    // The first call left the morning phase, from which next_day is refused, so the phase is set
    // again. This step takes the campaign from 1 day to 0, and its boost is cleared with it.
    t.g().data(CORE).phase = Phase::REPORT;
    t.g().data(CORE).inflation = -0.5;
    ASSERT_TRUE(t.eco().next_day().ok);
    EXPECT_EQ(t.g().data(CORE).campaign_days, 0);
    EXPECT_EQ(t.g().data(CORE).campaign_boost, 0.0);
    EXPECT_DOUBLE_EQ(t.g().data(CORE).inflation, 0.0);
}

TEST(EconomyNextDay, ExtraDemandBonusEndsWithTheDay) {
    EconomyGame t;
    ASSERT_TRUE(t.eco().apply_reward("extra_day_boost").ok);
    EXPECT_DOUBLE_EQ(t.eco().extra_demand_bonus(), 0.15);
    // Both ways out of the current day are checked: the bonus of 0.15 ends after a played day, and
    // a new game drops it even when it has not been used.
    t.play_day();
    EXPECT_EQ(t.eco().extra_demand_bonus(), 0.0);

    ASSERT_TRUE(t.eco().apply_reward("extra_day_boost").ok);
    t.g().new_game(ECONOMY_SEED);
    EXPECT_EQ(t.eco().extra_demand_bonus(), 0.0);
}

// The morning message names the weekday, and the event that started, if one did.
TEST(EconomyNextDay, MessageNamesTheWeekdayAndTheNewEvent) {
    EconomyGame t;
    ActionResult morning;
    // Four rounds lead from day 1 to day 5, a Friday.
    for (int i = 0; i < 4; ++i) {
        t.eco().simulate_day();
        morning = t.eco().next_day();
    }
    EXPECT_EQ(morning.day, 5);
    // Just the start of the message is compared, because an event's title may follow the weekday.
    EXPECT_EQ(morning.message.rfind("День 5, Пятница", 0), 0u) << morning.message;

    bool seen_event = false;
    bool seen_quiet = false;
    // Events depend on the seed, so up to 40 games of six mornings are tried, and the search stops
    // once a morning with an event and one without have both been seen.
    for (int64_t seed = 1; seed <= 40 && !(seen_event && seen_quiet); ++seed) {
        EconomyGame g(seed);
        for (int i = 0; i < 6; ++i) {
            g.eco().simulate_day();
            const ActionResult r = g.eco().next_day();
            const int day = g.g().data(CORE).day;
            const std::string plain = fmt::format("День {}, {}", day, Econ::weekday_title(day));
            if (r.event) {
                seen_event = true;
                EXPECT_EQ(r.message, fmt::format("{} — {}", plain, r.event->title));
            } else {
                seen_quiet = true;
                EXPECT_TRUE(!r.event);
                EXPECT_EQ(r.message, plain);
            }
        }
    }
    // Without these two checks the test could pass having seen one form of the message and never
    // the other.
    EXPECT_TRUE(seen_event);
    EXPECT_TRUE(seen_quiet);
}

TEST(EconomyNextDay, MorningIsAnnouncedOncePerDay) {
    EconomyGame t;
    std::vector<int> started;
    // The connection is kept in a named variable for the whole test, so the list goes on
    // collecting days.
    Connection c = t.eco().day_started.connect([&](int day) { started.push_back(day); });
    // Repeated calls within one day announce it once, before and after the simulation alike.
    // next_day announces day 2 itself, so the call after it adds nothing.
    t.eco().begin_day(CORE);
    t.eco().begin_day(CORE);
    t.eco().simulate_day();
    t.eco().begin_day(CORE);
    t.eco().next_day();
    t.eco().begin_day(CORE);
    EXPECT_EQ(started, (std::vector<int>{1, 2}));

    // A new game forgets which day was announced; otherwise its day 1 would be taken for one
    // already started and stay silent.
    t.g().new_game(ECONOMY_SEED);
    t.eco().begin_day(CORE);
    EXPECT_EQ(started, (std::vector<int>{1, 2, 1}));
}

}  // namespace
}  // namespace dvl::test
