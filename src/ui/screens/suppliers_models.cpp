/*
 * Turns the supplier service, the catalog and the game state into plain values the screen can
 * compare and draw; nothing here keeps state between calls or touches a widget. The id that
 * settle_selection returns is the one to pass on to the order form, order_items and
 * describe_quote, and the lines order_items makes are the ones describe_quote prices. Contracts,
 * prices, discounts and refusals are asked of the service on each call. The last two functions
 * turn a supplier's figures into a palette key and a percentage text.
 */
#include "ui/screens/suppliers_models.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/game_state.h"

namespace dvl::ui {

std::string settle_selection(const SupplierManager& suppliers, const std::string& selected) {
    // A choice that still has its contract wins even when a cheaper supplier is contracted too.
    if (!selected.empty() && suppliers.is_contracted(selected)) return selected;
    const SupplierData* cheapest = nullptr;
    for (const SupplierData* s : suppliers.get_all()) {
        if (!suppliers.is_contracted(s->id)) continue;
        // With multipliers 1.2, 0.9 and 0.9 the second supplier is returned: an equal price does
        // not replace the one found first.
        if (!cheapest || s->price_mult < cheapest->price_mult) cheapest = s;
    }
    return cheapest ? cheapest->id : std::string();
}

SuppliersSummaryModel describe_suppliers_summary(const SupplierManager& suppliers) {
    SuppliersSummaryModel m;
    for (const SupplierData* s : suppliers.get_all()) {
        ++m.total;
        if (suppliers.is_contracted(s->id)) ++m.contracted;
    }
    const std::vector<SupplierOrder> orders = suppliers.pending_orders();
    m.in_transit = static_cast<int>(orders.size());
    // Zero doubles as "nothing seen yet": arrivals on days 7, 5 and 9 take the value from 0 to 7
    // to 5, where it stays. This relies on real arrival days being above 0.
    for (const SupplierOrder& o : orders)
        if (m.earliest_day == 0 || o.arrives_day < m.earliest_day) m.earliest_day = o.arrives_day;
    return m;
}

std::vector<ContractCardModel> describe_contracts(const GameState& state,
                                                  const SupplierManager& suppliers) {
    std::vector<ContractCardModel> out;
    for (const SupplierData* s : suppliers.get_all()) {
        ContractCardModel m;
        m.id = s->id;
        m.title = s->title;
        m.icon = s->icon;
        m.tagline = s->tagline;
        m.description = s->description;
        m.delivery_title = s->delivery_title();
        m.price_mult = s->price_mult;
        m.reliability = s->reliability;
        m.quality = s->quality;
        m.min_order = s->min_order;
        m.unlock_level = s->unlock_level;
        m.contracted = suppliers.is_contracted(s->id);
        // A contracted supplier keeps the default offer fields, so a change of money alone cannot
        // make its card differ from the shown one.
        if (!m.contracted) {
            const ContractOffer offer = suppliers.contract_offer(s->id);
            m.offer_ok = offer.ok;
            m.cost = offer.cost;
            m.affordable = state.can_afford(offer.cost);
            m.reason = offer.reason;
        }
        out.push_back(std::move(m));
    }
    return out;
}

OrderFormModel describe_order_form(const GameState& state, const SupplierManager& suppliers,
                                   const std::string& selected) {
    OrderFormModel m;
    const SupplierData* chosen = selected.empty() ? nullptr : Catalog::supplier(selected);
    // The default form has an empty `selected`, which the screen draws as having no contracts. An
    // id the catalog does not know ends here as well.
    if (!chosen) return m;
    m.selected = selected;
    for (const SupplierData* s : suppliers.get_all())
        if (suppliers.is_contracted(s->id)) m.suppliers.push_back({s->id, s->title});
    m.title = chosen->title;
    m.tagline = chosen->tagline;
    m.delivery_title = chosen->delivery_title();
    m.min_order = chosen->min_order;
    m.quality = chosen->quality;
    for (const ProductData* p : state.unlocked_products()) {
        // A line needs a product that is both unlocked and brought by this supplier, so a valid
        // form can have no lines.
        if (!suppliers.can_supply(selected, p->id)) continue;
        OrderLineModel line;
        line.product_id = p->id;
        line.title = p->title;
        line.icon = p->icon;
        line.category = p->category;
        line.unit_price = suppliers.unit_price(selected, p->id);
        line.stock = state.stock_count(p->id);
        line.shelf_life = state.get_shelf_life(p->id, chosen->quality);
        m.lines.push_back(std::move(line));
    }
    return m;
}

OrderLines order_items(const SupplierManager& suppliers, const std::string& selected,
                       const Quantities& quantities) {
    OrderLines items;
    if (selected.empty()) return items;
    // The quantities are shared by all suppliers. Products this one does not bring are skipped,
    // not erased, so they count again once another supplier is selected.
    for (const auto& [product, qty] : quantities)
        if (qty > 0 && suppliers.can_supply(selected, product)) items.emplace_back(product, qty);
    return items;
}

QuoteModel describe_quote(const GameState& state, const SupplierManager& suppliers,
                          const std::string& selected, const OrderLines& items) {
    QuoteModel m;
    m.positions = static_cast<int>(items.size());
    for (const auto& [product, qty] : items) m.units += qty;
    // With nothing chosen the service is not asked: the figures stay 0, ordering stays off and the
    // warning explains the steppers.
    if (items.empty()) {
        m.warning = fmt::format("Выберите товары: «−» и «+» меняют количество по {} шт.", QTY_STEP);
        return m;
    }
    const OrderQuote q = suppliers.quote(selected, items);
    m.subtotal = q.subtotal;
    m.discount = q.discount;
    m.total = q.total;
    m.arrives_day = state.data().day + q.delivery_days;
    m.can_order = q.ok;
    if (!q.ok) {
        // A refusal without a reason is taken to mean that the order is below the minimum.
        m.warning = q.reason.empty()
                        ? fmt::format("Минимальный заказ — {}", Econ::format_money(q.min_order))
                        : q.reason;
    }
    return m;
}

TransitModel describe_transit(const GameState& state, const SupplierManager& suppliers,
                              bool ads_busy) {
    TransitModel m;
    const int today = state.data().day;
    for (const SupplierOrder& o : suppliers.pending_orders()) {
        TransitOrderModel t;
        t.id = o.id;
        if (const SupplierData* s = Catalog::supplier(o.supplier_id)) t.supplier_title = s->title;
        for (const auto& [product, qty] : o.items) {
            const ProductData* p = Catalog::product(product);
            if (!t.contents.empty()) t.contents += ", ";
            // A product the catalog does not know is listed by its id.
            t.contents += fmt::format("{} ×{}", p ? p->title : product, qty);
        }
        t.total = o.total;
        t.arrives_day = o.arrives_day;
        // Never negative: on day 12 an arrival on day 15 gives 3, and one on day 9 gives 0.
        t.days_left = std::max(0, o.arrives_day - today);
        m.orders.push_back(std::move(t));
    }
    m.reward_used = state.reward_used_today(Econ::REWARD_FAST_DELIVERY);
    m.ads_busy = ads_busy;
    return m;
}

std::string reliability_color_key(double reliability) {
    // Both bounds are inclusive: 0.97 gives "primary", 0.95 "accent" and 0.9 "danger".
    if (reliability >= 0.97) return "primary";
    if (reliability >= 0.92) return "accent";
    return "danger";
}

std::string shelf_life_change(double quality) {
    // Rounding matters because 1.15 - 1.0 comes out slightly under 0.15; cutting off the fraction
    // would show +14% instead of +15%. A quality of 1.0 gives "+0%".
    const long change = std::lround((quality - 1.0) * 100.0);
    return change < 0 ? fmt::format("−{}%", -change) : fmt::format("+{}%", change);
}

}  // namespace dvl::ui
