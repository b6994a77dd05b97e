#include "services/economy_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/bounds.h"
#include "core/econ.h"
#include "core/round.h"
#include "core/same_id.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/competitor_ai.h"
#include "services/inventory_manager.h"
#include "services/services.h"
#include "services/staff_manager.h"
#include "services/supplier_manager.h"

namespace dvl {

namespace {

double round2(double v) {
    return round_to(v, 2);
}

// Each extra branch brings this many customers a day of its own.
constexpr int CUSTOMERS_PER_BRANCH = 12;

// Bounds of the share of expired stock that is written off and hurts reputation: even the
// best management keeps some loss, and bad technology choices cannot make it unbounded.
constexpr double LOSS_MULT_MIN = 0.05;
constexpr double LOSS_MULT_MAX = 1.5;

// A text copied only where it differs: most days the stored line already holds it.
void assign_text(std::string& to, const std::string& from) {
    if (!same_id(to, from)) to = from;
}

// Copies today's report over the stored one. The product lines are copied field by field into
// yesterday's lines, which mostly name the same products, so their texts rarely change.
void store_report(std::optional<DayReport>& stored, DayReport& today) {
    if (!stored) {
        stored = today;
        return;
    }
    std::vector<ProductLine> lines = std::move(stored->per_product);
    std::vector<ProductLine> today_lines = std::move(today.per_product);
    today.per_product.clear();
    // The extra fields are most days an empty object on both sides, kept without a new one.
    nlohmann::json kept_extra = std::move(stored->extra);
    nlohmann::json today_extra = std::move(today.extra);
    *stored = today;
    today.extra = std::move(today_extra);
    const auto empty_object = [](const nlohmann::json& j) { return j.is_object() && j.empty(); };
    if (empty_object(kept_extra) && empty_object(today.extra)) {
        stored->extra = std::move(kept_extra);
    } else {
        stored->extra = today.extra;
    }
    if (lines.size() > today_lines.size()) lines.resize(today_lines.size());
    lines.reserve(today_lines.size());
    for (std::size_t i = 0; i < today_lines.size(); ++i) {
        const ProductLine& from = today_lines[i];
        if (i == lines.size()) {
            lines.push_back(from);
            continue;
        }
        ProductLine& to = lines[i];
        assign_text(to.product_id, from.product_id);
        assign_text(to.title, from.title);
        assign_text(to.category, from.category);
        to.units = from.units;
        to.demand = from.demand;
        to.price = from.price;
        to.revenue = from.revenue;
        to.cost = from.cost;
        to.stock_left = from.stock_left;
        to.promo = from.promo;
        to.shelf = from.shelf;
    }
    stored->per_product = std::move(lines);
    today.per_product = std::move(today_lines);
}

}  // namespace

EconomyManager::EconomyManager(Services& s) : services_(s) {
    new_game_connection_ = _state().new_game_started.connect([this] { _reset(); });
    loaded_connection_ = _state().game_loaded.connect([this] { _reset(); });
}

GameState& EconomyManager::_state() const {
    return *services_.state;
}

void EconomyManager::_reset() {
    day_started_for_ = -1;
    extra_demand_bonus_ = 0.0;
}

void EconomyManager::_warn(std::string_view line) const {
    if (services_.log) services_.log->warn(line);
}

std::optional<DayReport> EconomyManager::simulate_day() {
    GameState& g = _state();
    if (g.data(CORE).phase != Phase::MORNING) {
        _warn("[EconomyManager] simulate_day вызван вне фазы MORNING");
        return std::nullopt;
    }
    const int day = g.data(CORE).day;
    const double reputation_before = g.data(CORE).reputation;
    const int level_before = g.data(CORE).level;

    // Goods that arrive today are on the shelves before anything expires or is sold.
    DeliveryResult deliveries = services_.suppliers->process_deliveries(CORE);
    StockLoss expired = services_.inventory->expire_stock(CORE);

    const double loss_mult = std::clamp(
        (1.0 - services_.staff->manager_loss_reduction()) * (1.0 + g.get_effect("spoilage_mult")),
        LOSS_MULT_MIN, LOSS_MULT_MAX);
    const double spoilage =
        bounded_amount(round2(expired.value * Econ::SPOILAGE_WRITE_OFF_MULT * loss_mult));
    const double rep_penalty = std::min(Econ::SPOILAGE_REP_MAX_PER_DAY,
                                        expired.units * Econ::SPOILAGE_REP_PER_UNIT * loss_mult);
    if (rep_penalty > 0.0) g.add_reputation(CORE, -rep_penalty, "spoilage");

    // Fatigue grows before today's service factor is read by the sales.
    services_.staff->update_daily(CORE);
    // The shelves are read once for the market's price index and the sales.
    const MarketTick market = services_.competitors->market_move(CORE, _resolve_shelves());
    // A project finishing today already works on today's customers.
    process_research(CORE);

    SalesResult sales = _simulate_sales(market.pressure);
    const double branch_revenue = round2(g.branch_daily_revenue());
    const double branch_opex = round2(g.branch_daily_cost());
    const int branch_count = static_cast<int>(g.data(CORE).branches.size());

    DayReport r;
    r.day = day;
    // Every amount of the report is kept in the game, so each stays within the kept range.
    r.revenue = bounded_amount(round2(sales.revenue + branch_revenue));
    r.cogs = bounded_amount(sales.cogs);
    r.units_sold = sales.units_sold;
    r.customers = sales.customers + CUSTOMERS_PER_BRANCH * branch_count;
    r.online_revenue = sales.online_revenue;
    r.per_product = std::move(sales.per_product);
    r.branch_revenue = branch_revenue;
    r.branch_opex = branch_opex;
    r.branches = branch_count;

    r.rent = rent();
    r.utilities = utilities();
    r.salaries = round2(services_.staff->payroll());
    r.tax = tax(r.revenue);
    r.opex = bounded_amount(round2(r.rent + r.utilities + r.salaries + r.tax + branch_opex));

    r.spoilage = spoilage;
    r.spoilage_units = expired.units;
    r.expired = std::move(expired.items);

    EventOutcome events = _process_events(expired.units);
    r.event_loss = bounded_amount(round2(events.loss));
    r.event = std::move(events.main);

    r.profit = bounded_amount(round2(r.revenue - r.cogs - r.spoilage - r.opex - r.event_loss));
    // The goods were paid for when ordered, so only the running costs leave the till today.
    r.cash_flow = bounded_amount(round2(r.revenue - r.opex - r.event_loss));
    g.add_money(CORE, r.cash_flow, "day");

    r.xp = bounded_amount(
        round2(r.revenue * Econ::XP_PER_REVENUE + std::max(0.0, r.profit) * Econ::XP_PER_PROFIT));
    g.add_xp(CORE, r.xp);
    r.leveled_up = g.data(CORE).level > level_before;

    r.rep_delta = round2(g.data(CORE).reputation - reputation_before);
    r.avg_check = round2(r.revenue / std::max(1, r.customers));
    r.delivered = std::move(deliveries.delivered);
    r.failed = std::move(deliveries.failed);
    r.pressure = market.pressure;

    // The stored copy takes the report into the room of yesterday's, and the caller gets it.
    store_report(g.data(CORE).day_report, r);
    _update_stats(r);

    g.data(CORE).phase = Phase::REPORT;
    g.phase_changed.emit(Phase::REPORT);
    g.state_changed.emit();

    _notify_day_result(r);
    report_ready.emit(r);
    return r;
}

void EconomyManager::_update_stats(const DayReport& r) {
    StatsTotals& s = _state().data(CORE).stats;
    s.total_revenue = bounded_amount(round2(s.total_revenue + r.revenue));
    s.total_profit = bounded_amount(round2(s.total_profit + r.profit));
    s.total_spoilage = bounded_amount(round2(s.total_spoilage + r.spoilage));
    s.total_units = bounded_count(int64_t{s.total_units} + r.units_sold);
    s.total_customers = bounded_count(int64_t{s.total_customers} + r.customers);
    s.days_played = bounded_count(int64_t{s.days_played} + 1);
    // A day that loses money never becomes the best one, even before any profitable day.
    if (r.profit > s.best_day_profit) {
        s.best_day_profit = r.profit;
        s.best_day = r.day;
    }
    std::vector<StatsHistoryEntry>& history = s.history;
    const auto cap = static_cast<std::size_t>(Econ::MAX_STATS_HISTORY);
    if (history.size() < cap) {
        history.emplace_back();
    } else if (history.size() == cap) {
        // A full history: each entry steps one place towards the front, its extra handed on by
        // a swap, so the oldest entry's room ends up last and takes today's.
        for (std::size_t i = 0; i + 1 < cap; ++i) {
            StatsHistoryEntry& to = history[i];
            StatsHistoryEntry& from = history[i + 1];
            to.day = from.day;
            to.revenue = from.revenue;
            to.profit = from.profit;
            to.units = from.units;
            to.customers = from.customers;
            to.spoilage = from.spoilage;
            to.reputation = from.reputation;
            to.extra.swap(from.extra);
        }
        StatsHistoryEntry& reused = history.back();
        if (!reused.extra.is_object() || !reused.extra.empty())
            reused.extra = nlohmann::json::object();
    } else {
        // A full history: the oldest entry leaves, and its room takes today's.
        std::rotate(history.begin(),
                    history.begin() + static_cast<std::ptrdiff_t>(history.size() - cap + 1),
                    history.end());
        history.erase(history.begin() + static_cast<std::ptrdiff_t>(cap), history.end());
        StatsHistoryEntry& reused = history.back();
        if (!reused.extra.is_object() || !reused.extra.empty())
            reused.extra = nlohmann::json::object();
    }
    StatsHistoryEntry& entry = history.back();
    entry.day = r.day;
    entry.revenue = r.revenue;
    entry.profit = r.profit;
    entry.units = r.units_sold;
    entry.customers = r.customers;
    entry.spoilage = r.spoilage;
    entry.reputation = _state().data(CORE).reputation;
}

void EconomyManager::_notify_day_result(const DayReport& r) {
    GameState& g = _state();
    // The texts are worded only for someone who shows them.
    if (!g.notification.has_slots()) return;
    if (r.profit >= 0.0) {
        g.notify(CORE, fmt::format("День {}: прибыль {}", r.day, Econ::format_money(r.profit)),
                 "good");
    } else {
        g.notify(CORE, fmt::format("День {} в убыток: {}", r.day, Econ::format_money(r.profit)),
                 "bad");
    }
    if (g.data(CORE).money < 0.0) {
        g.notify(CORE, fmt::format("Магазин в долгах: {}", Econ::format_money(g.data(CORE).money)),
                 "bad");
    }
}

ActionResult EconomyManager::next_day() {
    GameState& g = _state();
    if (g.data(CORE).phase == Phase::MORNING) {
        ActionResult refused = ActionResult::failure("Сначала завершите день");
        refused.day = g.data(CORE).day;
        return refused;
    }
    g.data(CORE).day = bounded_count(int64_t{g.data(CORE).day} + 1);
    g.data(CORE).phase = Phase::MORNING;
    extra_demand_bonus_ = 0.0;

    _tick_promos();
    if (g.data(CORE).campaign_days > 0) {
        g.data(CORE).campaign_days -= 1;
        if (g.data(CORE).campaign_days <= 0) {
            g.data(CORE).campaign_days = 0;
            g.data(CORE).campaign_boost = 0.0;
        }
    }
    g.data(CORE).inflation = std::max(
        0.0, std::min(Econ::INFLATION_MAX, g.data(CORE).inflation + Econ::INFLATION_DAILY));
    const std::optional<EventEntry> started = _tick_and_roll_events();

    g.day_changed.emit(g.data(CORE).day);
    g.phase_changed.emit(Phase::MORNING);
    g.state_changed.emit();

    day_started_for_ = g.data(CORE).day;
    day_started.emit(g.data(CORE).day);

    std::string message =
        fmt::format("День {}, {}", g.data(CORE).day, Econ::weekday_title(g.data(CORE).day));
    if (started) {
        message += fmt::format(" — {}", started->title.empty() ? "событие" : started->title);
    }
    ActionResult result = ActionResult::success(std::move(message));
    result.day = g.data(CORE).day;
    result.event = started;
    return result;
}

std::optional<DayReport> EconomyManager::current_report() const {
    return _state().data().day_report;
}

void EconomyManager::begin_day(const CoreKey&) {
    GameState& g = _state();
    if (g.data(CORE).phase != Phase::MORNING || day_started_for_ == g.data(CORE).day) return;
    day_started_for_ = g.data(CORE).day;
    day_started.emit(g.data(CORE).day);
}

}  // namespace dvl
