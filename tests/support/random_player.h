#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/catalog.h"
#include "core/econ.h"
#include "core/rng.h"
#include "core/round.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "services/competitor_ai.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/inventory_manager.h"
#include "services/staff_manager.h"
#include "services/supplier_manager.h"
#include "support/state_probe.h"

namespace dvl::test {

// Every field of the state as one JSON record, the generator included, so that two games can
// be compared whole and every number in them can be looked at.
inline nlohmann::json state_json(const GameState& g) {
    return game_record(g.data());
}

enum class StepKind { ACTION, SIMULATE, NEXT_DAY };

// One thing the random player did, with what the rules say it should have done to the cash.
struct Step {
    StepKind kind = StepKind::ACTION;
    std::string label;
    // The action was carried out; a refusal must leave the whole state as it was.
    bool ok = false;
    // Cash the action moves when carried out, by the documented price of the action (payments
    // negative). Level-up premiums come on top and are the checker's business.
    double money_delta = 0.0;
    // What the service's own offer or query, or the action's documented checks, said beforehand
    // about the outcome, where they say.
    std::optional<bool> predicted_ok;
    // The amount the action reported as paid (orders), to compare with what left the till.
    std::optional<double> reported_total;
    // Supplier orders the action placed.
    int orders_placed = 0;
    // The report of a simulated day.
    std::optional<DayReport> report;
};

inline Step make_step(StepKind kind, std::string label) {
    Step s;
    s.kind = kind;
    s.label = std::move(label);
    return s;
}

// Plays a game with random but plausible moves: mostly what a player does (stocking shelves,
// ordering, pricing), sometimes nonsense (unknown ids, slots out of range, actions in the
// wrong phase) to reach the refusals. The choices come from the player's own generator, never
// from the game's, so the game's random sequence is driven only by the game itself; with the
// same seeds the player makes the same moves.
class RandomPlayer {
  public:
    RandomPlayer(Game& game, uint64_t seed) : game_(game), rng_(seed) {}

    // Plays the days; `on_step` sees every step right after it ran and stops the game by
    // returning false. Returns the number of days completed.
    template <class OnStep>
    int play(int days, OnStep&& on_step) {
        for (int d = 0; d < days; ++d) {
            const int morning_moves = pick(0, 7);
            for (int i = 0; i < morning_moves; ++i)
                if (!on_step(morning_action())) return d;
            if (!on_step(simulate())) return d;
            const int evening_moves = pick(0, 2);
            for (int i = 0; i < evening_moves; ++i)
                if (!on_step(report_action())) return d;
            if (!on_step(next_day())) return d;
        }
        return days;
    }

    Step simulate() {
        Step s = make_step(StepKind::SIMULATE, "simulate_day");
        s.report = game_.economy().simulate_day();
        s.ok = s.report.has_value();
        if (s.report) s.money_delta = s.report->cash_flow;
        return s;
    }

    Step next_day() {
        Step s = make_step(StepKind::NEXT_DAY, "next_day");
        s.ok = game_.economy().next_day().ok;
        return s;
    }

    Step morning_action() {
        const double r = rng_.randf();
        if (r < 0.14) return assign();
        if (r < 0.18) return remove_slot();
        if (r < 0.26) return set_price();
        if (r < 0.44) return quick_order();
        if (r < 0.52) return place_order();
        if (r < 0.54) return sign_contract();
        if (r < 0.58) return hire();
        if (r < 0.60) return fire();
        if (r < 0.63) return train();
        if (r < 0.66) return rest();
        if (r < 0.70) return research();
        if (r < 0.74) return promo();
        if (r < 0.77) return campaign();
        if (r < 0.80) return buy_shelf();
        if (r < 0.83) return buy_slot();
        if (r < 0.85) return open_branch();
        if (r < 0.89) return reward();
        if (r < 0.92) return resolve_event();
        if (r < 0.95) return watch_ad();
        if (r < 0.97) return windfall();
        if (r < 0.985) return extra_simulate();
        return extra_next_day();
    }

    Step report_action() {
        const double r = rng_.randf();
        if (r < 0.45) return reward();
        if (r < 0.65) return resolve_event();
        if (r < 0.85) return watch_ad();
        return extra_simulate();
    }

  private:
    GameState& g() { return game_.state(); }
    int pick(int lo, int hi) { return static_cast<int>(rng_.randi_range(lo, hi)); }
    bool chance(double p) { return rng_.randf() < p; }

    template <class T>
    const T& any_of(const std::vector<T>& list) {
        return list[static_cast<std::size_t>(pick(0, static_cast<int>(list.size()) - 1))];
    }

    // Mostly an open product, sometimes any catalog product, rarely an unknown id.
    std::string product() {
        const double r = rng_.randf();
        if (r < 0.03) return "no_such_product";
        const std::vector<const ProductData*> open = g().unlocked_products();
        if (r < 0.8 && !open.empty()) return any_of(open)->id;
        return any_of(Catalog::products()).id;
    }

    // Mostly a product standing on a shelf, else any product.
    std::string shelved_product() {
        std::vector<std::string> on_shelves;
        for (const ShelfState& shelf : g().data(CORE).shelves)
            for (const std::string& id : shelf.slots)
                if (!id.empty()) on_shelves.push_back(id);
        if (!on_shelves.empty() && chance(0.8)) return any_of(on_shelves);
        return product();
    }

    std::string supplier() {
        if (chance(0.03)) return "no_such_supplier";
        return any_of(Catalog::suppliers()).id;
    }

    std::string employee() {
        if (g().data(CORE).staff.empty() || chance(0.1)) return "emp_0";
        return any_of(g().data(CORE).staff).id;
    }

    // An order size: usually what the store screen offers, sometimes a truckload.
    int quantity() {
        const double r = rng_.randf();
        if (r < 0.6) return std::vector<int>{10, 25, 50}[static_cast<std::size_t>(pick(0, 2))];
        if (r < 0.9) return pick(-2, 150);
        if (r < 0.96) return pick(300, 998);
        return Econ::MAX_STOCK_PER_PRODUCT;
    }

    Step assign() {
        const int shelf = pick(-1, g().shelf_count());
        const int slot = pick(-1, 5);
        const std::string id = product();
        Step s =
            make_step(StepKind::ACTION, fmt::format("assign_product {} {} {}", shelf, slot, id));
        s.predicted_ok = shelf >= 0 && shelf < g().shelf_count() && slot >= 0 &&
                         slot < g().shelf_slot_count(shelf) && g().is_product_unlocked(id);
        s.ok = g().assign_product(shelf, slot, id).ok;
        return s;
    }

    Step remove_slot() {
        const int shelf = pick(-1, g().shelf_count());
        const int slot = pick(-1, 5);
        Step s = make_step(StepKind::ACTION, fmt::format("remove_from_slot {} {}", shelf, slot));
        s.ok = g().remove_from_slot(shelf, slot);
        return s;
    }

    Step set_price() {
        const std::string id = product();
        const ProductData* p = Catalog::product(id);
        const double value = (p ? p->base_price : 10.0) * 3.0 * rng_.randf();
        Step s = make_step(StepKind::ACTION, fmt::format("set_price {} {}", id, value));
        g().set_price(id, value);
        // Only an unknown product is turned away; any other value is stored within the bounds.
        s.ok = p != nullptr;
        return s;
    }

    void order_outcome(Step& s, const ActionResult& r, double quoted_total) {
        s.ok = r.ok;
        if (!r.ok) return;
        s.money_delta = -quoted_total;
        s.orders_placed = 1;
        if (r.total) s.reported_total = *r.total;
    }

    Step quick_order() {
        const std::string id = shelved_product();
        const int qty = quantity();
        const std::string from = chance(0.7) ? std::string() : supplier();
        Step s = make_step(StepKind::ACTION, fmt::format("quick_order {} {} '{}'", id, qty, from));
        double quoted_total = 0.0;
        if (!Catalog::product(id)) {
            s.predicted_ok = false;
        } else if (from.empty()) {
            const BestOffer best = game_.suppliers().best_offer(id, std::max(1, qty));
            s.predicted_ok = best.ok;
            quoted_total = best.total;
        } else {
            const OrderQuote q = game_.suppliers().quote(from, {{id, std::max(1, qty)}});
            s.predicted_ok = q.ok;
            quoted_total = q.total;
        }
        order_outcome(s, game_.suppliers().quick_order(id, qty, from), quoted_total);
        return s;
    }

    Step place_order() {
        const std::string from = supplier();
        OrderLines items;
        const int lines = pick(0, 3);
        for (int i = 0; i < lines; ++i) items.emplace_back(shelved_product(), quantity());
        std::string text;
        for (const auto& [id, qty] : items) text += fmt::format(" {}x{}", id, qty);
        Step s = make_step(StepKind::ACTION, fmt::format("place_order {}{}", from, text));
        const OrderQuote q = game_.suppliers().quote(from, items);
        s.predicted_ok = q.ok;
        order_outcome(s, game_.suppliers().place_order(from, items), q.total);
        return s;
    }

    Step sign_contract() {
        const std::string id = supplier();
        Step s = make_step(StepKind::ACTION, "sign_contract " + id);
        s.predicted_ok = game_.suppliers().contract_offer(id).ok;
        const SupplierData* data = Catalog::supplier(id);
        s.ok = game_.suppliers().sign_contract(id).ok;
        if (s.ok && data) s.money_delta = -data->contract_cost;
        return s;
    }

    Step hire() {
        const std::string id = fmt::format("cand_{}", pick(1, 4));
        Step s = make_step(StepKind::ACTION, "hire " + id);
        std::optional<double> first_day;
        for (const CandidateRecord& c : game_.staff().get_candidates())
            if (c.id == id) first_day = c.salary;
        s.predicted_ok = static_cast<int>(g().data(CORE).staff.size()) < Econ::STAFF_MAX &&
                         first_day && g().can_afford(*first_day);
        s.ok = game_.staff().hire(id).ok;
        if (s.ok) s.money_delta = -first_day.value_or(0.0);
        return s;
    }

    Step fire() {
        const std::string id = employee();
        Step s = make_step(StepKind::ACTION, "fire " + id);
        s.ok = game_.staff().fire(id).ok;
        return s;
    }

    Step train() {
        const std::string id = employee();
        Step s = make_step(StepKind::ACTION, "train " + id);
        std::optional<int> skill;
        for (const EmployeeRecord& e : g().data(CORE).staff)
            if (e.id == id) skill = e.skill;
        const double cost =
            Econ::STAFF_TRAIN_COST_BASE + Econ::STAFF_TRAIN_COST_PER_SKILL * skill.value_or(0);
        s.predicted_ok = skill && *skill < Econ::STAFF_MAX_SKILL && g().can_afford(cost);
        s.ok = game_.staff().train(id).ok;
        if (s.ok) s.money_delta = -cost;
        return s;
    }

    Step rest() {
        const std::string id = employee();
        Step s = make_step(StepKind::ACTION, "rest " + id);
        std::optional<double> fatigue;
        for (const EmployeeRecord& e : g().data(CORE).staff)
            if (e.id == id) fatigue = e.fatigue;
        s.predicted_ok = fatigue && *fatigue > 0.0 && g().can_afford(StaffManager::REST_COST);
        s.ok = game_.staff().rest(id).ok;
        if (s.ok) s.money_delta = -StaffManager::REST_COST;
        return s;
    }

    Step research() {
        const std::string id = chance(0.05) ? "no_such_tech" : any_of(Catalog::techs()).id;
        Step s = make_step(StepKind::ACTION, "start_research " + id);
        const TechData* tech = Catalog::tech(id);
        s.predicted_ok = g().is_tech_available(id) && tech && g().can_afford(tech->cost);
        s.ok = game_.economy().start_research(id).ok;
        if (s.ok) s.money_delta = -tech->cost;
        return s;
    }

    Step promo() {
        const std::string id = shelved_product();
        Step s = make_step(StepKind::ACTION, "start_promo " + id);
        s.predicted_ok = !g().is_promo_active(id) && g().is_product_unlocked(id) &&
                         g().can_afford(Econ::PROMO_COST);
        s.ok = g().start_promo(id).ok;
        if (s.ok) s.money_delta = -Econ::PROMO_COST;
        return s;
    }

    Step campaign() {
        Step s = make_step(StepKind::ACTION, "run_campaign");
        s.predicted_ok = g().data(CORE).campaign_days <= 0 && g().can_afford(Econ::CAMPAIGN_COST);
        s.ok = chance(0.5) ? game_.competitors().run_campaign().ok : g().start_campaign().ok;
        if (s.ok) s.money_delta = -Econ::CAMPAIGN_COST;
        return s;
    }

    Step buy_shelf() {
        std::string tier = chance(0.05) ? "no_such_tier" : any_of(Catalog::shelves()).id;
        Step s = make_step(StepKind::ACTION, "buy_shelf " + tier);
        const ShelfData* data = Catalog::shelf(tier);
        s.predicted_ok =
            data && g().data(CORE).level >= data->unlock_level && g().can_afford(data->price);
        s.ok = g().buy_shelf(tier).ok;
        if (s.ok) s.money_delta = -data->price;
        return s;
    }

    Step buy_slot() {
        const int index = pick(-1, g().shelf_count());
        Step s = make_step(StepKind::ACTION, fmt::format("buy_extra_slot {}", index));
        double cost = 0.0;
        s.predicted_ok = false;
        if (index >= 0 && index < g().shelf_count()) {
            const ShelfData* tier = Catalog::shelf(g().data(CORE).shelves[index].tier);
            const int tier_slots = tier ? tier->slots : Econ::SHELF_SLOT_COUNT;
            const int count = g().shelf_slot_count(index);
            cost = Econ::SHELF_EXTRA_SLOT_COST *
                   std::pow(Econ::SHELF_UPGRADE_COST_GROWTH, std::max(0, count - tier_slots));
            s.predicted_ok = count < Econ::SHELF_EXTRA_SLOT_MAX && g().can_afford(cost);
        }
        s.ok = g().buy_extra_slot(index).ok;
        if (s.ok) s.money_delta = -cost;
        return s;
    }

    Step open_branch() {
        Step s = make_step(StepKind::ACTION, "open_branch");
        s.predicted_ok = g().branch_offer().ok;
        const double cost = round_to(
            Econ::BRANCH_BASE_COST * std::pow(Econ::BRANCH_COST_GROWTH,
                                              static_cast<double>(g().data(CORE).branches.size())),
            1);
        s.ok = g().open_branch().ok;
        if (s.ok) s.money_delta = -cost;
        return s;
    }

    Step reward() {
        static const std::vector<std::string> reasons = {
            std::string(Econ::REWARD_DOUBLE_REVENUE),  std::string(Econ::REWARD_FAST_DELIVERY),
            std::string(Econ::REWARD_CLEAR_SPOILAGE),  std::string(Econ::REWARD_CANCEL_INSPECTION),
            std::string(Econ::REWARD_EXTRA_DAY_BOOST), "no_such_reward"};
        const std::string reason = any_of(reasons);
        Step s = make_step(StepKind::ACTION, "apply_reward " + reason);
        const std::optional<DayReport> report = game_.economy().current_report();
        double gain = 0.0;
        if (reason == Econ::REWARD_DOUBLE_REVENUE && report) gain = report->revenue;
        if (reason == Econ::REWARD_CLEAR_SPOILAGE && report) gain = report->spoilage;
        if (reason == Econ::REWARD_CANCEL_INSPECTION)
            if (const ActiveEvent* inspection = g().get_event_by_kind("inspection"))
                gain = std::max(0.0, inspection->fine);
        s.ok = game_.economy().apply_reward(reason).ok;
        if (s.ok) s.money_delta = gain;
        return s;
    }

    Step resolve_event() {
        const double r = rng_.randf();
        const std::string action = r < 0.6 ? "repair_fridge" : r < 0.95 ? "ignore" : "dance";
        Step s = make_step(StepKind::ACTION, "resolve_event " + action);
        s.ok = game_.economy().resolve_event(action).ok;
        if (s.ok && action == "repair_fridge") s.money_delta = -Econ::FRIDGE_REPAIR_COST;
        return s;
    }

    Step watch_ad() {
        Step s = make_step(StepKind::ACTION, "add_ad_watched");
        g().add_ad_watched(CORE);
        s.ok = true;
        return s;
    }

    // Money from outside the shop, so that the random player also reaches the expensive parts
    // of the game (branches, the later technologies, big orders) instead of going broke early.
    Step windfall() {
        const double amount = round_to(100.0 + 4900.0 * rng_.randf(), 2);
        Step s = make_step(StepKind::ACTION, fmt::format("add_money {}", amount));
        g().add_money(CORE, amount, "windfall");
        s.ok = true;
        s.money_delta = amount;
        return s;
    }

    // Closing the day early (the moves after it then happen in the report) or a second time
    // (refused).
    Step extra_simulate() {
        const bool morning = g().data(CORE).phase == Phase::MORNING;
        Step s = simulate();
        s.label = "extra simulate_day";
        s.predicted_ok = morning;
        return s;
    }

    // Refused in the morning; after an early close it opens the next day.
    Step extra_next_day() {
        const bool morning = g().data(CORE).phase == Phase::MORNING;
        Step s = next_day();
        s.label = "extra next_day";
        s.predicted_ok = !morning;
        return s;
    }

    Game& game_;
    Rng rng_;
};

}  // namespace dvl::test
