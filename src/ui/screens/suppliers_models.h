#pragma once

// What the suppliers screen shows, as values read from the game alone. A block of the screen is
// built again (or a card given a new picture) only when its value differs from the shown one.
// Every price, minimum and refusal in them is the supplier service's.

#include <string>
#include <vector>

#include "game/ordered_map.h"
#include "services/supplier_manager.h"

namespace dvl {
class GameState;
}  // namespace dvl

namespace dvl::ui {

// The quantities the player chose in the order form, by product, in the order first chosen;
// only quantities above 0 have an entry. One map for every supplier.
using Quantities = OrderedMap<std::string, int>;

// Units per press of "−" or "+", and the most of one product the form takes.
inline constexpr int QTY_STEP = 10;
inline constexpr int QTY_MAX = 500;

struct SuppliersSummaryModel {
    int contracted = 0;
    int total = 0;
    int in_transit = 0;
    // The earliest arrival day of the orders in transit; 0 when none is.
    int earliest_day = 0;

    bool operator==(const SuppliersSummaryModel&) const = default;
};

// One supplier of the catalog with its terms and, without a contract, the offer.
struct ContractCardModel {
    std::string id, title, icon, tagline, description, delivery_title;
    double price_mult = 1.0;
    double reliability = 1.0;
    double quality = 1.0;
    double min_order = 0.0;
    int unlock_level = 1;
    bool contracted = false;
    // The service's offer, asked only without a contract.
    bool offer_ok = false;
    double cost = 0.0;
    bool affordable = false;
    std::string reason;

    bool operator==(const ContractCardModel&) const = default;
};

// A product the selected supplier brings.
struct OrderLineModel {
    std::string product_id, title, icon, category;
    double unit_price = 0.0;
    int stock = 0;
    // The shelf life that this supplier's quality gives.
    int shelf_life = 1;

    bool operator==(const OrderLineModel&) const = default;
};

struct SupplierChoice {
    std::string id, title;

    bool operator==(const SupplierChoice&) const = default;
};

// The order form: the contracted suppliers to choose from, the selected one's terms and what
// it brings. Empty `selected` when no supplier is contracted.
struct OrderFormModel {
    std::string selected;
    std::vector<SupplierChoice> suppliers;
    std::string title, tagline, delivery_title;
    double min_order = 0.0;
    double quality = 1.0;
    std::vector<OrderLineModel> lines;

    bool operator==(const OrderFormModel&) const = default;
};

// The totals card's figures for the quantities chosen.
struct QuoteModel {
    int positions = 0;
    int units = 0;
    double subtotal = 0.0;
    double discount = 0.0;
    double total = 0.0;
    // The day the order would arrive; 0 with nothing chosen.
    int arrives_day = 0;
    std::string warning;
    bool can_order = false;

    bool operator==(const QuoteModel&) const = default;
};

// An order in transit.
struct TransitOrderModel {
    int id = 0;
    // The supplier's title; empty when the catalog does not know it.
    std::string supplier_title;
    // "Молоко ×20, Хлеб ×30"; empty for an order without items.
    std::string contents;
    double total = 0.0;
    int arrives_day = 0;
    int days_left = 0;

    bool operator==(const TransitOrderModel&) const = default;
};

struct TransitModel {
    std::vector<TransitOrderModel> orders;
    // The fast-delivery reward was taken today; another advert is running.
    bool reward_used = false;
    bool ads_busy = false;

    bool operator==(const TransitModel&) const = default;
};

// The supplier whose form is shown: the one selected while it keeps its contract, else the
// contracted one with the lowest price multiplier (the first of get_all on a tie); "" when
// none is contracted.
std::string settle_selection(const dvl::SupplierManager& suppliers, const std::string& selected);

SuppliersSummaryModel describe_suppliers_summary(const dvl::SupplierManager& suppliers);
std::vector<ContractCardModel> describe_contracts(const dvl::GameState& state,
                                                  const dvl::SupplierManager& suppliers);
OrderFormModel describe_order_form(const dvl::GameState& state,
                                   const dvl::SupplierManager& suppliers,
                                   const std::string& selected);
// What the form orders: the chosen quantities of the products the selected supplier brings.
dvl::OrderLines order_items(const dvl::SupplierManager& suppliers, const std::string& selected,
                            const Quantities& quantities);
QuoteModel describe_quote(const dvl::GameState& state, const dvl::SupplierManager& suppliers,
                          const std::string& selected, const dvl::OrderLines& items);
TransitModel describe_transit(const dvl::GameState& state, const dvl::SupplierManager& suppliers,
                              bool ads_busy);

// The palette key of a reliability's chip.
std::string reliability_color_key(double reliability);
// How a supplier's quality changes the goods' shelf life: "+10%", "−5%".
std::string shelf_life_change(double quality);

}  // namespace dvl::ui
