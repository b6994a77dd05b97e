/*
 * Checks the methods of the content records and their conversion to JSON. Derived values such as
 * margins, labels and salaries are tested on both sides of each threshold, partly with records
 * filled in by hand and partly with rows from Catalog. The JSON tests first fix the set of keys
 * each record writes, then sample values from real rows. Titles are compared as exact Russian
 * strings, so rewording one means changing it here as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/catalog.h"
#include "content/records.h"

namespace dvl {
namespace {

// Sets just the two fields the margins are computed from and leaves the rest at their defaults.
ProductData product_with(double base_cost, double base_price) {
    ProductData p;
    p.base_cost = base_cost;
    p.base_price = base_price;
    return p;
}

TEST(ProductData, MarginsTakeTheCostOrFallBackToBaseCost) {
    struct Case {
        double base_cost, base_price, cost, margin_at, margin_percent;
    };
    // margin_at divides the profit by the cost, margin_percent divides it by the price. With cost
    // 4 and price 6 the profit is 2, giving 2 / 4 = 0.5 and 2 / 6 = 1/3. A zero divisor yields 0
    // in either case, and selling below cost gives negative margins.
    const std::vector<Case> cases = {
        {4.0, 6.0, -1.0, 0.5, 1.0 / 3.0},  // -1 stands for base_cost
        {4.0, 6.0, -7.5, 0.5, 1.0 / 3.0},  // so does any other negative cost
        {4.0, 6.0, 3.0, 1.0, 0.5},
        {4.0, 6.0, 0.0, 0.0, 1.0},  // a free purchase has no margin_at
        {0.0, 6.0, -1.0, 0.0, 1.0},
        {4.0, 3.0, -1.0, -0.25, -1.0 / 3.0},
        {4.0, 0.0, -1.0, -1.0, 0.0},  // no price, no percentage instead of a division by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base_cost << " " << c.base_price << " " << c.cost);
        const ProductData p = product_with(c.base_cost, c.base_price);
        EXPECT_DOUBLE_EQ(p.margin_at(c.cost), c.margin_at);
        EXPECT_DOUBLE_EQ(p.margin_percent(c.cost), c.margin_percent);
    }
}

// Both kinds of limit are inclusive: ten days still counts as perishable, and 4.2 and 3.0 units
// already earn the higher label.
TEST(ProductData, PerishableAndDemandLabelThresholds) {
    ProductData p;
    for (const auto& [life, perishable] :
         std::vector<std::pair<int, bool>>{{1, true}, {10, true}, {11, false}, {365, false}}) {
        p.shelf_life = life;
        EXPECT_EQ(p.is_perishable(), perishable) << life;
    }
    for (const auto& [units, label] :
         std::vector<std::pair<double, std::string>>{{4.6, "Высокий"},
                                                     {4.2, "Высокий"},
                                                     {4.19, "Средний"},
                                                     {3.0, "Средний"},
                                                     {2.99, "Нишевый"},
                                                     {0.0, "Нишевый"}}) {
        p.base_units = units;
        EXPECT_EQ(p.demand_label(), label) << units;
    }
}

// Counts ending in 1 take the singular, except those ending in 11. That is why 21 and 101 sit in
// the first list and 11 and 111 in the second: the last two digits decide, not the last one alone.
TEST(ShelfData, SlotWordFollowsTheCount) {
    ShelfData s;
    for (const int slots : {1, 21, 101}) {
        s.slots = slots;
        EXPECT_EQ(s.slot_word(), "место") << slots;
    }
    for (const int slots : {0, 3, 4, 5, 11, 111}) {
        s.slots = slots;
        EXPECT_EQ(s.slot_word(), "мест") << slots;
    }
}

TEST(SupplierData, CategoriesReliabilityAndDelivery) {
    const SupplierData* farm = Catalog::supplier("farm");
    const SupplierData* city = Catalog::supplier("city");
    ASSERT_NE(farm, nullptr);
    ASSERT_NE(city, nullptr);
    EXPECT_TRUE(farm->sells_category("dairy"));
    EXPECT_FALSE(farm->sells_category("snacks"));
    EXPECT_FALSE(farm->sells_category(""));
    EXPECT_TRUE(city->sells_category("household"));
    // city accepts even a made-up category, whereas farm refuses what is not on its list.
    EXPECT_TRUE(city->sells_category("anything"));

    // One record is reused for both tables below, and each pass overwrites the only field its
    // title is checked against.
    SupplierData s;
    // The lower bounds 0.97 and 0.92 belong to the better title, so 0.969 and 0.919 each drop one
    // step.
    for (const auto& [reliability, title] :
         std::vector<std::pair<double, std::string>>{{0.99, "Высокая"},
                                                     {0.97, "Высокая"},
                                                     {0.969, "Средняя"},
                                                     {0.92, "Средняя"},
                                                     {0.919, "Рискованная"}}) {
        s.reliability = reliability;
        EXPECT_EQ(s.reliability_title(), title) << reliability;
    }
    // Zero and negative days both read as same-day delivery, one day has its own wording, and
    // larger numbers are written into the text.
    for (const auto& [days, title] :
         std::vector<std::pair<int, std::string>>{{-1, "В день заказа"},
                                                  {0, "В день заказа"},
                                                  {1, "На следующий день"},
                                                  {2, "Через 2 дн."},
                                                  {12, "Через 12 дн."}}) {
        s.delivery_days = days;
        EXPECT_EQ(s.delivery_title(), title) << days;
    }
    for (const SupplierData& supplier : Catalog::suppliers()) {
        EXPECT_EQ(supplier.delivery_title(),
                  supplier.id == "farm" ? "Через 2 дн." : "На следующий день")
            << supplier.id;
    }
}

TEST(EmployeeData, SalaryClampsSkillAndRoundsToRoubles) {
    const EmployeeData* seller = Catalog::role("seller");
    ASSERT_NE(seller, nullptr);
    // Each level above the first adds 12% of the base pay: 36 × 1.24 = 44.64 gives 45 at level 3,
    // and 36 × 1.48 = 53.28 gives 53 at level 5. Levels outside 1 to 5 are clamped, so -3 pays
    // like 1 and 9 like 5.
    const std::vector<std::pair<int, double>> cases = {{-3, 36}, {0, 36}, {1, 36}, {2, 40},
                                                       {3, 45},  {4, 49}, {5, 53}, {9, 53}};
    for (const auto& [skill, salary] : cases) {
        EXPECT_DOUBLE_EQ(seller->salary_for_skill(skill), salary) << skill;
    }
    // 55 × 1.24 = 68.2 and 30 × 1.48 = 44.4.
    EXPECT_DOUBLE_EQ(Catalog::role("manager")->salary_for_skill(3), 68.0);
    EXPECT_DOUBLE_EQ(Catalog::role("loader")->salary_for_skill(5), 44.0);
}

// Parts are joined with a comma in the order the effects were written. fresh_zone names vegetables
// before dairy, which sorting by key would reverse.
TEST(TechData, EffectTextOfTheCatalog) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"household_shelf", "Новая категория"},
        {"fresh_zone", "+15% Овощи и фрукты, +5% Молочка"},
        {"delicatessen", "+6% спрос, +10% Молочка"},
        {"fridge", "+30% срок годности"},
        {"warehouse", "-20% потери"},
        {"self_checkout", "+20% скорость обслуживания"},
        {"delivery", "+12% онлайн-выручка"},
        {"loss_control", "-25% потери"},
        {"tax_opt", "-20% налог"},
    };
    for (const auto& [id, text] : cases) {
        const TechData* tech = Catalog::tech(id);
        // ASSERT leaves the whole test here, because the next line dereferences the pointer.
        ASSERT_NE(tech, nullptr) << id;
        EXPECT_EQ(tech->effect_text(), text) << id;
    }
}

TEST(TechData, EffectTextOfUnusualEffects) {
    using J = nlohmann::ordered_json;
    // The ordered JSON type keeps keys as written, which the last case needs to get tax before
    // demand. 0.125 is exact in binary, so it gives a true 12.5 and really tests the rounding of
    // halves. Unknown effects are printed as key and value, with strings unquoted, and an unknown
    // category takes the default title.
    const std::vector<std::pair<J, std::string>> cases = {
        {J::object(), ""},
        {J{{"salary_mult", 0.05}}, "5% зарплаты"},
        {J{{"demand_mult", 0.125}}, "+13% спрос"},  // halves away from zero
        {J{{"spoilage_mult", -0.125}}, "-13% потери"},
        {J{{"spoilage_mult", -0.001}}, "0% потери"},  // no "-0"
        {J{{"category_demand", {{"nowhere", 0.05}}}}, "+5% Прочее"},
        {J{{"lucky", 0.5}}, "lucky: 0.5"},
        {J{{"motto", "вперёд"}}, "motto: вперёд"},
        {J{{"tax_mult", -0.1}, {"demand_mult", 0.02}}, "-10% налог, +2% спрос"},
    };
    for (const auto& [effects, text] : cases) {
        TechData t;
        t.effects = effects;
        EXPECT_EQ(t.effect_text(), text) << effects.dump();
    }
}

// A missing effect and one of another type both answer zero, so callers can add up effects without
// first asking whether they exist.
TEST(TechData, EffectQueriesAnswerZeroWhenAbsent) {
    const TechData* delicatessen = Catalog::tech("delicatessen");
    ASSERT_NE(delicatessen, nullptr);
    EXPECT_DOUBLE_EQ(delicatessen->numeric_effect("demand_mult"), 0.06);
    EXPECT_DOUBLE_EQ(delicatessen->numeric_effect("tax_mult"), 0.0);
    // The key is present here but holds an object of categories and not a number; its entries are
    // read through category_demand().
    EXPECT_DOUBLE_EQ(delicatessen->numeric_effect("category_demand"), 0.0);
    EXPECT_DOUBLE_EQ(delicatessen->category_demand("dairy"), 0.1);
    EXPECT_DOUBLE_EQ(delicatessen->category_demand("snacks"), 0.0);
    EXPECT_EQ(delicatessen->unlock_category(), "");
    EXPECT_EQ(Catalog::tech("household_shelf")->unlock_category(), "household");
    // The same rule for a string: the value is the category name, which only unlock_category()
    // returns.
    EXPECT_DOUBLE_EQ(Catalog::tech("household_shelf")->numeric_effect("unlock_category"), 0.0);
}

// nlohmann::json keeps object keys sorted, so the expected lists are alphabetical whatever order
// the conversion writes the fields in.
std::vector<std::string> keys_of(const nlohmann::json& j) {
    std::vector<std::string> keys;
    for (const auto& item : j.items()) keys.push_back(item.key());
    return keys;
}

using Keys = std::vector<std::string>;

// Default-constructed records are enough, because every key must be written even when its value is
// empty or zero. A renamed, added or dropped key fails the comparison.
TEST(Records, JsonUsesTheFieldNames) {
    EXPECT_EQ(keys_of(nlohmann::json(ProductData{})),
              (Keys{"base_cost", "base_price", "base_units", "category", "description", "icon",
                    "id", "required_tech", "shelf_life", "short_label", "supplier_ids", "title",
                    "unlock_level"}));
    EXPECT_EQ(keys_of(nlohmann::json(ShelfData{})),
              (Keys{"bonus_pct", "category_bonus", "color", "description", "icon", "id", "price",
                    "slots", "title", "unlock_level"}));
    EXPECT_EQ(keys_of(nlohmann::json(SupplierData{})),
              (Keys{"bulk_discount", "bulk_threshold", "categories", "color", "contract_cost",
                    "delivery_days", "description", "icon", "id", "min_order", "price_mult",
                    "quality", "reliability", "tagline", "title", "unlock_level"}));
    EXPECT_EQ(keys_of(nlohmann::json(EmployeeData{})),
              (Keys{"base_salary", "base_speed", "color", "description", "icon", "role", "title"}));
    // The key is plain "requires", without the underscore the C++ member carries.
    EXPECT_EQ(keys_of(nlohmann::json(TechData{})),
              (Keys{"branch", "branch_title", "color", "cost", "days", "description", "effects",
                    "icon", "id", "requires", "tier", "title"}));
    EXPECT_EQ(
        keys_of(nlohmann::json(CategoryEntry{})),
        (Keys{"base_demand", "color", "description", "icon", "id", "seasons", "short", "title"}));
    EXPECT_EQ(keys_of(nlohmann::json(CompetitorEntry{})),
              (Keys{"aggression", "color", "description", "icon", "id", "last_action", "share",
                    "strategy", "strategy_title", "title"}));
    EXPECT_EQ(keys_of(nlohmann::json(EventEntry{})),
              (Keys{"chance", "color", "danger", "description", "duration", "icon", "id", "kind",
                    "reward_hint", "title"}));
}

TEST(Records, JsonCarriesTheValues) {
    // Techs and suppliers are found by pointer and need the star; the category below comes by
    // value and converts directly.
    const nlohmann::json fresh = *Catalog::tech("fresh_zone");
    EXPECT_EQ(fresh["effects"]["category_demand"]["vegetables"], 0.15);
    EXPECT_EQ(fresh["branch_title"], "Ассортимент");
    // The braced list becomes a JSON array, so a single prerequisite must still be written as an
    // array and not as a bare string.
    EXPECT_EQ(nlohmann::json(*Catalog::tech("loyalty"))["requires"], nlohmann::json({"flyers"}));
    const nlohmann::json dairy = Catalog::category("dairy");
    EXPECT_EQ(dairy["short"], "МОЛ");
    EXPECT_EQ(dairy["seasons"]["winter"], 1.08);
    const nlohmann::json farm = *Catalog::supplier("farm");
    // JSON arrays compare element by element, so the order of the categories counts too.
    EXPECT_EQ(farm["categories"], nlohmann::json({"dairy", "bakery", "vegetables"}));
    EXPECT_EQ(farm["delivery_days"], 2);
}

}  // namespace
}  // namespace dvl
