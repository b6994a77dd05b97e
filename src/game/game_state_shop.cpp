/*
 * Works out buying and selling prices, what the player may stock, what stands on the shelves and
 * what the stock holds. The prices build on one another: the cheapest contracted supplier gives
 * the cost, the cost gives the floor for the player's price, and a running promotion lowers that
 * price at the sale. Shelf purchases run their checks first, pay through spend and change shelves
 * last, so a refused payment leaves the shelves as they were. Stock figures are summed from the
 * batches on each call, with nothing cached.
 */
#include <fmt/format.h>
#include <algorithm>
#include <climits>
#include <cmath>

#include "content/catalog.h"
#include "core/round.h"
#include "game/core_access.h"
#include "game/game_state.h"

namespace dvl {

namespace {

// The supplier answered when no contract sells a product.
constexpr std::string_view FALLBACK_SUPPLIER = "city";
// The cheapest selling price is the purchase price plus 2%, the dearest 2.5 times the list price.
constexpr double PRICE_MIN_MARKUP = 1.02;
constexpr double PRICE_MAX_MULT = 2.5;
// Given for an id the catalogue does not hold, so a caller still gets a usable range.
constexpr std::pair<double, double> UNKNOWN_PRODUCT_BOUNDS = {1.0, 2.0};
constexpr double UNKNOWN_PRODUCT_PRICE = 1.0;
// A requested price this close to the stored one was not clamped.
constexpr double CLAMP_TOLERANCE = 0.00001;

constexpr std::string_view HOUSEHOLD_CATEGORY = "household";
constexpr std::string_view HOUSEHOLD_TECH = "household_shelf";

// Stock and days come from save files too; sums are taken wide and answered within int.
int saturate(int64_t v) {
    // A sum of 3,000,000,000 comes back as INT_MAX instead of wrapping to a negative number.
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// A category missing from CATEGORY_ORDER gets the length of the list and so sorts after the known
// ones.
std::size_t category_position(std::string_view category) {
    const auto& order = Catalog::CATEGORY_ORDER;
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), category) -
                                    order.begin());
}

}  // namespace

// --- Prices ---

double GameState::get_price(std::string_view product_id) const {
    // A price stored by set_price wins over the list price.
    if (const auto it = prices.find(product_id); it != prices.end()) {
        return round_to(it->second, 1);
    }
    const ProductData* p = Catalog::product(product_id);
    return round_to(p ? p->base_price : UNKNOWN_PRODUCT_PRICE, 1);
}

// A promo record alone does not cut the price; its days must be above zero. A price of 100 with a
// discount of 0.2 sells at 80, and the stored price stays as it was.
double GameState::get_sale_price(std::string_view product_id) const {
    double price = get_price(product_id);
    const auto promo = promos.find(product_id);
    if (promo != promos.end() && promo->second.days > 0) price *= 1.0 - promo->second.discount;
    return round_to(price, 1);
}

// True means the request had to be moved into the allowed range. A price accepted as asked and an
// unknown product both answer false.
bool GameState::set_price(std::string_view product_id, double value) {
    const ProductData* p = Catalog::product(product_id);
    if (!p) return false;
    const double lo = get_buy_price(product_id) * PRICE_MIN_MARKUP;
    const double hi = p->base_price * PRICE_MAX_MULT;
    // The floor is applied last, so it wins if costs rise so far that lo exceeds hi.
    const double clamped = std::fmax(lo, std::fmin(value, hi));
    prices.insert_or_assign(std::string(product_id), round_to(clamped, 1));
    state_changed.emit();
    // The tolerance grows with the price, to 0.0025 at 250. The comparison uses the value before
    // rounding, so rounding alone does not count as clamping.
    const double tolerance = std::max(CLAMP_TOLERANCE, CLAMP_TOLERANCE * std::fabs(clamped));
    return std::fabs(clamped - value) >= tolerance;
}

// With a purchase price of 60 and a list price of 100 the range is 61.2 to 250.
std::pair<double, double> GameState::price_bounds(std::string_view product_id) const {
    const ProductData* p = Catalog::product(product_id);
    if (!p) return UNKNOWN_PRODUCT_BOUNDS;
    return {round_to(get_buy_price(product_id) * PRICE_MIN_MARKUP, 1),
            round_to(p->base_price * PRICE_MAX_MULT, 1)};
}

// An unknown product costs 0.0, but an unknown supplier still gives a price, because the other
// overload takes a null supplier as a factor of 1.0.
double GameState::supplier_buy_price(std::string_view product_id,
                                     std::string_view supplier_id) const {
    const ProductData* p = Catalog::product(product_id);
    if (!p) return 0.0;
    return supplier_buy_price(*p, Catalog::supplier(supplier_id));
}

// The factors multiply: a supplier at 0.9, inflation of 0.05 and an event premium of 0.2 scale the
// cost by 0.9 * 1.05 * 1.2 = 1.134, on top of PURCHASE_PRICE_MULT.
double GameState::supplier_buy_price(const ProductData& p, const SupplierData* s) const {
    const double supplier_factor = s ? s->price_mult : 1.0;
    const double event_factor = 1.0 + event_buy_premium();
    return round_to(p.base_cost * Econ::PURCHASE_PRICE_MULT * supplier_factor * (1.0 + inflation) *
                        event_factor,
                    1);
}

// An empty supplier id means the best contracted supplier, chosen afresh on each call, so the
// answer follows contracts, inflation and events.
double GameState::get_buy_price(std::string_view product_id, std::string_view supplier_id) const {
    if (supplier_id.empty()) return supplier_buy_price(product_id, best_supplier_for(product_id));
    return supplier_buy_price(product_id, supplier_id);
}

std::string GameState::best_supplier_for(std::string_view product_id) const {
    const ProductData* p = Catalog::product(product_id);
    if (!p) return std::string(FALLBACK_SUPPLIER);
    return std::string(best_supplier_id_for(*p));
}

// The view points at the contract's own key or at the constant, so it must not be kept across a
// change to supplier_contracts; best_supplier_for hands out a copy.
std::string_view GameState::best_supplier_id_for(const ProductData& p) const {
    const std::string* best = nullptr;
    double best_price = 0.0;
    // Contracts in signing order, so that the earlier one wins a tie.
    for (const auto& [supplier_id, signed_up] : supplier_contracts) {
        if (!signed_up) continue;
        const SupplierData* s = Catalog::supplier(supplier_id);
        if (!s || !s->sells_category(p.category)) continue;
        const double price = supplier_buy_price(p, s);
        // The prices are already rounded here, so suppliers that differ by less than the rounding
        // count as a tie.
        if (!best || price < best_price) {
            best = &supplier_id;
            best_price = price;
        }
    }
    return best ? std::string_view(*best) : FALLBACK_SUPPLIER;
}

// The total multiplies the rounded unit price, so the two agree: 12.3 for 10 units makes 123. An
// unknown product gets the fallback supplier and a unit price of 0.
SupplierPrice GameState::best_supplier_for_order(std::string_view product_id, int quantity) const {
    SupplierPrice offer;
    offer.supplier_id = best_supplier_for(product_id);
    offer.unit = supplier_buy_price(product_id, offer.supplier_id);
    offer.total = round_to(offer.unit * quantity, 1);
    return offer;
}

// Zero marks an unknown product; a known one keeps for at least one day.
int GameState::get_shelf_life(std::string_view product_id, double supplier_quality) const {
    const ProductData* p = Catalog::product(product_id);
    if (!p) return 0;
    return shelf_life(*p, supplier_quality, get_effect("shelf_life_mult"));
}

int GameState::shelf_life(const ProductData& product, double supplier_quality,
                          double shelf_life_mult) {
    // Ten days with a bonus of 0.2 and a quality of 0.9 give 10.8, rounded to 11. The check that
    // follows is negated so that NaN, which fails every ordered comparison, also ends as one day.
    const double days =
        round_half_away(product.shelf_life * (1.0 + shelf_life_mult) * supplier_quality);
    // An order's quality comes from the save file; keep the cast to int defined whatever it holds.
    if (!(days >= 1.0)) return 1;
    // Capped before the cast, so even an infinite result becomes NO_EXPIRY_DAY.
    return static_cast<int>(std::min(days, static_cast<double>(NO_EXPIRY_DAY)));
}

// --- What the player may stock ---

bool GameState::is_category_unlocked(std::string_view category_id) const {
    // Household goods are the one category that waits for a technology; any other id counts as
    // open.
    return category_id != HOUSEHOLD_CATEGORY || has_tech(HOUSEHOLD_TECH);
}

bool GameState::is_product_unlocked(std::string_view product_id) const {
    const ProductData* p = Catalog::product(product_id);
    return p && is_product_unlocked(*p);
}

// Level, the product's own technology and its category must all pass, so a household product that
// names a technology needs both.
bool GameState::is_product_unlocked(const ProductData& p) const {
    if (p.unlock_level > level) return false;
    if (!p.required_tech.empty() && !has_tech(p.required_tech)) return false;
    return is_category_unlocked(p.category);
}

// The pointers refer to catalogue entries, not copies. Products are ordered by category rank, then
// title, and the stable sort leaves those equal in both in catalogue order.
std::vector<const ProductData*> GameState::unlocked_products() const {
    std::vector<const ProductData*> open;
    for (const ProductData& p : Catalog::products()) {
        if (is_product_unlocked(p.id)) open.push_back(&p);
    }
    std::stable_sort(open.begin(), open.end(), [](const ProductData* a, const ProductData* b) {
        const std::size_t ca = category_position(a->category);
        const std::size_t cb = category_position(b->category);
        return ca != cb ? ca < cb : a->title < b->title;
    });
    return open;
}

// --- Shelves and slots ---

int GameState::_tier_slots(std::string_view tier) {
    // An unknown tier still gets the default number of slots.
    const ShelfData* data = Catalog::shelf(tier);
    return data ? data->slots : Econ::SHELF_SLOT_COUNT;
}

// Products fill the slots from the first; the rest stay as empty strings, and products beyond the
// last slot are dropped.
ShelfState GameState::_make_shelf(std::string_view tier,
                                  const std::vector<std::string_view>& products) {
    ShelfState shelf{std::string(tier), 0,
                     std::vector<std::string>(static_cast<std::size_t>(_tier_slots(tier)))};
    for (std::size_t i = 0; i < products.size() && i < shelf.slots.size(); ++i) {
        shelf.slots[i] = std::string(products[i]);
    }
    return shelf;
}

// Null for a bad index, which callers turn into an empty answer or a failure. The pointer leads
// into shelves, so fetch it again after a shelf is added.
ShelfState* GameState::_shelf_at(int index) {
    if (index < 0 || index >= shelf_count()) return nullptr;
    return &shelves[static_cast<std::size_t>(index)];
}

const ShelfState* GameState::_shelf_at(int index) const {
    if (index < 0 || index >= shelf_count()) return nullptr;
    return &shelves[static_cast<std::size_t>(index)];
}

int GameState::shelf_count() const {
    return static_cast<int>(shelves.size());
}

ShelfState GameState::get_shelf(int index) const {
    const ShelfState* shelf = _shelf_at(index);
    return shelf ? *shelf : ShelfState{};
}

// Counted from the tier and the bought extras, not from slots.size(). assign_product tells the two
// apart: a place counted here but absent from slots is refused with a request to buy it.
int GameState::shelf_slot_count(int index) const {
    const ShelfState* shelf = _shelf_at(index);
    return shelf ? _tier_slots(shelf->tier) + shelf->extra_slots : 0;
}

std::vector<std::string> GameState::shelf_slots(int index) const {
    const ShelfState* shelf = _shelf_at(index);
    return shelf ? shelf->slots : std::vector<std::string>{};
}

std::string GameState::shelf_product_at(int index, int slot) const {
    const ShelfState* shelf = _shelf_at(index);
    if (!shelf || slot < 0 || slot >= static_cast<int>(shelf->slots.size())) return "";
    return shelf->slots[static_cast<std::size_t>(slot)];
}

std::pair<int, int> GameState::find_product_slot(std::string_view product_id) const {
    // "" marks an empty slot, not a product.
    if (product_id.empty()) return {-1, -1};
    for (int s = 0; s < shelf_count(); ++s) {
        const auto& slots = shelves[static_cast<std::size_t>(s)].slots;
        for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
            if (slots[static_cast<std::size_t>(i)] == product_id) return {s, i};
        }
    }
    return {-1, -1};
}

// Nothing changes until all checks have passed. A different product in the target slot is replaced
// and loses its place.
ActionResult GameState::assign_product(int shelf, int slot, std::string_view product_id) {
    const ShelfState* target = _shelf_at(shelf);
    if (!target) return ActionResult::failure("Полка не найдена");
    if (slot < 0 || slot >= shelf_slot_count(shelf))
        return ActionResult::failure("Место не найдено");
    if (!is_product_unlocked(product_id)) return ActionResult::failure("Товар ещё не открыт");
    if (slot >= static_cast<int>(target->slots.size())) {
        return ActionResult::failure("Сначала купите дополнительное место");
    }
    // A product stands in one slot only: moving it empties its old place.
    const auto [old_shelf, old_slot] = find_product_slot(product_id);
    // Skipped when the product already stands in the target slot. On a move, remove_from_slot
    // emits state_changed before the new place is written, so a listener that runs at once finds
    // the product on no shelf.
    if (old_shelf >= 0 && (old_shelf != shelf || old_slot != slot)) {
        remove_from_slot(old_shelf, old_slot);
    }
    shelves[static_cast<std::size_t>(shelf)].slots[static_cast<std::size_t>(slot)] =
        std::string(product_id);
    state_changed.emit();
    return ActionResult::success("Товар на полке");
}

// False means nothing changed and no signal went out. A cleared slot stays as an empty string, so
// its neighbours keep their indexes.
bool GameState::remove_from_slot(int shelf, int slot) {
    ShelfState* target = _shelf_at(shelf);
    if (!target || slot < 0 || slot >= static_cast<int>(target->slots.size())) return false;
    std::string& product = target->slots[static_cast<std::size_t>(slot)];
    if (product.empty()) return false;
    product.clear();
    state_changed.emit();
    return true;
}

ActionResult GameState::buy_shelf(std::string_view tier) {
    const ShelfData* data = Catalog::shelf(tier);
    if (!data) return ActionResult::failure("Неизвестная полка");
    // Level comes before money, so a player short of both is told about the level.
    if (level < data->unlock_level) {
        return ActionResult::failure(fmt::format("Нужен уровень {}", data->unlock_level));
    }
    if (!can_afford(data->price)) {
        return ActionResult::failure(
            fmt::format("Не хватает {}", Econ::format_money(data->price - money)));
    }
    if (!spend(CORE, data->price, "shelf")) return ActionResult::failure("Не удалось оплатить");
    // The payment has already announced the change; screens redraw at the end of the frame.
    shelves.push_back(_make_shelf(data->id));
    notify(CORE, fmt::format("Куплена полка: {}", data->title), "good");
    return ActionResult::success("Полка установлена");
}

// Zero means that no slot can be bought here, because the shelf is missing or full, not that one
// is free.
double GameState::extra_slot_cost(int shelf) const {
    if (!_shelf_at(shelf)) return 0.0;
    const int count = shelf_slot_count(shelf);
    if (count >= Econ::SHELF_EXTRA_SLOT_MAX) return 0.0;
    // With 4 slots from the tier and 6 in all, 2 were bought, so the next costs the base times the
    // growth squared.
    const int bought =
        std::max(0, count - _tier_slots(shelves[static_cast<std::size_t>(shelf)].tier));
    return Econ::SHELF_EXTRA_SLOT_COST * std::pow(Econ::SHELF_UPGRADE_COST_GROWTH, bought);
}

ActionResult GameState::buy_extra_slot(int shelf) {
    if (!_shelf_at(shelf)) return ActionResult::failure("Полка не найдена");
    // Tested before the price, because extra_slot_cost answers 0 for a full shelf.
    if (shelf_slot_count(shelf) >= Econ::SHELF_EXTRA_SLOT_MAX)
        return ActionResult::failure("Достигнут максимум мест");
    const double cost = extra_slot_cost(shelf);
    if (!can_afford(cost)) {
        return ActionResult::failure(
            fmt::format("Не хватает {}", Econ::format_money(cost - money)));
    }
    if (!spend(CORE, cost, "shelf")) return ActionResult::failure("Не удалось оплатить");
    ShelfState& target = shelves[static_cast<std::size_t>(shelf)];
    // The counter and the new slot go together: with the counter alone, assign_product would
    // refuse the place the player has just paid for.
    ++target.extra_slots;
    target.slots.emplace_back();
    state_changed.emit();
    return ActionResult::success("Добавлено место");
}

double GameState::shelf_capacity_score() const {
    // Three filled places out of 8 score 0.375. With no shelves the divisor becomes 1 and the
    // score 0.
    int filled = 0;
    int total = 0;
    for (int s = 0; s < shelf_count(); ++s) {
        const auto& slots = shelves[static_cast<std::size_t>(s)].slots;
        filled += static_cast<int>(std::count_if(slots.begin(), slots.end(),
                                                 [](const std::string& p) { return !p.empty(); }));
        total += shelf_slot_count(s);
    }
    return static_cast<double>(filled) / std::max(1, total);
}

// --- Stock ---

int GameState::stock_count(std::string_view product_id) const {
    // This find answers with a pointer, null for a product without an entry, not with an iterator
    // as in prices.
    const auto* batches = stock.find(product_id);
    return batches ? units_in(*batches) : 0;
}

int GameState::units_in(const std::vector<StockBatch>& batches) {
    int64_t units = 0;
    for (const StockBatch& b : batches) units += b.qty;
    return saturate(units);
}

// Valued at what each batch cost, not at the selling price: 10 units at 5 and 4 at 6 make 74.
double GameState::stock_value(std::string_view product_id) const {
    const auto* batches = stock.find(product_id);
    if (!batches) return 0.0;
    double value = 0.0;
    for (const StockBatch& b : *batches) value += b.qty * b.unit_cost;
    return value;
}

int GameState::total_stock_units() const {
    // Adds the batches directly instead of calling stock_count, so clamping happens once, on the
    // full sum.
    int64_t units = 0;
    for (const auto& [product_id, batches] : stock) {
        for (const StockBatch& b : batches) units += b.qty;
    }
    return saturate(units);
}

double GameState::total_stock_value() const {
    double value = 0.0;
    for (const auto& entry : stock) value += stock_value(entry.first);
    return value;
}

int GameState::nearest_expiry_day(std::string_view product_id) const {
    int nearest = NO_EXPIRY_DAY;
    if (const auto* batches = stock.find(product_id)) {
        for (const StockBatch& b : *batches) {
            // An emptied batch is skipped, or its old date could be reported as the nearest.
            if (b.qty > 0) nearest = std::min(nearest, b.expires_day);
        }
    }
    return nearest;
}

// On day 10 a batch for day 12 has 2 days left and one for day 10 has 0. Stock past its date gives
// a negative number, and no stock gives -1.
int GameState::days_until_expiry(std::string_view product_id) const {
    if (stock_count(product_id) <= 0) return -1;
    return saturate(static_cast<int64_t>(nearest_expiry_day(product_id)) - day);
}

std::vector<std::string> GameState::expiring_soon(int days) const {
    std::vector<std::string> soon;
    for (const auto& entry : stock) {
        const int left = days_until_expiry(entry.first);
        // The limit is inclusive. Negative answers drop out, which leaves aside both products out
        // of stock and those past their date.
        if (left >= 0 && left <= days) soon.push_back(entry.first);
    }
    return soon;
}

}  // namespace dvl
