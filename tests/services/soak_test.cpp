// Long random games: after every step of every day the state must still be sound and the cash
// must have moved by exactly what the step was documented to pay or earn.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/econ.h"
#include "core/hash.h"
#include "core/round.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/game.h"
#include "support/random_player.h"
#include "support/state_checks.h"
#include "support/state_probe.h"

namespace dvl::test {
namespace {

// The regular soak plays 8 games of 150 days, 1200 days in all; the long one plays 20 games of
// 300, which is 6000.
constexpr int SEEDS = 8;
constexpr int DAYS = 150;
constexpr int LONG_SEEDS = 20;
constexpr int LONG_DAYS = 300;
// An absolute tolerance: wide enough for the error that sums of doubles pick up, yet far below one
// kopeck (0.01), so a wrong amount of even that size still fails.
constexpr double CENT_NOISE = 1e-6;
// Every so many days the whole state is also written as JSON and every number in it looked at.
constexpr int JSON_WALK_DAYS = 25;

// A NaN on either side makes the comparison false, so callers that test for !near report it as a
// fault.
bool near(double a, double b) {
    return std::fabs(a - b) <= CENT_NOISE;
}

// Adds up the premium of each level gained, leaving out the starting level and counting the final
// one. Going from 2 to 4 pays for levels 3 and 4; with no level gained the loop does not run and
// the result is 0.
double level_premiums(int from_level, int to_level) {
    double total = 0.0;
    for (int level = from_level + 1; level <= to_level; ++level)
        total += Econ::LEVELUP_MONEY_BASE + Econ::LEVELUP_MONEY_PER_LEVEL * level;
    return total;
}

// The 1e-9 on both ends lets a share that was clamped to 0.05 or 0.6 and then picked up rounding
// error still pass.
bool in_share_bounds(double share) {
    return share >= 0.05 - 1e-9 && share <= 0.6 + 1e-9;
}

// What must hold of any state between two steps; "" when it does.
std::string unsound(const GameState& g) {
    // Written as a negated range and not as two "outside" tests, so that a NaN reputation is
    // caught too: both comparisons are false for it.
    if (!(g.data().reputation >= 0.0 && g.data().reputation <= 100.0))
        return fmt::format("reputation {}", g.data().reputation);
    // The level is stored but must equal what the xp gives, so code that changes one without the
    // other fails here.
    if (g.data().level < 1 || g.data().level > Econ::MAX_LEVEL || g.data().xp < 0.0 ||
        g.data().level != Econ::level_for_xp(g.data().xp))
        return fmt::format("level {} with xp {}", g.data().level, g.data().xp);
    if (!in_share_bounds(g.data().player_market_share))
        return fmt::format("player share {}", g.data().player_market_share);
    for (const auto& [id, c] : g.data().competitors)
        if (!in_share_bounds(c.share)) return fmt::format("share of {}: {}", id, c.share);
    if (g.data().inflation < 0.0 || g.data().inflation > Econ::INFLATION_MAX + 1e-12)
        return fmt::format("inflation {}", g.data().inflation);

    for (const auto& [id, batches] : g.data().stock) {
        if (!Catalog::product(id)) return fmt::format("stock of an unknown product {}", id);
        int units = 0;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            const StockBatch& b = batches[i];
            // A batch that has been used up must be erased and not left behind with a quantity of
            // zero.
            if (b.qty <= 0) return fmt::format("{}: stored batch with qty {}", id, b.qty);
            if (b.unit_cost < 0.0) return fmt::format("{}: unit cost {}", id, b.unit_cost);
            // Batches are sorted by expiry day, and those of one day by unit cost, cheapest first.
            // Equal neighbours are allowed. For example (day 5, 2.0), (day 5, 3.0), (day 6, 1.0)
            // passes, while swapping the first two fails.
            if (i > 0) {
                const StockBatch& a = batches[i - 1];
                if (a.expires_day > b.expires_day ||
                    (a.expires_day == b.expires_day && a.unit_cost > b.unit_cost))
                    return fmt::format("{}: batches out of order", id);
            }
            units += b.qty;
        }
        // The cap applies to the product as a whole, summed over its batches.
        if (units > Econ::MAX_STOCK_PER_PRODUCT) return fmt::format("{}: {} units", id, units);
    }

    // Declared outside the shelf loop, so a product may stand in one slot of the whole shop and
    // not merely in one slot per shelf.
    std::set<std::string> shelved;
    for (const ShelfState& shelf : g.data().shelves) {
        const ShelfData* tier = Catalog::shelf(shelf.tier);
        // A tier the catalog does not know is measured against the default slot count.
        const int tier_slots = tier ? tier->slots : Econ::SHELF_SLOT_COUNT;
        // The slot list must be exactly the tier's own slots plus the bought extras. The upper
        // limit is the larger of the two numbers, so a tier that already has more slots than the
        // limit for extras is valid as it is, but can take no extras.
        if (shelf.extra_slots < 0 ||
            static_cast<int>(shelf.slots.size()) != tier_slots + shelf.extra_slots ||
            static_cast<int>(shelf.slots.size()) > std::max(tier_slots, Econ::SHELF_EXTRA_SLOT_MAX))
            return fmt::format("shelf {} with {} slots", shelf.tier, shelf.slots.size());
        // An empty id marks a free slot, and there may be many of those.
        for (const std::string& id : shelf.slots)
            if (!id.empty() && !shelved.insert(id).second)
                return fmt::format("{} stands in two slots", id);
    }

    if (static_cast<int>(g.data().staff.size()) > Econ::STAFF_MAX)
        return fmt::format("{} employees", g.data().staff.size());
    std::set<std::string> staff_ids;
    for (const EmployeeRecord& e : g.data().staff) {
        if (e.fatigue < 0.0 || e.fatigue > 100.0 || e.skill < 1 ||
            e.skill > Econ::STAFF_MAX_SKILL || e.salary <= 0.0 || !staff_ids.insert(e.id).second)
            return fmt::format("employee {}: skill {}, fatigue {}, salary {}", e.id, e.skill,
                               e.fatigue, e.salary);
    }

    for (const SupplierOrder& o : g.data().orders) {
        // In the morning an order due today may still be waiting. In any other phase today's
        // deliveries have been dealt with, so what remains must be due on a later day.
        const bool due_ok = g.data().phase == Phase::MORNING ? o.arrives_day >= g.data().day
                                                             : o.arrives_day > g.data().day;
        // The list holds only orders still on their way, delayed at most twice; an order that has
        // been closed must not stay in it.
        if (o.status != "transit" || o.attempts < 0 || o.attempts > 2 || !due_ok ||
            o.items.empty() || o.total <= 0.0)
            return fmt::format("order #{}: {} attempts, due {}, {} items", o.id, o.attempts,
                               o.arrives_day, o.items.size());
        for (const auto& [id, qty] : o.items)
            if (qty <= 0) return fmt::format("order #{}: {} x {}", o.id, id, qty);
    }

    if (static_cast<int>(g.data().research_queue.size()) > Econ::RESEARCH_MAX_QUEUE)
        return fmt::format("{} research projects", g.data().research_queue.size());
    // Copying into a set drops duplicates, so a smaller size means that some technology is listed
    // twice.
    if (std::set<std::string>(g.data().researched.begin(), g.data().researched.end()).size() !=
        g.data().researched.size())
        return "a technology researched twice";
    if (static_cast<int>(g.data().active_events.size()) > Econ::EVENT_MAX_ACTIVE ||
        static_cast<int>(g.data().event_history.size()) > Econ::EVENT_HISTORY_MAX ||
        static_cast<int>(g.data().market_history.size()) > Econ::MARKET_HISTORY_DAYS ||
        static_cast<int>(g.data().stats.history.size()) > Econ::MAX_STATS_HISTORY ||
        static_cast<int>(g.data().branches.size()) > Econ::BRANCH_MAX_EXTRA)
        return fmt::format(
            "lists too long: {} events, {} history, {} market, {} stats, {} branches",
            g.data().active_events.size(), g.data().event_history.size(),
            g.data().market_history.size(), g.data().stats.history.size(),
            g.data().branches.size());
    for (const auto& [id, promo] : g.data().promos)
        if (promo.days <= 0) return fmt::format("promotion of {} with {} days", id, promo.days);
    // A boost must be cleared together with the last day of its campaign; one left over at zero
    // days is a fault.
    if (g.data().campaign_days < 0 ||
        (g.data().campaign_days == 0 && g.data().campaign_boost != 0.0))
        return fmt::format("campaign {} days, boost {}", g.data().campaign_days,
                           g.data().campaign_boost);
    return "";
}

std::string json_fault(const GameState& g) {
    const std::string path = non_finite_path(state_json(g));
    return path.empty() ? "" : "not a finite number at state" + path;
}

// The value is scaled to kopecks and compared with the nearest whole number: 12.34 becomes 1234
// and passes, 12.345 becomes 1234.5 and fails.
bool whole_cents(double v) {
    return near(v * 100.0, std::round(v * 100.0));
}

// The day's report adds up, and its money amounts are kopecks.
std::string report_fault(const DayReport& r) {
    for (double v :
         {r.revenue, r.cogs, r.opex, r.rent, r.utilities, r.salaries, r.tax, r.spoilage,
          r.event_loss, r.branch_revenue, r.branch_opex, r.profit, r.cash_flow, r.avg_check})
        if (!whole_cents(v)) return fmt::format("amount {} is not in kopecks", v);
    if (!near(r.opex, round_to(r.rent + r.utilities + r.salaries + r.tax + r.branch_opex, 2)))
        return fmt::format("opex {} is not the sum of its parts", r.opex);
    // Profit and cash flow differ by the cost of goods sold and the spoilage, which take no cash
    // on the day. With revenue 100, cogs 40, spoilage 5, opex 20 and no event loss, profit is 35
    // and cash flow 80.
    if (!near(r.profit, round_to(r.revenue - r.cogs - r.spoilage - r.opex - r.event_loss, 2)))
        return fmt::format("profit {}", r.profit);
    if (!near(r.cash_flow, round_to(r.revenue - r.opex - r.event_loss, 2)))
        return fmt::format("cash flow {}", r.cash_flow);
    if (r.tax < 0.0 || r.spoilage < 0.0 || r.event_loss < 0.0 || r.cogs < 0.0 || r.revenue < 0.0)
        return "a negative amount in the report";

    double line_revenue = 0.0;
    double line_cost = 0.0;
    int units = 0;
    for (const ProductLine& line : r.per_product) {
        // A line may sell less than its demand, for want of stock, but not more than the demand
        // rounded to whole units.
        if (line.units < 0 || line.stock_left < 0 ||
            line.units > static_cast<int>(round_half_away(line.demand)) ||
            !near(line.revenue, round_to(line.price * line.units, 2)))
            return fmt::format("line of {}: {} units of demand {}, revenue {}", line.product_id,
                               line.units, line.demand, line.revenue);
        line_revenue += line.revenue;
        line_cost += line.cost;
        units += line.units;
    }
    if (units != r.units_sold)
        return fmt::format("{} units sold, lines say {}", r.units_sold, units);
    // The rounding is done in two steps, the lines first and then the total with the branches.
    if (!near(r.revenue, round_to(round_to(line_revenue, 2) + r.branch_revenue, 2)))
        return fmt::format("revenue {}, lines and branches say {}", r.revenue,
                           line_revenue + r.branch_revenue);
    if (!near(r.cogs, round_to(line_cost, 2)))
        return fmt::format("cogs {}, lines say {}", r.cogs, line_cost);
    // The floor is one customer for the main shop and twelve for each branch, so two branches need
    // at least 25.
    if (r.customers < 1 + 12 * r.branches) return fmt::format("{} customers", r.customers);
    int expired = 0;
    for (const LossItem& item : r.expired) expired += item.qty;
    if (expired != r.spoilage_units)
        return fmt::format("{} units expired, items say {}", r.spoilage_units, expired);
    return "";
}

// Units in stock by catalog position; kept after every step for the next day's accounting.
std::vector<int> units_by_product(const GameState& g) {
    const std::vector<ProductData>& all = Catalog::products();
    std::vector<int> units(all.size(), 0);
    // The index is the distance between pointers, which relies on Catalog::product returning an
    // element of the vector that Catalog::products returns. Products without a stock entry keep 0.
    for (const auto& [id, batches] : g.data().stock)
        if (const ProductData* p = Catalog::product(id))
            units[static_cast<std::size_t>(p - all.data())] = g.stock_count(id);
    return units;
}

// Follows one game step by step and says what went wrong first.
class Auditor {
  public:
    // Takes its first snapshot at construction, so it has to be made after the new game is set up;
    // otherwise the first step would be compared with the state before it.
    explicit Auditor(GameState& g) : g_(g), prev_(g.data()) { remember(); }

    // The snapshot moves on even after a fault, so each step is judged against the state right
    // before it.
    std::string check(const Step& s) {
        std::string fault = audit(s);
        remember();
        return fault;
    }

    // Products that a day's deliveries would have taken past the stock cap.
    int capped_deliveries() const { return capped_deliveries_; }

  private:
    // Returns at the first failed check. The checks against the step itself come before the
    // general ones, so a message names the broken promise rather than a side effect of it.
    std::string audit(const Step& s) {
        const GameData& now = g_.data();
        // The prediction is optional; a step without one skips this check.
        if (s.predicted_ok && *s.predicted_ok != s.ok)
            return fmt::format("expected ok={} beforehand, the action gave ok={}", *s.predicted_ok,
                               s.ok);
        // The whole state is compared and not just the cash, so a refused action may not have used
        // up a random draw or changed a counter kept there.
        if (!s.ok && !(now == prev_))
            return "a refusal changed the state: " + std::string(first_different_field(prev_, now));

        // Level premiums are not part of the step's documented amount, so they are added from the
        // levels before and after. A refused step is expected to move no money.
        const double expected = prev_money_ + (s.ok ? s.money_delta : 0.0) +
                                level_premiums(prev_level_, g_.data(CORE).level);
        if (!near(g_.data(CORE).money, expected))
            return fmt::format("money {} -> {}, expected {} (documented {:+}, levels {} -> {})",
                               prev_money_, g_.data(CORE).money, expected, s.money_delta,
                               prev_level_, g_.data(CORE).level);
        // Spending is a negative delta, hence the sign: an order with a total of 150 must come
        // with a delta of -150.
        if (s.reported_total && !near(*s.reported_total, -s.money_delta))
            return fmt::format("order reports a total of {} but cost {}", *s.reported_total,
                               -s.money_delta);
        if (g_.data(CORE).stats.total_orders != prev_orders_ + s.orders_placed)
            return fmt::format("total_orders {} -> {}", prev_orders_,
                               g_.data(CORE).stats.total_orders);

        // A successful simulate step must carry a report, since it is dereferenced without a test.
        if (s.kind == StepKind::SIMULATE && s.ok) {
            if (std::string f = day_fault(*s.report); !f.empty()) return f;
        }
        if (s.kind == StepKind::NEXT_DAY && s.ok &&
            (g_.data(CORE).day != prev_day_ + 1 || g_.data(CORE).phase != Phase::MORNING))
            return fmt::format("next_day left day {} in phase {}", g_.data(CORE).day,
                               static_cast<int>(g_.data(CORE).phase));

        if (std::string f = unsound(g_); !f.empty()) return f;
        if (std::string f = non_finite_change(prev_, now); !f.empty())
            return "not a finite number in " + f;
        // Walking the whole state as JSON is kept for mornings whose day number divides by 25:
        // days 25, 50 and so on. The check above runs after every step.
        if (s.kind == StepKind::NEXT_DAY && s.ok && g_.data(CORE).day % JSON_WALK_DAYS == 0)
            return json_fault(g_);
        return "";
    }

    // Closing a day must leave the day number alone and move only the phase; the number goes up in
    // the next_day step.
    std::string day_fault(const DayReport& r) {
        if (r.day != prev_day_ || g_.data(CORE).day != prev_day_ ||
            g_.data(CORE).phase != Phase::REPORT)
            return fmt::format("report of day {} on day {}, phase {}", r.day, g_.data(CORE).day,
                               static_cast<int>(g_.data(CORE).phase));
        if (std::string f = report_fault(r); !f.empty()) return "report: " + f;
        if (!g_.data(CORE).day_report || !(*g_.data(CORE).day_report == r))
            return "the stored report is not the returned one";
        if (g_.data(CORE).stats.days_played != prev_days_played_ + 1)
            return "days_played did not count";
        // A day worth negative xp takes nothing away: the total then stays as it was.
        if (!near(g_.data(CORE).xp, prev_xp_ + std::max(0.0, r.xp)))
            return fmt::format("xp {} -> {} for a day worth {}", prev_xp_, g_.data(CORE).xp, r.xp);

        // Every unit is accounted for: what was there, plus what arrived (up to the cap), less
        // what expired, sold or broke with the fridge.
        std::map<std::string, int> change;
        // Arrivals are kept apart from the other changes because the cap applies to them before
        // anything is taken off.
        std::map<std::string, int> arrived;
        for (const DeliveryEntry& d : r.delivered)
            for (const auto& [id, qty] : d.items) arrived[id] += qty;
        for (const LossItem& item : r.expired) change[item.product_id] -= item.qty;
        for (const ProductLine& line : r.per_product) change[line.product_id] -= line.units;
        // A fridge loss is taken off only if this day applied it. An event already marked as
        // applied in the snapshot had its loss counted earlier, and its items would otherwise be
        // subtracted twice.
        if (r.event && r.event->kind == "fridge_break" && r.event->applied) {
            bool charged_before = false;
            for (const ActiveEvent& e : prev_events_)
                if (e.id == r.event->id && e.applied) charged_before = true;
            if (!charged_before)
                for (const LossItem& item : r.event->loss_items)
                    change[item.product_id] -= item.qty;
        }
        const std::vector<ProductData>& all = Catalog::products();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const std::string& id = all[i].id;
            const int before = prev_units_[i];
            // Counting first avoids adding an empty entry to the map for each product that did not
            // arrive.
            const int offered = before + (arrived.count(id) ? arrived[id] : 0);
            if (offered > Econ::MAX_STOCK_PER_PRODUCT) ++capped_deliveries_;
            // Were the cap 100, 90 units held and 30 arriving would give 100, and 25 sold would
            // leave 75. Subtracting before capping would give 95 instead.
            const int after_delivery = std::min(Econ::MAX_STOCK_PER_PRODUCT, offered);
            const int expected = after_delivery + change[id];
            if (g_.stock_count(id) != expected)
                return fmt::format("{}: {} units before, {} now, the report accounts for {}", id,
                                   before, g_.stock_count(id), expected);
        }
        return "";
    }

    // Everything the next audit compares with is renewed here; a new prev_ field that is not set
    // here would keep its value from the start.
    void remember() {
        prev_ = g_.data();
        prev_money_ = g_.data(CORE).money;
        prev_level_ = g_.data(CORE).level;
        prev_xp_ = g_.data(CORE).xp;
        prev_day_ = g_.data(CORE).day;
        prev_orders_ = g_.data(CORE).stats.total_orders;
        prev_days_played_ = g_.data(CORE).stats.days_played;
        prev_units_ = units_by_product(g_);
        prev_events_ = g_.data(CORE).active_events;
    }

    // Held by reference, so the game must outlive its auditor.
    GameState& g_;
    // A full copy, needed to show that a refusal changed nothing and to name the first field that
    // differs.
    GameData prev_;
    double prev_money_ = 0.0;
    int prev_level_ = 1;
    double prev_xp_ = 0.0;
    int prev_day_ = 1;
    int prev_orders_ = 0;
    int prev_days_played_ = 0;
    std::vector<int> prev_units_;
    // The events as they stood before the step, which tell a new fridge loss from one already
    // charged.
    std::vector<ActiveEvent> prev_events_;
    int capped_deliveries_ = 0;
};

// What the random games got to, so that a soak that never reached a feature does not pass for
// one that tested it.
struct Reach {
    int refusals = 0;
    int branches = 0;
    int researched = 0;
    int top_level = 1;
    // Counted for each report and each order still waiting after a delay, so one late order adds
    // one on every day it stays in the list.
    int delays = 0;
    int fridge_breaks = 0;
    int days_in_debt = 0;
    int capped_deliveries = 0;
};

// Plays the games and records the first fault of each; returns how far they got.
Reach soak(int seeds, int days) {
    Reach reach;
    for (int seed = 1; seed <= seeds; ++seed) {
        NullLog log;
        Game game(log, fixed_clock());
        // The world and the player get different seeds: game 1 uses 1001 and 7919, game 2 uses
        // 1002 and 15838. Both follow from the loop counter, so the seed in a failure message is
        // enough to replay that game.
        game.state().new_game(1000 + seed);
        RandomPlayer player(game, static_cast<uint64_t>(seed) * 7919U);
        Auditor auditor(game.state());
        // These live outside the callback because the failure message after the game reads them.
        int step = 0;
        std::string fault;
        std::string label;
        player.play(days, [&](const Step& s) {
            ++step;
            // Overwritten at every step; the first fault survives because the callback then
            // returns false to end the game.
            fault = auditor.check(s);
            label = s.label;
            if (!s.ok) ++reach.refusals;
            if (s.report) {
                for (const SupplierOrder& o : game.state().data(CORE).orders)
                    if (o.attempts > 0) ++reach.delays;
                if (s.report->event && s.report->event->kind == "fridge_break")
                    ++reach.fridge_breaks;
                if (game.state().data(CORE).money < 0.0) ++reach.days_in_debt;
            }
            return fault.empty();
        });
        // Covers the days since the last periodic walk, and is skipped when a fault is already
        // known so as not to replace it.
        if (fault.empty()) fault = json_fault(game.state());
        // EXPECT lets the remaining seeds play on after a failure; ASSERT would not compile in a
        // function that returns a value.
        EXPECT_TRUE(fault.empty()) << "seed " << seed << ", day " << game.state().data(CORE).day
                                   << ", step " << step << " (" << label << "): " << fault;

        const GameState& g = game.state();
        // Branches and research are read from the final state of each game and summed over the
        // games, while the level is the highest of them.
        reach.branches += static_cast<int>(g.data().branches.size());
        reach.capped_deliveries += auditor.capped_deliveries();
        reach.researched += static_cast<int>(g.data().researched.size());
        reach.top_level = std::max(reach.top_level, g.data().level);
    }
    return reach;
}

// The totals cover all the games together, so a single game may miss a feature. Changing seeds,
// run lengths or the balance of the game can fail these checks although the state stayed sound.
void expect_reached_everything(const Reach& reach) {
    EXPECT_GT(reach.refusals, 0);
    EXPECT_GT(reach.branches, 0);
    EXPECT_GT(reach.researched, 0);
    EXPECT_GE(reach.top_level, Econ::BRANCH_UNLOCK_LEVEL);
    EXPECT_GT(reach.delays, 0);
    EXPECT_GT(reach.fridge_breaks, 0);
    EXPECT_GT(reach.days_in_debt, 0);
    EXPECT_GT(reach.capped_deliveries, 0);
}

// Sized to stay within a few seconds under the sanitizers.
TEST(Soak, RandomGamesStaySoundAndEveryRoubleIsAccountedFor) {
    expect_reached_everything(soak(SEEDS, DAYS));
}

// The long run, for a release check (--gtest_also_run_disabled_tests); about twenty seconds
// under the sanitizers.
TEST(Soak, DISABLED_LongRandomGames) {
    expect_reached_everything(soak(LONG_SEEDS, LONG_DAYS));
}

}  // namespace
}  // namespace dvl::test
