#include "game/serialize.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "content/catalog.h"
#include "core/round.h"
#include "platform/log.h"

namespace dvl {

using nlohmann::json;
using namespace save_read;

namespace {

constexpr std::string_view APP_ID = "dvorlavka";
constexpr std::string_view DEFAULT_EMPLOYEE_NAME = "Сотрудник";
constexpr std::string_view EMPLOYEE_PREFIX = "emp_";
constexpr double DEFAULT_SALARY = 36.0;
constexpr double DEFAULT_PROMO_DISCOUNT = 1.0 - Econ::PROMO_PRICE_MULT;
constexpr double MIN_MARKET_SHARE = 0.01;
constexpr double MAX_MARKET_SHARE = 0.95;
// Unknown values kept in a record are copied, compared and written recursively; a value
// nested deeper than this is dropped, so that no file can exhaust the stack.
constexpr int KEPT_VALUE_DEPTH = 16;
// Chains outside the catalog survive a load, up to this many: the market runs every chain
// every day, and a file could otherwise name millions.
constexpr std::size_t MAX_UNKNOWN_CHAINS = 16;

double unix_now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool within_depth(const json& value, int limit) {
    std::vector<std::pair<const json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        if (depth >= limit) return false;
        for (const json& child : *node) pending.emplace_back(&child, depth + 1);
    }
    return true;
}

// The keys of a record that this version does not read, to be written back unchanged.
json unknown_keys(const json& record, std::initializer_list<std::string_view> known) {
    json kept = json::object();
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
        if (within_depth(it.value(), KEPT_VALUE_DEPTH)) kept[it.key()] = it.value();
    }
    return kept;
}

const json& list_or_empty(const json* v) {
    static const json empty = json::array();
    return v && v->is_array() ? *v : empty;
}

const json& record_or_empty(const json* v) {
    static const json empty = json::object();
    return v && v->is_object() ? *v : empty;
}

// --- Records that the save restores whole ---

LossItem read_loss_item(const json& r) {
    return LossItem{text_or(r, "product_id", ""), int_or(r, "qty", 0), real_or(r, "value", 0.0)};
}

// The records of a stored list, read one by one; entries that are not records are dropped.
template <class T, class Read>
std::vector<T> read_records(const json* list, Read read) {
    std::vector<T> out;
    for (const json& r : list_or_empty(list)) {
        if (r.is_object()) out.push_back(read(r));
    }
    return out;
}

std::vector<LossItem> read_loss_items(const json* list) {
    return read_records<LossItem>(list, read_loss_item);
}

ActiveEvent read_event(const json& r) {
    ActiveEvent e;
    e.id = text_or(r, "id", e.id);
    e.title = text_or(r, "title", e.title);
    e.icon = text_or(r, "icon", e.icon);
    e.kind = text_or(r, "kind", e.kind);
    e.chance = real_or(r, "chance", e.chance);
    e.danger = flag_or(r, "danger", e.danger);
    e.duration = int_or(r, "duration", e.duration);
    e.color = text_or(r, "color", e.color);
    e.description = text_or(r, "description", e.description);
    e.reward_hint = text_or(r, "reward_hint", e.reward_hint);
    e.days_left = int_or(r, "days_left", e.days_left);
    e.applied = flag_or(r, "applied", e.applied);
    e.fine = real_or(r, "fine", e.fine);
    e.loss_items = read_loss_items(member(r, "loss_items"));
    e.loss_value = real_or(r, "loss_value", e.loss_value);
    e.repaired = flag_or(r, "repaired", e.repaired);
    e.ignored = flag_or(r, "ignored", e.ignored);
    e.extra = unknown_keys(r, {"id", "title", "icon", "kind", "chance", "danger", "duration",
                               "color", "description", "reward_hint", "days_left", "applied",
                               "fine", "loss_items", "loss_value", "repaired", "ignored"});
    return e;
}

EventHistoryEntry read_history_entry(const json& r) {
    EventHistoryEntry e;
    e.day = int_or(r, "day", e.day);
    e.id = text_or(r, "id", e.id);
    e.title = text_or(r, "title", e.title);
    e.extra = unknown_keys(r, {"day", "id", "title"});
    return e;
}

MarketSnapshot read_snapshot(const json& r) {
    MarketSnapshot m;
    m.day = int_or(r, "day", m.day);
    m.player = real_or(r, "player", m.player);
    for (auto it = r.begin(); it != r.end(); ++it) {
        if (it.key() == "day" || it.key() == "player") continue;
        // A number is a chain's share; the rest is kept as it came.
        const auto share = it.value().is_number() ? real(it.value()) : std::nullopt;
        if (share) {
            m.shares[it.key()] = *share;
        } else if (within_depth(it.value(), KEPT_VALUE_DEPTH)) {
            m.extra[it.key()] = it.value();
        }
    }
    return m;
}

StatsHistoryEntry read_stats_entry(const json& r) {
    StatsHistoryEntry h;
    h.day = int_or(r, "day", h.day);
    h.revenue = real_or(r, "revenue", h.revenue);
    h.profit = real_or(r, "profit", h.profit);
    h.units = int_or(r, "units", h.units);
    h.customers = int_or(r, "customers", h.customers);
    h.spoilage = real_or(r, "spoilage", h.spoilage);
    h.extra = unknown_keys(r, {"day", "revenue", "profit", "units", "customers", "spoilage"});
    return h;
}

// Every stored key overwrites the fresh totals; the rest stay zero.
StatsTotals read_stats(const json& r) {
    StatsTotals s;
    for (const json& entry : list_or_empty(member(r, "history"))) {
        if (entry.is_object()) s.history.push_back(read_stats_entry(entry));
    }
    s.total_revenue = real_or(r, "total_revenue", s.total_revenue);
    s.total_profit = real_or(r, "total_profit", s.total_profit);
    s.total_units = int_or(r, "total_units", s.total_units);
    s.total_customers = int_or(r, "total_customers", s.total_customers);
    s.total_spoilage = real_or(r, "total_spoilage", s.total_spoilage);
    s.total_orders = int_or(r, "total_orders", s.total_orders);
    s.days_played = int_or(r, "days_played", s.days_played);
    s.best_day_profit = real_or(r, "best_day_profit", s.best_day_profit);
    s.best_day = int_or(r, "best_day", s.best_day);
    s.ads_watched = int_or(r, "ads_watched", s.ads_watched);
    s.extra = unknown_keys(r, {"history", "total_revenue", "total_profit", "total_units",
                               "total_customers", "total_spoilage", "total_orders", "days_played",
                               "best_day_profit", "best_day", "ads_watched"});
    return s;
}

// Units by product, catalog products only; that also keeps the map as small as the catalog.
OrderedMap<std::string, int> read_unit_map(const json* v) {
    OrderedMap<std::string, int> items;
    const json& stored = record_or_empty(v);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (!Catalog::product(it.key())) continue;
        if (const auto units = integer(it.value())) items[it.key()] = *units;
    }
    return items;
}

ProductLine read_product_line(const json& r) {
    ProductLine p;
    p.product_id = text_or(r, "product_id", p.product_id);
    p.title = text_or(r, "title", p.title);
    p.category = text_or(r, "category", p.category);
    p.units = int_or(r, "units", p.units);
    p.demand = real_or(r, "demand", p.demand);
    p.price = real_or(r, "price", p.price);
    p.revenue = real_or(r, "revenue", p.revenue);
    p.cost = real_or(r, "cost", p.cost);
    p.stock_left = int_or(r, "stock_left", p.stock_left);
    p.promo = flag_or(r, "promo", p.promo);
    p.shelf = int_or(r, "shelf", p.shelf);
    return p;
}

DeliveryEntry read_delivery(const json& r) {
    DeliveryEntry d;
    d.id = int_or(r, "id", d.id);
    d.supplier_id = text_or(r, "supplier_id", d.supplier_id);
    d.items = read_unit_map(member(r, "items"));
    d.value = real_or(r, "value", d.value);
    d.lost_value = real_or(r, "lost_value", d.lost_value);
    return d;
}

DeliveryFailure read_failure(const json& r) {
    DeliveryFailure f;
    f.id = int_or(r, "id", f.id);
    f.supplier_id = text_or(r, "supplier_id", f.supplier_id);
    f.lost_units = int_or(r, "lost_units", f.lost_units);
    f.lost_value = real_or(r, "lost_value", f.lost_value);
    f.reason = text_or(r, "reason", f.reason);
    return f;
}

DayReport read_report(const json& r) {
    DayReport d;
    d.day = int_or(r, "day", d.day);
    d.revenue = real_or(r, "revenue", d.revenue);
    d.cogs = real_or(r, "cogs", d.cogs);
    d.opex = real_or(r, "opex", d.opex);
    d.rent = real_or(r, "rent", d.rent);
    d.utilities = real_or(r, "utilities", d.utilities);
    d.salaries = real_or(r, "salaries", d.salaries);
    d.tax = real_or(r, "tax", d.tax);
    d.spoilage = real_or(r, "spoilage", d.spoilage);
    d.spoilage_units = int_or(r, "spoilage_units", d.spoilage_units);
    d.event_loss = real_or(r, "event_loss", d.event_loss);
    d.branch_revenue = real_or(r, "branch_revenue", d.branch_revenue);
    d.branch_opex = real_or(r, "branch_opex", d.branch_opex);
    d.branches = int_or(r, "branches", d.branches);
    d.profit = real_or(r, "profit", d.profit);
    d.cash_flow = real_or(r, "cash_flow", d.cash_flow);
    d.units_sold = int_or(r, "units_sold", d.units_sold);
    d.customers = int_or(r, "customers", d.customers);
    d.avg_check = real_or(r, "avg_check", d.avg_check);
    d.rep_delta = real_or(r, "rep_delta", d.rep_delta);
    d.xp = real_or(r, "xp", d.xp);
    d.leveled_up = flag_or(r, "leveled_up", d.leveled_up);
    d.online_revenue = real_or(r, "online_revenue", d.online_revenue);
    d.per_product = read_records<ProductLine>(member(r, "per_product"), read_product_line);
    d.delivered = read_records<DeliveryEntry>(member(r, "delivered"), read_delivery);
    d.failed = read_records<DeliveryFailure>(member(r, "failed"), read_failure);
    d.expired = read_loss_items(member(r, "expired"));
    // The report writes {} when no event ran that day.
    if (const json* e = member(r, "event"); e && e->is_object() && !e->empty()) {
        d.event = read_event(*e);
    }
    d.pressure = real_or(r, "pressure", d.pressure);
    d.extra = unknown_keys(r, {"day",         "revenue",        "cogs",           "opex",
                               "rent",        "utilities",      "salaries",       "tax",
                               "spoilage",    "spoilage_units", "event_loss",     "branch_revenue",
                               "branch_opex", "branches",       "profit",         "cash_flow",
                               "units_sold",  "customers",      "avg_check",      "rep_delta",
                               "xp",          "leveled_up",     "online_revenue", "per_product",
                               "delivered",   "failed",         "expired",        "event",
                               "pressure"});
    return d;
}

// The stored keys win over the base, so shares, last moves and other state survive.
CompetitorRecord read_competitor(CompetitorRecord c, const json& r) {
    c.id = text_or(r, "id", c.id);
    c.title = text_or(r, "title", c.title);
    c.icon = text_or(r, "icon", c.icon);
    c.color = text_or(r, "color", c.color);
    c.strategy = text_or(r, "strategy", c.strategy);
    c.strategy_title = text_or(r, "strategy_title", c.strategy_title);
    c.share = real_or(r, "share", c.share);
    c.aggression = real_or(r, "aggression", c.aggression);
    c.description = text_or(r, "description", c.description);
    c.last_action = text_or(r, "last_action", c.last_action);
    if (const json* day = member(r, "last_action_day")) {
        if (const auto value = integer(*day)) c.last_action_day = *value;
    }
    json kept =
        unknown_keys(r, {"id", "title", "icon", "color", "strategy", "strategy_title", "share",
                         "aggression", "description", "last_action", "last_action_day"});
    for (auto it = kept.begin(); it != kept.end(); ++it) c.extra[it.key()] = it.value();
    return c;
}

// --- The parts of the game record ---

void read_branches(GameState& g, const json* stored) {
    g.branches.clear();
    for (const json& r : list_or_empty(stored)) {
        if (g.branches.size() >= static_cast<std::size_t>(Econ::BRANCH_MAX_EXTRA)) break;
        if (!r.is_object()) continue;
        const int position = static_cast<int>(g.branches.size());
        const std::string fallback_name(
            Econ::BRANCH_NAMES[static_cast<std::size_t>(position) % Econ::BRANCH_NAMES.size()]);
        g.branches.push_back(BranchRecord{std::max(1, int_or(r, "id", position + 1)),
                                          text_or(r, "name", fallback_name),
                                          std::max(1, int_or(r, "opened_day", g.day))});
    }
}

std::string catalog_product_or_empty(const json& slot) {
    if (!slot.is_string()) return "";
    const std::string& id = slot.get_ref<const std::string&>();
    return Catalog::product(id) ? id : "";
}

void read_shelves(GameState& g, const json* stored) {
    if (!stored || !stored->is_array() || stored->empty()) return;
    g.shelves.clear();
    for (const json& r : *stored) {
        if (!r.is_object()) continue;
        std::string tier = text_or(r, "tier", "basic");
        const ShelfData* data = Catalog::shelf(tier);
        if (!data) {
            tier = "basic";
            data = Catalog::shelf(tier);
        }
        const int tier_slots = data ? data->slots : Econ::SHELF_SLOT_COUNT;
        // Purchases stop at SHELF_EXTRA_SLOT_MAX slots in all, so no real save holds more extra
        // slots than that; a larger count in a file would only make the slot list that long.
        const int extra = std::clamp(int_or(r, "extra_slots", 0), 0, Econ::SHELF_EXTRA_SLOT_MAX);
        const json& slots = list_or_empty(member(r, "slots"));
        ShelfState shelf{tier, extra, {}};
        for (std::size_t i = 0; i < static_cast<std::size_t>(tier_slots + extra); ++i) {
            shelf.slots.push_back(i < slots.size() ? catalog_product_or_empty(slots[i]) : "");
        }
        g.shelves.push_back(std::move(shelf));
    }
}

void read_stock(GameState& g, const json* stored) {
    g.stock.clear();
    const json& products = record_or_empty(stored);
    for (auto it = products.begin(); it != products.end(); ++it) {
        if (!Catalog::product(it.key())) continue;
        std::vector<StockBatch> batches;
        for (const json& b : list_or_empty(&it.value())) {
            if (!b.is_object()) continue;
            const int qty = int_or(b, "qty", 0);
            if (qty <= 0) continue;
            batches.push_back(
                StockBatch{qty, int_or(b, "expires_day", g.day), real_or(b, "unit_cost", 0.0)});
        }
        if (!batches.empty()) g.stock[it.key()] = std::move(batches);
    }
}

void read_prices_and_promos(GameState& g, const json& game) {
    const json& prices = record_or_empty(member(game, "prices"));
    for (auto it = prices.begin(); it != prices.end(); ++it) {
        if (!Catalog::product(it.key())) continue;
        if (const auto price = real(it.value())) g.prices[it.key()] = round_to(*price, 1);
    }
    g.promos.clear();
    const json& promos = record_or_empty(member(game, "promos"));
    for (auto it = promos.begin(); it != promos.end(); ++it) {
        if (!Catalog::product(it.key()) || !it.value().is_object()) continue;
        const int days = int_or(it.value(), "days", 0);
        if (days <= 0) continue;
        g.promos[it.key()] =
            PromoRecord{days, real_or(it.value(), "discount", DEFAULT_PROMO_DISCOUNT)};
    }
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

void read_staff(GameState& g, const json* stored) {
    if (!stored || !stored->is_array()) return;
    g.staff.clear();
    for (const json& r : *stored) {
        if (!r.is_object()) continue;
        EmployeeRecord e;
        e.role = text_or(r, "role", std::string(Econ::ROLE_SELLER));
        if (!is_role(e.role)) e.role = std::string(Econ::ROLE_SELLER);
        e.id = text_or(r, "id", "");
        if (e.id.empty()) e.id = fmt::format("{}{}", EMPLOYEE_PREFIX, g.next_employee_id);
        e.name = text_or(r, "name", std::string(DEFAULT_EMPLOYEE_NAME));
        e.skill = std::clamp(int_or(r, "skill", 1), 1, Econ::STAFF_MAX_SKILL);
        e.salary = real_or(r, "salary", DEFAULT_SALARY);
        e.fatigue = std::clamp(real_or(r, "fatigue", 0.0), 0.0, 100.0);
        e.days_worked = std::max(0, int_or(r, "days_worked", 0));
        e.hired_day = std::max(1, int_or(r, "hired_day", g.day));
        g.next_employee_id = std::max(g.next_employee_id, employee_number(e.id) + 1);
        g.staff.push_back(std::move(e));
    }
}

void read_contracts(GameState& g, const json* stored) {
    g.supplier_contracts.clear();
    const json& contracts = record_or_empty(stored);
    for (auto it = contracts.begin(); it != contracts.end(); ++it) {
        if (!Catalog::supplier(it.key())) continue;
        if (const auto signed_ = flag(it.value())) g.supplier_contracts[it.key()] = *signed_;
    }
    if (g.supplier_contracts.empty()) {
        for (std::string_view id : Econ::START_SUPPLIERS)
            g.supplier_contracts[std::string(id)] = true;
    }
}

void read_orders(GameState& g, const json* stored) {
    g.orders.clear();
    for (const json& r : list_or_empty(stored)) {
        if (!r.is_object()) continue;
        SupplierOrder o;
        for (const auto& [product_id, units] : read_unit_map(member(r, "items"))) {
            if (units > 0) o.items[product_id] = units;
        }
        if (o.items.empty()) continue;
        o.id = int_or(r, "id", 0);
        o.supplier_id = text_or(r, "supplier_id", "city");
        o.total = real_or(r, "total", 0.0);
        o.arrives_day = std::max(g.day, int_or(r, "arrives_day", g.day));
        o.status = text_or(r, "status", "transit");
        o.quality = real_or(r, "quality", 1.0);
        g.orders.push_back(std::move(o));
    }
}

void read_research(GameState& g, const json& game) {
    g.researched.clear();
    for (const json& id : list_or_empty(member(game, "researched"))) {
        if (!id.is_string() || !Catalog::tech(id.get_ref<const std::string&>())) continue;
        if (!g.has_tech(id.get_ref<const std::string&>()))
            g.researched.push_back(id.get<std::string>());
    }
    g.research_queue.clear();
    for (const json& r : list_or_empty(member(game, "research_queue"))) {
        if (!r.is_object()) continue;
        const std::string id = text_or(r, "id", "");
        if (!Catalog::tech(id) || g.has_tech(id)) continue;
        g.research_queue.push_back(ResearchProject{id, std::max(1, int_or(r, "days_left", 1))});
    }
}

void read_competitors(GameState& g, const json* stored) {
    const json& records = record_or_empty(stored);
    const std::size_t limit = g.competitors.size() + MAX_UNKNOWN_CHAINS;
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (!it.value().is_object()) continue;
        const CompetitorRecord* known = g.competitors.find(it.key());
        if (!known && g.competitors.size() >= limit) continue;
        CompetitorRecord base = known ? *known : CompetitorRecord{};
        g.competitors.insert_or_assign(it.key(), read_competitor(std::move(base), it.value()));
    }
}

void read_events(GameState& g, const json& game) {
    g.active_events.clear();
    for (const json& r : list_or_empty(member(game, "active_events"))) {
        if (!r.is_object()) continue;
        ActiveEvent e = read_event(r);
        if (e.id.empty()) continue;
        e.days_left = std::max(1, e.days_left);
        g.active_events.push_back(std::move(e));
    }
    g.event_history =
        read_records<EventHistoryEntry>(member(game, "event_history"), read_history_entry);
}

void read_adverts(GameState& g, const json& game) {
    g.last_interstitial_day = int_or(game, "last_interstitial_day", GameState::NEVER_USED_DAY);
    g.rewarded_usage.clear();
    const json& usage = record_or_empty(member(game, "rewarded_usage"));
    for (auto it = usage.begin(); it != usage.end(); ++it) {
        if (const auto day = integer(it.value())) g.rewarded_usage[it.key()] = *day;
    }
    g.ads_watched_total = std::max(0, int_or(game, "ads_watched_total", 0));
}

// Without a stored state the generator stays where the new game behind the load left it,
// draws of its listeners included; seeding it again would replay those draws.
void read_generator(GameState& g, const json& game) {
    const json* state = member(game, "rng_state");
    const auto bits = state ? bits64(*state) : std::nullopt;
    if (!bits) return;
    g.rng.seed(static_cast<uint64_t>(g.rng_seed));
    g.rng.set_state(*bits);
}

void announce_loaded(GameState& g) {
    g.state_changed.emit();
    g.money_changed.emit(g.money);
    g.reputation_changed.emit(g.reputation);
    g.level_changed.emit(g.level);
    g.day_changed.emit(g.day);
    g.phase_changed.emit(static_cast<int>(g.phase));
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

json serialize(const GameState& g) {
    return serialize(g, unix_now());
}

json serialize(const GameState& g, double saved_at) {
    json game = {
        {"money", g.money},
        {"day", g.day},
        {"level", g.level},
        {"xp", g.xp},
        {"reputation", g.reputation},
        {"phase", g.phase},
        {"store_name", g.store_name},
        {"inflation", g.inflation},
        {"shelves", g.shelves},
        {"stock", g.stock},
        {"prices", g.prices},
        {"promos", g.promos},
        {"campaign_days", g.campaign_days},
        {"campaign_boost", g.campaign_boost},
        {"branches", g.branches},
        {"staff", g.staff},
        {"supplier_contracts", g.supplier_contracts},
        {"orders", g.orders},
        {"next_order_id", g.next_order_id},
        {"next_employee_id", g.next_employee_id},
        {"researched", g.researched},
        {"research_queue", g.research_queue},
        {"competitors", g.competitors},
        {"player_market_share", g.player_market_share},
        {"active_events", g.active_events},
        {"event_history", g.event_history},
        {"day_report", g.day_report ? json(*g.day_report) : json::object()},
        {"stats", g.stats},
        {"settings", g.settings},
        {"last_interstitial_day", g.last_interstitial_day},
        {"rewarded_usage", g.rewarded_usage},
        {"ads_watched_total", g.ads_watched_total},
        // Exact json integers: a double would lose the low bits of the 64-bit state.
        {"rng_seed", g.rng_seed},
        {"rng_state", g.rng.state()},
        {"market_history", g.market_history},
        {"last_saved_at", g.last_saved_at},
    };
    json meta = {{"version", Econ::SAVE_VERSION},
                 {"app", APP_ID},
                 {"saved_at", saved_at},
                 {"store_name", g.store_name}};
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

    g.money = real_or(game, "money", Econ::START_MONEY);
    g.day = std::max(1, int_or(game, "day", Econ::START_DAY));
    g.xp = std::max(0.0, real_or(game, "xp", Econ::START_XP));
    g.level = std::clamp(int_or(game, "level", Econ::level_for_xp(g.xp)), 1, Econ::MAX_LEVEL);
    g.reputation = std::clamp(real_or(game, "reputation", Econ::START_REPUTATION), 0.0, 100.0);
    g.phase = static_cast<Phase>(std::clamp(int_or(game, "phase", 0), 0, 2));
    g.store_name = text_or(game, "store_name", std::string(GameState::STORE_NAME));
    g.inflation = std::clamp(real_or(game, "inflation", 0.0), 0.0, Econ::INFLATION_MAX);
    g.campaign_days = std::max(0, int_or(game, "campaign_days", 0));
    g.campaign_boost = real_or(game, "campaign_boost", 0.0);

    read_branches(g, member(game, "branches"));
    read_shelves(g, member(game, "shelves"));
    read_stock(g, member(game, "stock"));
    read_prices_and_promos(g, game);
    read_staff(g, member(game, "staff"));
    read_contracts(g, member(game, "supplier_contracts"));
    read_orders(g, member(game, "orders"));
    g.next_order_id = std::max(1, int_or(game, "next_order_id", 1));
    g.next_employee_id = std::max(g.next_employee_id, int_or(game, "next_employee_id", 0));
    read_research(g, game);
    read_competitors(g, member(game, "competitors"));

    g.player_market_share =
        std::clamp(real_or(game, "player_market_share", Econ::START_MARKET_SHARE), MIN_MARKET_SHARE,
                   MAX_MARKET_SHARE);
    read_events(g, game);
    g.day_report.reset();
    if (const json* report = member(game, "day_report");
        report && report->is_object() && !report->empty()) {
        g.day_report = read_report(*report);
    }
    if (const json* stats = member(game, "stats"); stats && stats->is_object()) {
        g.stats = read_stats(*stats);
    }
    if (const json* settings = member(game, "settings"); settings && settings->is_object()) {
        g.settings = clean_settings(*settings);
    }
    read_adverts(g, game);
    read_generator(g, game);
    g.market_history = read_records<MarketSnapshot>(member(game, "market_history"), read_snapshot);
    g.last_saved_at = real_or(game, "last_saved_at", 0.0);

    g.level = std::max(g.level, Econ::level_for_xp(g.xp));
    announce_loaded(g);
    return true;
}

}  // namespace dvl
