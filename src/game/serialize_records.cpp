// The records that a save restores whole: events, reports, statistics, market snapshots and
// the chains of the market, each read leniently and keeping the keys this version does not know.
#include <algorithm>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "game/serialize.h"
#include "game/serialize_records.h"

namespace dvl::save_read {

using nlohmann::json;

namespace {

// Unknown values kept in a record are copied, compared and written recursively; a value
// nested deeper than this is dropped, so that no file can exhaust the stack.
constexpr int KEPT_VALUE_DEPTH = 16;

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

// A record with every optional part present, so that it is written with all its keys.
template <class Record>
Record with_every_key() {
    return Record{};
}
template <>
CompetitorRecord with_every_key<CompetitorRecord>() {
    CompetitorRecord c;
    c.last_action_day = 0;
    return c;
}

// The keys a record of this type is written with: exactly those its reader knows.
template <class Record>
const std::vector<std::string>& written_keys() {
    static const std::vector<std::string> keys = [] {
        const json written = with_every_key<Record>();
        std::vector<std::string> out;
        for (auto it = written.begin(); it != written.end(); ++it) out.push_back(it.key());
        return out;
    }();
    return keys;
}

// The keys of a record that this version does not read, to be written back unchanged.
template <class Record>
json unknown_keys(const json& record) {
    const std::vector<std::string>& known = written_keys<Record>();
    json kept = json::object();
    for (auto it = record.begin(); it != record.end(); ++it) {
        // A handful of keys: a plain scan, which mostly rejects by length, beats a search.
        if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
        if (within_depth(it.value(), KEPT_VALUE_DEPTH)) kept[it.key()] = it.value();
    }
    return kept;
}

}  // namespace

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
    e.extra = unknown_keys<ActiveEvent>(r);
    return e;
}

EventHistoryEntry read_history_entry(const json& r) {
    EventHistoryEntry e;
    e.day = int_or(r, "day", e.day);
    e.id = text_or(r, "id", e.id);
    e.title = text_or(r, "title", e.title);
    e.extra = unknown_keys<EventHistoryEntry>(r);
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
    h.extra = unknown_keys<StatsHistoryEntry>(r);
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
    s.extra = unknown_keys<StatsTotals>(r);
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
    d.extra = unknown_keys<DayReport>(r);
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
    json kept = unknown_keys<CompetitorRecord>(r);
    for (auto it = kept.begin(); it != kept.end(); ++it) c.extra[it.key()] = it.value();
    return c;
}

}  // namespace dvl::save_read
