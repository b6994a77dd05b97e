/*
 * Works out what the blocks of the store screen show, from the game state and the catalog. Each
 * function copies what it needs into a model that stands on its own and can be compared with the
 * one on show. A catalog lookup that fails leaves the model's defaults in place, so an unknown
 * tier or product still yields a value. describe_shelves goes through describe_shelf, which asks
 * next_arrival about products that have run out.
 */
#include "ui/screens/store_models.h"

#include <algorithm>
#include <cmath>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/game_state.h"
#include "services/supplier_manager.h"

namespace dvl::ui {

std::vector<EventModel> describe_events(const GameState& state) {
    std::vector<EventModel> out;
    // One flag covers the whole day, so it is read once and applies to each inspection in the
    // list. Events of another kind keep reward_used false.
    const bool used = state.reward_used_today(Econ::REWARD_CANCEL_INSPECTION);
    for (const ActiveEvent& e : state.data().active_events) {
        // The values follow the member order of EventModel. Its first seven members are all
        // strings, so swapping two of them would still compile.
        out.push_back({e.id, e.title, e.icon, e.color, e.kind, e.description, e.reward_hint,
                       e.days_left, e.kind == "inspection" && used});
    }
    return out;
}

namespace {

// The order in transit that brings the product soonest; the first placed wins a tie.
const SupplierOrder* next_arrival(const GameState& state, const std::string& product_id) {
    // Points into the state's own list of orders and holds only until that list changes;
    // describe_shelf copies what it needs at once.
    const SupplierOrder* next = nullptr;
    for (const SupplierOrder& o : state.data().orders) {
        if (o.status != SupplierManager::TRANSIT) continue;
        const int* qty = o.items.find(product_id);
        if (!qty || *qty <= 0) continue;
        // Replacing only on a strictly earlier day is what keeps the first order on a tie: due
        // days 5, 4 and 4 pick the second order.
        if (!next || o.arrives_day < next->arrives_day) next = &o;
    }
    return next;
}

}  // namespace

ShelfModel describe_shelf(const GameState& state, int shelf) {
    const ShelfState s = state.get_shelf(shelf);
    ShelfModel m;
    if (const ShelfData* tier = Catalog::shelf(s.tier)) {
        m.known_tier = true;
        m.title = tier->title;
        m.icon = tier->icon;
        m.color = tier->color;
    }
    m.slot_count = state.shelf_slot_count(shelf);
    // The cap is compared with the shelf's whole number of places, whatever its tier.
    m.can_add_slot = m.slot_count < Econ::SHELF_EXTRA_SLOT_MAX;
    m.slot_cost = state.extra_slot_cost(shelf);
    for (int slot = 0; slot < m.slot_count; ++slot) {
        SlotModel line;
        line.product_id = state.shelf_product_at(shelf, slot);
        // A free place keeps all defaults. A product the catalog lacks keeps its id with known
        // false, so the two can be told apart.
        if (!line.product_id.empty()) {
            if (const ProductData* product = Catalog::product(line.product_id)) {
                line.known = true;
                line.short_label = product->short_label;
                line.title = product->title;
                line.category = product->category;
                line.stock = state.stock_count(line.product_id);
                line.days = state.days_until_expiry(line.product_id);
                // Orders are looked up only when the stock is gone. While there is stock the
                // arrival fields keep their defaults, so a new order does not change the model.
                if (line.stock <= 0) {
                    const SupplierOrder* next = next_arrival(state, line.product_id);
                    if (next) {
                        line.arrives_day = next->arrives_day;
                        line.delayed = next->attempts > 0;
                    }
                }
            }
        }
        // Added in each case, free places included, so that the index in slots equals the slot
        // number.
        m.slots.push_back(std::move(line));
    }
    return m;
}

std::vector<ShelfModel> describe_shelves(const GameState& state) {
    std::vector<ShelfModel> out;
    const int count = state.shelf_count();
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(describe_shelf(state, i));
    return out;
}

NetworkModel describe_network(const GameState& state) {
    const GameData& d = state.data();
    NetworkModel m;
    // Shown from one level before branches can be opened.
    if (d.level < 3 && d.branches.empty()) return m;
    // Reached from level 3 on, or at any level once a branch exists. The early return hands back
    // pure defaults, so hidden models compare equal and cause no rebuild.
    m.shown = true;
    m.level = d.level;
    m.branch_count = state.branch_count();
    for (const BranchRecord& b : d.branches) m.branch_names.push_back(b.name);
    m.revenue = state.branch_daily_revenue();
    m.cost = state.branch_daily_cost();
    const BranchOffer offer = state.branch_offer();
    m.offer_ok = offer.ok;
    m.offer_cost = offer.cost;
    return m;
}

PickerRowModel describe_picker_row(const GameState& state, const std::string& product_id, int shelf,
                                   int slot) {
    PickerRowModel m;
    m.product_id = product_id;
    if (const ProductData* product = Catalog::product(product_id)) {
        m.short_label = product->short_label;
        m.title = product->title;
        m.category = product->category;
    }
    m.buy = state.get_buy_price(product_id);
    m.price = state.get_price(product_id);
    // The margin is a share of the sale price, not a markup on the cost: buying at 60 and selling
    // at 80 gives 25. The floor of 0.1 prevents a division by zero when the price is 0.
    m.margin = std::lround((m.price - m.buy) / std::max(0.1, m.price) * 100.0);
    m.stock = state.stock_count(product_id);
    const auto [at_shelf, at_slot] = state.find_product_slot(product_id);
    // The exact slot is tested first, because a product lying there also has a shelf index of at
    // least 0. With a negative index the place stays PUT.
    if (at_shelf == shelf && at_slot == slot)
        m.place = PickerRowModel::Place::HERE;
    else if (at_shelf >= 0)
        m.place = PickerRowModel::Place::MOVE;
    return m;
}

std::vector<TierModel> describe_tiers(const GameState& state) {
    std::vector<TierModel> out;
    for (const ShelfData& tier : Catalog::shelves()) {
        TierModel m;
        m.id = tier.id;
        m.title = tier.title;
        m.icon = tier.icon;
        m.color = tier.color;
        m.description = tier.description;
        m.slots = tier.slots;
        // Rounded rather than cut, since a fraction such as 0.29 times 100 comes out just under 29
        // in floating point.
        m.bonus = std::lround(tier.bonus_pct * 100.0);
        // A bonus to one category names it; none, or one to all, reads "ко всем".
        if (tier.bonus_pct > 0.0 && tier.category_bonus != "all")
            m.bonus_category = tier.category_bonus;
        m.price = tier.price;
        m.unlock_level = tier.unlock_level;
        // Locked tiers are listed too and only marked, so the list keeps the catalog's order and
        // length at any level.
        m.unlocked = state.data().level >= tier.unlock_level;
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace dvl::ui
