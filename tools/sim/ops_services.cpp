// The five simulation services: the day cycle, stock, suppliers, staff and the market.
#include "game/core_access.h"
#include "services/competitor_ai.h"
#include "services/economy_manager.h"
#include "services/inventory_manager.h"
#include "services/staff_manager.h"
#include "services/supplier_manager.h"
#include "sim/op_table.h"

namespace dvl::sim {

namespace {

using Text = std::string;

// Binds scripts to the session's EconomyManager. The service is fetched with s.get on every run,
// so the table stores no pointer to it and works with whichever session is passed in. begin_day
// and process_research need CORE, which their lambdas supply: it is absent from the parameter
// lists, so a script neither passes it nor sees it in the signature. The begin_day lambda returns
// nothing, which makes its answer JSON null.
OpTable build_economy() {
    using E = EconomyManager;
    // The three statements below add to this one table, and operations are found by name, so an
    // entry can move between the groups without any effect on scripts.
    OpTable t("EconomyManager");
    // Day cycle
    t.add("simulate_day", {}, [](E& e) { return e.simulate_day(); })
        .add("next_day", {}, [](E& e) { return e.next_day(); })
        .add("current_report", {}, [](E& e) { return e.current_report(); })
        .add("begin_day", {}, [](E& e) { e.begin_day(CORE); });
    // Demand, sales and running costs
    t.add("demand_multiplier", {"product_id"},
          [](E& e, Text id) { return e.demand_multiplier(id); })
        .add("daily_demand", {"product_id"}, [](E& e, Text id) { return e.daily_demand(id); })
        .add("forecast_revenue", {}, [](E& e) { return e.forecast_revenue(); })
        .add("estimated_daily_costs", {}, [](E& e) { return e.estimated_daily_costs(); })
        .add("demand_breakdown", {}, [](E& e) { return e.demand_breakdown(); })
        .add("price_advice", {"product_id"}, [](E& e, Text id) { return e.price_advice(id); })
        .add("rent", {}, [](E& e) { return e.rent(); })
        .add("utilities", {}, [](E& e) { return e.utilities(); })
        .add("tax", {"revenue"}, [](E& e, double revenue) { return e.tax(revenue); })
        .add("demand_variance", {"product_id"},
             [](E& e, Text id) { return e.demand_variance(id); });
    // Events, rewards and research
    t.add("apply_reward", {"reason"}, [](E& e, Text why) { return e.apply_reward(why); })
        .add("resolve_event", {"action"}, [](E& e, Text action) { return e.resolve_event(action); })
        .add("extra_demand_bonus", {}, [](E& e) { return e.extra_demand_bonus(); })
        .add("start_research", {"tech_id"}, [](E& e, Text id) { return e.start_research(id); })
        .add("research_progress", {}, [](E& e) { return e.research_progress(); })
        .add("process_research", {}, [](E& e) { return e.process_research(CORE); });
    return t;
}

// The calls that take CORE here are add_batch, consume, expire_stock, apply_category_loss,
// restore_value and clear_stock; the remaining ones only pass the script's arguments. An operation
// added to this table has to supply CORE inside its lambda when the manager's method asks for it,
// never as a listed parameter, because every listed name is matched to a JSON argument.
OpTable build_inventory() {
    using I = InventoryManager;
    OpTable t("InventoryManager");
    // All four arguments are required, as none has a fallback: [id, 10, 2.5, 7] becomes a quantity
    // of 10, a unit cost of 2.5 and a shelf life of 7 days. expiring_value differs in needing
    // none: [] reads days as 2 and [5] reads it as 5.
    t.add("add_batch", {"product_id", "qty", "unit_cost", "shelf_life_days"},
          [](I& inv, Text id, int qty, double cost, int life) {
              // Quantity and shelf life are both int, so swapping them would still compile. There
              // is no return here, so the script gets null, as it does from restore_value.
              inv.add_batch(CORE, id, qty, cost, life);
          })
        .add("consume", {"product_id", "qty"},
             [](I& inv, Text id, int qty) { return inv.consume(CORE, id, qty); })
        .add("expire_stock", {}, [](I& inv) { return inv.expire_stock(CORE); })
        .add("apply_category_loss", {"category_id", "percent"},
             [](I& inv, Text id, double pct) { return inv.apply_category_loss(CORE, id, pct); })
        .add("restore_value", {"product_id", "qty", "unit_cost"},
             [](I& inv, Text id, int qty, double cost) { inv.restore_value(CORE, id, qty, cost); })
        .add("stock_count", {"product_id"}, [](I& inv, Text id) { return inv.stock_count(id); })
        .add("stock_value", {"product_id"}, [](I& inv, Text id) { return inv.stock_value(id); })
        .add("expiring_value", {opt("days", 2)},
             [](I& inv, int days) { return inv.expiring_value(days); })
        .add("stock_health", {"product_id"}, [](I& inv, Text id) { return inv.stock_health(id); })
        .add("get_batches", {"product_id"}, [](I& inv, Text id) { return inv.get_batches(id); })
        .add("clear_stock", {"product_id"},
             [](I& inv, Text id) { return inv.clear_stock(CORE, id); });
    // Each entry carries its own copy of its lambda, so the table stays usable after this function
    // ends.
    return t;
}

// In can_supply and unit_price the supplier comes first and the product second, while quick_order
// starts with the product and ends with the optional supplier. Both ids are plain text, so a
// mix-up is caught neither by the compiler nor by the argument conversion.
OpTable build_suppliers() {
    using M = SupplierManager;
    // The alias is local to the function because the same letter stands for StaffManager in
    // build_staff.
    OpTable t("SupplierManager");
    // quote and place_order take the same arguments in the same order, so a script can pass one
    // list to both. Their items are converted to OrderLines before the manager is called; if that
    // conversion raises an ArgError, the script gets a CallError naming items and no order is
    // placed. quick_order needs two arguments of three: the missing supplier_id is filled from its
    // fallback and passed on without a special case here.
    t.add("get_all", {}, [](M& m) { return m.get_all(); })
        .add("is_contracted", {"supplier_id"}, [](M& m, Text id) { return m.is_contracted(id); })
        .add("contract_offer", {"supplier_id"}, [](M& m, Text id) { return m.contract_offer(id); })
        .add("sign_contract", {"supplier_id"}, [](M& m, Text id) { return m.sign_contract(id); })
        .add("can_supply", {"supplier_id", "product_id"},
             [](M& m, Text sup, Text id) { return m.can_supply(sup, id); })
        .add("unit_price", {"supplier_id", "product_id"},
             [](M& m, Text sup, Text id) { return m.unit_price(sup, id); })
        .add("quote", {"supplier_id", "items"},
             [](M& m, Text sup, OrderLines items) { return m.quote(sup, items); })
        .add("place_order", {"supplier_id", "items"},
             [](M& m, Text sup, OrderLines items) { return m.place_order(sup, items); })
        .add("quick_order", {"product_id", "qty", opt("supplier_id", "")},
             [](M& m, Text id, int qty, Text sup) { return m.quick_order(id, qty, sup); })
        .add("best_offer", {"product_id", "qty"},
             [](M& m, Text id, int qty) { return m.best_offer(id, qty); })
        .add("pending_orders", {}, [](M& m) { return m.pending_orders(); })
        .add("process_deliveries", {}, [](M& m) { return m.process_deliveries(CORE); })
        .add("speed_up_all", {}, [](M& m) { return m.speed_up_all(CORE); });
    return t;
}

// efficiency and train_cost are static, yet their lambdas keep an unnamed M&, since the first
// parameter tells OpTable::add which service to fetch. They compute from the number the script
// passes, not from an employee on record.
OpTable build_staff() {
    using M = StaffManager;
    OpTable t("StaffManager");
    // refresh_candidates answers null, so a script that wants the new list has to call
    // get_candidates afterwards. With [] it runs with force false.
    t.add("get_candidates", {}, [](M& m) { return m.get_candidates(); })
        .add("refresh_candidates", {opt("force", false)},
             [](M& m, bool force) { m.refresh_candidates(force); })
        .add("hire", {"candidate_id"}, [](M& m, Text id) { return m.hire(id); })
        .add("fire", {"employee_id"}, [](M& m, Text id) { return m.fire(id); })
        .add("train", {"employee_id"}, [](M& m, Text id) { return m.train(id); })
        .add("rest", {"employee_id"}, [](M& m, Text id) { return m.rest(id); })
        .add("payroll", {}, [](M& m) { return m.payroll(); })
        .add("service_factor", {}, [](M& m) { return m.service_factor(); })
        .add("loader_factor", {}, [](M& m) { return m.loader_factor(); })
        .add("manager_loss_reduction", {}, [](M& m) { return m.manager_loss_reduction(); })
        .add("update_daily", {}, [](M& m) { return m.update_daily(CORE); })
        .add("total_skill", {"role"}, [](M& m, Text role) { return m.total_skill(role); })
        .add("role_count", {"role"}, [](M& m, Text role) { return m.role_count(role); })
        .add("staff_effects", {}, [](M& m) { return m.staff_effects(); })
        .add("efficiency", {"fatigue"}, [](M&, double f) { return StaffManager::efficiency(f); })
        .add("train_cost", {"skill"},
             [](M&, int skill) { return StaffManager::train_cost(skill); });
    return t;
}

// strategy_hint takes a whole competitor record as its argument, converted from JSON to
// CompetitorRecord, rather than an id to look up. In the same way actions_for works from a
// strategy name and ignores the service instance. Only daily_tick passes CORE.
OpTable build_competitors() {
    using C = CompetitorAI;
    OpTable t("CompetitorAI");
    t.add("daily_tick", {}, [](C& c) { return c.daily_tick(CORE); })
        .add("market_pressure", {}, [](C& c) { return c.market_pressure(); })
        .add("player_share", {}, [](C& c) { return c.player_share(); })
        .add("competitor_list", {}, [](C& c) { return c.competitor_list(); })
        .add("total_competitor_share", {}, [](C& c) { return c.total_competitor_share(); })
        .add("history", {}, [](C& c) { return c.history(); })
        .add("run_campaign", {}, [](C& c) { return c.run_campaign(); })
        .add("strategy_hint", {"competitor"},
             [](C& c, CompetitorRecord rec) { return c.strategy_hint(rec); })
        .add("average_aggression", {}, [](C& c) { return c.average_aggression(); })
        .add("drift_speed", {}, [](C& c) { return c.drift_speed(); })
        .add("price_index", {}, [](C& c) { return c.price_index(); })
        .add("player_target_share", {}, [](C& c) { return c.player_target_share(); })
        .add("actions_for", {"strategy"},
             [](C&, Text strategy) { return CompetitorAI::actions_for(strategy); });
    return t;
}

// The service name is written twice, here and in the builder's OpTable, where it becomes the
// prefix of each operation name. Nothing in this file compares the two, so a rename has to change
// both.
const TableRegistration economy_ops("EconomyManager", build_economy);
const TableRegistration inventory_ops("InventoryManager", build_inventory);
const TableRegistration supplier_ops("SupplierManager", build_suppliers);
const TableRegistration staff_ops("StaffManager", build_staff);
// These objects come after the builders because each one needs its function declared first. A new
// service in this file needs both a builder and a line here; a builder alone is never registered.
const TableRegistration competitor_ops("CompetitorAI", build_competitors);

}  // namespace

}  // namespace dvl::sim
