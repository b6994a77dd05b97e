#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/records.h"
#include "core/rng.h"

namespace dvl {

// The game's fixed content: categories, products, shelf tiers, suppliers, staff roles,
// technologies, competitor chains, random events, staff names and tips. The tables are built
// once, on the first call of any accessor, and never change afterwards.
//
// Lists come in catalog order, which is also display and draw order. Unknown identifiers get
// a neutral answer and never fail:
// - product, shelf, supplier, role, tech: nullptr;
// - category: a shared empty record (empty id);
// - event, random_event: an empty record (empty id);
// - products_in_category, techs_in_branch: an empty list;
// - the category queries and branch_title, branch_icon: the fallback noted at each one.
// References and pointers into the tables stay valid for the whole run. Competitors and
// events are handed out as copies, which callers may keep and change.
class Catalog {
  public:
    Catalog() = delete;

    static constexpr std::array<std::string_view, 6> CATEGORY_ORDER = {
        "dairy", "bakery", "vegetables", "snacks", "drinks", "household"};

    static constexpr std::array<std::string_view, 4> BRANCH_ORDER = {"assortment", "equipment",
                                                                     "marketing", "operations"};
    // Branch id to title and to glyph, in BRANCH_ORDER.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> BRANCH_TITLES = {
        {{"assortment", "Ассортимент"},
         {"equipment", "Оборудование"},
         {"marketing", "Маркетинг"},
         {"operations", "Операции"}}};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> BRANCH_ICONS = {
        {{"assortment", "◈"}, {"equipment", "▤"}, {"marketing", "✦"}, {"operations", "◆"}}};

    // The branch's title; the id itself for a branch without one.
    static std::string_view branch_title(std::string_view branch);
    // The branch's glyph; empty for a branch without one.
    static std::string_view branch_icon(std::string_view branch);

    static const std::vector<ProductData>& products();
    static const ProductData* product(std::string_view id);
    static const std::vector<ShelfData>& shelves();
    static const ShelfData* shelf(std::string_view id);
    static const std::vector<SupplierData>& suppliers();
    static const SupplierData* supplier(std::string_view id);
    static const std::vector<EmployeeData>& roles();
    static const EmployeeData* role(std::string_view role_id);
    static const std::vector<TechData>& techs();
    static const TechData* tech(std::string_view id);

    static const std::vector<CategoryEntry>& categories();
    // The position in categories() of a catalog product's category; categories().size() for
    // a category the table lacks or a product not in the catalog.
    static std::size_t category_index(const ProductData& product);
    // The position in products() of a catalog product; products().size() for any other.
    static std::size_t product_index(const ProductData& product);
    static const CategoryEntry& category(std::string_view id);
    // "Прочее" for an unknown category.
    static std::string_view category_title(std::string_view id);
    // "#7EC8FF" for an unknown category.
    static std::string_view category_color(std::string_view id);
    // 1.0 for an unknown category.
    static double category_base_demand(std::string_view id);
    // 1.0 when the category or the season is unknown.
    static double category_season_mult(std::string_view id, std::string_view season);

    static std::vector<CompetitorEntry> competitors();
    static std::vector<EventEntry> events();
    static EventEntry event(std::string_view id);

    static std::vector<const ProductData*> products_in_category(std::string_view category_id);
    static std::vector<const TechData*> techs_in_branch(std::string_view branch);

    // The weighted draw: exactly one randf() of the generator, passed to event_for_roll.
    static EventEntry random_event(Rng& rng);
    // The event a uniform roll in [0, 1) selects: the roll is scaled by the total weight and
    // the weights are taken off in catalog order. A roll that outlasts them all (rounding)
    // gives the last event.
    static EventEntry event_for_roll(double roll01);

    // "First Last": a first-name index, then a surname index, each drawn uniformly.
    static std::string random_staff_name(Rng& rng);
    static const std::vector<std::string>& staff_first_names();
    static const std::vector<std::string>& staff_surnames();
    static const std::vector<std::string>& tips();
};

}  // namespace dvl
