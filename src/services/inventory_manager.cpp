/*
 * Moves goods in and out of the per-product batch lists that live in the game state. A delivery
 * merges into a matching batch or is sorted in as a new one; sales and category losses go through
 * consume, which drains the list from its front, so the stored order decides which units leave
 * first. Changes finish in _emit, which announces the product's new count and then the general
 * state change. Listeners run inside those signals and may alter the stock, so loops over several
 * products gather the ids first and look each list up again.
 */
#include "services/inventory_manager.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "content/catalog.h"
#include "core/bounds.h"
#include "core/econ.h"
#include "core/round.h"
#include "core/same_id.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/log.h"

namespace dvl {

namespace {

// Unit costs this close count as one price, so a delivery tops up a batch it matches.
constexpr double SAME_COST_TOLERANCE = 0.01 + 1e-9;

// Costs are compared exactly here, without the tolerance used for merging: a tolerant comparison
// would not be a consistent order for sorting. Batches equal in both keys keep their relative
// places through the stable sort.
bool batch_before(const StockBatch& a, const StockBatch& b) {
    if (a.expires_day != b.expires_day) return a.expires_day < b.expires_day;
    return a.unit_cost < b.unit_cost;
}

// Stored lists are kept in order, so the check is almost always all the work.
void sort_batches(std::vector<StockBatch>& batches) {
    if (!std::is_sorted(batches.begin(), batches.end(), batch_before)) {
        std::stable_sort(batches.begin(), batches.end(), batch_before);
    }
}

// Clamps to the int range instead of wrapping, so an expiry day computed past the largest int
// stays at that maximum.
int saturate(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void to_json(nlohmann::json& j, const ConsumeResult& r) {
    j = {{"units", r.units}, {"cost", r.cost}, {"product_id", r.product_id}};
}

void to_json(nlohmann::json& j, const StockLoss& l) {
    j = {{"units", l.units}, {"value", l.value}, {"items", l.items}};
    // The key is left out, not written as null, when the loss names no category.
    if (l.product_id) j["product_id"] = *l.product_id;
}

// The hub is kept by reference and read at each call, so it must outlive this service, and its
// state must be set before the first stock operation.
InventoryManager::InventoryManager(Services& s) : services_(s) {}

void InventoryManager::add_batch(const CoreKey&, std::string_view product_id, int qty,
                                 double unit_cost, int shelf_life_days) {
    if (product_id.empty() || qty <= 0) return;
    const ProductData* product = Catalog::product(product_id);
    if (!product) {
        // The hub may carry no log; the unknown product is then skipped silently.
        if (services_.log) {
            services_.log->warn(
                fmt::format("[InventoryManager] Неизвестный товар: {}", product_id));
        }
        return;
    }
    add_batch(CORE, *product, qty, unit_cost, shelf_life_days);
}

void InventoryManager::add_batch(const CoreKey&, const ProductData& product, int qty,
                                 double unit_cost, int shelf_life_days) {
    if (product.id.empty() || qty <= 0) return;
    GameState& g = *services_.state;
    std::vector<StockBatch>* stored = g.data(CORE).stock.find(product.id);
    int64_t units = 0;
    if (stored) {
        for (const StockBatch& b : *stored) units += b.qty;
    }
    // Units are summed in 64 bits and saturated before the subtraction. With room for 5 more
    // units, a delivery of 8 adds 5; with no room, nothing changes and no signal goes out.
    const int free_space = Econ::MAX_STOCK_PER_PRODUCT - saturate(units);
    if (free_space <= 0) return;
    const int amount = std::min(qty, free_space);
    // Shelf life counts as at least one day, so a new batch is not already due under
    // expire_stock's test: on day 10 a shelf life of 0 gives expiry day 11. The sum is made in 64
    // bits to avoid overflow.
    const int expires_day =
        saturate(static_cast<int64_t>(g.data(CORE).day) + std::max(1, shelf_life_days));
    const double cost = std::clamp(unit_cost, 0.0, AMOUNT_LIMIT);

    // In place: a new product's entry goes to the end of the stock, as storing it would.
    std::vector<StockBatch>& batches = stored ? *stored : g.data(CORE).stock[product.id];
    sort_batches(batches);
    auto same = std::find_if(batches.begin(), batches.end(), [&](const StockBatch& b) {
        return b.expires_day == expires_day && std::fabs(b.unit_cost - cost) <= SAME_COST_TOLERANCE;
    });
    // The existing batch keeps its own cost: units bought at 10.01 that join a batch at 10.00 are
    // valued at 10.00 from then on. Neither sort key changes, so no new sort is needed.
    if (same != batches.end()) {
        same->qty += amount;
    } else {
        batches.push_back(StockBatch{amount, expires_day, cost});
        sort_batches(batches);
    }
    _emit(product.id, batches);
}

ConsumeResult InventoryManager::consume(const CoreKey&, std::string_view product_id, int qty) {
    std::vector<StockBatch>* stored = product_id.empty() || qty <= 0
                                          ? nullptr
                                          : services_.state->data(CORE).stock.find(product_id);
    // Nothing stocked, an empty id or a non-positive quantity gives a zero result that still
    // carries the id, and no signal is sent.
    if (!stored) {
        ConsumeResult none;
        none.product_id = std::string(product_id);
        return none;
    }
    return consume(CORE, std::string(product_id), *stored, qty);
}

ConsumeResult InventoryManager::consume(const CoreKey&, const std::string& product_id,
                                        std::vector<StockBatch>& batches, int qty) {
    ConsumeResult result;
    result.product_id = product_id;
    if (product_id.empty() || qty <= 0) return result;

    // Worked in place: this runs for every product sold on every day.
    sort_batches(batches);
    int wanted = qty;
    double cost = 0.0;
    // Asking for 4 from batches of 3 at 10.00 and 5 at 12.50 takes 3 and then 1, costs 42.50 and
    // leaves 4 in the second batch. A request larger than the stock simply ends with some units
    // still wanted.
    for (StockBatch& b : batches) {
        if (wanted <= 0) break;
        if (b.qty <= 0) continue;
        const int taken = std::min(b.qty, wanted);
        wanted -= taken;
        cost += taken * b.unit_cost;
        b.qty -= taken;
    }
    result.units = qty - wanted;
    result.cost = bounded_amount(round_to(cost, 2));
    if (result.units > 0) {
        // Emptied batches are erased only after the loop, since erasing during it would invalidate
        // the iteration.
        std::erase_if(batches, [](const StockBatch& b) { return b.qty <= 0; });
        _emit(result.product_id, batches);
    }
    return result;
}

StockLoss InventoryManager::expire_stock(const CoreKey&) {
    GameState& g = *services_.state;
    const int today = g.data(CORE).day;
    const auto due = [today](const StockBatch& b) { return b.qty > 0 && b.expires_day <= today; };
    // The ids of what spoils first: a listener of the change may touch the stock while we
    // walk it. Most days nothing spoils, and the list stays empty.
    due_ids_.clear();
    // Positions are remembered beside the ids to spare a lookup in the second pass; they are only
    // hints and are checked against the id before use.
    due_places_.clear();
    auto& stock = g.data(CORE).stock;
    for (auto it = stock.begin(); it != stock.end(); ++it) {
        if (!std::any_of(it->second.begin(), it->second.end(), due)) continue;
        due_ids_.push_back(it->first);
        due_places_.push_back(static_cast<std::size_t>(it - stock.begin()));
    }

    StockLoss loss;
    loss.items.reserve(due_ids_.size());
    int64_t total_units = 0;
    double total_value = 0.0;
    for (std::size_t i = 0; i < due_ids_.size(); ++i) {
        const std::string& id = due_ids_[i];
        // Found at its place unless a listener of an earlier write-off moved the stock.
        const std::size_t place = due_places_[i];
        std::vector<StockBatch>* stored =
            place < stock.size() &&
                    same_id((stock.begin() + static_cast<std::ptrdiff_t>(place))->first, id)
                ? &(stock.begin() + static_cast<std::ptrdiff_t>(place))->second
                : stock.find(id);
        // A listener of an earlier product's write-off may have removed or used up this one since
        // the first pass, so it is tested again.
        if (!stored || std::none_of(stored->begin(), stored->end(), due)) continue;
        std::vector<StockBatch>& batches = *stored;
        sort_batches(batches);
        // Counted wide, whatever the stock holds; the loader and the deliveries keep a product
        // within MAX_STOCK_PER_PRODUCT, so the counts fit an int all the same.
        int64_t units = 0;
        double value = 0.0;
        for (const StockBatch& b : batches) {
            if (b.qty > 0 && b.expires_day <= today) {
                units += b.qty;
                value += b.qty * b.unit_cost;
            }
        }
        if (units <= 0) continue;
        // Batches without units go as well, though they add nothing to the loss.
        std::erase_if(
            batches, [today](const StockBatch& b) { return b.qty <= 0 || b.expires_day <= today; });
        loss.items.push_back(
            LossItem{id, bounded_count(units), bounded_amount(round_to(value, 2))});
        total_units += units;
        total_value += value;
        _emit(id, batches);
    }
    loss.units = bounded_count(total_units);
    // Rounded from the unrounded sum, so it can differ from the sum of the items: two products
    // losing 1.004 each show 1.00 apiece and 2.01 in total.
    loss.value = bounded_amount(round_to(total_value, 2));
    return loss;
}

StockLoss InventoryManager::apply_category_loss(const CoreKey&, std::string_view category_id,
                                                double percent) {
    StockLoss loss;
    loss.product_id = std::string(category_id);
    // NaN is handled apart because clamp would let it through, and the later conversion of the
    // share to int would be undefined.
    const double ratio = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 1.0);
    if (ratio <= 0.0 || category_id.empty()) return loss;

    // Ids are copied before anything is taken, because consume signals listeners that may change
    // the stock being walked.
    std::vector<std::string> ids;
    for (const auto& entry : services_.state->data(CORE).stock) {
        const ProductData* p = Catalog::product(entry.first);
        if (p && p->category == category_id) ids.push_back(entry.first);
    }
    double total_value = 0.0;
    for (const std::string& id : ids) {
        const int units = stock_count(id);
        if (units <= 0) continue;
        // Halves round away from zero: a ratio of 0.25 takes 3 of 10 units. For 3 units at 0.1 the
        // share rounds to 0 and is raised to 1, and it never exceeds what is there.
        const int share = static_cast<int>(round_half_away(units * ratio));
        const int amount = std::min(units, std::max(1, share));
        const ConsumeResult taken = consume(CORE, id, amount);
        if (taken.units <= 0) continue;
        loss.items.push_back(LossItem{id, taken.units, taken.cost});
        loss.units += taken.units;
        total_value += taken.cost;
    }
    loss.value = round_to(total_value, 2);
    return loss;
}

void InventoryManager::restore_value(const CoreKey&, std::string_view product_id, int qty,
                                     double unit_cost) {
    if (qty <= 0) return;
    // The restored units follow the delivery rules: they may join a matching batch, and those
    // above the cap are lost.
    add_batch(CORE, product_id, qty, unit_cost, services_.state->get_shelf_life(product_id, 1.0));
}

int InventoryManager::stock_count(std::string_view product_id) const {
    return services_.state->stock_count(product_id);
}

double InventoryManager::stock_value(std::string_view product_id) const {
    return services_.state->stock_value(product_id);
}

double InventoryManager::expiring_value(int days) const {
    const GameState& g = *services_.state;
    double value = 0.0;
    for (const auto& [id, batches] : g.data().stock) {
        for (const StockBatch& b : batches) {
            if (b.qty <= 0) continue;
            // Widened before subtracting so that extreme days cannot overflow. On day 10 with a
            // window of 2, a batch expiring on day 12 counts and one on day 13 does not; overdue
            // batches give a negative difference and count too.
            if (static_cast<int64_t>(b.expires_day) - g.data().day <= days)
                value += b.qty * b.unit_cost;
        }
    }
    return round_to(value, 2);
}

std::string InventoryManager::stock_health(std::string_view product_id) const {
    const GameState& g = *services_.state;
    const int units = g.stock_count(product_id);
    if (units <= 0) return "empty";
    const int left = g.days_until_expiry(product_id);
    // Tested before the low count, so 3 units that expire tomorrow are "expiring", not "low". A
    // negative number of days falls through to the count.
    if (left >= 0 && left <= EXPIRING_DAYS) return "expiring";
    if (units <= LOW_STOCK_THRESHOLD) return "low";
    return "ok";
}

std::vector<StockBatch> InventoryManager::get_batches(std::string_view product_id) const {
    const auto* stored = services_.state->data(CORE).stock.find(product_id);
    if (!stored) return {};
    std::vector<StockBatch> batches = *stored;
    // Only the copy is sorted; the stored list stays as it is and no signal is sent.
    sort_batches(batches);
    return batches;
}

int InventoryManager::clear_stock(const CoreKey&, std::string_view product_id) {
    // An entry under an id the catalog does not know would only be junk in the save.
    if (!Catalog::product(product_id)) return 0;
    GameState& g = *services_.state;
    const std::string id(product_id);
    const int units = g.stock_count(id);
    if (units <= 0) {
        // An entry that already holds no units is left alone without a signal. A known product
        // with no entry gets an empty one, which is announced with a count of 0.
        if (g.data(CORE).stock.contains(id)) return 0;
        _store(id, {});
        return 0;
    }
    // The entry stays in the stock with an empty list; it is not erased.
    _store(id, {});
    return units;
}

// Replaces the whole list, so any reference to the product's previous batches must not be relied
// on for its old contents afterwards.
void InventoryManager::_store(const std::string& product_id, std::vector<StockBatch> batches) {
    sort_batches(batches);
    services_.state->data(CORE).stock.insert_or_assign(product_id, std::move(batches));
    _emit(product_id);
}

void InventoryManager::_emit(const std::string& product_id) {
    stock_changed.emit(product_id, stock_count(product_id));
    services_.state->state_changed.emit();
}

void InventoryManager::_emit(const std::string& product_id,
                             const std::vector<StockBatch>& batches) {
    // The count is finished before the first signal, and the batches are not read after it, since
    // a listener may change or move them.
    int64_t units = 0;
    for (const StockBatch& b : batches) units += b.qty;
    stock_changed.emit(product_id, saturate(units));
    services_.state->state_changed.emit();
}

}  // namespace dvl
