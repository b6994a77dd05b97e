#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/records.h"
#include "core/econ.h"
#include "core/signal.h"
#include "game/action_result.h"
#include "game/day_report.h"
#include "game/ordered_map.h"
#include "game/records.h"
#include "services/services.h"

namespace dvl {

struct CoreKey;

// What an order asks for: product id and units, in the player's order. The same product may
// come more than once; entries are merged before anything is priced.
using OrderLines = std::vector<std::pair<std::string, int>>;

// One line of an order of a catalog product, for a caller that has merged its lines already:
// every product comes once, with a positive quantity.
struct CheckedLine {
    const ProductData* product = nullptr;
    int qty = 0;
};

// Whether a contract with a supplier can be signed now, and for how much.
struct ContractOffer {
    bool ok = false;
    double cost = 0.0;
    std::string reason;
};

// The price of an order at one supplier. The amounts are filled in once every item has been
// accepted, so a refusal on the minimum order or on cash still shows what the order costs.
struct OrderQuote {
    bool ok = false;
    // Empty when ok.
    std::string reason;
    double subtotal = 0.0;
    double discount = 0.0;
    double total = 0.0;
    int delivery_days = 1;
    double min_order = Econ::ORDER_MIN_DEFAULT;
};

// The contracted supplier that serves one product best, weighing price, reliability and speed.
// A refusal that one thing alone causes names it, and the supplier and figures it concerns.
struct BestOffer {
    bool ok = false;
    std::string reason;
    std::string supplier_id;
    std::string title;
    double unit = 0.0;
    double total = 0.0;
    int delivery_days = 0;
};

// An order the supplier failed to bring today; it comes again on `arrives_day`.
struct DelayedOrder {
    int id = 0;
    std::string supplier_id;
    int arrives_day = 0;
    // Failed attempts so far, this one included.
    int attempts = 0;

    bool operator==(const DelayedOrder&) const = default;
};

// What one day's deliveries did. The day report takes `delivered` and `failed`.
struct DeliveryResult {
    std::vector<DeliveryEntry> delivered;
    std::vector<DelayedOrder> delayed;
    std::vector<DeliveryFailure> failed;
    // Value of everything delivered, rounded to 2 decimals.
    double value = 0.0;
};

void to_json(nlohmann::json& j, const ContractOffer& o);
void to_json(nlohmann::json& j, const OrderQuote& q);
void to_json(nlohmann::json& j, const BestOffer& b);
void to_json(nlohmann::json& j, const DelayedOrder& d);
void to_json(nlohmann::json& j, const DeliveryResult& r);

// The way goods come into the store: contracts with wholesale suppliers, quotes, orders paid
// at once, and the daily arrival of what is due. Orders and contracts live in GameState; the
// service keeps nothing of its own.
class SupplierManager {
  public:
    // A due order may slip by a day this many times; the next failure delivers only part.
    static constexpr int MAX_DELAY_ATTEMPTS = 2;
    // Extra chance that a due order slips while a delivery-delay event runs.
    static constexpr double EVENT_DELAY_CHANCE = 0.25;
    // Reliability of a supplier that the catalog no longer knows.
    static constexpr double UNKNOWN_RELIABILITY = 0.95;
    static constexpr std::string_view PARTIAL_REASON = "Срыв поставки: товар пришёл частично";
    static constexpr std::string_view DELAY_EVENT_KIND = "delivery_delay";
    static constexpr std::string_view TRANSIT = "transit";

    explicit SupplierManager(Services& s);

    Signal<> orders_changed;

    // Every catalog supplier, by unlock level, then by id.
    std::vector<const SupplierData*> get_all() const;
    bool is_contracted(std::string_view supplier_id) const;
    ContractOffer contract_offer(std::string_view supplier_id) const;
    ActionResult sign_contract(std::string_view supplier_id);

    bool can_supply(std::string_view supplier_id, std::string_view product_id) const;
    // Today's purchase price at the supplier; 0 when it cannot supply the product.
    double unit_price(std::string_view supplier_id, std::string_view product_id) const;
    // Without `explain` a refusal keeps its figures but has no reason worded.
    OrderQuote quote(std::string_view supplier_id, const OrderLines& items,
                     bool explain = true) const;

    // Extra fields: `order` (the new SupplierOrder, {} on refusal) and `total` (0 on refusal).
    ActionResult place_order(std::string_view supplier_id, const OrderLines& items);
    // An empty supplier takes the best offer for that quantity.
    ActionResult quick_order(std::string_view product_id, int qty,
                             std::string_view supplier_id = "");
    BestOffer best_offer(std::string_view product_id, int qty) const;
    // The supplier of best_offer for a catalog product, without its texts; null when none.
    const SupplierData* best_offer_supplier(const ProductData& product, int qty) const;

    // quote() of merged lines, without looking the products up by id and without a worded
    // refusal.
    OrderQuote quote_lines(const SupplierData& supplier, std::span<const CheckedLine> lines) const;
    // place_order() of merged lines whose quote_lines() answer `q` was ok and is still current:
    // the same payment, order record, notification and log line, without the answer's text.
    // False when the payment fails.
    bool place_quoted(const SupplierData& supplier, std::span<const CheckedLine> lines,
                      const OrderQuote& q);

    // Copies of the orders in transit, soonest first.
    std::vector<SupplierOrder> pending_orders() const;
    // Brings in what is due today; called once per simulated day, before expiry and sales.
    DeliveryResult process_deliveries(const CoreKey&);
    // Every order in transit arrives tomorrow at the latest; returns how many are in transit.
    int speed_up_all(const CoreKey&);

    // Product ids merged in first-seen order, without empty ids, unknown products or
    // quantities of 0 or less.
    static OrderedMap<std::string, int> normalize_items(const OrderLines& items);

  private:
    // quote, with the reason of a refusal worded only when `explain` asks for it.
    OrderQuote _quote(std::string_view supplier_id, const OrderLines& items, bool explain) const;
    static bool _can_supply(const SupplierData& s, const ProductData& p);
    // The figures of a quote once every line is known to be orderable, from the sum of the
    // lines at today's buy prices.
    void _price(const SupplierData& s, double subtotal, bool explain, OrderQuote& q) const;
    // best_offer when no supplier takes the order: the supplier that would, but for one
    // thing, with its figures and that thing as the reason; none such, the plain refusal.
    BestOffer _near_miss(const ProductData& p, int qty) const;
    // The best supplier's figures for one line, as best_offer finds them.
    const SupplierData* _best(const ProductData& p, int qty, double& unit, double& total) const;
    // Pays for a quoted order and stores it, as place_order and place_quoted do, with a copy
    // of the new order in `copy` when asked; false when the payment fails.
    bool _record(const SupplierData* s, std::string_view supplier_id,
                 OrderedMap<std::string, int> items, const OrderQuote& q, SupplierOrder* copy);

    void _announce();
    // Whether a log line would be kept; the lines are worded only then.
    bool _logging() const;
    void _log(const std::string& line) const;

    Services& services_;
    // What process_deliveries did with each order, by its place in the list.
    struct Outcome {
        enum Kind { KEPT, DELAYED, ARRIVED };
        Kind kind = KEPT;
        // A delayed order's attempts, this one included.
        int attempts = 0;
    };
    // Kept for their capacity.
    std::vector<Outcome> delays_;
    // process_deliveries' copy of one order's items with their catalog records and buy
    // prices, kept for its capacity.
    struct DueItem {
        std::string product_id;
        int qty = 0;
        const ProductData* product = nullptr;
        double buy_price = 0.0;
    };
    std::vector<DueItem> due_items_;
};

}  // namespace dvl
