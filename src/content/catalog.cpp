/*
 * Answers questions about the game's fixed content from one constant Tables object, built on the
 * first access. It holds the rows, an id index for the tables searched by id, and a category
 * position for each product. A lookup by id hashes the id, probes the index for a row position,
 * and turns that into a pointer, a copy or a neutral fallback. The index slots point at id strings
 * inside the rows, so the row vectors must not change once they are indexed.
 */
#include "content/catalog.h"

#include <fmt/format.h>
#include <functional>
#include <string>

#include "content/tables.h"
#include "core/hash.h"

namespace dvl {

namespace {

// Id to position in a table, for lookups that do not walk the list: open addressing over a
// power-of-two table at most half full. Only ever searched, never iterated, so its order
// cannot leak into the game.
class Index {
  public:
    // An index without slots answers NONE to any id.
    Index() = default;
    template <class Row, class Key>
    Index(const std::vector<Row>& rows, Key key) {
        // Picks the smallest power of two, from 8 up, that is at least twice the row count: 4 rows
        // get 8 slots, 5 rows get 16. The spare slots matter for correctness too, since both
        // probing loops stop only at a match or a free slot.
        std::size_t size = 8;
        while (size < rows.size() * 2) size *= 2;
        slots_.assign(size, Slot{});
        // With a power-of-two size, this mask keeps the low bits of a hash and wraps a probe from
        // the last slot to slot 0.
        mask_ = size - 1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Has to be a reference to the row's own string, because the slot keeps its address
            // after the loop moves on.
            const std::string& id = rows[i].*key;
            // The first row of an id wins, as a map filled by emplace keeps it.
            if (find(id) != NONE) continue;
            std::size_t at = fnv1a_64(id) & mask_;
            while (slots_[at].id) at = (at + 1) & mask_;
            slots_[at] = Slot{&id, i};
        }
    }

    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    // Follows the same probe path as the constructor. Slots are never freed, so the first free one
    // on the path proves the id absent.
    std::size_t find(std::string_view id) const {
        if (slots_.empty()) return NONE;
        for (std::size_t at = fnv1a_64(id) & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (!slot.id) return NONE;
            if (slot.id->size() == id.size() && *slot.id == id) return slot.row;
        }
    }

  private:
    // A null id marks a free slot. The string is borrowed from the row, not owned.
    struct Slot {
        const std::string* id = nullptr;
        std::size_t row = 0;
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

template <class Row, class Key>
Index index_of(const std::vector<Row>& rows, Key key) {
    return Index(rows, key);
}

// The index must have been built from these same rows, as its positions are used here unchecked.
template <class Row>
const Row* find_in(const std::vector<Row>& rows, const Index& index, std::string_view id) {
    const std::size_t at = index.find(id);
    return at == Index::NONE ? nullptr : &rows[at];
}

// Every table, filled member by member in declaration order: categories first (products
// borrow their glyphs), events last.
struct Tables {
    std::vector<CategoryEntry> categories = tables::build_categories();
    std::vector<ProductData> products = tables::build_products(categories);
    std::vector<ShelfData> shelves = tables::build_shelves();
    std::vector<SupplierData> suppliers = tables::build_suppliers();
    std::vector<EmployeeData> roles = tables::build_roles();
    std::vector<TechData> techs = tables::build_techs();
    std::vector<CompetitorEntry> competitors = tables::build_competitors();
    std::vector<EventEntry> events = tables::build_events();
    std::vector<std::string> first_names = tables::build_first_names();
    std::vector<std::string> surnames = tables::build_surnames();
    std::vector<std::string> tips = tables::build_tips();

    // The indexes are declared after the row vectors because members initialize in declaration
    // order and these read finished rows. A copied Tables would carry indexes that still point
    // into the original's strings, so the object is shared by reference.
    Index category_index = index_of(categories, &CategoryEntry::id);
    Index product_index = index_of(products, &ProductData::id);
    Index shelf_index = index_of(shelves, &ShelfData::id);
    Index supplier_index = index_of(suppliers, &SupplierData::id);
    Index role_index = index_of(roles, &EmployeeData::role);
    Index tech_index = index_of(techs, &TechData::id);
    Index event_index = index_of(events, &EventEntry::id);

    // Each product's category position, by product position.
    std::vector<std::size_t> product_categories = [this] {
        std::vector<std::size_t> out;
        for (const ProductData& p : products) {
            const std::size_t at = category_index.find(p.category);
            // An unknown category still adds an entry, one past the last category position, which
            // keeps this list aligned with the products.
            out.push_back(at == Index::NONE ? categories.size() : at);
        }
        return out;
    }();
};

const Tables& tables_once() {
    // The language runs this initializer once, even when several threads make the first call
    // together. The build functions must not call Catalog accessors, since re-entering the
    // initializer is undefined behaviour.
    static const Tables built;
    return built;
}

template <std::size_t N>
const std::string_view* lookup(
    const std::array<std::pair<std::string_view, std::string_view>, N>& table,
    std::string_view key) {
    for (const auto& [k, v] : table) {
        if (k == key) return &v;
    }
    return nullptr;
}

}  // namespace

std::string_view Catalog::branch_title(std::string_view branch) {
    const auto* title = lookup(BRANCH_TITLES, branch);
    // For an unknown branch the result views the caller's own characters, so it lasts only as long
    // as they do.
    return title ? *title : branch;
}

std::string_view Catalog::branch_icon(std::string_view branch) {
    const auto* icon = lookup(BRANCH_ICONS, branch);
    return icon ? *icon : std::string_view();
}

const std::vector<ProductData>& Catalog::products() {
    return tables_once().products;
}

const ProductData* Catalog::product(std::string_view id) {
    const Tables& t = tables_once();
    return find_in(t.products, t.product_index, id);
}

const std::vector<ShelfData>& Catalog::shelves() {
    return tables_once().shelves;
}

const ShelfData* Catalog::shelf(std::string_view id) {
    const Tables& t = tables_once();
    return find_in(t.shelves, t.shelf_index, id);
}

const std::vector<SupplierData>& Catalog::suppliers() {
    return tables_once().suppliers;
}

const SupplierData* Catalog::supplier(std::string_view id) {
    const Tables& t = tables_once();
    return find_in(t.suppliers, t.supplier_index, id);
}

const std::vector<EmployeeData>& Catalog::roles() {
    return tables_once().roles;
}

const EmployeeData* Catalog::role(std::string_view role_id) {
    const Tables& t = tables_once();
    return find_in(t.roles, t.role_index, role_id);
}

const std::vector<TechData>& Catalog::techs() {
    return tables_once().techs;
}

const TechData* Catalog::tech(std::string_view id) {
    const Tables& t = tables_once();
    return find_in(t.techs, t.tech_index, id);
}

const std::vector<CategoryEntry>& Catalog::categories() {
    return tables_once().categories;
}

// Recognizes a product by address, not by id: a copy of a catalog row counts as outside the
// catalog.
std::size_t Catalog::product_index(const ProductData& product) {
    const std::vector<ProductData>& all = tables_once().products;
    // The built-in < on pointers into unrelated objects gives no dependable order, while std::less
    // guarantees a total one.
    const std::less<const ProductData*> before;
    if (before(&product, all.data()) || !before(&product, all.data() + all.size()))
        return all.size();
    return static_cast<std::size_t>(&product - all.data());
}

std::size_t Catalog::category_index(const ProductData& product) {
    const Tables& t = tables_once();
    const std::size_t at = product_index(product);
    // A product from outside the catalog arrives here as products.size(), which equals the length
    // of product_categories and so fails the bound check.
    return at < t.product_categories.size() ? t.product_categories[at] : t.categories.size();
}

const CategoryEntry& Catalog::category(std::string_view id) {
    // Static, so the reference returned for an unknown id outlives the call.
    static const CategoryEntry empty{};
    const Tables& t = tables_once();
    const CategoryEntry* found = find_in(t.categories, t.category_index, id);
    return found ? *found : empty;
}

std::string_view Catalog::category_title(std::string_view id) {
    const Tables& t = tables_once();
    const CategoryEntry* found = find_in(t.categories, t.category_index, id);
    // The explicit view matters: mixing a std::string with a literal here would create a temporary
    // string and return a view of freed text.
    return found ? std::string_view(found->title) : "Прочее";
}

std::string_view Catalog::category_color(std::string_view id) {
    const Tables& t = tables_once();
    const CategoryEntry* found = find_in(t.categories, t.category_index, id);
    return found ? std::string_view(found->color) : "#7EC8FF";
}

double Catalog::category_base_demand(std::string_view id) {
    const Tables& t = tables_once();
    const CategoryEntry* found = find_in(t.categories, t.category_index, id);
    return found ? found->base_demand : 1.0;
}

double Catalog::category_season_mult(std::string_view id, std::string_view season) {
    const Tables& t = tables_once();
    const CategoryEntry* found = find_in(t.categories, t.category_index, id);
    if (!found) return 1.0;
    // The map's transparent comparator allows a search by string_view without building a
    // std::string.
    const auto it = found->seasons.find(season);
    return it == found->seasons.end() ? 1.0 : it->second;
}

std::vector<CompetitorEntry> Catalog::competitors() {
    return tables_once().competitors;
}

std::vector<EventEntry> Catalog::events() {
    return tables_once().events;
}

EventEntry Catalog::event(std::string_view id) {
    const Tables& t = tables_once();
    const EventEntry* found = find_in(t.events, t.event_index, id);
    return found ? *found : EventEntry{};
}

std::vector<const ProductData*> Catalog::products_in_category(std::string_view category_id) {
    std::vector<const ProductData*> out;
    for (const ProductData& p : products()) {
        // The loop variable is a reference, so the stored address is that of the table row and
        // stays valid after the call.
        if (p.category == category_id) out.push_back(&p);
    }
    return out;
}

std::vector<const TechData*> Catalog::techs_in_branch(std::string_view branch) {
    std::vector<const TechData*> out;
    for (const TechData& tech : techs()) {
        if (tech.branch == branch) out.push_back(&tech);
    }
    return out;
}

EventEntry Catalog::random_event(Rng& rng) {
    // The number is drawn before the table is looked at, so the generator advances by the same
    // amount whichever event comes out.
    return event_for_roll(rng.randf());
}

EventEntry Catalog::event_for_roll(double roll01) {
    const std::vector<EventEntry>& all = tables_once().events;
    if (all.empty()) return EventEntry{};
    double total = 0.0;
    for (const EventEntry& e : all) total += e.chance;
    // With weights 0.1, 0.3 and 0.1 the total is 0.5, and a roll of 0.5 becomes 0.25. Taking off
    // 0.1 leaves 0.15, then taking off 0.3 goes below zero, so the second event is chosen. The
    // weights therefore need not add up to 1.
    double roll = roll01 * total;
    for (const EventEntry& e : all) {
        roll -= e.chance;
        // Zero counts as a hit, so a roll of 0 selects the first event.
        if (roll <= 0.0) return e;
    }
    return all.back();
}

std::string Catalog::random_staff_name(Rng& rng) {
    const Tables& t = tables_once();
    // Two separate statements fix the order of the draws. As arguments of one call they could be
    // evaluated in either order, and the same generator state could give different names.
    const auto first = rng.randi_range(0, static_cast<int64_t>(t.first_names.size()) - 1);
    const auto last = rng.randi_range(0, static_cast<int64_t>(t.surnames.size()) - 1);
    return fmt::format("{} {}", t.first_names[static_cast<std::size_t>(first)],
                       t.surnames[static_cast<std::size_t>(last)]);
}

const std::vector<std::string>& Catalog::staff_first_names() {
    return tables_once().first_names;
}

const std::vector<std::string>& Catalog::staff_surnames() {
    return tables_once().surnames;
}

const std::vector<std::string>& Catalog::tips() {
    return tables_once().tips;
}

}  // namespace dvl
