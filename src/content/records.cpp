/*
 * Derives figures, Russian labels and JSON from the content records. Product margins share one
 * rule for choosing the buying cost. A technology's effects stay in a JSON object that is read in
 * two ways: the effect line renders its entries in turn, while the other readers pick out a single
 * key and give a neutral value when it is missing or of the wrong type. The to_json overloads are
 * found by the JSON library through the record's namespace, so they must stay in the same one.
 */
#include "content/records.h"

#include <fmt/format.h>
#include <algorithm>

#include "content/catalog.h"
#include "core/econ.h"
#include "core/round.h"

namespace dvl {

namespace {

// Zero is a real cost, not a request for the default: margin_at(0) works with a free purchase and
// returns 0.
double buy_cost(const ProductData& p, double cost) {
    return cost >= 0.0 ? cost : p.base_cost;
}

// Percentage points of an effect fraction as a whole number, never printed as "-0".
std::string points(const nlohmann::ordered_json& value) {
    // A value that is not a number counts as 0 instead of throwing.
    double n = round_half_away((value.is_number() ? value.get<double>() : 0.0) * 100.0);
    // Negative zero compares equal to 0.0, so this assignment swaps it for the positive one. A
    // fraction of -0.002 would otherwise be able to print as "-0".
    if (n == 0.0) n = 0.0;
    return fmt::format("{:.0f}", n);
}

// A string is taken out directly because dump() would wrap it in quotes.
std::string value_text(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

// Profit as a fraction of the buying cost: bought at 2 and sold at 3 gives 0.5. For the same
// prices margin_percent divides by the selling price and gives about 0.33.
double ProductData::margin_at(double cost) const {
    const double buy = buy_cost(*this, cost);
    if (buy <= 0.0) return 0.0;
    return (base_price - buy) / buy;
}

double ProductData::margin_percent(double cost) const {
    // A free product would divide by zero; like margin_at, it simply has no margin.
    if (base_price <= 0.0) return 0.0;
    // The result is a fraction, not a number of percent, and turns negative when the cost exceeds
    // the price.
    return (base_price - buy_cost(*this, cost)) / base_price;
}

bool ProductData::is_perishable() const {
    // A shelf life of exactly 10 still counts as perishable.
    return shelf_life <= 10;
}

std::string_view ProductData::demand_label() const {
    // Tested from the highest limit down, and a limit belongs to the upper label: 4.2 is
    // "Высокий", while the default of 4.0 is "Средний".
    if (base_units >= 4.2) return "Высокий";
    if (base_units >= 3.0) return "Средний";
    return "Нишевый";
}

std::string_view ShelfData::slot_word() const {
    // Counts ending in 1 take "место", as 1, 21 and 101 do, except those ending in 11, such as 11
    // and 111.
    return slots % 10 == 1 && slots % 100 != 11 ? "место" : "мест";
}

bool SupplierData::sells_category(std::string_view category) const {
    return categories.empty() ||
           std::find(categories.begin(), categories.end(), category) != categories.end();
}

std::string_view SupplierData::reliability_title() const {
    // The limits are inclusive, so 0.97 is already "Высокая"; the default of 0.95 is "Средняя".
    if (reliability >= 0.97) return "Высокая";
    if (reliability >= 0.92) return "Средняя";
    return "Рискованная";
}

std::string SupplierData::delivery_title() const {
    if (delivery_days <= 0) return "В день заказа";
    if (delivery_days == 1) return "На следующий день";
    // The abbreviated word suits any number, so no plural form has to be chosen.
    return fmt::format("Через {} дн.", delivery_days);
}

double EmployeeData::salary_for_skill(int skill) const {
    const int s = std::clamp(skill, 1, Econ::STAFF_MAX_SKILL);
    // Growth is linear, not compound: skill 1 earns the base salary, and each further level adds
    // the same share of that base. Rounding comes last, so it does not build up over levels.
    return round_half_away(base_salary * (1.0 + Econ::SALARY_GROWTH_PER_SKILL * (s - 1)));
}

std::string TechData::effect_text() const {
    std::vector<std::string> parts;
    // An ordered_json object iterates in insertion order, which makes the order of the catalog's
    // effects the order of the text.
    for (const auto& [key, value] : effects.items()) {
        if (key == "unlock_category") {
            parts.emplace_back("Новая категория");
        } else if (key == "shelf_life_mult") {
            parts.push_back(fmt::format("+{}% срок годности", points(value)));
        } else if (key == "service_mult") {
            parts.push_back(fmt::format("+{}% скорость обслуживания", points(value)));
        } else if (key == "demand_mult") {
            parts.push_back(fmt::format("+{}% спрос", points(value)));
        } else if (key == "online_share") {
            parts.push_back(fmt::format("+{}% онлайн-выручка", points(value)));
        } else if (key == "spoilage_mult") {
            // No plus sign is written from here to the tax entry, as a reduction brings its own
            // minus: -0.2 becomes "-20% потери".
            parts.push_back(fmt::format("{}% потери", points(value)));
        } else if (key == "salary_mult") {
            parts.push_back(fmt::format("{}% зарплаты", points(value)));
        } else if (key == "tax_mult") {
            // The type is part of the condition, so a category_demand that is not an object falls
            // through to the plain key and value form below.
            parts.push_back(fmt::format("{}% налог", points(value)));
        } else if (key == "category_demand" && value.is_object()) {
            for (const auto& [category, share] : value.items()) {
                parts.push_back(
                    fmt::format("+{}% {}", points(share), Catalog::category_title(category)));
            }
        } else {
            // A key without wording of its own still appears, as its raw name and value, rather
            // than vanishing from the line.
            parts.push_back(fmt::format("{}: {}", key, value_text(value)));
        }
    }
    return fmt::format("{}", fmt::join(parts, ", "));
}

double TechData::numeric_effect(std::string_view key) const {
    const auto it = effects.find(key);
    // The type is tested before get, which would throw on a string or an object.
    return it != effects.end() && it->is_number() ? it->get<double>() : 0.0;
}

double TechData::category_demand(std::string_view category) const {
    const auto it = effects.find("category_demand");
    if (it == effects.end() || !it->is_object()) return 0.0;
    const auto share = it->find(category);
    return share != it->end() && share->is_number() ? share->get<double>() : 0.0;
}

std::string TechData::unlock_category() const {
    const auto it = effects.find("unlock_category");
    return it != effects.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void to_json(nlohmann::json& j, const ProductData& p) {
    // The library reads a braced list as an object only if each element is a pair that starts with
    // a string; otherwise it becomes an array. The order of the pairs has no effect, since
    // nlohmann::json sorts its keys.
    j = {{"id", p.id},
         {"title", p.title},
         {"short_label", p.short_label},
         {"category", p.category},
         {"icon", p.icon},
         {"description", p.description},
         {"base_cost", p.base_cost},
         {"base_price", p.base_price},
         {"shelf_life", p.shelf_life},
         {"base_units", p.base_units},
         {"unlock_level", p.unlock_level},
         {"required_tech", p.required_tech},
         {"supplier_ids", p.supplier_ids}};
}

void to_json(nlohmann::json& j, const ShelfData& s) {
    j = {{"id", s.id},
         {"title", s.title},
         {"icon", s.icon},
         {"description", s.description},
         {"slots", s.slots},
         {"price", s.price},
         {"unlock_level", s.unlock_level},
         {"category_bonus", s.category_bonus},
         {"bonus_pct", s.bonus_pct},
         {"color", s.color}};
}

void to_json(nlohmann::json& j, const SupplierData& s) {
    j = {{"id", s.id},
         {"title", s.title},
         {"icon", s.icon},
         {"tagline", s.tagline},
         {"description", s.description},
         {"price_mult", s.price_mult},
         {"delivery_days", s.delivery_days},
         {"reliability", s.reliability},
         {"min_order", s.min_order},
         {"bulk_threshold", s.bulk_threshold},
         {"bulk_discount", s.bulk_discount},
         {"contract_cost", s.contract_cost},
         {"unlock_level", s.unlock_level},
         {"quality", s.quality},
         {"categories", s.categories},
         {"color", s.color}};
}

void to_json(nlohmann::json& j, const EmployeeData& e) {
    // An employee record has no id field; the role is what the catalog looks it up by.
    j = {{"role", e.role},
         {"title", e.title},
         {"icon", e.icon},
         {"description", e.description},
         {"base_salary", e.base_salary},
         {"base_speed", e.base_speed},
         {"color", e.color}};
}

// Effects are converted from the ordered to the sorted JSON type, so their display order does not
// survive in the result.
void to_json(nlohmann::json& j, const TechData& t) {
    j = {{"id", t.id},
         {"title", t.title},
         {"icon", t.icon},
         {"branch", t.branch},
         {"branch_title", t.branch_title},
         {"description", t.description},
         {"cost", t.cost},
         {"days", t.days},
         {"tier", t.tier},
         {"requires", t.requires_},
         {"effects", nlohmann::json(t.effects)},
         {"color", t.color}};
}

// The seasons map has string keys, so it is written as a nested object of season to factor.
void to_json(nlohmann::json& j, const CategoryEntry& c) {
    j = {{"id", c.id},           {"title", c.title},
         {"short", c.short_},    {"icon", c.icon},
         {"color", c.color},     {"base_demand", c.base_demand},
         {"seasons", c.seasons}, {"description", c.description}};
}

}  // namespace dvl
