/*
 * Buys goods from suppliers, from signing a contract to bringing the delivery into stock. A quote
 * checks the lines and works out the price, a placed order spends the money and joins the list in
 * GameState, and the daily delivery run delays each due order or hands its goods to the inventory.
 * Contracts, orders, money and the random generator all belong to GameState. The pricing rule is
 * applied in _price() for whole orders and in line_total() for a single line, and the two must
 * stay in step, or the best offer would promise a total the order does not have. Signals are
 * emitted only after the state has been changed, since listeners may read it at once.
 */
#include "services/supplier_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "content/catalog.h"
#include "core/bounds.h"
#include "core/round.h"
#include "core/same_id.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/inventory_manager.h"

namespace dvl {

using json = nlohmann::json;

void to_json(json& j, const ContractOffer& o) {
    j = json{{"ok", o.ok}, {"cost", o.cost}, {"reason", o.reason}};
}

void to_json(json& j, const OrderQuote& q) {
    j = json{{"ok", q.ok},
             {"reason", q.reason},
             {"subtotal", q.subtotal},
             {"discount", q.discount},
             {"total", q.total},
             {"delivery_days", q.delivery_days},
             {"min_order", q.min_order}};
}

void to_json(json& j, const BestOffer& b) {
    j = json{{"ok", b.ok},
             {"reason", b.reason},
             {"supplier_id", b.supplier_id},
             {"title", b.title},
             {"unit", b.unit},
             {"total", b.total},
             {"delivery_days", b.delivery_days}};
}

void to_json(json& j, const DelayedOrder& d) {
    j = json{{"id", d.id},
             {"supplier_id", d.supplier_id},
             {"arrives_day", d.arrives_day},
             {"attempts", d.attempts}};
}

void to_json(json& j, const DeliveryResult& r) {
    j = json{{"delivered", r.delivered},
             {"delayed", r.delayed},
             {"failed", r.failed},
             {"value", r.value}};
}

namespace {

// A failure whose total is set to 0, so the caller finds a figure there as well.
ActionResult order_refusal(std::string message) {
    ActionResult r = ActionResult::failure(std::move(message));
    r.total = 0.0;
    return r;
}

// The total of one line at a supplier, as its quote works it out: the bulk discount taken off
// from the threshold.
double line_total(const SupplierData& s, double unit, int qty) {
    // Mirrors the sum that _quote() starts at 0.0 and _price() rounds. With a unit price of 12.5
    // and 10 units the subtotal is 125; a threshold of 100 and a discount of 0.05 take off 6.25
    // and leave 118.75.
    const double subtotal = round_to(0.0 + unit * qty, 2);
    // A threshold of 0 or less means the supplier has no bulk discount; a subtotal exactly on the
    // threshold gets it.
    const double discount = s.bulk_threshold > 0.0 && subtotal >= s.bulk_threshold
                                ? round_to(subtotal * s.bulk_discount, 2)
                                : 0.0;
    return round_to(subtotal - discount, 2);
}

// Unreliable suppliers pay for their risk in the score, slow ones for each day of wait; the
// lowest score serves best.
double offer_score(const SupplierData& s, double total) {
    // A total of 100 at reliability 0.9 and two days scores 100 * 1.1 + 4 = 114. A total of 105 at
    // reliability 1.0 and three days scores 111 and wins, though it costs more.
    return total * (1.0 + (1.0 - s.reliability)) + std::max(1, s.delivery_days) * 2.0;
}

// Falls back to the id, so messages still name a supplier the catalog no longer has.
std::string supplier_title(std::string_view supplier_id) {
    const SupplierData* s = Catalog::supplier(supplier_id);
    return s ? s->title : std::string(supplier_id);
}

}  // namespace

SupplierManager::SupplierManager(Services& s) : services_(s) {}

// The pointers lead into the catalog's own list and do not own anything.
std::vector<const SupplierData*> SupplierManager::get_all() const {
    std::vector<const SupplierData*> all;
    for (const SupplierData& s : Catalog::suppliers()) all.push_back(&s);
    // By unlock level, then by id, so the order does not depend on how the catalog is laid out. It
    // also settles ties, as the searches below keep the first of equal offers.
    std::stable_sort(all.begin(), all.end(), [](const SupplierData* a, const SupplierData* b) {
        return a->unlock_level != b->unlock_level ? a->unlock_level < b->unlock_level
                                                  : a->id < b->id;
    });
    return all;
}

bool SupplierManager::is_contracted(std::string_view supplier_id) const {
    // A missing entry and an entry holding false both count as no contract.
    const bool* signed_up = services_.state->data(CORE).supplier_contracts.find(supplier_id);
    return signed_up && *signed_up;
}

// Tells whether the contract can be signed and, if not, the first obstacle: already signed, level,
// then money. The cost is filled in for refusals too, once the supplier is known.
ContractOffer SupplierManager::contract_offer(std::string_view supplier_id) const {
    const GameState& gs = *services_.state;
    const SupplierData* s = Catalog::supplier(supplier_id);
    if (!s) return {false, 0.0, "Поставщик не найден"};
    const double cost = s->contract_cost;
    if (is_contracted(supplier_id)) return {false, cost, "Договор уже подписан"};
    if (gs.data().level < s->unlock_level) {
        return {false, cost, fmt::format("Договор доступен с {} уровня", s->unlock_level)};
    }
    // A free contract skips the money check, so it stays open to a player whose balance is below
    // zero.
    if (cost > 0.0 && !gs.can_afford(cost)) {
        return {false, cost,
                fmt::format("Не хватает {}", Econ::format_money(cost - gs.data().money))};
    }
    return {true, cost, "Можно подписать"};
}

// Runs the offer's checks again instead of relying on what a screen showed earlier, then pays and
// records the contract.
ActionResult SupplierManager::sign_contract(std::string_view supplier_id) {
    GameState& gs = *services_.state;
    const ContractOffer offer = contract_offer(supplier_id);
    if (!offer.ok) {
        return ActionResult::failure(offer.reason.empty() ? "Договор недоступен" : offer.reason);
    }
    // A free contract makes no payment at all. The contract is recorded only after the money is
    // gone, so a failed payment leaves nothing signed.
    if (offer.cost > 0.0 && !gs.spend(CORE, offer.cost, "contract")) {
        return ActionResult::failure("Не удалось оплатить договор");
    }
    gs.data(CORE).supplier_contracts.insert_or_assign(std::string(supplier_id), true);
    _announce();
    const std::string title = supplier_title(supplier_id);
    gs.notify(CORE, fmt::format("Договор с «{}» подписан", title), "good");
    // The guard spares the formatting when the log would drop the line.
    if (_logging()) _log(fmt::format("contract signed with {} for {}", supplier_id, offer.cost));
    return ActionResult::success("Договор подписан");
}

// Only about the assortment: neither a contract nor an unlocked product is required.
bool SupplierManager::can_supply(std::string_view supplier_id, std::string_view product_id) const {
    const SupplierData* s = Catalog::supplier(supplier_id);
    const ProductData* p = Catalog::product(product_id);
    return s && p && _can_supply(*s, *p);
}

// An empty supplier list on the product means no restriction by supplier. Otherwise the supplier
// must be on that list and also sell the category.
bool SupplierManager::_can_supply(const SupplierData& s, const ProductData& p) {
    if (!p.supplier_ids.empty() &&
        std::find(p.supplier_ids.begin(), p.supplier_ids.end(), s.id) == p.supplier_ids.end()) {
        return false;
    }
    return s.sells_category(p.category);
}

// Returns 0.0 for a product the supplier does not carry, so a caller must not take 0 for a real
// price.
double SupplierManager::unit_price(std::string_view supplier_id,
                                   std::string_view product_id) const {
    if (!can_supply(supplier_id, product_id)) return 0.0;
    return services_.state->supplier_buy_price(product_id, supplier_id);
}

// Joins repeated products into one line and silently drops empty ids, quantities below 1 and
// products the catalog does not know. Lines of 5 and 7 of one product become a single line of 12,
// and a sum past the int range stays at its maximum.
OrderedMap<std::string, int> SupplierManager::normalize_items(const OrderLines& items) {
    OrderedMap<std::string, int> merged;
    for (const auto& [product_id, qty] : items) {
        if (product_id.empty() || qty <= 0 || !Catalog::product(product_id)) continue;
        int& sum = merged[product_id];
        // A scripted order must not wrap around into a negative count.
        sum = qty > std::numeric_limits<int>::max() - sum ? std::numeric_limits<int>::max()
                                                          : sum + qty;
    }
    return merged;
}

OrderQuote SupplierManager::quote(std::string_view supplier_id, const OrderLines& items,
                                  bool explain) const {
    return _quote(supplier_id, items, explain);
}

// Checks an order and prices it without changing anything. The flag explain affects only the
// wording: with it off, later refusals come back with an empty reason, which saves the formatting.
// The field ok turns true only at the end of _price(), so each early return is a refusal.
OrderQuote SupplierManager::_quote(std::string_view supplier_id, const OrderLines& items,
                                   bool explain) const {
    const GameState& gs = *services_.state;
    OrderQuote q;
    const SupplierData* s = Catalog::supplier(supplier_id);
    if (!s) {
        q.reason = "Поставщик не найден";
        return q;
    }
    // At least one day, so an order never arrives on the day it is placed.
    q.delivery_days = std::max(1, s->delivery_days);
    q.min_order = s->min_order;

    const OrderedMap<std::string, int> lines = normalize_items(items);
    if (lines.empty()) {
        q.reason = "Добавьте товары в заказ";
        return q;
    }
    // Every merged line names a catalog product.
    for (const auto& [product_id, qty] : lines) {
        const ProductData* p = Catalog::product(product_id);
        // The lines are checked in order and the first unsuitable one decides the reason. The
        // contract comes after them, so a locked product is named before a missing contract.
        if (!_can_supply(*s, *p)) {
            if (explain) q.reason = fmt::format("«{}» не возит «{}»", s->title, p->title);
            return q;
        }
        if (!gs.is_product_unlocked(*p)) {
            if (explain) q.reason = fmt::format("«{}» ещё не открыт", p->title);
            return q;
        }
    }
    if (!is_contracted(supplier_id)) {
        if (explain) q.reason = fmt::format("Сначала подпишите договор с «{}»", s->title);
        return q;
    }

    // Each product is known to come from this supplier: its unit price is the buy price.
    double subtotal = 0.0;
    // Added up unrounded; rounding happens once in _price(), so small differences do not pile up
    // per line.
    for (const auto& [product_id, qty] : lines)
        subtotal += gs.supplier_buy_price(*Catalog::product(product_id), s) * qty;
    _price(*s, subtotal, explain, q);
    return q;
}

// Fills in the figures first and judges them afterwards, so a refused quote still shows what the
// order would cost.
void SupplierManager::_price(const SupplierData& s, double subtotal, bool explain,
                             OrderQuote& q) const {
    const GameState& gs = *services_.state;
    q.subtotal = round_to(subtotal, 2);
    q.discount = s.bulk_threshold > 0.0 && q.subtotal >= s.bulk_threshold
                     ? round_to(q.subtotal * s.bulk_discount, 2)
                     : 0.0;
    q.total = round_to(q.subtotal - q.discount, 2);

    // The minimum is held against the total after the discount. With a minimum and a threshold of
    // 100 and a 5% discount, a subtotal of 102 becomes 96.9 and is refused.
    if (q.total < s.min_order) {
        if (explain) {
            q.reason = fmt::format("Минимальный заказ «{}» — {}, сейчас {}", s.title,
                                   Econ::format_money(s.min_order), Econ::format_money(q.total));
        }
        return;
    }
    if (!gs.can_afford(q.total)) {
        if (explain)
            q.reason = fmt::format("Не хватает {}", Econ::format_money(q.total - gs.data().money));
        return;
    }
    q.ok = true;
}

// The quick form of _quote() for lines that already carry their catalog products. It gives no
// reasons and does not merge or filter, so the caller must pass non-null products, positive
// quantities and each product once. Its checks have to match those of _quote().
OrderQuote SupplierManager::quote_lines(const SupplierData& s,
                                        std::span<const CheckedLine> lines) const {
    const GameState& gs = *services_.state;
    OrderQuote q;
    q.delivery_days = std::max(1, s.delivery_days);
    q.min_order = s.min_order;
    if (lines.empty()) return q;
    for (const CheckedLine& line : lines) {
        if (!_can_supply(s, *line.product) || !gs.is_product_unlocked(*line.product)) return q;
    }
    if (!is_contracted(s.id)) return q;
    double subtotal = 0.0;
    for (const CheckedLine& line : lines)
        subtotal += gs.supplier_buy_price(*line.product, &s) * line.qty;
    _price(s, subtotal, false, q);
    return q;
}

// Quotes, pays and records the order, and returns a copy of it in the result.
ActionResult SupplierManager::place_order(std::string_view supplier_id, const OrderLines& items) {
    // The reason of a refusal is worded only when there is one.
    OrderQuote q = _quote(supplier_id, items, false);
    // Only a refusal is quoted a second time, now to get its wording. The answer is taken from
    // this second quote.
    if (!q.ok) q = _quote(supplier_id, items, true);
    if (!q.ok) return order_refusal(q.reason.empty() ? "Заказ недоступен" : q.reason);
    SupplierOrder placed;
    // Normalized the same way as in the quote, so what is recorded is exactly what was priced.
    // Spending can still refuse here, and then nothing is recorded.
    if (!_record(Catalog::supplier(supplier_id), supplier_id, normalize_items(items), q, &placed))
        return order_refusal("Недостаточно денег");
    ActionResult result =
        ActionResult::success(fmt::format("Заказ оформлен, приедет {}-го дня", placed.arrives_day));
    result.order = std::move(placed);
    result.total = q.total;
    return result;
}

// Does not check the quote again: it must be an accepted one, made for these same lines and this
// supplier. Only the payment can still fail.
bool SupplierManager::place_quoted(const SupplierData& supplier, std::span<const CheckedLine> lines,
                                   const OrderQuote& q) {
    OrderedMap<std::string, int> items;
    // Assigns instead of adding, so a repeated product would keep only its last quantity although
    // the quote charged for both.
    for (const CheckedLine& line : lines) items[line.product->id] = line.qty;
    return _record(&supplier, supplier.id, std::move(items), q, nullptr);
}

// The common end of both ways to order: pays, stores the order, then tells listeners. An order
// that cannot be paid leaves no trace. The pointer copy may be null when the caller has no use for
// the stored order.
bool SupplierManager::_record(const SupplierData* s, std::string_view supplier_id,
                              OrderedMap<std::string, int> items, const OrderQuote& q,
                              SupplierOrder* copy) {
    GameState& gs = *services_.state;
    if (!gs.spend(CORE, q.total, "order")) return false;

    SupplierOrder order;
    order.id = gs.data(CORE).next_order_id;
    order.supplier_id = std::string(supplier_id);
    order.items = std::move(items);
    order.total = q.total;
    // Placed on day 10 with two days of delivery, it arrives on day 12.
    order.arrives_day = gs.data(CORE).day + q.delivery_days;
    order.status = std::string(TRANSIT);
    // Frozen at the time of ordering; the delivery uses it for shelf life, so a later change of
    // the catalog does not reach orders on the way.
    order.quality = s ? s->quality : 1.0;
    order.attempts = 0;
    // Taken before anyone hears of the order: what listeners do to the list is theirs.
    const int id = order.id;
    // Kept apart because order is moved into the list below, and the log line still needs the day.
    const int arrives_day = order.arrives_day;
    // Has to come before the move, which empties the strings and items of order.
    if (copy) *copy = order;
    gs.data(CORE).next_order_id = bounded_count(int64_t{gs.data(CORE).next_order_id} + 1);
    gs.data(CORE).orders.push_back(std::move(order));
    gs.data(CORE).stats.total_orders = bounded_count(int64_t{gs.data(CORE).stats.total_orders} + 1);

    _announce();
    // With nobody listening the message is not even formatted.
    if (gs.notification.has_slots()) {
        gs.notify(CORE,
                  fmt::format("Заказ у «{}»: {}", s ? s->title : std::string(supplier_id),
                              Econ::format_money(q.total)),
                  "info");
    }
    if (_logging()) {
        _log(fmt::format("order #{} at {} for {}, due on day {}", id, supplier_id, q.total,
                         arrives_day));
    }
    return true;
}

// Orders one product, from the named supplier or, when none is named, from the best one. A
// quantity below 1 is raised to 1.
ActionResult SupplierManager::quick_order(std::string_view product_id, int qty,
                                          std::string_view supplier_id) {
    if (!Catalog::product(product_id)) return order_refusal("Товар не найден");
    const int units = std::max(1, qty);
    std::string source(supplier_id);
    if (source.empty()) {
        // A failed search passes on the reason of its nearest miss, so the player learns what
        // stands in the way.
        const BestOffer offer = best_offer(product_id, units);
        if (!offer.ok) {
            return order_refusal(offer.reason.empty() ? "Нет доступного поставщика" : offer.reason);
        }
        source = offer.supplier_id;
    }
    return place_order(source, OrderLines{{std::string(product_id), units}});
}

// Finds the cheapest acceptable supplier by score. If none can take the order, the answer has ok
// false but may still name the supplier that came closest.
BestOffer SupplierManager::best_offer(std::string_view product_id, int qty) const {
    BestOffer best;
    const ProductData* p = Catalog::product(product_id);
    if (!p) {
        best.reason = "Товар не найден";
        return best;
    }
    double unit = 0.0;
    double total = 0.0;
    if (const SupplierData* s = _best(*p, qty, unit, total))
        return BestOffer{true, "", s->id, s->title, unit, total, std::max(1, s->delivery_days)};
    return _near_miss(*p, qty);
}

// Looks for a supplier that only one obstacle keeps from taking the order, so that the player can
// be told a single thing to do. Suppliers with two or more obstacles are passed over, as removing
// one would not be enough.
BestOffer SupplierManager::_near_miss(const ProductData& p, int qty) const {
    const GameState& gs = *services_.state;
    BestOffer miss;
    miss.reason = "Нет подходящего поставщика";
    if (qty <= 0) return miss;
    // What keeps one supplier from this order, worst first: the same for every supplier when
    // the product is locked; otherwise the order the player can mend right here comes before
    // a contract to sign and before money to earn.
    enum Block { LOCKED, MINIMUM, CONTRACT, CASH };
    const bool locked = !gs.is_product_unlocked(p);
    const SupplierData* found = nullptr;
    Block found_block = CASH;
    double found_gap = 0.0;
    double found_unit = 0.0;
    double found_total = 0.0;
    for (const SupplierData* s : get_all()) {
        // A supplier above the player's level, or one that does not carry the product, is no near
        // miss and is left out altogether.
        if (s->unlock_level > gs.data().level || !_can_supply(*s, p)) continue;
        const bool contracted = is_contracted(s->id);
        const double unit = gs.supplier_buy_price(p, s);
        const double total = line_total(*s, unit, qty);
        // With a total of 80, a minimum of 100 and an unsigned contract costing 50, the money
        // needed is 100 + 50 = 150.
        const bool short_of_minimum = total < s->min_order;
        // Raising an order to the minimum, or signing first, must be paid for as well.
        const double needed = std::max(total, s->min_order) + (contracted ? 0.0 : s->contract_cost);
        const bool short_of_cash = !gs.can_afford(needed);
        const int blocks =
            int{locked} + int{!contracted} + int{short_of_minimum} + int{short_of_cash};
        // In the example above the missing contract and the minimum already make two, so that
        // supplier is skipped.
        if (blocks != 1) continue;
        // Among suppliers held back by the same thing, the one nearest to taking the order.
        Block block = CASH;
        double gap = 0.0;
        // Exactly one obstacle holds here, so the order of these branches only names it. A locked
        // product or a missing contract does not say how near a supplier is, so the offer's score
        // stands in for the gap.
        if (locked || !contracted) {
            block = locked ? LOCKED : CONTRACT;
            gap = offer_score(*s, total);
        } else if (short_of_minimum) {
            block = MINIMUM;
            gap = s->min_order - total;
        } else {
            // The contract is signed and the minimum met in this branch, so the money needed is
            // the total alone.
            gap = total - gs.data().money;
        }
        // Block values run from the preferred obstacle to the least preferred, so a smaller one
        // wins whatever the gap. Within one kind the smaller gap wins, and a tie keeps the
        // supplier found earlier.
        if (found && (block > found_block || (block == found_block && gap >= found_gap))) continue;
        found = s;
        found_block = block;
        found_gap = gap;
        found_unit = unit;
        found_total = total;
    }
    if (!found) return miss;
    // The supplier and figures are filled in although ok stays false, so the caller can point at
    // the supplier concerned.
    miss.supplier_id = found->id;
    miss.title = found->title;
    miss.unit = found_unit;
    miss.total = found_total;
    miss.delivery_days = std::max(1, found->delivery_days);
    // A product can also be locked at a sufficient level; then the quote below words the reason.
    if (found_block == LOCKED && p.unlock_level > gs.data().level) {
        miss.reason = fmt::format("Товар доступен с {} уровня", p.unlock_level);
    } else {
        // With one thing in the way, the quote names it as it would on the suppliers screen.
        miss.reason = _quote(found->id, OrderLines{{p.id, qty}}, true).reason;
    }
    return miss;
}

// The bare choice of supplier, for callers that need neither price nor wording.
const SupplierData* SupplierManager::best_offer_supplier(const ProductData& product,
                                                         int qty) const {
    double unit = 0.0;
    double total = 0.0;
    return _best(product, qty, unit, total);
}

// Picks the supplier with the lowest score among those that could take the order now. The two
// output values are written only when a supplier is found; on null they keep what the caller put
// there.
const SupplierData* SupplierManager::_best(const ProductData& p, int qty, double& best_unit,
                                           double& best_total) const {
    const GameState& gs = *services_.state;
    if (!gs.is_product_unlocked(p)) return nullptr;
    // A quote of one line with no units has nothing to order.
    if (qty <= 0) return nullptr;
    // The catalog's order of get_all never changes.
    static const std::vector<const SupplierData*> suppliers = get_all();
    const SupplierData* best = nullptr;
    double best_score = 0.0;
    for (const SupplierData* s : suppliers) {
        if (s->unlock_level > gs.data().level || !is_contracted(s->id) || !_can_supply(*s, p)) {
            continue;
        }
        // The quote of the one line, worked as quote() works it once the product is known to
        // be unlocked, sold by a contracted supplier: only its figures count here.
        const double unit = gs.supplier_buy_price(p, s);
        const double total = line_total(*s, unit, qty);
        // The same two tests as in _price(): a supplier passed here by a looser rule would be
        // refused when the order is placed.
        if (total < s->min_order || !gs.can_afford(total)) continue;
        const double score = offer_score(*s, total);
        // An equal score does not replace the earlier supplier, so ties go to the lower unlock
        // level and then the smaller id.
        if (best && score >= best_score) continue;
        best_score = score;
        best = s;
        best_unit = unit;
        best_total = total;
    }
    return best;
}

// Copies, so the caller may keep them while the stored list changes.
std::vector<SupplierOrder> SupplierManager::pending_orders() const {
    std::vector<SupplierOrder> pending;
    for (const SupplierOrder& o : services_.state->data(CORE).orders) {
        if (o.status == TRANSIT) pending.push_back(o);
    }
    // Stable, so orders arriving on the same day keep the sequence in which they are stored.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const SupplierOrder& a, const SupplierOrder& b) {
                         return a.arrives_day < b.arrives_day;
                     });
    return pending;
}

// Handles the day's due orders in two passes. The first walks the list, decides each order's fate
// by random draws, sends arriving goods to the inventory and notes the outcome by position. The
// second applies the delays and removes what arrived. An order fails at most MAX_DELAY_ATTEMPTS
// times with a delay; after that a failure costs part of the goods instead, so it cannot be put
// off for ever.
DeliveryResult SupplierManager::process_deliveries(const CoreKey&) {
    GameState& gs = *services_.state;
    DeliveryResult result;
    const int today = gs.data(CORE).day;
    const bool delay_event = gs.has_event_kind(DELAY_EVENT_KIND);

    // The stored list stays as it was while the goods come in, so stock listeners that run
    // during add_batch still see it whole; delays and arrivals are applied after the walk.
    const std::vector<SupplierOrder>& orders = gs.data(CORE).orders;
    // Overdue orders count too, so one whose day was passed over is still delivered.
    const auto is_due = [today](const SupplierOrder& o) {
        return o.status == TRANSIT && o.arrives_day <= today;
    };
    const auto due_count = std::count_if(orders.begin(), orders.end(), is_due);
    // A day without due orders leaves early, with no random draw and no signal.
    if (due_count == 0) return result;
    result.delivered.reserve(static_cast<std::size_t>(due_count));
    // One outcome for each place in the list. The default means untouched, which is what orders
    // not yet due keep.
    delays_.assign(orders.size(), Outcome{});
    // Most orders of a day come from the same supplier or two: the last one found is kept.
    std::string last_supplier_id;
    const SupplierData* last_supplier = nullptr;
    bool supplier_known = false;
    double total_value = 0.0;

    // Read once for every item: nothing the goods' arrival sets off changes a technology.
    const double life_mult = gs.get_effect("shelf_life_mult");
    // Fixed before the walk, so orders that listeners add meanwhile wait for another day. The
    // second condition of the loop keeps the index inside the list should it get shorter.
    const std::size_t count = orders.size();
    for (std::size_t i = 0; i < count && i < gs.data(CORE).orders.size(); ++i) {
        if (!is_due(gs.data(CORE).orders[i])) continue;
        // What the walk needs of the order, copied before any goods come in: a listener may
        // add to the list and move it. The item buffer keeps its capacity between days.
        const SupplierOrder& stored = gs.data(CORE).orders[i];
        const int order_id = stored.id;
        const std::string supplier_id = stored.supplier_id;
        const int order_attempts = stored.attempts;
        const double order_total = stored.total;
        const double order_quality = stored.quality;
        due_items_.resize(stored.items.size());
        std::size_t n = 0;
        for (const auto& [product_id, qty] : stored.items) {
            DueItem& item = due_items_[n++];
            item.product_id.assign(product_id);
            item.qty = qty;
            item.product = Catalog::product(product_id);
        }
        // The flag tells "nothing looked up yet" from "looked up and not in the catalog", since
        // the pointer is null in both cases.
        if (!supplier_known || !same_id(last_supplier_id, supplier_id)) {
            last_supplier_id = supplier_id;
            last_supplier = Catalog::supplier(supplier_id);
            supplier_known = true;
        }
        const SupplierData* s = last_supplier;
        const double reliability = s ? s->reliability : UNKNOWN_RELIABILITY;

        // The event draw comes first and, when it already spoils the day, the supplier's own
        // reliability is not drawn at all: saves replay the same sequence.
        bool failed = delay_event && gs.data(CORE).rng.randf() < EVENT_DELAY_CHANCE;
        // At a reliability of 0.9 a draw of 0.95 fails and one of 0.4 succeeds.
        if (!failed) failed = gs.data(CORE).rng.randf() > reliability;

        // A delayed order only gets its outcome noted; no goods move and nothing is lost. Once the
        // attempts are used up, a failed order falls through and arrives in part.
        if (failed && order_attempts < MAX_DELAY_ATTEMPTS) {
            const int attempts = bounded_count(int64_t{order_attempts} + 1);
            delays_[i] = Outcome{Outcome::DELAYED, attempts};
            result.delayed.push_back({order_id, supplier_id, today + 1, attempts});
            if (_logging()) {
                _log(fmt::format("order #{} of {} delayed to day {} (attempt {})", order_id,
                                 supplier_id, today + 1, attempts));
            }
            continue;
        }
        delays_[i] = Outcome{Outcome::ARRIVED, 0};

        // A failure here keeps either half or three quarters of each line, with equal chances.
        // This draw happens only for failed orders, so moving it would shift every later random
        // number.
        double keep_ratio = 1.0;
        if (failed) keep_ratio = gs.data(CORE).rng.randf() < 0.5 ? 0.5 : 0.75;

        // What was paid, spread over today's prices: carries the bulk discount and any price
        // change since ordering into the cost of each unit. Each item's price is worked out
        // once for both walks of the items.
        double list_value = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            DueItem& item = due_items_[k];
            // A product the catalog no longer has counts as worth nothing, so the payment is
            // spread over the known ones.
            item.buy_price = item.product ? gs.supplier_buy_price(*item.product, s) : 0.0;
            list_value += item.buy_price * item.qty;
        }
        // With 95 paid for goods listed at 100 today the factor is 0.95, and a unit priced at 10
        // is booked at 9.5. The lower bound avoids dividing by zero when no item has a price.
        double paid_mult = order_total / std::max(0.01, list_value);
        // Reached when the stored total is zero, negative or NaN; the goods are then booked at
        // today's prices.
        if (!(paid_mult > 0.0)) paid_mult = 1.0;

        DeliveryEntry entry{order_id, supplier_id, {}, 0.0, 0.0};
        // Counted wide: a save may hold orders of up to the int maximum per product.
        int64_t lost_units = 0;
        double value = 0.0;
        double lost_value = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            const DueItem& item = due_items_[k];
            const int qty = item.qty;
            if (qty <= 0) continue;
            // Keeps the cost of a unit above zero, also for products without a price.
            const double unit_cost = std::max(0.01, item.buy_price * paid_mult);
            // Rounded down, but at least one unit comes: 5 units at one half give 2 and lose 3,
            // while a single unit arrives whole and nothing is lost.
            const int arrived = keep_ratio < 1.0
                                    ? std::max(1, static_cast<int>(std::floor(qty * keep_ratio)))
                                    : qty;
            const int lost = qty - arrived;
            if (item.product) {
                // Listeners of the stock may run inside this call, so from here on the loop uses
                // only its own copies and not the stored order.
                services_.inventory->add_batch(
                    CORE, *item.product, arrived, unit_cost,
                    GameState::shelf_life(*item.product, order_quality, life_mult));
            } else {
                // Unknown to the catalog: the inventory refuses it and says so.
                services_.inventory->add_batch(CORE, item.product_id, arrived, unit_cost, 0);
            }
            entry.items[item.product_id] = arrived;
            value += arrived * unit_cost;
            lost_value += lost * unit_cost;
            lost_units += lost;
        }
        entry.value = round_to(value, 2);
        entry.lost_value = round_to(lost_value, 2);
        // Read before entry is moved into the result below.
        const double lost_total = entry.lost_value;
        // An order without a positive quantity brings nothing and is not reported as delivered,
        // but it still leaves the list as arrived.
        if (!entry.items.empty()) {
            total_value += entry.value;
            result.delivered.push_back(std::move(entry));
        }
        // A failed order of single units loses nothing and so is not reported as a loss.
        if (lost_total > 0.0) {
            const int lost_reported =
                static_cast<int>(std::min<int64_t>(lost_units, std::numeric_limits<int>::max()));
            result.failed.push_back(
                {order_id, supplier_id, lost_reported, lost_total, std::string(PARTIAL_REASON)});
            if (_logging()) {
                _log(fmt::format("order #{} of {} came in part: {} units lost", order_id,
                                 supplier_id, lost_units));
            }
        }
    }

    // Listeners only read the list, so the places still hold the orders walked above.
    std::vector<SupplierOrder>& stored = gs.data(CORE).orders;
    // The next free place while the remaining orders are moved forward in their old sequence. If
    // the first of three has arrived, the second goes to place 0, the third to place 1, and the
    // last place is erased.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Places from count on were added during the walk and have no outcome of their own, so
        // they stay as they are.
        const Outcome outcome = i < count ? delays_[i] : Outcome{};
        if (outcome.kind == Outcome::ARRIVED) continue;
        if (outcome.kind == Outcome::DELAYED) {
            stored[i].attempts = outcome.attempts;
            stored[i].arrives_day = today + 1;
        }
        // Skips moving an order onto itself, which could leave its strings and items empty.
        if (kept != i) stored[kept] = std::move(stored[i]);
        ++kept;
    }
    // Must be read before the erase, after which the two sizes are equal.
    const bool shrank = kept < stored.size();
    stored.erase(stored.begin() + static_cast<std::ptrdiff_t>(kept), stored.end());
    result.value = round_to(total_value, 2);
    // Delays change orders in place; only a list that lost orders is announced.
    if (shrank) _announce();
    return result;
}

// Brings orders on the way forward to tomorrow. An order that already arrives by then keeps its
// day, yet it is counted too, so the result is the number of orders in transit and not of those
// moved.
int SupplierManager::speed_up_all(const CoreKey&) {
    GameState& gs = *services_.state;
    const int tomorrow = gs.data(CORE).day + 1;
    int count = 0;
    for (SupplierOrder& order : gs.data(CORE).orders) {
        if (order.status != TRANSIT) continue;
        ++count;
        order.arrives_day = std::min(order.arrives_day, tomorrow);
    }
    if (count > 0) {
        _announce();
        gs.notify(CORE, fmt::format("Доставка ускорена: {} заказ(ов) приедут завтра", count),
                  "good");
    }
    return count;
}

// Tells listeners of the orders first, then those of the whole state; call it once the list is in
// its final form.
void SupplierManager::_announce() {
    orders_changed.emit();
    services_.state->state_changed.emit();
}

// The log service may be absent. Callers ask here first, so that lines nobody keeps are not
// formatted.
bool SupplierManager::_logging() const {
    return services_.log && services_.log->keeps_info();
}

void SupplierManager::_log(const std::string& line) const {
    if (services_.log) services_.log->info("[SupplierManager] " + line);
}

}  // namespace dvl
