#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/records.h"
#include "core/signal.h"
#include "game/records.h"
#include "services/services.h"

namespace dvl {

struct CoreKey;

// Units taken out of a product's stock and what they had cost.
struct ConsumeResult {
    int units = 0;
    // Purchase cost of the units taken, rounded to kopecks.
    double cost = 0.0;
    std::string product_id;

    bool operator==(const ConsumeResult&) const = default;
};

// Goods written off or lost, in total and per product.
struct StockLoss {
    int units = 0;
    // At unit cost, rounded to kopecks.
    double value = 0.0;
    std::vector<LossItem> items;
    // Only a category loss names something here: the category id.
    std::optional<std::string> product_id;

    bool operator==(const StockLoss&) const = default;
};

void to_json(nlohmann::json& j, const ConsumeResult& r);
void to_json(nlohmann::json& j, const StockLoss& l);

// Changes the store's stock. The batches live in GameState::stock; this service adds
// deliveries, takes units out oldest first, writes off what has expired and rates a product's
// stock for the screens. It keeps no state of its own.
//
// Batch order: expires_day ascending, equal days by unit_cost ascending. Every list is stored
// back in that order after a change.
class InventoryManager {
  public:
    // At or below this many units a product's stock counts as low.
    static constexpr int LOW_STOCK_THRESHOLD = 4;
    // Stock whose nearest expiry is at most this many days away counts as expiring.
    static constexpr int EXPIRING_DAYS = 1;

    explicit InventoryManager(Services& s);

    // The product id and its new unit count, after every change of its batches; then
    // GameState::state_changed follows.
    Signal<std::string, int> stock_changed;

    // Adds delivered units, up to the per-product cap; the rest is dropped. A batch with the
    // same expiry day and (within a kopeck) the same unit cost takes the units instead.
    void add_batch(const CoreKey&, std::string_view product_id, int qty, double unit_cost,
                   int shelf_life_days);
    // The same for a product already found in the catalog.
    void add_batch(const CoreKey&, const ProductData& product, int qty, double unit_cost,
                   int shelf_life_days);
    // Takes up to qty units, oldest batch first.
    ConsumeResult consume(const CoreKey&, std::string_view product_id, int qty);
    // The same for a caller that already holds the product's stored batches (the day's sales
    // find each product once); `batches` must be the stock entry of `product_id`.
    ConsumeResult consume(const CoreKey&, const std::string& product_id,
                          std::vector<StockBatch>& batches, int qty);
    // Writes off every batch that expires today or earlier.
    StockLoss expire_stock(const CoreKey&);
    // Takes a share (0..1) of every stocked product of the category, at least one unit each.
    StockLoss apply_category_loss(const CoreKey&, std::string_view category_id, double percent);
    // Puts units back as a fresh batch with the product's standard shelf life from today.
    void restore_value(const CoreKey&, std::string_view product_id, int qty, double unit_cost);

    int stock_count(std::string_view product_id) const;
    double stock_value(std::string_view product_id) const;
    // Value of the batches that expire within `days` (already expired ones included).
    double expiring_value(int days = 2) const;
    // "empty", "expiring", "low" or "ok".
    std::string stock_health(std::string_view product_id) const;
    // Copies of the product's batches in batch order.
    std::vector<StockBatch> get_batches(std::string_view product_id) const;
    // Removes every unit of the product and returns how many there were.
    int clear_stock(const CoreKey&, std::string_view product_id);

  private:
    void _store(const std::string& product_id, std::vector<StockBatch> batches);
    void _emit(const std::string& product_id);
    // The same with the product's stored batches at hand.
    void _emit(const std::string& product_id, const std::vector<StockBatch>& batches);

    Services& services_;
    // expire_stock's list of the products with something due, kept for its capacity.
    std::vector<std::string> due_ids_;
    // Where each of due_ids_ stood in the stock when met.
    std::vector<std::size_t> due_places_;
};

}  // namespace dvl
