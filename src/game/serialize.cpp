#include "game/serialize.h"

#include <fmt/format.h>
#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "content/catalog.h"
#include "core/round.h"
#include "game/core_access.h"
#include "game/game_fields.h"
#include "game/serialize_records.h"
#include "platform/log.h"

namespace dvl {

using nlohmann::json;
using namespace save_read;

namespace {

constexpr std::string_view APP_ID = "dvorlavka";
constexpr std::string_view DEFAULT_EMPLOYEE_NAME = "Сотрудник";
constexpr std::string_view EMPLOYEE_PREFIX = "emp_";
constexpr double DEFAULT_PROMO_DISCOUNT = 1.0 - Econ::PROMO_PRICE_MULT;
constexpr double MIN_MARKET_SHARE = 0.01;
constexpr double MAX_MARKET_SHARE = 0.95;
// Chains outside the catalog survive a load, up to this many: the market runs every chain
// every day, and a file could otherwise name millions.
constexpr std::size_t MAX_UNKNOWN_CHAINS = 16;
// The game has five rewarded bonuses; the console may mark others.
constexpr std::size_t MAX_REWARD_REASONS = 32;

// A save holds no more of a list than play can make of it, so that no file can make the daily
// work slower than a real game. Play runs at most EVENT_MAX_ACTIVE events at once and keeps the
// most recent EVENT_HISTORY_MAX ended ones, MARKET_HISTORY_DAYS market days and
// MAX_STATS_HISTORY days of statistics.
constexpr auto MAX_RESTORED_EVENTS = static_cast<std::size_t>(Econ::EVENT_MAX_ACTIVE);

// The most recent `count` entries of a list kept in the order they happened.
template <class T>
void keep_last(std::vector<T>& list, int count) {
    const auto excess = static_cast<std::ptrdiff_t>(list.size()) - count;
    if (excess > 0) list.erase(list.begin(), list.begin() + excess);
}

// --- How a field is written ---

json saved_value(const std::optional<DayReport>& report) {
    return report ? json(*report) : json::object();
}
// Exact json integers: a double would lose the low bits of the 64-bit state.
json saved_value(const Rng& rng) {
    return rng.state();
}
template <class T>
json saved_value(const T& value) {
    return json(value);
}

// --- Plain values of the game record ---

double real_of(const json* v, double fallback) {
    const auto value = v ? real(*v) : std::nullopt;
    return value ? *value : fallback;
}

int int_of(const json* v, int fallback) {
    const auto value = v ? integer(*v) : std::nullopt;
    return value ? *value : fallback;
}

// The number after "emp_"; 0 for any other identifier.
int employee_number(const std::string& id) {
    if (id.rfind(EMPLOYEE_PREFIX, 0) != 0) return 0;
    const std::string digits = id.substr(EMPLOYEE_PREFIX.size());
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    return integer(json(digits)).value_or(0);
}

bool is_role(const std::string& role) {
    return std::find(Econ::ROLES.begin(), Econ::ROLES.end(), role) != Econ::ROLES.end();
}

bool is_researched(const GameData& d, std::string_view id) {
    return std::find(d.researched.begin(), d.researched.end(), id) != d.researched.end();
}

void announce_loaded(GameState& g) {
    const GameData& d = g.data();
    g.state_changed.emit();
    g.money_changed.emit(d.money);
    g.reputation_changed.emit(d.reputation);
    g.level_changed.emit(d.level);
    g.day_changed.emit(d.day);
    g.phase_changed.emit(d.phase);
    g.game_loaded.emit();
}

int stored_version(const json& data) {
    if (const json* meta = member(data, "meta")) {
        if (const json* v = member(*meta, "version")) {
            if (const auto version = integer(*v)) return *version;
        }
    }
    return int_or(data, "version", 1);
}

}  // namespace

// --- How each field is read back ---

namespace field_readers {

void money(GameData& d, const json* v) {
    d.money = real_of(v, Econ::START_MONEY);
}
void day(GameData& d, const json* v) {
    d.day = std::max(1, int_of(v, Econ::START_DAY));
}
void xp(GameData& d, const json* v) {
    d.xp = std::max(0.0, real_of(v, Econ::START_XP));
}
// Never below what the experience has earned.
void level(GameData& d, const json* v) {
    const int earned = Econ::level_for_xp(d.xp);
    d.level = std::max(std::clamp(int_of(v, earned), 1, Econ::MAX_LEVEL), earned);
}
void reputation(GameData& d, const json* v) {
    d.reputation = std::clamp(real_of(v, Econ::START_REPUTATION), 0.0, 100.0);
}
void phase(GameData& d, const json* v) {
    d.phase = static_cast<Phase>(std::clamp(int_of(v, 0), 0, 2));
}
void store_name(GameData& d, const json* v) {
    d.store_name = std::string(GameData::STORE_NAME);
    if (v) read_field(d.store_name, *v, Text{});
}
void inflation(GameData& d, const json* v) {
    d.inflation = std::clamp(real_of(v, 0.0), 0.0, Econ::INFLATION_MAX);
}
void campaign_days(GameData& d, const json* v) {
    d.campaign_days = std::max(0, int_of(v, 0));
}
void campaign_boost(GameData& d, const json* v) {
    d.campaign_boost = real_of(v, 0.0);
}

void branches(GameData& d, const json* stored) {
    d.branches.clear();
    for (const json& r : list_or_empty(stored)) {
        if (d.branches.size() >= static_cast<std::size_t>(Econ::BRANCH_MAX_EXTRA)) break;
        if (!r.is_object()) continue;
        const int position = static_cast<int>(d.branches.size());
        const std::string fallback_name(
            Econ::BRANCH_NAMES[static_cast<std::size_t>(position) % Econ::BRANCH_NAMES.size()]);
        d.branches.push_back(read_record(BranchRecord{position + 1, fallback_name, d.day}, r));
    }
}

// A file without shelves keeps the new game's.
void shelves(GameData& d, const json* stored) {
    if (!stored || !stored->is_array() || stored->empty()) return;
    d.shelves.clear();
    for (const json& r : *stored) {
        if (!r.is_object()) continue;
        ShelfState shelf = read_record(ShelfState{"basic", 0, {}}, r);
        const ShelfData* data = Catalog::shelf(shelf.tier);
        if (!data) {
            shelf.tier = "basic";
            data = Catalog::shelf(shelf.tier);
        }
        const int tier_slots = data ? data->slots : Econ::SHELF_SLOT_COUNT;
        // Exactly the shelf's slots, each empty or holding a catalog product.
        shelf.slots.resize(static_cast<std::size_t>(tier_slots + shelf.extra_slots));
        for (std::string& slot : shelf.slots) {
            if (!Catalog::product(slot)) slot.clear();
        }
        d.shelves.push_back(std::move(shelf));
    }
}

void stock(GameData& d, const json* stored) {
    d.stock.clear();
    const json& products = record_or_empty(stored);
    for (auto it = products.begin(); it != products.end(); ++it) {
        if (!Catalog::product(it.key())) continue;
        // The product's units stay within MAX_STOCK_PER_PRODUCT, as deliveries keep them: the
        // batches past that are dropped and the one that crosses it keeps what fits. With
        // stock only of catalog products (PRODUCT_LIST_MAX at most) every sum of units over the
        // stock, a day's sales or its spoilage is at most 64 * 999 = 63 936, and a product's
        // batches (of one unit at least) number at most 999: no count of them overflows an int.
        std::vector<StockBatch> batches;
        int units = 0;
        for (const json& b : list_or_empty(&it.value())) {
            if (units >= Econ::MAX_STOCK_PER_PRODUCT) break;
            if (!b.is_object()) continue;
            StockBatch batch = read_record(StockBatch{0, d.day, 0.0}, b);
            if (batch.qty <= 0) continue;
            batch.qty = std::min(batch.qty, Econ::MAX_STOCK_PER_PRODUCT - units);
            units += batch.qty;
            batches.push_back(batch);
        }
        if (!batches.empty()) d.stock[it.key()] = std::move(batches);
    }
}

// Stored prices replace the new game's; products the file does not price keep theirs.
void prices(GameData& d, const json* stored) {
    const json& prices = record_or_empty(stored);
    for (auto it = prices.begin(); it != prices.end(); ++it) {
        if (!Catalog::product(it.key())) continue;
        if (const auto price = real(it.value())) d.prices[it.key()] = round_to(*price, 1);
    }
}

void promos(GameData& d, const json* stored) {
    d.promos.clear();
    const json& promos = record_or_empty(stored);
    for (auto it = promos.begin(); it != promos.end(); ++it) {
        if (!Catalog::product(it.key()) || !it.value().is_object()) continue;
        const PromoRecord promo = read_record(PromoRecord{0, DEFAULT_PROMO_DISCOUNT}, it.value());
        if (promo.days > 0) d.promos[it.key()] = promo;
    }
}

// A file without a staff list keeps the new game's first employee.
void staff(GameData& d, const json* stored) {
    if (!stored || !stored->is_array()) return;
    d.staff.clear();
    for (const json& r : *stored) {
        // Hiring stops at STAFF_MAX.
        if (d.staff.size() >= static_cast<std::size_t>(Econ::STAFF_MAX)) break;
        if (!r.is_object()) continue;
        EmployeeRecord e = read_record(
            EmployeeRecord{"", std::string(DEFAULT_EMPLOYEE_NAME), std::string(Econ::ROLE_SELLER),
                           1, Econ::BASE_SALARY, 0.0, 0, d.day},
            r);
        if (!is_role(e.role)) e.role = std::string(Econ::ROLE_SELLER);
        if (e.id.empty()) e.id = fmt::format("{}{}", EMPLOYEE_PREFIX, d.next_employee_id);
        d.next_employee_id = std::max(d.next_employee_id, employee_number(e.id) + 1);
        d.staff.push_back(std::move(e));
    }
}

void supplier_contracts(GameData& d, const json* stored) {
    d.supplier_contracts.clear();
    const json& contracts = record_or_empty(stored);
    for (auto it = contracts.begin(); it != contracts.end(); ++it) {
        if (!Catalog::supplier(it.key())) continue;
        if (const auto signed_ = flag(it.value())) d.supplier_contracts[it.key()] = *signed_;
    }
    if (d.supplier_contracts.empty()) {
        for (std::string_view id : Econ::START_SUPPLIERS)
            d.supplier_contracts[std::string(id)] = true;
    }
}

void orders(GameData& d, const json* stored) {
    d.orders.clear();
    for (const json& r : list_or_empty(stored)) {
        if (!r.is_object()) continue;
        SupplierOrder base;
        base.arrives_day = d.day;
        SupplierOrder o = read_record(std::move(base), r);
        OrderedMap<std::string, int> items;
        for (const auto& [product_id, units] : o.items) {
            if (units > 0) items[product_id] = units;
        }
        if (items.empty()) continue;
        o.items = std::move(items);
        o.arrives_day = std::max(d.day, o.arrives_day);
        d.orders.push_back(std::move(o));
    }
}

void next_order_id(GameData& d, const json* v) {
    d.next_order_id = std::max(1, int_of(v, 1));
}
// Never an id that a stored employee already has.
void next_employee_id(GameData& d, const json* v) {
    d.next_employee_id = std::max(d.next_employee_id, int_of(v, 0));
}

void researched(GameData& d, const json* stored) {
    d.researched.clear();
    for (const json& id : list_or_empty(stored)) {
        if (!id.is_string() || !Catalog::tech(id.get_ref<const std::string&>())) continue;
        if (!is_researched(d, id.get_ref<const std::string&>()))
            d.researched.push_back(id.get<std::string>());
    }
}

void research_queue(GameData& d, const json* stored) {
    d.research_queue.clear();
    for (const json& r : list_or_empty(stored)) {
        if (!r.is_object()) continue;
        const ResearchProject project = read_record(ResearchProject{"", 1}, r);
        if (!Catalog::tech(project.id) || is_researched(d, project.id)) continue;
        d.research_queue.push_back(project);
        // Research runs at most RESEARCH_MAX_QUEUE projects at once.
        if (d.research_queue.size() >= static_cast<std::size_t>(Econ::RESEARCH_MAX_QUEUE)) break;
    }
}

void competitors(GameData& d, const json* stored) {
    const json& records = record_or_empty(stored);
    const std::size_t limit = d.competitors.size() + MAX_UNKNOWN_CHAINS;
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (!it.value().is_object()) continue;
        const CompetitorRecord* known = d.competitors.find(it.key());
        if (!known && (d.competitors.size() >= limit || it.key().size() > ID_TEXT_MAX)) continue;
        // The stored keys win over the catalog's, so shares, last moves and other state survive.
        CompetitorRecord base = known ? *known : CompetitorRecord{};
        d.competitors.insert_or_assign(it.key(), read_record(std::move(base), it.value()));
    }
}

void player_market_share(GameData& d, const json* v) {
    d.player_market_share =
        std::clamp(real_of(v, Econ::START_MARKET_SHARE), MIN_MARKET_SHARE, MAX_MARKET_SHARE);
}

void active_events(GameData& d, const json* stored) {
    d.active_events.clear();
    for (const json& r : list_or_empty(stored)) {
        if (!r.is_object()) continue;
        ActiveEvent e = read_record(ActiveEvent{}, r);
        if (e.id.empty()) continue;
        e.days_left = std::max(1, e.days_left);
        d.active_events.push_back(std::move(e));
        if (d.active_events.size() >= MAX_RESTORED_EVENTS) break;
    }
}

void event_history(GameData& d, const json* stored) {
    d.event_history = read_records<EventHistoryEntry>(stored);
    keep_last(d.event_history, Econ::EVENT_HISTORY_MAX);
}

void day_report(GameData& d, const json* stored) {
    d.day_report.reset();
    d.day_report.reset();
    if (stored) read_field(d.day_report, *stored, RecordOrNone{});
}

void stats(GameData& d, const json* stored) {
    // Every stored key overwrites the fresh totals; the rest stay zero.
    if (stored && stored->is_object()) d.stats = read_record(StatsTotals{}, *stored);
    keep_last(d.stats.history, Econ::MAX_STATS_HISTORY);
}

void settings(GameData& d, const json* stored) {
    if (stored && stored->is_object()) d.settings = clean_settings(*stored);
}

void last_interstitial_day(GameData& d, const json* v) {
    d.last_interstitial_day = int_of(v, GameData::NEVER_USED_DAY);
}

void rewarded_usage(GameData& d, const json* stored) {
    d.rewarded_usage.clear();
    const json& usage = record_or_empty(stored);
    for (auto it = usage.begin(); it != usage.end(); ++it) {
        if (d.rewarded_usage.size() >= MAX_REWARD_REASONS) break;
        if (const auto day = integer(it.value())) d.rewarded_usage[reward_reason(it.key())] = *day;
    }
}

void ads_watched_total(GameData& d, const json* v) {
    d.ads_watched_total = std::max(0, int_of(v, 0));
}

void rng_seed(GameData&, const json*) {}

// Without a stored state the generator stays where the new game behind the load left it,
// draws of its listeners included; seeding it again would replay those draws.
void rng_state(GameData& d, const json* stored) {
    const auto bits = stored ? bits64(*stored) : std::nullopt;
    if (!bits) return;
    d.rng.seed(static_cast<uint64_t>(d.rng_seed));
    d.rng.set_state(*bits);
}

void market_history(GameData& d, const json* stored) {
    d.market_history = read_records<MarketSnapshot>(stored);
    keep_last(d.market_history, Econ::MARKET_HISTORY_DAYS);
}

void last_saved_at(GameData& d, const json* v) {
    d.last_saved_at = real_of(v, 0.0);
}

}  // namespace field_readers

json serialize(const GameState& g) {
    return serialize(g, g.clock().unix_time());
}

json serialize(const GameState& g, double saved_at) {
    const GameData& d = g.data();
    json game = json::object();
    for_each_game_field([&](std::string_view key, auto member, FieldReader reader) {
        if (reader) game[std::string(key)] = saved_value(d.*member);
    });
    json meta = {{"version", Econ::SAVE_VERSION},
                 {"app", APP_ID},
                 {"saved_at", saved_at},
                 {"store_name", d.store_name}};
    return json{{"meta", std::move(meta)}, {"game", std::move(game)}};
}

bool deserialize(GameState& g, const json& data, Log* log) {
    if (!data.is_object()) return false;
    const int version = stored_version(data);
    if (version > Econ::SAVE_VERSION && log) {
        log->warn(
            fmt::format("[GameState] Сохранение новее игры (v{}), загружаем осторожно", version));
    }
    const json* wrapped = member(data, "game");
    const json& game = wrapped ? *wrapped : data;
    if (!game.is_object()) return false;

    // Whatever the save does not restore keeps the new game's value.
    const json* seed = member(game, "rng_seed");
    const auto seed_bits = seed ? bits64(*seed) : std::nullopt;
    g.new_game(static_cast<int64_t>(seed_bits.value_or(0)));

    GameData& d = g.data(CORE);
    for_each_game_field([&](std::string_view key, auto, FieldReader reader) {
        if (reader) reader(d, member(game, std::string(key).c_str()));
    });
    announce_loaded(g);
    return true;
}

}  // namespace dvl
