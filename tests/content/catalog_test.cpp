/*
 * Checks the content tables behind Catalog and the lookups over them, from the order of the rows
 * and exact values to the answers for unknown ids, references between tables and the drawing of
 * staff names. The tests share no variables; what joins them is the tables, which they reach
 * through static calls on Catalog. Expected ids, titles and numbers are written out as literals,
 * so a deliberate change of content has to be repeated here. Rows are compared in order, which
 * means that moving a row fails a test just as losing one does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/econ.h"
#include "core/rng.h"

namespace dvl {
namespace {

// Reads one string member from every row through a pointer to member, so the same helper serves
// tables keyed by id and the staff table keyed by role. Rows are neither sorted nor merged, so
// comparing the result also catches a swapped, missing or repeated row.
template <class Row, class Key>
std::vector<std::string> ids_of(const std::vector<Row>& rows, Key key) {
    std::vector<std::string> ids;
    for (const Row& row : rows) ids.push_back(row.*key);
    return ids;
}

using Ids = std::vector<std::string>;

// Categories and roles are held against the constants other code iterates over, while the
// remaining tables are held against lists spelled out here.
TEST(Catalog, TablesComeInCatalogOrder) {
    EXPECT_EQ(ids_of(Catalog::categories(), &CategoryEntry::id),
              Ids(Catalog::CATEGORY_ORDER.begin(), Catalog::CATEGORY_ORDER.end()));
    // The extra parentheses around the braced list keep the preprocessor from taking its commas
    // for more macro arguments.
    EXPECT_EQ(ids_of(Catalog::products(), &ProductData::id),
              (Ids{"milk",      "kefir",        "cheese",    "yogurt",   "bread",     "buns",
                   "lavash",    "apples",       "potatoes",  "tomatoes", "cucumbers", "chips",
                   "chocolate", "cookies",      "cola",      "water",    "juice",     "soap",
                   "detergent", "toilet_paper", "trash_bags"}));
    EXPECT_EQ(ids_of(Catalog::shelves(), &ShelfData::id),
              (Ids{"basic", "fridge", "promo", "premium"}));
    EXPECT_EQ(ids_of(Catalog::suppliers(), &SupplierData::id),
              (Ids{"farm", "city", "network", "express"}));
    EXPECT_EQ(ids_of(Catalog::roles(), &EmployeeData::role),
              Ids(Econ::ROLES.begin(), Econ::ROLES.end()));
    EXPECT_EQ(ids_of(Catalog::techs(), &TechData::id),
              (Ids{"household_shelf", "fresh_zone", "delicatessen", "fridge", "warehouse",
                   "self_checkout", "flyers", "loyalty", "delivery", "store_app", "training",
                   "loss_control", "tax_opt"}));
    EXPECT_EQ(ids_of(Catalog::competitors(), &CompetitorEntry::id),
              (Ids{"network", "gorodok", "discount24"}));
    EXPECT_EQ(
        ids_of(Catalog::events(), &EventEntry::id),
        (Ids{"inspection", "price_spike", "festival", "fridge_break", "theft", "supplier_delay"}));
}

// Lookups that return a pointer answer an unknown id with nullptr. Those that return a value
// answer with an empty entry or a usable default, so their callers need no null check.
TEST(Catalog, UnknownIdentifiersGetNeutralAnswers) {
    // "MILK" and "milk " differ from a real id by case and by one trailing space, so matching has
    // to be exact, with no folding or trimming.
    for (const std::string id : {"", "nope", "MILK", "milk "}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Catalog::product(id), nullptr);
        EXPECT_EQ(Catalog::shelf(id), nullptr);
        EXPECT_EQ(Catalog::supplier(id), nullptr);
        EXPECT_EQ(Catalog::role(id), nullptr);
        EXPECT_EQ(Catalog::tech(id), nullptr);
        EXPECT_TRUE(Catalog::category(id).id.empty());
        EXPECT_TRUE(Catalog::category(id).seasons.empty());
        EXPECT_EQ(Catalog::category_title(id), "Прочее");
        EXPECT_EQ(Catalog::category_color(id), "#7EC8FF");
        // 1.0 leaves whatever it multiplies unchanged, where a default of 0.0 would wipe out the
        // product.
        EXPECT_DOUBLE_EQ(Catalog::category_base_demand(id), 1.0);
        EXPECT_DOUBLE_EQ(Catalog::category_season_mult(id, "summer"), 1.0);
        EXPECT_TRUE(Catalog::event(id).id.empty());
        EXPECT_TRUE(Catalog::products_in_category(id).empty());
        EXPECT_TRUE(Catalog::techs_in_branch(id).empty());
        // An unknown branch is shown under its own id, unlike an unknown category, which gets a
        // fixed title.
        EXPECT_EQ(Catalog::branch_title(id), id);
        EXPECT_EQ(Catalog::branch_icon(id), "");
    }
    // The category exists here and the season does not, a separate way to reach the same neutral
    // factor.
    EXPECT_DOUBLE_EQ(Catalog::category_season_mult("vegetables", "monsoon"), 1.0);
    EXPECT_DOUBLE_EQ(Catalog::category_season_mult("vegetables", ""), 1.0);
}

TEST(Catalog, LookupsReturnTheTableValues) {
    const ProductData* milk = Catalog::product("milk");
    ASSERT_NE(milk, nullptr);
    // Comparing addresses, not contents, shows that the lookup points into the table itself and
    // not at a copy of the row.
    EXPECT_EQ(milk, &Catalog::products().front());
    EXPECT_EQ(milk->title, "Молоко 3,2%");
    EXPECT_EQ(milk->icon, "◉");
    EXPECT_DOUBLE_EQ(milk->base_cost, 4.2);
    EXPECT_DOUBLE_EQ(milk->base_price, 6.9);
    EXPECT_EQ(milk->supplier_ids, (Ids{"farm", "city", "network", "express"}));

    // The counterpart of milk: this product waits for a level and a tech, and farm is absent from
    // its suppliers.
    const ProductData* detergent = Catalog::product("detergent");
    ASSERT_NE(detergent, nullptr);
    EXPECT_EQ(detergent->unlock_level, 3);
    EXPECT_EQ(detergent->required_tech, "household_shelf");
    EXPECT_EQ(detergent->supplier_ids, (Ids{"city", "network", "express"}));

    const ShelfData* premium = Catalog::shelf("premium");
    ASSERT_NE(premium, nullptr);
    EXPECT_EQ(premium->slots, 5);
    EXPECT_EQ(premium->category_bonus, "all");
    EXPECT_DOUBLE_EQ(premium->bonus_pct, 0.05);
    EXPECT_EQ(Catalog::shelf("basic")->category_bonus, "");

    const SupplierData* express = Catalog::supplier("express");
    ASSERT_NE(express, nullptr);
    EXPECT_DOUBLE_EQ(express->bulk_threshold, 9999.0);
    EXPECT_DOUBLE_EQ(express->bulk_discount, 0.0);
    EXPECT_DOUBLE_EQ(express->quality, 0.95);
    EXPECT_DOUBLE_EQ(Catalog::supplier("city")->quality, 1.0);

    EXPECT_EQ(Catalog::category_title("vegetables"), "Овощи и фрукты");
    EXPECT_EQ(Catalog::category_color("bakery"), "#F2C879");
    EXPECT_DOUBLE_EQ(Catalog::category_base_demand("household"), 0.8);
    EXPECT_DOUBLE_EQ(Catalog::category_season_mult("drinks", "summer"), 1.3);
    EXPECT_DOUBLE_EQ(Catalog::category_season_mult("vegetables", "winter"), 0.82);

    const TechData* fridge = Catalog::tech("fridge");
    ASSERT_NE(fridge, nullptr);
    EXPECT_EQ(fridge->branch, "equipment");
    EXPECT_EQ(fridge->branch_title, "Оборудование");
    // The member ends in an underscore because requires is a keyword since C++20.
    EXPECT_EQ(Catalog::tech("tax_opt")->requires_, (Ids{"loss_control"}));

    // Events come back by value, so there is no pointer to test; an unknown id would show up as an
    // empty entry.
    const EventEntry delay = Catalog::event("supplier_delay");
    EXPECT_EQ(delay.kind, "delivery_delay");
    EXPECT_EQ(delay.reward_hint, "Можно ускорить за рекламу");
    EXPECT_FALSE(Catalog::event("festival").danger);
    EXPECT_EQ(Catalog::event("price_spike").duration, 2);

    // Index 2 is discount24, a position that TablesComeInCatalogOrder fixes.
    EXPECT_EQ(Catalog::competitors()[2].last_action, "Акция «2 по цене 1»");
}

// Cross references between tables: a typo in one id breaks a whole feature silently.
TEST(Catalog, ContentReferencesResolve) {
    std::set<std::string> product_ids;
    for (const ProductData& p : Catalog::products()) {
        SCOPED_TRACE(p.id);
        // insert() reports false in second when the id is already in the set, which is how a
        // duplicate product is caught.
        EXPECT_TRUE(product_ids.insert(p.id).second);
        EXPECT_FALSE(Catalog::category(p.category).id.empty());
        // Products repeat the icon of their category, so changing a category's icon means changing
        // it in each of its products too.
        EXPECT_EQ(p.icon, Catalog::category(p.category).icon);
        for (const std::string& s : p.supplier_ids) EXPECT_NE(Catalog::supplier(s), nullptr) << s;
        // Ties the two facts in both directions: household products must name a tech and all
        // others must not. For detergent both sides are false, for milk both are true.
        EXPECT_EQ(p.required_tech.empty(), p.category != "household");
        if (!p.required_tech.empty()) {
            EXPECT_NE(Catalog::tech(p.required_tech), nullptr);
        }
        // size() counts bytes, and three Cyrillic letters take six in UTF-8. Measuring a sample
        // label avoids writing that number down.
        EXPECT_EQ(p.short_label.size(), std::string("МЛК").size());
        EXPECT_FALSE(p.description.empty());
    }
    for (const TechData& t : Catalog::techs()) {
        SCOPED_TRACE(t.id);
        EXPECT_NE(std::find(Catalog::BRANCH_ORDER.begin(), Catalog::BRANCH_ORDER.end(), t.branch),
                  Catalog::BRANCH_ORDER.end());
        // The title is stored in each tech row as well as with the branch, so the two have to be
        // kept equal.
        EXPECT_EQ(t.branch_title, Catalog::branch_title(t.branch));
        for (const std::string& r : t.requires_) EXPECT_NE(Catalog::tech(r), nullptr) << r;
        // A tech without effects yields an empty text, so this also demands at least one effect
        // per tech.
        EXPECT_FALSE(t.effect_text().empty());
        EXPECT_FALSE(t.description.empty());
    }
    EXPECT_EQ(Catalog::tech("household_shelf")->unlock_category(), "household");
    for (const SupplierData& s : Catalog::suppliers()) {
        for (const std::string& c : s.categories) EXPECT_FALSE(Catalog::category(c).id.empty());
        EXPECT_FALSE(s.description.empty()) << s.id;
    }
    for (const ShelfData& s : Catalog::shelves()) {
        // An empty bonus and "all" are special values and not category ids, so looking them up
        // would fail for valid shelves.
        if (!s.category_bonus.empty() && s.category_bonus != "all") {
            EXPECT_FALSE(Catalog::category(s.category_bonus).id.empty()) << s.id;
        }
        EXPECT_FALSE(s.description.empty()) << s.id;
    }
    for (const CategoryEntry& c : Catalog::categories()) {
        // Equal size and the presence of every season together rule out a stray key, such as a
        // misspelled season beside the right ones.
        EXPECT_EQ(c.seasons.size(), Econ::SEASONS.size()) << c.id;
        for (const auto season : Econ::SEASONS) EXPECT_TRUE(c.seasons.contains(season)) << c.id;
    }
    for (const EmployeeData& e : Catalog::roles()) EXPECT_FALSE(e.description.empty());
    for (const CompetitorEntry& c : Catalog::competitors()) EXPECT_FALSE(c.description.empty());
    for (const EventEntry& e : Catalog::events()) EXPECT_FALSE(e.description.empty());
}

TEST(Catalog, ByCategoryAndByBranchKeepCatalogOrder) {
    std::vector<std::string> dairy;
    for (const ProductData* p : Catalog::products_in_category("dairy")) dairy.push_back(p->id);
    EXPECT_EQ(dairy, (Ids{"milk", "kefir", "cheese", "yogurt"}));

    // A product whose category is missing from CATEGORY_ORDER would be visited by no pass of the
    // loop and leave the sum short of the table size. The tech count below works the same way with
    // BRANCH_ORDER.
    std::size_t products = 0;
    for (const auto category : Catalog::CATEGORY_ORDER) {
        products += Catalog::products_in_category(category).size();
    }
    EXPECT_EQ(products, Catalog::products().size());

    std::vector<std::string> marketing;
    for (const TechData* t : Catalog::techs_in_branch("marketing")) marketing.push_back(t->id);
    EXPECT_EQ(marketing, (Ids{"flyers", "loyalty", "delivery", "store_app"}));

    std::size_t techs = 0;
    for (const auto branch : Catalog::BRANCH_ORDER)
        techs += Catalog::techs_in_branch(branch).size();
    EXPECT_EQ(techs, Catalog::techs().size());
}

TEST(Catalog, BranchTitlesAndIcons) {
    const std::vector<std::pair<std::string, std::string>> titles = {{"assortment", "Ассортимент"},
                                                                     {"equipment", "Оборудование"},
                                                                     {"marketing", "Маркетинг"},
                                                                     {"operations", "Операции"}};
    for (const auto& [branch, title] : titles) EXPECT_EQ(Catalog::branch_title(branch), title);
    EXPECT_EQ(Catalog::branch_icon("marketing"), "✦");
    EXPECT_EQ(Catalog::branch_icon("operations"), "◆");
}

// Edits to fetched rows must stay with the caller: the share is set to 0.9 here, and a new call
// still has to give 0.33.
TEST(Catalog, CompetitorsAndEventsAreCopies) {
    std::vector<CompetitorEntry> rivals = Catalog::competitors();
    rivals[0].share = 0.9;
    rivals[0].last_action = "Закрылись";
    EXPECT_DOUBLE_EQ(Catalog::competitors()[0].share, 0.33);
    EXPECT_EQ(Catalog::competitors()[0].last_action, "Скидки на молочку");

    std::vector<EventEntry> all = Catalog::events();
    all[0].title = "Другое";
    EventEntry theft = Catalog::event("theft");
    theft.chance = 5.0;
    EXPECT_EQ(Catalog::events()[0].title, "Проверка качества");
    EXPECT_DOUBLE_EQ(Catalog::event("theft").chance, 0.1);
}

TEST(Catalog, StaffNameDrawsFirstNameThenSurname) {
    // The literal bounds 15 and 11 below depend on these sizes. ASSERT ends the test at once, so a
    // shortened list is never indexed past its end.
    ASSERT_EQ(Catalog::staff_first_names().size(), 16u);
    ASSERT_EQ(Catalog::staff_surnames().size(), 12u);
    std::set<std::string> seen;
    for (uint64_t seed = 0; seed < 200; ++seed) {
        // Two generators with one seed: the first feeds the function under test, the second
        // replays the draws it is expected to make.
        Rng drawn(seed);
        Rng twin(seed);
        const std::string name = Catalog::random_staff_name(drawn);
        // The first name must be drawn before the surname. With these two lines swapped, each
        // range would consume the other's draw and the names would no longer match.
        const auto first = static_cast<std::size_t>(twin.randi_range(0, 15));
        const auto last = static_cast<std::size_t>(twin.randi_range(0, 11));
        EXPECT_EQ(name,
                  Catalog::staff_first_names()[first] + " " + Catalog::staff_surnames()[last]);
        // Equal states show that exactly these draws were made, since an extra one would shift
        // every later result taken from the same generator.
        EXPECT_EQ(drawn.state(), twin.state());
        // There are 16 × 12 = 192 possible names for 200 seeds, so repeats are certain and the set
        // counts distinct names only.
        seen.insert(name);
    }
    // The two indices are independent, so names mix far beyond 16 pairings.
    EXPECT_GT(seen.size(), 100u);
}

TEST(Catalog, TipsAreSixSentences) {
    ASSERT_EQ(Catalog::tips().size(), 6u);
    // The full stop is a single byte in UTF-8, so looking at the last byte is enough even for
    // Cyrillic text.
    for (const std::string& tip : Catalog::tips()) EXPECT_EQ(tip.back(), '.') << tip;
}

}  // namespace
}  // namespace dvl
