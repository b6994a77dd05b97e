#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/econ.h"
#include "core/round.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/inventory_manager.h"
#include "services/services.h"
#include "services/staff_manager.h"
#include "services/supplier_manager.h"

namespace dvl {

namespace {

constexpr std::string_view KIND_FRIDGE_BREAK = "fridge_break";
constexpr std::string_view KIND_THEFT = "theft";
constexpr std::string_view KIND_INSPECTION = "inspection";

// A broken fridge spoils this share of every dairy product, at least one unit of each.
constexpr std::string_view FRIDGE_CATEGORY = "dairy";
constexpr double FRIDGE_LOSS_SHARE = 0.08;
constexpr double THEFT_REP_PENALTY = 1.0;
constexpr double SPOILAGE_REWARD_REPUTATION = 2.0;

int boost_percent() {
    return static_cast<int>(round_half_away(EconomyManager::EXTRA_BOOST_BONUS * 100.0));
}

}  // namespace

// --- Morning: events and promotions count down ---

void EconomyManager::_tick_promos() {
    auto& promos = _state().data(CORE).promos;
    for (auto it = promos.begin(); it != promos.end();) {
        it->second.days -= 1;
        it = it->second.days <= 0 ? promos.erase(it) : std::next(it);
    }
}

std::optional<EventEntry> EconomyManager::_tick_and_roll_events() {
    GameState& g = _state();

    g.expire_events(CORE);

    // The first day belongs to learning the store, and one trouble at a time is enough.
    if (g.data(CORE).day <= 1) return std::nullopt;
    if (static_cast<int>(g.data(CORE).active_events.size()) >= Econ::EVENT_MAX_ACTIVE)
        return std::nullopt;

    // Two draws in this order, so a seeded game rolls the same mornings every time: whether
    // anything happens, then which event.
    if (g.data(CORE).rng.randf() >= Econ::EVENT_CHANCE) return std::nullopt;
    EventEntry picked = Catalog::random_event(g.data(CORE).rng);
    if (picked.id.empty() || g.has_event_kind(picked.kind)) return std::nullopt;

    g.add_event(CORE, picked);
    return picked;
}

// --- The day's simulation: what the running events cost ---

EconomyManager::EventOutcome EconomyManager::_process_events(int expired_units) {
    GameState& g = _state();
    EventOutcome outcome;
    const double reduction = services_.staff ? services_.staff->manager_loss_reduction() : 0.0;

    // By index: the stock and reputation calls announce changes, and a listener must not be
    // able to leave us holding a stale reference.
    for (std::size_t i = 0; i < g.data(CORE).active_events.size(); ++i) {
        if (g.data(CORE).active_events[i].applied) continue;
        const std::string kind = g.data(CORE).active_events[i].kind;

        if (kind == KIND_FRIDGE_BREAK) {
            if (g.data(CORE).active_events[i].repaired) continue;
            StockLoss lost;
            if (services_.inventory)
                lost = services_.inventory->apply_category_loss(CORE, FRIDGE_CATEGORY,
                                                                FRIDGE_LOSS_SHARE);
            const double charged = lost.value * (1.0 - reduction);
            outcome.loss += charged;
            if (i >= g.data(CORE).active_events.size()) break;
            ActiveEvent& event = g.data(CORE).active_events[i];
            event.applied = true;
            // The items keep their full value: a repair gives the goods back at what they cost.
            event.loss_items = std::move(lost.items);
            event.loss_value = round_to(charged, 2);
        } else if (kind == KIND_THEFT) {
            g.data(CORE).active_events[i].applied = true;
            outcome.loss += Econ::THEFT_BASE_LOSS;
            g.add_reputation(CORE, -THEFT_REP_PENALTY, "theft");
        } else if (kind == KIND_INSPECTION) {
            // The base fine is due even when nothing on the shelves has expired.
            const double fine = round_to(
                Econ::INSPECTION_BASE_FINE + Econ::INSPECTION_FINE_PER_EXPIRED * expired_units, 2);
            g.data(CORE).active_events[i].applied = true;
            g.data(CORE).active_events[i].fine = fine;
            outcome.loss += fine;
            g.add_reputation(CORE, -Econ::INSPECTION_REP_PENALTY, "inspection");
        }
        // Festivals, price spikes and delivery delays act through the state's queries.
    }

    if (!g.data(CORE).active_events.empty()) outcome.main = g.data(CORE).active_events.front();
    return outcome;
}

// --- Answers to an event ---

ActionResult EconomyManager::resolve_event(std::string_view action) {
    GameState& g = _state();

    if (action == "repair_fridge") {
        const ActiveEvent* broken = g.get_event_by_kind(KIND_FRIDGE_BREAK);
        if (!broken) return ActionResult::failure("Холодильник в порядке");
        if (broken->repaired) return ActionResult::failure("Холодильник уже отремонтирован");
        const double cost = Econ::FRIDGE_REPAIR_COST;
        if (!g.can_afford(cost)) {
            return ActionResult::failure(fmt::format(
                "Не хватает {} на ремонт", Econ::format_money(cost - g.data(CORE).money)));
        }
        // Copies: paying and restocking announce changes before we are done with the event.
        const std::string event_id = broken->id;
        const std::vector<LossItem> lost = broken->loss_items;
        if (!g.spend(CORE, cost, "fridge_repair"))
            return ActionResult::failure("Не удалось оплатить ремонт");

        int returned = 0;
        for (const LossItem& item : lost) {
            if (item.product_id.empty() || item.qty <= 0) continue;
            if (services_.inventory)
                services_.inventory->restore_value(CORE, item.product_id, item.qty,
                                                   item.value / item.qty);
            returned += item.qty;
        }
        if (ActiveEvent* event = g.get_event_by_kind(CORE, KIND_FRIDGE_BREAK)) {
            event->loss_items.clear();
            event->repaired = true;
        }
        g.remove_event(CORE, event_id);
        g.notify(CORE, "Холодильник отремонтирован", "good");

        std::string message = fmt::format("Ремонт обошёлся в {}", Econ::format_money(cost));
        if (returned > 0) message += fmt::format(", на склад вернулось {} ед.", returned);
        return ActionResult::success(std::move(message));
    }

    if (action == "ignore") {
        if (g.data(CORE).active_events.empty())
            return ActionResult::failure("Нет активных событий");
        for (ActiveEvent& event : g.data(CORE).active_events) event.ignored = true;
        g.state_changed.emit();
        return ActionResult::success("Событие остаётся в силе");
    }

    return ActionResult::failure("Неизвестное действие");
}

// --- Bonuses for a watched rewarded advert ---

ActionResult EconomyManager::apply_reward(std::string_view reason) {
    GameState& g = _state();
    if (g.reward_used_today(reason))
        return ActionResult::failure("Награда за этот день уже получена");

    // The last simulated day's report stays current through the next morning.
    const std::optional<DayReport> report = current_report();
    const double revenue = report ? report->revenue : 0.0;
    const double spoilage = report ? report->spoilage : 0.0;

    if (reason == Econ::REWARD_DOUBLE_REVENUE) {
        if (!(revenue > 0.0)) return ActionResult::failure("Сегодня ещё не было выручки");
        g.add_money(CORE, revenue, "reward_double_revenue");
        g.mark_reward_used(CORE, reason);
        const std::string amount = Econ::format_money(revenue);
        g.notify(CORE, fmt::format("Двойная выручка: +{}", amount), "good");
        return ActionResult::success(fmt::format("+{} к кассе", amount));
    }

    if (reason == Econ::REWARD_FAST_DELIVERY) {
        const int count = services_.suppliers ? services_.suppliers->speed_up_all(CORE) : 0;
        if (count <= 0) return ActionResult::failure("Нет заказов в пути");
        // A running delay stays: it still threatens the orders that arrive tomorrow.
        g.mark_reward_used(CORE, reason);
        return ActionResult::success(fmt::format("Ускорено заказов: {}", count));
    }

    if (reason == Econ::REWARD_CLEAR_SPOILAGE) {
        if (!(spoilage > 0.0)) return ActionResult::failure("Просрочки сегодня не было");
        g.add_money(CORE, spoilage, "reward_clear_spoilage");
        g.add_reputation(CORE, SPOILAGE_REWARD_REPUTATION, "reward_clear_spoilage");
        g.mark_reward_used(CORE, reason);
        const std::string amount = Econ::format_money(spoilage);
        g.notify(CORE, fmt::format("Списание просрочки компенсировано: +{}", amount), "good");
        return ActionResult::success(fmt::format("Возврат {} за просрочку", amount));
    }

    if (reason == Econ::REWARD_CANCEL_INSPECTION) {
        const ActiveEvent* inspection = g.get_event_by_kind(KIND_INSPECTION);
        if (!inspection) return ActionResult::failure("Проверки качества сегодня нет");
        const std::string event_id = inspection->id;
        // Cancelled before the simulation it has charged nothing yet and never will.
        const double fine = inspection->fine;
        if (fine > 0.0) {
            g.add_money(CORE, fine, "reward_cancel_inspection");
            g.add_reputation(CORE, Econ::INSPECTION_REP_PENALTY, "reward_cancel_inspection");
        }
        g.remove_event(CORE, event_id);
        g.mark_reward_used(CORE, reason);
        g.notify(CORE, "Проверка качества отменена", "good");
        std::string message = "Проверка отменена";
        if (fine > 0.0) message += fmt::format(", штраф {} возвращён", Econ::format_money(fine));
        return ActionResult::success(std::move(message));
    }

    if (reason == Econ::REWARD_EXTRA_DAY_BOOST) {
        // Lasts until the next morning; taken after the day's sales it has nothing left to lift.
        extra_demand_bonus_ = std::max(extra_demand_bonus_, EXTRA_BOOST_BONUS);
        g.mark_reward_used(CORE, reason);
        g.notify(CORE, fmt::format("Бонус к спросу: +{}% до конца дня", boost_percent()), "good");
        return ActionResult::success(fmt::format("+{}% к спросу до конца дня", boost_percent()));
    }

    return ActionResult::failure("Неизвестная награда");
}

}  // namespace dvl
