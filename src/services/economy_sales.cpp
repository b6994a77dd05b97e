/*
 * Turns the state of the store into demand, sales, running costs, forecasts and price advice.
 * _day_factors collects what the products share on a given day and folds it into one term per
 * category and promo state, and _demand_multiplier then picks a term and applies the product's own
 * variance. For an actual day _resolve_shelves must run before _simulate_sales, because it fills
 * shelf_lines_ and sizes stock_hints_, which the sale reads. The forecasts skip that step and walk
 * the shelves through _shelved_products instead. Even const queries refresh the tier and season
 * caches inside _day_factors, so calls on one manager must not overlap between threads.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/econ.h"
#include "core/hash.h"
#include "core/round.h"
#include "core/same_id.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "services/competitor_ai.h"
#include "services/economy_manager.h"
#include "services/inventory_manager.h"
#include "services/services.h"
#include "services/staff_manager.h"

namespace dvl {

namespace {

double round2(double v) {
    return round_to(v, 2);
}

// A fraction as a whole percentage for the advice texts.
long long percent(double fraction) {
    // llround takes halves away from zero, so 0.125 becomes 13. The sign is kept: a margin of
    // -0.05 reads as -5.
    return std::llround(fraction * 100.0);
}

// Price advice thresholds: how far from the base price a price may stray before the advice
// calls it out, and the margin below which the purchase is worth a second look.
constexpr double ADVICE_EXPENSIVE_RATIO = 1.15;
constexpr double ADVICE_CHEAP_RATIO = 0.9;
constexpr double ADVICE_THIN_MARGIN = 0.2;

// The variance hash is spread over this many steps between its two ends.
constexpr uint64_t VARIANCE_STEPS = 10000;
// Together with the span this gives a range from 0.92 to 1.08, centred on 1.0, so the variance
// moves demand by at most 8% either way.
constexpr double VARIANCE_MIN = 0.92;
constexpr double VARIANCE_SPAN = 0.16;

// Stands in for a shelf whose tier is empty. _shelf_bonus and _day_factors both apply it and have
// to agree.
constexpr std::string_view DEFAULT_TIER = "basic";
constexpr std::string_view ALL_CATEGORIES = "all";

}  // namespace

// nlohmann::json finds this overload by argument-dependent lookup, so it has to stay in the
// namespace of its type and not move into the unnamed one.
void to_json(nlohmann::json& j, const DemandBreakdown& d) {
    j = nlohmann::json{{"season", d.season},
                       {"season_id", d.season_id},
                       {"season_mult", d.season_mult},
                       {"weekday", d.weekday},
                       {"weekday_mult", d.weekday_mult},
                       {"weekday_index", d.weekday_index},
                       {"pressure", d.pressure},
                       {"reputation", d.reputation},
                       {"reputation_mult", d.reputation_mult},
                       {"event_bonus", d.event_bonus},
                       {"campaign", d.campaign},
                       {"service", d.service},
                       {"loader", d.loader},
                       {"online", d.online},
                       {"promo_count", d.promo_count}};
}

void to_json(nlohmann::json& j, const SalesResult& s) {
    j = nlohmann::json{{"revenue", s.revenue},
                       {"cogs", s.cogs},
                       {"units_sold", s.units_sold},
                       {"customers", s.customers},
                       {"online_revenue", s.online_revenue},
                       {"per_product", s.per_product}};
}

// --- Factors from the other services ---

double EconomyManager::_pressure() const {
    // Without a competitor service the pressure is 0, which leaves the (1 - competition) factor of
    // the demand at 1.
    return services_.competitors ? services_.competitors->market_pressure() : 0.0;
}

double EconomyManager::_service_factor() const {
    // The staff factors are multiplied in directly, so their neutral value is 1.0 and not 0.
    return services_.staff ? services_.staff->service_factor() : 1.0;
}

double EconomyManager::_loader_factor() const {
    return services_.staff ? services_.staff->loader_factor() : 1.0;
}

// --- Store layout ---

// A short list kept inline: the day's path allocates nothing for it.
struct EconomyManager::ShelvedProducts {
    static constexpr std::size_t MAX_SHELVED = 64;
    using Entry = std::pair<const ProductData*, int>;

    void push_back(Entry e) {
        // The first 64 entries stay inline. The 65th copies those 64 into overflow_ before it is
        // appended, so overflow_ then holds the whole list in one run and begin() can switch to
        // it. Pointers taken from begin() do not survive a push_back.
        if (size_ < MAX_SHELVED) {
            inline_[size_] = e;
        } else {
            if (overflow_.empty()) overflow_.assign(inline_.begin(), inline_.end());
            overflow_.push_back(e);
        }
        ++size_;
    }
    const Entry* begin() const { return size_ <= MAX_SHELVED ? inline_.data() : overflow_.data(); }
    const Entry* end() const { return begin() + size_; }
    std::size_t size() const { return size_; }

    std::array<Entry, MAX_SHELVED> inline_{};
    std::vector<Entry> overflow_;
    std::size_t size_ = 0;
};

// Lists each product once, with the first shelf it stands on: one found on shelves 0 and 2 is
// entered with shelf 0. Empty slots and ids the catalog does not know are passed over.
EconomyManager::ShelvedProducts EconomyManager::_shelved_products() const {
    const GameState& g = _state();
    // Met products by catalog position; a product past the marks is looked for in the list.
    constexpr std::size_t MARKS = 256;
    std::array<bool, MARKS> met{};
    ShelvedProducts out;
    for (std::size_t shelf = 0; shelf < g.data().shelves.size(); ++shelf) {
        for (const std::string& id : g.data().shelves[shelf].slots) {
            if (id.empty()) continue;
            const ProductData* product = Catalog::product(id);
            if (!product) continue;
            const std::size_t at = Catalog::product_index(*product);
            bool seen;
            if (at < MARKS) {
                seen = met[at];
                met[at] = true;
            } else {
                seen = std::any_of(out.begin(), out.end(),
                                   [&](const auto& entry) { return entry.first == product; });
            }
            if (!seen) out.push_back({product, static_cast<int>(shelf)});
        }
    }
    return out;
}

double EconomyManager::_shelf_bonus(std::string_view category_id) const {
    double bonus = 1.0;
    for (const ShelfState& shelf : _state().data().shelves) {
        const ShelfData* tier = Catalog::shelf(shelf.tier.empty() ? DEFAULT_TIER : shelf.tier);
        // Written as a negated comparison so that a NaN bonus is skipped as well as zero and
        // negative ones.
        if (!tier || !(tier->bonus_pct > 0.0)) continue;
        if (tier->category_bonus == category_id || tier->category_bonus == ALL_CATEGORIES) {
            // Bonuses add up instead of compounding: two matching shelves of 0.1 each give 1.2,
            // not 1.21. _day_factors builds its per-category lifts by the same rule, so a change
            // here belongs there too.
            bonus += tier->bonus_pct;
        }
    }
    return bonus;
}

double EconomyManager::_assortment_bonus() const {
    int filled = 0;
    for (const ShelfState& shelf : _state().data().shelves) {
        filled +=
            static_cast<int>(std::count_if(shelf.slots.begin(), shelf.slots.end(),
                                           [](const std::string& id) { return !id.empty(); }));
    }
    // Counts filled slots, not different products, so a product standing in two slots counts
    // twice. The first START_SHELVES filled slots earn nothing, and the total is capped at
    // ASSORTMENT_BONUS_MAX.
    const double extra =
        std::max(0, filled - Econ::START_SHELVES) * Econ::ASSORTMENT_BONUS_PER_SLOT;
    return 1.0 + std::min(Econ::ASSORTMENT_BONUS_MAX, extra);
}

// --- Demand ---

namespace {

// Writes "|day|seed", the numbers as std::to_string writes them; answers the length.
std::size_t write_variance_tail(std::array<char, 48>& buf, int day, int64_t seed) {
    // format_to_n reports the full length even if it had to cut the text. Here it cannot: two
    // bars, a 32-bit day and a 64-bit seed take at most 33 characters. No terminating zero is
    // written, so the length has to travel with the buffer.
    return fmt::format_to_n(buf.data(), buf.size(), "|{}|{}", day, seed).size;
}

// The variance of "id|day|seed" from the hash of the id, hashed in two pieces so that no
// text is built per product.
double variance_after(uint64_t id_hash, std::string_view tail) {
    const uint64_t steps = fnv1a_64(tail, id_hash) % VARIANCE_STEPS;
    // Dividing by one less than the number of steps makes both ends reachable: step 0 gives 0.92
    // and step 9999 gives 1.08. The result depends only on id, day and seed, so a forecast and the
    // sale of the same day see the same variance.
    return VARIANCE_MIN + VARIANCE_SPAN * (static_cast<double>(steps) / (VARIANCE_STEPS - 1));
}

double variance_of(std::string_view product_id, std::string_view tail) {
    return variance_after(fnv1a_64(product_id), tail);
}

// The hash of each catalog product's id, by catalog position: the ids never change.
const std::vector<uint64_t>& product_id_hashes() {
    // Built once on the first call and kept for the rest of the run, so the catalog has to be
    // complete by then. Products are matched by position, which makes the order of
    // Catalog::products() part of the contract.
    static const std::vector<uint64_t> hashes = [] {
        std::vector<uint64_t> out;
        for (const ProductData& p : Catalog::products()) out.push_back(fnv1a_64(p.id));
        return out;
    }();
    return hashes;
}

// Each catalog product's category position, by catalog position.
const std::vector<std::size_t>& product_category_positions() {
    static const std::vector<std::size_t> positions = [] {
        std::vector<std::size_t> out;
        for (const ProductData& p : Catalog::products()) out.push_back(Catalog::category_index(p));
        return out;
    }();
    return positions;
}

}  // namespace

double EconomyManager::_variance(std::string_view product_id, const DayFactors& f) const {
    return variance_of(product_id, std::string_view(f.variance_tail.data(), f.variance_tail_size));
}

double EconomyManager::demand_variance(std::string_view product_id) const {
    std::array<char, 48> tail;
    // The same text that _day_factors stores, so this answer matches the variance applied in the
    // demand.
    const std::size_t size =
        write_variance_tail(tail, _state().data().day, _state().data().rng_seed);
    return variance_of(product_id, std::string_view(tail.data(), size));
}

double EconomyManager::_category_term(std::string_view category_id, bool promo, double shelf_bonus,
                                      const DayFactors& f) const {
    // The slower route, which looks the category's values up by id. _demand_multiplier takes it
    // for a category outside the prepared table.
    return _category_term(Catalog::category_base_demand(category_id),
                          Catalog::category_season_mult(category_id, f.season_id),
                          _state().get_category_demand_bonus(category_id), promo, shelf_bonus, f);
}

double EconomyManager::_category_term(double base_demand, double season_mult, double tech_bonus,
                                      bool promo, double shelf_bonus, const DayFactors& f) const {
    const double promo_boost = promo ? Econ::PROMO_DEMAND_BOOST : 0.0;
    // These four shares are summed before they multiply the demand: 0.1, 0.05 and 0.2 give 1.35,
    // where separate factors would give 1.386. Reputation, event, promo and online each keep a
    // factor of their own.
    const double technology = f.tech + tech_bonus + f.campaign + f.extra;
    // A pressure above 1 turns the product negative. _daily_demand and _simulate_sales cut that
    // off at zero, while demand_multiplier hands the value on as it is.
    return base_demand * f.day_parts * f.weekday * f.season * season_mult * (1.0 + promo_boost) *
           (1.0 - f.competition) * (1.0 + f.reputation) * (1.0 + f.event) * (1.0 + technology) *
           shelf_bonus * f.assortment * f.service * f.loader * (1.0 + f.online);
}

EconomyManager::DayFactors EconomyManager::_day_factors(std::optional<double> pressure) const {
    const GameState& g = _state();
    const int day = g.data().day;
    DayFactors f;
    f.day = day;
    f.day_parts =
        std::accumulate(Econ::DAY_PART_FACTORS.begin(), Econ::DAY_PART_FACTORS.end(), 0.0);
    f.weekday = Econ::weekday_mult(day);
    f.season = Econ::season_base_mult(day);
    f.season_id = Econ::season_for_day(day);
    // A pressure passed in takes the place of asking the competitor service, which lets
    // _simulate_sales work with the value its caller settled on.
    f.competition = pressure ? *pressure : _pressure();
    // Reputation is kept in points: 25 becomes 0.25 here and a factor of 1.25 in the term.
    f.reputation = g.data().reputation / 100.0;
    f.event = g.event_demand_bonus();
    const GameState::TechEffects& effects = g.tech_effects();
    f.tech = effects.effect("demand_mult");
    // The boost counts only while campaign days remain, whatever value is still stored beside
    // them.
    f.campaign = g.data().campaign_days > 0 ? g.data().campaign_boost : 0.0;
    f.extra = extra_demand_bonus_;
    f.assortment = _assortment_bonus();
    f.service = _service_factor();
    f.loader = _loader_factor();
    f.online = effects.effect("online_share");

    f.variance_tail_size = write_variance_tail(f.variance_tail, day, g.data().rng_seed);

    // Every shelf's lift goes to the categories it serves, in shelf order.
    const std::vector<CategoryEntry>& categories = Catalog::categories();
    // The table has a fixed size. Categories past MAX_CATEGORIES get no entry and are worked out
    // one by one in _demand_multiplier.
    f.categories = std::min(categories.size(), DayFactors::MAX_CATEGORIES);
    std::array<double, DayFactors::MAX_CATEGORIES> shelf_bonus;
    shelf_bonus.fill(1.0);
    const std::vector<ShelfState>& shelves = g.data().shelves;
    // The cache only grows. It must be resized before the loop takes references into it, and
    // entries beyond the current shelves are simply not read.
    if (shelf_tiers_.size() < shelves.size()) shelf_tiers_.resize(shelves.size());
    for (std::size_t at = 0; at < shelves.size(); ++at) {
        const std::string_view tier_id =
            shelves[at].tier.empty() ? DEFAULT_TIER : std::string_view(shelves[at].tier);
        // The tier a shelf had the last time is checked, and looked up again only if it changed.
        auto& [known_id, known_tier] = shelf_tiers_[at];
        // A null tier counts as not known, so an id the catalog lacks is looked up on every call.
        // The kept pointer relies on the catalog's shelf entries staying where they are.
        if (!known_tier || !same_id(known_id, tier_id)) {
            known_id.assign(tier_id);
            known_tier = Catalog::shelf(tier_id);
        }
        const ShelfData* tier = known_tier;
        if (!tier || !(tier->bonus_pct > 0.0)) continue;
        const bool all = same_id(tier->category_bonus, ALL_CATEGORIES);
        for (std::size_t c = 0; c < f.categories; ++c) {
            if (all || same_id(tier->category_bonus, categories[c].id))
                shelf_bonus[c] += tier->bonus_pct;
        }
    }
    // The categories' season multipliers, looked up again only when the season turns.
    if (!season_mults_known_ || !same_id(season_mults_for_, f.season_id)) {
        // The flag forces the first fill, whatever season_mults_for_ holds before it.
        season_mults_known_ = true;
        season_mults_for_.assign(f.season_id);
        for (std::size_t c = 0; c < f.categories; ++c) {
            const auto season = categories[c].seasons.find(f.season_id);
            // A category that does not mention the season gets the neutral 1.0.
            season_mults_[c] = season == categories[c].seasons.end() ? 1.0 : season->second;
        }
    }
    // Comes last because _category_term reads the other fields of f. Filling one of them after
    // this loop would leave it out of the prepared terms.
    for (std::size_t c = 0; c < f.categories; ++c) {
        const CategoryEntry& category = categories[c];
        const double season_mult = season_mults_[c];
        const double tech_bonus = effects.category_bonus(category.id);
        // Both promo states are prepared, index 0 without and index 1 with a promo, so a product
        // only has to pick one.
        for (const bool promo : {false, true}) {
            f.category_terms[c][promo ? 1 : 0] = _category_term(
                category.base_demand, season_mult, tech_bonus, promo, shelf_bonus[c], f);
        }
    }
    return f;
}

double EconomyManager::_demand_multiplier(const ProductData& product, bool promo,
                                          const DayFactors& f) const {
    const std::size_t at = Catalog::product_index(product);
    const std::vector<std::size_t>& categories = product_category_positions();
    // A position outside the table is passed on as the number of categories. That is never below
    // f.categories, so the other overload falls back to the lookup by id.
    return _demand_multiplier(
        product, at, at < categories.size() ? categories[at] : Catalog::categories().size(), promo,
        f);
}

double EconomyManager::_demand_multiplier(const ProductData& product, std::size_t at, std::size_t c,
                                          bool promo, const DayFactors& f) const {
    const double term = c < f.categories ? f.category_terms[c][promo ? 1 : 0]
                                         : _category_term(product.category, promo,
                                                          _shelf_bonus(product.category), f);
    const std::vector<uint64_t>& hashes = product_id_hashes();
    // A product past the prepared hashes has its id hashed on the spot. The variance comes out the
    // same, only more slowly.
    if (at >= hashes.size()) return term * _variance(product.id, f);
    return term * variance_after(hashes[at],
                                 std::string_view(f.variance_tail.data(), f.variance_tail_size));
}

double EconomyManager::_daily_demand(const ProductData& product, bool promo,
                                     const DayFactors& f) const {
    return std::max(0.0, product.base_units * _demand_multiplier(product, promo, f));
}

double EconomyManager::demand_multiplier(std::string_view product_id) const {
    const ProductData* product = Catalog::product(product_id);
    if (!product) return 0.0;
    // The day's factors are rebuilt on every call. Code that needs many products should build them
    // once and share them, as forecast_revenue does.
    return _demand_multiplier(*product, _state().is_promo_active(product->id), _day_factors());
}

double EconomyManager::daily_demand(std::string_view product_id) const {
    const ProductData* product = Catalog::product(product_id);
    if (!product) return 0.0;
    return _daily_demand(*product, _state().is_promo_active(product->id), _day_factors());
}

// --- Sales ---

double EconomyManager::_resolve_shelves() {
    const GameData& d = _state().data();
    const std::vector<ProductData>& products = Catalog::products();
    const std::size_t n = products.size();
    // Clears the resolved and listed marks of the previous run, without which old prices would be
    // reused and products left off the shelf lines.
    product_days_.assign(n, ProductDay{});
    // The size of the stock is one past its last entry, so a fresh hint fails the bounds check in
    // _stock_of and leads to a full search.
    if (stock_hints_.size() != n) stock_hints_.assign(n, d.stock.size());

    // One walk of each map instead of a search per product and per reader.
    std::size_t place = 0;
    for (const auto& [id, price] : d.prices) {
        const std::size_t at = price_places_.at(place++, id);
        // A position of n or more means there is no catalog product to attach the price to. The
        // check also guards the indexing below.
        if (at >= n) continue;
        product_days_[at].priced = true;
        product_days_[at].stored_price = price;
    }
    place = 0;
    for (const auto& [id, promo] : d.promos) {
        const std::size_t at = promo_places_.at(place++, id);
        if (at >= n) continue;
        product_days_[at].promo_listed = true;
        product_days_[at].promo_days = promo.days;
        product_days_[at].promo_discount = promo.discount;
    }

    shelf_lines_.clear();
    const std::vector<std::size_t>& categories = product_category_positions();
    double ratio_sum = 0.0;
    int counted = 0;
    place = 0;
    for (std::size_t shelf = 0; shelf < d.shelves.size(); ++shelf) {
        for (const std::string& id : d.shelves[shelf].slots) {
            if (id.empty()) continue;
            const std::size_t at = slot_places_.at(place++, id);
            if (at >= n) continue;
            const ProductData& product = products[at];
            ProductDay& e = product_days_[at];
            if (!e.resolved) {
                // As GameState::get_sale_price works it out, rounding and all.
                double price = round_to(e.priced ? e.stored_price : product.base_price, 1);
                if (e.promo_listed && e.promo_days > 0) price *= 1.0 - e.promo_discount;
                e.sale_price = round_to(price, 1);
                e.resolved = true;
            }
            // A base price of zero or less has no meaningful ratio and would spoil the division,
            // so such a slot is left out of the average.
            if (product.base_price > 0.0) {
                ratio_sum += e.sale_price / product.base_price;
                ++counted;
            }
            // Placed after the ratio on purpose: a repeated product weighs on the average once per
            // slot but gets a single shelf line, on the first shelf that has it.
            if (e.listed) continue;
            e.listed = true;
            shelf_lines_.push_back(ShelfLine{&product, static_cast<int>(shelf),
                                             e.promo_listed && e.promo_days > 0, e.sale_price, at,
                                             categories[at]});
        }
    }
    // The average of sale price over base price across filled slots, 1.0 if there are none. Ratios
    // of 0.8, 0.8 and 1.1 give 0.9.
    return counted == 0 ? 1.0 : ratio_sum / counted;
}

std::vector<StockBatch>* EconomyManager::_stock_of(const ShelfLine& line) {
    auto& stock = _state().data(CORE).stock;
    // The place the product had last time is tried first, and checked: the stock may have
    // changed since, by a delivery or by a listener of an earlier sale.
    std::size_t& hint = stock_hints_[line.position];
    // Using a hint as an index needs random-access iterators, and the id must match before the
    // entry is trusted. The returned pointer leads into the stock itself, so use it before
    // anything can add or remove entries.
    if (hint < stock.size()) {
        auto& entry = *(stock.begin() + static_cast<std::ptrdiff_t>(hint));
        if (same_id(entry.first, line.product->id)) return &entry.second;
    }
    for (auto it = stock.begin(); it != stock.end(); ++it) {
        if (!same_id(it->first, line.product->id)) continue;
        hint = static_cast<std::size_t>(it - stock.begin());
        return &it->second;
    }
    return nullptr;
}

SalesResult EconomyManager::_simulate_sales(double pressure) {
    SalesResult result;
    double revenue = 0.0;
    double cogs = 0.0;
    // One set of factors serves the whole run, so a listener that reacts to an early sale does not
    // shift the demand of later products.
    const DayFactors factors = _day_factors(pressure);
    result.per_product.reserve(shelf_lines_.size());
    for (const ShelfLine& shelved : shelf_lines_) {
        const ProductData& product = *shelved.product;
        const double demand = std::max(
            0.0, product.base_units * _demand_multiplier(product, shelved.position,
                                                         shelved.category, shelved.promo, factors));
        std::vector<StockBatch>* batches = _stock_of(shelved);
        int64_t units = 0;
        if (batches) {
            // Summed in 64 bits so that large batches cannot overflow, then clamped to the range
            // of int for the comparison with demand.
            for (const StockBatch& b : *batches) units += b.qty;
        }
        const int available = static_cast<int>(std::clamp<int64_t>(
            units, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        // A demand of 7.5 rounds to 8, and with 6 in stock only 6 are wanted.
        const int wanted = std::min(static_cast<int>(round_half_away(demand)), available);

        // Each shelf line gets an entry even if nothing sells, so demand that met empty stock
        // still shows in the result.
        ProductLine& line = result.per_product.emplace_back();
        line.product_id = product.id;
        line.title = product.title;
        line.category = product.category;
        line.demand = round2(demand);
        line.price = shelved.price;
        line.promo = shelved.promo;
        line.shelf = shelved.shelf;
        line.stock_left = std::max(0, available);
        if (wanted > 0 && batches) {
            const ConsumeResult taken =
                services_.inventory->consume(CORE, product.id, *batches, wanted);
            line.units = taken.units;
            line.cost = round2(taken.cost);
            line.revenue = round2(line.price * taken.units);
            line.stock_left = std::max(0, available - taken.units);
            // Revenue adds up the rounded lines, so the total agrees with what they show. Cost
            // adds the unrounded values and is rounded once: three costs of 0.004 show as 0.00
            // each but total 0.01.
            revenue += line.revenue;
            cogs += taken.cost;
            result.units_sold += taken.units;
        }
    }

    // At least one customer is reported, even on a day without sales.
    result.customers = std::max(
        1, static_cast<int>(round_half_away(result.units_sold / Econ::UNITS_PER_CUSTOMER)));
    result.revenue = round2(revenue);
    result.cogs = round2(cogs);
    // The online channel's part of the revenue, already inside it: what the (1 + share)
    // factor of the demand added.
    const double online = factors.online;
    // With revenue of 120 and a share of 0.2 the online part is 120 * 0.2 / 1.2 = 20.
    result.online_revenue = online > 0.0 ? round2(result.revenue * online / (1.0 + online)) : 0.0;
    return result;
}

// --- Running costs ---

double EconomyManager::rent() const {
    const GameState& g = _state();
    // The base rent covers the first START_SHELVES shelves and level 1, so a store at level 3 pays
    // two level steps. The floors keep a smaller store from getting a rebate.
    const int extra_shelves = std::max(0, g.shelf_count() - Econ::START_SHELVES);
    return round2(Econ::RENT_BASE + extra_shelves * Econ::RENT_PER_EXTRA_SHELF +
                  std::max(0, g.data().level - 1) * Econ::RENT_PER_LEVEL);
}

double EconomyManager::utilities() const {
    const GameState& g = _state();
    // The technology, not the refrigerated shelf tier, is what runs a cold room.
    const double fridge = g.has_tech("fridge") ? Econ::ELECTRICITY_PER_FRIDGE : 0.0;
    // Electricity is charged for every shelf from the first, unlike the rent.
    return round2(Econ::ELECTRICITY_BASE + g.shelf_count() * Econ::ELECTRICITY_PER_SHELF + fridge);
}

double EconomyManager::tax(double revenue) const {
    // Only the part above TAX_MIN_FREE is taxed. The tax_mult effect shifts the rate: -0.1 leaves
    // 90% of it, and anything below -1 ends at zero rather than as a refund.
    const double taxable = std::max(0.0, revenue - Econ::TAX_MIN_FREE);
    const double due = taxable * Econ::TAX_RATE * (1.0 + _state().get_effect("tax_mult"));
    return round2(std::max(0.0, due));
}

// --- Forecasts and advice ---

double EconomyManager::forecast_revenue() const {
    const GameState& g = _state();
    double total = 0.0;
    const DayFactors factors = _day_factors();
    // Demand counts in full here, neither capped by stock nor rounded to whole units, so a day
    // with thin stock brings in less than forecast.
    for (const auto& [product, shelf] : _shelved_products()) {
        total += _daily_demand(*product, g.is_promo_active(product->id), factors) *
                 g.get_sale_price(product->id);
    }
    return round2(total + g.branch_daily_revenue());
}

double EconomyManager::estimated_daily_costs() const {
    const GameState& g = _state();
    const double payroll = services_.staff ? services_.staff->payroll() : 0.0;
    // Repeats the formula of tax() on the forecast, branch revenue included, but leaves the
    // rounding to the final sum. The two need to change together.
    const double taxable = std::max(0.0, forecast_revenue() - Econ::TAX_MIN_FREE);
    const double expected_tax =
        std::max(0.0, taxable * Econ::TAX_RATE * (1.0 + g.get_effect("tax_mult")));
    return round2(rent() + utilities() + payroll + expected_tax + g.branch_daily_cost());
}

DemandBreakdown EconomyManager::demand_breakdown() const {
    const GameState& g = _state();
    DemandBreakdown d;
    d.season = std::string(Econ::season_title(g.data().day));
    d.season_id = std::string(Econ::season_for_day(g.data().day));
    d.season_mult = Econ::season_base_mult(g.data().day);
    d.weekday = std::string(Econ::weekday_title(g.data().day));
    d.weekday_mult = Econ::weekday_mult(g.data().day);
    d.weekday_index = Econ::weekday_index(g.data().day);
    d.pressure = _pressure();
    d.reputation = g.data().reputation;
    // Follows the terms of _day_factors for display. Fields ending in _mult are factors, while
    // event_bonus, campaign and online are shares still to be added to 1.
    d.reputation_mult = 1.0 + g.data().reputation / 100.0;
    d.event_bonus = g.event_demand_bonus();
    d.campaign = g.data().campaign_days > 0 ? g.data().campaign_boost : 0.0;
    d.service = _service_factor();
    d.loader = _loader_factor();
    d.online = g.get_effect("online_share");
    // Counts the promos that are active, as the map may also hold entries that are not.
    d.promo_count = static_cast<int>(
        std::count_if(g.data().promos.begin(), g.data().promos.end(),
                      [&](const auto& entry) { return g.is_promo_active(entry.first); }));
    return d;
}

std::string EconomyManager::price_advice(std::string_view product_id) const {
    const ProductData* product = Catalog::product(product_id);
    if (!product) return "Товар не найден";
    if (product->base_price <= 0.0) return "Некорректная базовая цена";
    const GameState& g = _state();
    const double price = g.get_sale_price(product->id);
    const double ratio = price / product->base_price;
    const double buy = g.get_buy_price(product->id);
    // Margin is a share of the sale price, not of the purchase: selling at 100 and buying at 85
    // gives 0.15. The 0.01 floor keeps a zero price from dividing by zero.
    const double margin = (price - buy) / std::max(0.01, price);

    // Checked first, because a promo price is low by design and would otherwise draw the advice
    // about being too cheap.
    if (g.is_promo_active(product->id)) {
        return fmt::format("Идёт акция: цена ниже базовой на {}%, спрос выше на {}%.",
                           percent(1.0 - Econ::PROMO_PRICE_MULT),
                           percent(Econ::PROMO_DEMAND_BOOST));
    }
    if (ratio > ADVICE_EXPENSIVE_RATIO) {
        return fmt::format(
            "Дороже базовой на {}%: конкуренты забирают покупателей. Снижение цены поднимет "
            "спрос.",
            percent(ratio - 1.0));
    }
    // Comes before the margin check, so a cheap product with a thin margin gets this text, which
    // names both figures.
    if (ratio < ADVICE_CHEAP_RATIO) {
        return fmt::format("Дешевле базовой на {}%: спрос высокий, но маржа всего {}%.",
                           percent(1.0 - ratio), percent(margin));
    }
    if (margin < ADVICE_THIN_MARGIN) {
        return fmt::format("Наценка всего {}%: проверьте закупку у поставщика с меньшей ценой.",
                           percent(margin));
    }
    return fmt::format("Цена в норме: {} при закупке {} (маржа {}%).", Econ::format_money(price),
                       Econ::format_money(buy), percent(margin));
}

}  // namespace dvl
