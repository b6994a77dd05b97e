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

#include "../game/state_probe.h"
#include "content/catalog.h"
#include "core/econ.h"
#include "core/hash.h"
#include "core/round.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "random_player.h"
#include "services/game.h"

namespace dvl::test {
namespace {

constexpr int SEEDS = 8;
constexpr int DAYS = 150;
constexpr int LONG_SEEDS = 20;
constexpr int LONG_DAYS = 300;
constexpr double CENT_NOISE = 1e-6;
// Every so many days the whole state is also written as JSON and every number in it looked at.
constexpr int JSON_WALK_DAYS = 25;

bool near(double a, double b) {
    return std::fabs(a - b) <= CENT_NOISE;
}

// Path of the first number in the record that is not finite, or "". The path is only
// spelled out on the way back from a find: the walk runs after every step.
std::string non_finite_path(const nlohmann::json& j) {
    if (j.is_number_float()) return std::isfinite(j.get<double>()) ? "" : "=";
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string found = non_finite_path(it.value());
            if (!found.empty()) return "." + it.key() + found;
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string found = non_finite_path(j[i]);
            if (!found.empty()) return fmt::format("[{}]{}", i, found);
        }
    }
    return "";
}

// Every field of the state flattened into words (numbers by their bits, texts by their hash,
// lists by their length first), each word with the name of its field. Cheap enough to take after
// every step, which the state's JSON under the sanitizers is not; the JSON walk still runs
// every few days and at the end of each game.
class Fingerprint {
  public:
    explicit Fingerprint(const GameState& g) {
        words_.reserve(RESERVE);
        fields_.reserve(RESERVE);
        take(g);
    }
    explicit Fingerprint(const DayReport& r) { report(r); }

    bool operator==(const Fingerprint& other) const { return words_ == other.words_; }
    // The field of the first word in which the two differ.
    std::string first_difference(const Fingerprint& other) const {
        const std::size_t n = std::min(words_.size(), other.words_.size());
        for (std::size_t i = 0; i < n; ++i)
            if (words_[i] != other.words_[i]) return fields_[i];
        return "the length of a list";
    }
    // The field of the first number that is not finite, or "".
    const std::string& non_finite() const { return non_finite_; }

  private:
    // Enough words for a big store, so that taking one rarely reallocates.
    static constexpr std::size_t RESERVE = 4096;

    void put(const char* field, uint64_t word) {
        words_.push_back(word);
        fields_.push_back(field);
    }
    void real(const char* field, double v) {
        if (!std::isfinite(v) && non_finite_.empty()) non_finite_ = field;
        put(field, std::bit_cast<uint64_t>(v));
    }
    void whole(const char* field, int64_t v) { put(field, static_cast<uint64_t>(v)); }
    void text(const char* field, std::string_view v) { put(field, fnv1a_64(v)); }
    void count(const char* field, std::size_t n) { put(field, n); }
    void extra(const char* field, const nlohmann::json& j) {
        if (j.empty()) {
            put(field, 0);
            return;
        }
        if (!non_finite_path(j).empty() && non_finite_.empty()) non_finite_ = field;
        text(field, j.dump());
    }

    void event_entry(const EventEntry& e) {
        text("event.id", e.id);
        text("event.title", e.title);
        text("event.icon", e.icon);
        text("event.kind", e.kind);
        real("event.chance", e.chance);
        whole("event.danger", e.danger);
        whole("event.duration", e.duration);
        text("event.color", e.color);
        text("event.description", e.description);
        text("event.reward_hint", e.reward_hint);
    }

    void loss_items(const char* field, const std::vector<LossItem>& items) {
        count(field, items.size());
        for (const LossItem& item : items) {
            text(field, item.product_id);
            whole(field, item.qty);
            real(field, item.value);
        }
    }

    void active_event(const ActiveEvent& e) {
        event_entry(e);
        whole("active_events.days_left", e.days_left);
        whole("active_events.applied", e.applied);
        real("active_events.fine", e.fine);
        loss_items("active_events.loss_items", e.loss_items);
        real("active_events.loss_value", e.loss_value);
        whole("active_events.repaired", e.repaired);
        whole("active_events.ignored", e.ignored);
        extra("active_events.extra", e.extra);
    }

    void report(const DayReport& r) {
        whole("day_report.day", r.day);
        for (double v : {r.revenue, r.cogs, r.opex, r.rent, r.utilities, r.salaries, r.tax,
                         r.spoilage, r.event_loss, r.branch_revenue, r.branch_opex, r.profit,
                         r.cash_flow, r.avg_check, r.rep_delta, r.xp, r.online_revenue, r.pressure})
            real("day_report amounts", v);
        for (int v : {r.spoilage_units, r.branches, r.units_sold, r.customers})
            whole("day_report counts", v);
        whole("day_report.leveled_up", r.leveled_up);
        count("day_report.per_product", r.per_product.size());
        for (const ProductLine& line : r.per_product) {
            text("day_report.per_product", line.product_id);
            text("day_report.per_product", line.title);
            text("day_report.per_product", line.category);
            whole("day_report.per_product.units", line.units);
            real("day_report.per_product.demand", line.demand);
            real("day_report.per_product.price", line.price);
            real("day_report.per_product.revenue", line.revenue);
            real("day_report.per_product.cost", line.cost);
            whole("day_report.per_product.stock_left", line.stock_left);
            whole("day_report.per_product.promo", line.promo);
            whole("day_report.per_product.shelf", line.shelf);
        }
        count("day_report.delivered", r.delivered.size());
        for (const DeliveryEntry& d : r.delivered) {
            whole("day_report.delivered.id", d.id);
            text("day_report.delivered.supplier_id", d.supplier_id);
            count("day_report.delivered.items", d.items.size());
            for (const auto& [id, qty] : d.items) {
                text("day_report.delivered.items", id);
                whole("day_report.delivered.items", qty);
            }
            real("day_report.delivered.value", d.value);
            real("day_report.delivered.lost_value", d.lost_value);
        }
        count("day_report.failed", r.failed.size());
        for (const DeliveryFailure& f : r.failed) {
            whole("day_report.failed.id", f.id);
            text("day_report.failed.supplier_id", f.supplier_id);
            whole("day_report.failed.lost_units", f.lost_units);
            real("day_report.failed.lost_value", f.lost_value);
            text("day_report.failed.reason", f.reason);
        }
        loss_items("day_report.expired", r.expired);
        whole("day_report.event", r.event.has_value());
        if (r.event) active_event(*r.event);
        extra("day_report.extra", r.extra);
    }

    void take(const GameState& g) {
        real("money", g.money);
        whole("day", g.day);
        whole("level", g.level);
        real("xp", g.xp);
        real("reputation", g.reputation);
        whole("phase", static_cast<int>(g.phase));
        text("store_name", g.store_name);
        count("shelves", g.shelves.size());
        for (const ShelfState& shelf : g.shelves) {
            text("shelves.tier", shelf.tier);
            whole("shelves.extra_slots", shelf.extra_slots);
            count("shelves.slots", shelf.slots.size());
            for (const std::string& id : shelf.slots) text("shelves.slots", id);
        }
        count("stock", g.stock.size());
        for (const auto& [id, batches] : g.stock) {
            text("stock", id);
            count("stock", batches.size());
            for (const StockBatch& b : batches) {
                whole("stock.qty", b.qty);
                whole("stock.expires_day", b.expires_day);
                real("stock.unit_cost", b.unit_cost);
            }
        }
        count("prices", g.prices.size());
        for (const auto& [id, price] : g.prices) {
            text("prices", id);
            real("prices", price);
        }
        count("promos", g.promos.size());
        for (const auto& [id, promo] : g.promos) {
            text("promos", id);
            whole("promos.days", promo.days);
            real("promos.discount", promo.discount);
        }
        whole("campaign_days", g.campaign_days);
        real("campaign_boost", g.campaign_boost);
        count("branches", g.branches.size());
        for (const BranchRecord& b : g.branches) {
            whole("branches.id", b.id);
            text("branches.name", b.name);
            whole("branches.opened_day", b.opened_day);
        }
        count("staff", g.staff.size());
        for (const EmployeeRecord& e : g.staff) {
            text("staff.id", e.id);
            text("staff.name", e.name);
            text("staff.role", e.role);
            whole("staff.skill", e.skill);
            real("staff.salary", e.salary);
            real("staff.fatigue", e.fatigue);
            whole("staff.days_worked", e.days_worked);
            whole("staff.hired_day", e.hired_day);
        }
        count("supplier_contracts", g.supplier_contracts.size());
        for (const auto& [id, signed_] : g.supplier_contracts) {
            text("supplier_contracts", id);
            whole("supplier_contracts", signed_);
        }
        count("orders", g.orders.size());
        for (const SupplierOrder& o : g.orders) {
            whole("orders.id", o.id);
            text("orders.supplier_id", o.supplier_id);
            count("orders.items", o.items.size());
            for (const auto& [id, qty] : o.items) {
                text("orders.items", id);
                whole("orders.items", qty);
            }
            real("orders.total", o.total);
            whole("orders.arrives_day", o.arrives_day);
            text("orders.status", o.status);
            real("orders.quality", o.quality);
            whole("orders.attempts", o.attempts);
        }
        whole("next_order_id", g.next_order_id);
        whole("next_employee_id", g.next_employee_id);
        count("researched", g.researched.size());
        for (const std::string& id : g.researched) text("researched", id);
        count("research_queue", g.research_queue.size());
        for (const ResearchProject& r : g.research_queue) {
            text("research_queue.id", r.id);
            whole("research_queue.days_left", r.days_left);
        }
        count("competitors", g.competitors.size());
        for (const auto& [id, c] : g.competitors) {
            text("competitors", id);
            for (const std::string* t : {&c.id, &c.title, &c.icon, &c.color, &c.strategy,
                                         &c.strategy_title, &c.description, &c.last_action})
                text("competitors texts", *t);
            real("competitors.share", c.share);
            real("competitors.aggression", c.aggression);
            whole("competitors.last_action_day", c.last_action_day.value_or(-1));
            extra("competitors.extra", c.extra);
        }
        real("player_market_share", g.player_market_share);
        count("active_events", g.active_events.size());
        for (const ActiveEvent& e : g.active_events) active_event(e);
        count("event_history", g.event_history.size());
        for (const EventHistoryEntry& e : g.event_history) {
            whole("event_history.day", e.day);
            text("event_history.id", e.id);
            text("event_history.title", e.title);
            extra("event_history.extra", e.extra);
        }
        whole("day_report", g.day_report.has_value());
        if (g.day_report) report(*g.day_report);
        const StatsTotals& s = g.stats;
        count("stats.history", s.history.size());
        for (const StatsHistoryEntry& h : s.history) {
            whole("stats.history.day", h.day);
            real("stats.history.revenue", h.revenue);
            real("stats.history.profit", h.profit);
            whole("stats.history.units", h.units);
            whole("stats.history.customers", h.customers);
            real("stats.history.spoilage", h.spoilage);
            extra("stats.history.extra", h.extra);
        }
        for (double v : {s.total_revenue, s.total_profit, s.total_spoilage, s.best_day_profit})
            real("stats totals", v);
        for (int v : {s.total_units, s.total_customers, s.total_orders, s.days_played, s.best_day,
                      s.ads_watched})
            whole("stats counts", v);
        extra("stats.extra", s.extra);
        real("inflation", g.inflation);
        count("market_history", g.market_history.size());
        for (const MarketSnapshot& m : g.market_history) {
            whole("market_history.day", m.day);
            real("market_history.player", m.player);
            count("market_history.shares", m.shares.size());
            for (const auto& [id, share] : m.shares) {
                text("market_history.shares", id);
                real("market_history.shares", share);
            }
            extra("market_history.extra", m.extra);
        }
        text("settings.theme", g.settings.theme);
        whole("settings.sound", g.settings.sound);
        whole("settings.haptics", g.settings.haptics);
        whole("settings.reduced_motion", g.settings.reduced_motion);
        whole("settings.tutorial_seen", g.settings.tutorial_seen);
        whole("last_interstitial_day", g.last_interstitial_day);
        count("rewarded_usage", g.rewarded_usage.size());
        for (const auto& [reason, day] : g.rewarded_usage) {
            text("rewarded_usage", reason);
            whole("rewarded_usage", day);
        }
        whole("ads_watched_total", g.ads_watched_total);
        text("return_scene", g.return_scene);
        whole("rng_seed", g.rng_seed);
        put("rng state", g.rng.state());
        real("last_saved_at", g.last_saved_at);
    }

    std::vector<uint64_t> words_;
    std::vector<const char*> fields_;
    std::string non_finite_;
};

double level_premiums(int from_level, int to_level) {
    double total = 0.0;
    for (int level = from_level + 1; level <= to_level; ++level)
        total += Econ::LEVELUP_MONEY_BASE + Econ::LEVELUP_MONEY_PER_LEVEL * level;
    return total;
}

bool in_share_bounds(double share) {
    return share >= 0.05 - 1e-9 && share <= 0.6 + 1e-9;
}

// What must hold of any state between two steps; "" when it does.
std::string unsound(const GameState& g) {
    if (!(g.reputation >= 0.0 && g.reputation <= 100.0))
        return fmt::format("reputation {}", g.reputation);
    if (g.level < 1 || g.level > Econ::MAX_LEVEL || g.xp < 0.0 ||
        g.level != Econ::level_for_xp(g.xp))
        return fmt::format("level {} with xp {}", g.level, g.xp);
    if (!in_share_bounds(g.player_market_share))
        return fmt::format("player share {}", g.player_market_share);
    for (const auto& [id, c] : g.competitors)
        if (!in_share_bounds(c.share)) return fmt::format("share of {}: {}", id, c.share);
    if (g.inflation < 0.0 || g.inflation > Econ::INFLATION_MAX + 1e-12)
        return fmt::format("inflation {}", g.inflation);

    for (const auto& [id, batches] : g.stock) {
        if (!Catalog::product(id)) return fmt::format("stock of an unknown product {}", id);
        int units = 0;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            const StockBatch& b = batches[i];
            if (b.qty <= 0) return fmt::format("{}: stored batch with qty {}", id, b.qty);
            if (b.unit_cost < 0.0) return fmt::format("{}: unit cost {}", id, b.unit_cost);
            if (i > 0) {
                const StockBatch& a = batches[i - 1];
                if (a.expires_day > b.expires_day ||
                    (a.expires_day == b.expires_day && a.unit_cost > b.unit_cost))
                    return fmt::format("{}: batches out of order", id);
            }
            units += b.qty;
        }
        if (units > Econ::MAX_STOCK_PER_PRODUCT) return fmt::format("{}: {} units", id, units);
    }

    std::set<std::string> shelved;
    for (const ShelfState& shelf : g.shelves) {
        const ShelfData* tier = Catalog::shelf(shelf.tier);
        const int tier_slots = tier ? tier->slots : Econ::SHELF_SLOT_COUNT;
        if (shelf.extra_slots < 0 ||
            static_cast<int>(shelf.slots.size()) != tier_slots + shelf.extra_slots ||
            static_cast<int>(shelf.slots.size()) > std::max(tier_slots, Econ::SHELF_EXTRA_SLOT_MAX))
            return fmt::format("shelf {} with {} slots", shelf.tier, shelf.slots.size());
        for (const std::string& id : shelf.slots)
            if (!id.empty() && !shelved.insert(id).second)
                return fmt::format("{} stands in two slots", id);
    }

    if (static_cast<int>(g.staff.size()) > Econ::STAFF_MAX)
        return fmt::format("{} employees", g.staff.size());
    std::set<std::string> staff_ids;
    for (const EmployeeRecord& e : g.staff) {
        if (e.fatigue < 0.0 || e.fatigue > 100.0 || e.skill < 1 ||
            e.skill > Econ::STAFF_MAX_SKILL || e.salary <= 0.0 || !staff_ids.insert(e.id).second)
            return fmt::format("employee {}: skill {}, fatigue {}, salary {}", e.id, e.skill,
                               e.fatigue, e.salary);
    }

    for (const SupplierOrder& o : g.orders) {
        const bool due_ok =
            g.phase == Phase::MORNING ? o.arrives_day >= g.day : o.arrives_day > g.day;
        if (o.status != "transit" || o.attempts < 0 || o.attempts > 2 || !due_ok ||
            o.items.empty() || o.total <= 0.0)
            return fmt::format("order #{}: {} attempts, due {}, {} items", o.id, o.attempts,
                               o.arrives_day, o.items.size());
        for (const auto& [id, qty] : o.items)
            if (qty <= 0) return fmt::format("order #{}: {} x {}", o.id, id, qty);
    }

    if (static_cast<int>(g.research_queue.size()) > Econ::RESEARCH_MAX_QUEUE)
        return fmt::format("{} research projects", g.research_queue.size());
    if (std::set<std::string>(g.researched.begin(), g.researched.end()).size() !=
        g.researched.size())
        return "a technology researched twice";
    if (static_cast<int>(g.active_events.size()) > Econ::EVENT_MAX_ACTIVE ||
        static_cast<int>(g.event_history.size()) > Econ::EVENT_HISTORY_MAX ||
        static_cast<int>(g.market_history.size()) > Econ::MARKET_HISTORY_DAYS ||
        static_cast<int>(g.stats.history.size()) > Econ::MAX_STATS_HISTORY ||
        static_cast<int>(g.branches.size()) > Econ::BRANCH_MAX_EXTRA)
        return fmt::format(
            "lists too long: {} events, {} history, {} market, {} stats, {} branches",
            g.active_events.size(), g.event_history.size(), g.market_history.size(),
            g.stats.history.size(), g.branches.size());
    for (const auto& [id, promo] : g.promos)
        if (promo.days <= 0) return fmt::format("promotion of {} with {} days", id, promo.days);
    if (g.campaign_days < 0 || (g.campaign_days == 0 && g.campaign_boost != 0.0))
        return fmt::format("campaign {} days, boost {}", g.campaign_days, g.campaign_boost);
    return "";
}

std::string json_fault(const GameState& g) {
    const std::string path = non_finite_path(state_json(g));
    return path.empty() ? "" : "not a finite number at state" + path;
}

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
    if (!near(r.revenue, round_to(round_to(line_revenue, 2) + r.branch_revenue, 2)))
        return fmt::format("revenue {}, lines and branches say {}", r.revenue,
                           line_revenue + r.branch_revenue);
    if (!near(r.cogs, round_to(line_cost, 2)))
        return fmt::format("cogs {}, lines say {}", r.cogs, line_cost);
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
    for (const auto& [id, batches] : g.stock)
        if (const ProductData* p = Catalog::product(id))
            units[static_cast<std::size_t>(p - all.data())] = g.stock_count(id);
    return units;
}

// Follows one game step by step and says what went wrong first.
class Auditor {
  public:
    explicit Auditor(GameState& g) : g_(g), prev_(g) { remember(Fingerprint(g)); }

    std::string check(const Step& s) {
        Fingerprint now(g_);
        std::string fault = audit(s, now);
        remember(std::move(now));
        return fault;
    }

    // Products that a day's deliveries would have taken past the stock cap.
    int capped_deliveries() const { return capped_deliveries_; }

  private:
    std::string audit(const Step& s, const Fingerprint& now) {
        if (s.predicted_ok && *s.predicted_ok != s.ok)
            return fmt::format("expected ok={} beforehand, the action gave ok={}", *s.predicted_ok,
                               s.ok);
        if (!s.ok && !(now == prev_))
            return "a refusal changed the state: " + prev_.first_difference(now);

        const double expected =
            prev_money_ + (s.ok ? s.money_delta : 0.0) + level_premiums(prev_level_, g_.level);
        if (!near(g_.money, expected))
            return fmt::format("money {} -> {}, expected {} (documented {:+}, levels {} -> {})",
                               prev_money_, g_.money, expected, s.money_delta, prev_level_,
                               g_.level);
        if (s.reported_total && !near(*s.reported_total, -s.money_delta))
            return fmt::format("order reports a total of {} but cost {}", *s.reported_total,
                               -s.money_delta);
        if (g_.stats.total_orders != prev_orders_ + s.orders_placed)
            return fmt::format("total_orders {} -> {}", prev_orders_, g_.stats.total_orders);

        if (s.kind == StepKind::Simulate && s.ok) {
            if (std::string f = day_fault(*s.report); !f.empty()) return f;
        }
        if (s.kind == StepKind::NextDay && s.ok &&
            (g_.day != prev_day_ + 1 || g_.phase != Phase::MORNING))
            return fmt::format("next_day left day {} in phase {}", g_.day,
                               static_cast<int>(g_.phase));

        if (std::string f = unsound(g_); !f.empty()) return f;
        if (!now.non_finite().empty()) return "not a finite number in " + now.non_finite();
        if (s.kind == StepKind::NextDay && s.ok && g_.day % JSON_WALK_DAYS == 0)
            return json_fault(g_);
        return "";
    }

    std::string day_fault(const DayReport& r) {
        if (r.day != prev_day_ || g_.day != prev_day_ || g_.phase != Phase::REPORT)
            return fmt::format("report of day {} on day {}, phase {}", r.day, g_.day,
                               static_cast<int>(g_.phase));
        if (std::string f = report_fault(r); !f.empty()) return "report: " + f;
        if (!g_.day_report || !(Fingerprint(*g_.day_report) == Fingerprint(r)))
            return "the stored report is not the returned one";
        if (g_.stats.days_played != prev_days_played_ + 1) return "days_played did not count";
        if (!near(g_.xp, prev_xp_ + std::max(0.0, r.xp)))
            return fmt::format("xp {} -> {} for a day worth {}", prev_xp_, g_.xp, r.xp);

        // Every unit is accounted for: what was there, plus what arrived (up to the cap), less
        // what expired, sold or broke with the fridge.
        std::map<std::string, int> change;
        std::map<std::string, int> arrived;
        for (const DeliveryEntry& d : r.delivered)
            for (const auto& [id, qty] : d.items) arrived[id] += qty;
        for (const LossItem& item : r.expired) change[item.product_id] -= item.qty;
        for (const ProductLine& line : r.per_product) change[line.product_id] -= line.units;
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
            const int offered = before + (arrived.count(id) ? arrived[id] : 0);
            if (offered > Econ::MAX_STOCK_PER_PRODUCT) ++capped_deliveries_;
            const int after_delivery = std::min(Econ::MAX_STOCK_PER_PRODUCT, offered);
            const int expected = after_delivery + change[id];
            if (g_.stock_count(id) != expected)
                return fmt::format("{}: {} units before, {} now, the report accounts for {}", id,
                                   before, g_.stock_count(id), expected);
        }
        return "";
    }

    void remember(Fingerprint now) {
        prev_ = std::move(now);
        prev_money_ = g_.money;
        prev_level_ = g_.level;
        prev_xp_ = g_.xp;
        prev_day_ = g_.day;
        prev_orders_ = g_.stats.total_orders;
        prev_days_played_ = g_.stats.days_played;
        prev_units_ = units_by_product(g_);
        prev_events_ = g_.active_events;
    }

    GameState& g_;
    Fingerprint prev_;
    double prev_money_ = 0.0;
    int prev_level_ = 1;
    double prev_xp_ = 0.0;
    int prev_day_ = 1;
    int prev_orders_ = 0;
    int prev_days_played_ = 0;
    std::vector<int> prev_units_;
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
        game.state().new_game(1000 + seed);
        RandomPlayer player(game, static_cast<uint64_t>(seed) * 7919U);
        Auditor auditor(game.state());
        int step = 0;
        std::string fault;
        std::string label;
        player.play(days, [&](const Step& s) {
            ++step;
            fault = auditor.check(s);
            label = s.label;
            if (!s.ok) ++reach.refusals;
            if (s.report) {
                for (const SupplierOrder& o : game.state().orders)
                    if (o.attempts > 0) ++reach.delays;
                if (s.report->event && s.report->event->kind == "fridge_break")
                    ++reach.fridge_breaks;
                if (game.state().money < 0.0) ++reach.days_in_debt;
            }
            return fault.empty();
        });
        if (fault.empty()) fault = json_fault(game.state());
        EXPECT_TRUE(fault.empty()) << "seed " << seed << ", day " << game.state().day << ", step "
                                   << step << " (" << label << "): " << fault;

        const GameState& g = game.state();
        reach.branches += static_cast<int>(g.branches.size());
        reach.capped_deliveries += auditor.capped_deliveries();
        reach.researched += static_cast<int>(g.researched.size());
        reach.top_level = std::max(reach.top_level, g.level);
    }
    return reach;
}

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
