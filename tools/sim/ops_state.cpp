// GameState: money, levels, adverts, prices, shelves, stock queries, promotions, branches,
// technologies and events.
#include "game/core_access.h"
#include "game/game_state.h"
#include "sim/op_table.h"

namespace dvl::sim {

namespace {

using G = GameState;
using Text = std::string;

// Adds its operations to the caller's table instead of building one, so that all the helpers fill
// a single service. can_afford, reward_used_today and new_game are called without CORE; the other
// lambdas here insert it ahead of the script's arguments. spend returns the result of the call,
// whereas add_money, add_reputation and add_xp answer null, so a script has to query the state to
// see their effect.
void add_core(OpTable& t) {
    // The seed is read as a 64-bit integer, and [] passes 0 on to new_game like any other value.
    // Fallbacks are counted from the end of the list: notify starts at two parameters, drops tone
    // because it has one, and stops at text, so one argument is required and ["Hello"] arrives
    // with the tone "info".
    t.add("new_game", {opt("seed", 0)}, [](G& g, int64_t seed) { g.new_game(seed); })
        .add("can_afford", {"amount"}, [](G& g, double v) { return g.can_afford(v); })
        .add("add_money", {"amount", opt("reason", "")},
             [](G& g, double v, Text why) { g.add_money(CORE, v, why); })
        .add("spend", {"amount", opt("reason", "")},
             [](G& g, double v, Text why) { return g.spend(CORE, v, why); })
        .add("add_reputation", {"delta", opt("reason", "")},
             [](G& g, double v, Text why) { g.add_reputation(CORE, v, why); })
        .add("add_xp", {"amount"}, [](G& g, double v) { g.add_xp(CORE, v); })
        .add("notify", {"text", opt("tone", "info")},
             [](G& g, Text text, Text tone) { g.notify(CORE, text, tone); })
        .add("add_ad_watched", {}, [](G& g) { g.add_ad_watched(CORE); })
        .add("reward_used_today", {"reason"},
             [](G& g, Text why) { return g.reward_used_today(why); })
        .add("mark_reward_used", {"reason"}, [](G& g, Text why) { g.mark_reward_used(CORE, why); })
        .add("mark_interstitial_shown", {}, [](G& g) { g.mark_interstitial_shown(CORE); });
}

// The product comes first and the supplier second, the reverse of SupplierManager.unit_price, so
// arguments can't be copied from one service to the other. supplier_buy_price insists on a
// supplier, while get_buy_price accepts the product alone and passes its fallback for the rest.
void add_prices(OpTable& t) {
    // A fallback goes through the same conversion as a script's value, so it must suit the
    // lambda's type: get_shelf_life declares 1.0 for a double. A fallback of the wrong type would
    // not show when the table is built, only when a script leaves the argument out.
    t.add("get_price", {"product_id"}, [](G& g, Text id) { return g.get_price(id); })
        .add("get_sale_price", {"product_id"}, [](G& g, Text id) { return g.get_sale_price(id); })
        .add("set_price", {"product_id", "value"},
             [](G& g, Text id, double v) { return g.set_price(id, v); })
        .add("price_bounds", {"product_id"}, [](G& g, Text id) { return g.price_bounds(id); })
        .add("supplier_buy_price", {"product_id", "supplier_id"},
             [](G& g, Text id, Text sup) { return g.supplier_buy_price(id, sup); })
        .add("get_buy_price", {"product_id", opt("supplier_id", "")},
             [](G& g, Text id, Text sup) { return g.get_buy_price(id, sup); })
        .add("best_supplier_for", {"product_id"},
             [](G& g, Text id) { return g.best_supplier_for(id); })
        .add("best_supplier_for_order", {"product_id", "quantity"},
             [](G& g, Text id, int qty) { return g.best_supplier_for_order(id, qty); })
        .add("get_shelf_life", {"product_id", opt("supplier_quality", 1.0)},
             [](G& g, Text id, double q) { return g.get_shelf_life(id, q); })
        .add("is_product_unlocked", {"product_id"},
             [](G& g, Text id) { return g.is_product_unlocked(id); })
        .add("is_category_unlocked", {"category_id"},
             [](G& g, Text id) { return g.is_category_unlocked(id); })
        .add("unlocked_products", {}, [](G& g) { return g.unlocked_products(); });
}

// Shelf and slot numbers go to GameState exactly as converted; the lambdas do not compare them
// with shelf_count or shelf_slot_count. The queries list them as index and slot, the changing
// operations as shelf_index and slot_index, but that only affects messages and signatures.
void add_shelves(OpTable& t) {
    // The shelf always precedes the slot: for assign_product, [1, 2, id] means shelf index 1 and
    // slot index 2. Both are int, so only the order in the lambda keeps them apart.
    t.add("shelf_count", {}, [](G& g) { return g.shelf_count(); })
        .add("get_shelf", {"index"}, [](G& g, int i) { return g.get_shelf(i); })
        .add("shelf_slot_count", {"index"}, [](G& g, int i) { return g.shelf_slot_count(i); })
        .add("shelf_slots", {"index"}, [](G& g, int i) { return g.shelf_slots(i); })
        .add("shelf_product_at", {"index", "slot"},
             [](G& g, int i, int slot) { return g.shelf_product_at(i, slot); })
        .add("find_product_slot", {"product_id"},
             [](G& g, Text id) { return g.find_product_slot(id); })
        .add("assign_product", {"shelf_index", "slot_index", "product_id"},
             [](G& g, int i, int slot, Text id) { return g.assign_product(i, slot, id); })
        .add("remove_from_slot", {"shelf_index", "slot_index"},
             [](G& g, int i, int slot) { return g.remove_from_slot(i, slot); })
        .add("buy_shelf", {"tier_id"}, [](G& g, Text tier) { return g.buy_shelf(tier); })
        .add("buy_extra_slot", {"shelf_index"}, [](G& g, int i) { return g.buy_extra_slot(i); })
        .add("shelf_capacity_score", {}, [](G& g) { return g.shelf_capacity_score(); });
}

// stock_count and stock_value also exist in the InventoryManager table. They do not collide,
// because each service has its own map and the full names differ, as in GameState.stock_count. The
// two-day fallback of expiring_soon is likewise separate from the one in
// InventoryManager.expiring_value, so changing one leaves the other as it is.
void add_stock(OpTable& t) {
    t.add("stock_count", {"product_id"}, [](G& g, Text id) { return g.stock_count(id); })
        .add("stock_value", {"product_id"}, [](G& g, Text id) { return g.stock_value(id); })
        .add("total_stock_units", {}, [](G& g) { return g.total_stock_units(); })
        .add("total_stock_value", {}, [](G& g) { return g.total_stock_value(); })
        .add("nearest_expiry_day", {"product_id"},
             [](G& g, Text id) { return g.nearest_expiry_day(id); })
        .add("days_until_expiry", {"product_id"},
             [](G& g, Text id) { return g.days_until_expiry(id); })
        .add("expiring_soon", {opt("days", 2)},
             [](G& g, int days) { return g.expiring_soon(days); });
}

// Events are addressed in two ways that are both plain text: has_event_id and remove_event take an
// id, has_event_kind and get_event_by_kind take a kind. add_event converts a whole JSON value to
// an EventEntry before the state is touched, so an entry that fails to convert adds nothing.
void add_world(OpTable& t) {
    // get_effect has two layers of fallback: with [key] alone the table supplies 0.0, which then
    // becomes the fallback argument of GameState's own lookup. The script-facing name is
    // "default", a C++ keyword, so the lambda's parameter needs another name.
    t.add("is_promo_active", {"product_id"}, [](G& g, Text id) { return g.is_promo_active(id); })
        .add("promo_days", {"product_id"}, [](G& g, Text id) { return g.promo_days(id); })
        .add("start_promo", {"product_id"}, [](G& g, Text id) { return g.start_promo(id); })
        .add("campaign_offer", {}, [](G& g) { return g.campaign_offer(); })
        .add("start_campaign", {}, [](G& g) { return g.start_campaign(); })
        .add("campaign_multiplier", {}, [](G& g) { return g.campaign_multiplier(); })
        .add("branch_count", {}, [](G& g) { return g.branch_count(); })
        .add("next_branch_cost", {}, [](G& g) { return g.next_branch_cost(); })
        .add("branch_offer", {}, [](G& g) { return g.branch_offer(); })
        .add("open_branch", {}, [](G& g) { return g.open_branch(); })
        .add("branch_daily_revenue", {}, [](G& g) { return g.branch_daily_revenue(); })
        .add("branch_daily_cost", {}, [](G& g) { return g.branch_daily_cost(); })
        .add("has_tech", {"tech_id"}, [](G& g, Text id) { return g.has_tech(id); })
        .add("get_effect", {"key", opt("default", 0.0)},
             [](G& g, Text key, double fallback) { return g.get_effect(key, fallback); })
        .add("get_category_demand_bonus", {"category_id"},
             [](G& g, Text id) { return g.get_category_demand_bonus(id); })
        .add("research_in_progress", {"tech_id"},
             [](G& g, Text id) { return g.research_in_progress(id); })
        .add("research_days_left", {"tech_id"},
             [](G& g, Text id) { return g.research_days_left(id); })
        .add("is_tech_available", {"tech_id"},
             [](G& g, Text id) { return g.is_tech_available(id); })
        .add("add_event", {"event"}, [](G& g, EventEntry e) { g.add_event(CORE, e); })
        .add("has_event_id", {"event_id"}, [](G& g, Text id) { return g.has_event_id(id); })
        .add("has_event_kind", {"kind"}, [](G& g, Text kind) { return g.has_event_kind(kind); })
        // The live record, or an empty one when no event of that kind runs.
        .add("get_event_by_kind", {"kind"},
             [](G& g, Text kind) {
                 // The pointer refers to a record held elsewhere and is used only within this
                 // call.
                 const ActiveEvent* e = g.get_event_by_kind(kind);
                 // The record is copied into JSON at once, so the answer does not depend on the
                 // event staying alive. Both arms are nlohmann::json, which gives the lambda one
                 // return type, and a script can tell the empty object from the null of an
                 // operation without a result.
                 return e ? nlohmann::json(*e) : nlohmann::json::object();
             })
        .add("remove_event", {"event_id"}, [](G& g, Text id) { return g.remove_event(CORE, id); })
        .add("event_demand_bonus", {}, [](G& g) { return g.event_demand_bonus(); })
        .add("event_buy_premium", {}, [](G& g) { return g.event_buy_premium(); });
}

// GameState is one service, so the five helpers must share one table, and a name has to be unique
// across all of them. If two helpers added the same name, the one called later would silently
// replace the other's entry.
OpTable build_state() {
    OpTable t("GameState");
    add_core(t);
    add_prices(t);
    add_shelves(t);
    add_stock(t);
    add_world(t);
    return t;
}

// Only this builder is registered; the helpers reach scripts through it, so a new helper has to be
// called in build_state to have any effect.
const TableRegistration state_ops("GameState", build_state);

}  // namespace

}  // namespace dvl::sim
