// The save object written straight as text. Each record is written with the keys, the values
// and the precedence of its to_json (kept keys first, the record's own fields over them), so
// that the text is the very text of the json tree dumped; the tests hold the two together.
#include <string>

#include "core/econ.h"
#include "game/core_access.h"
#include "game/game_fields.h"
#include "game/json_text.h"
#include "game/serialize.h"

namespace dvl {

void write_json(JsonText& out, Phase phase);
void write_json(JsonText& out, const Rng& rng);
void write_json(JsonText& out, const ShelfState& s);
void write_json(JsonText& out, const StockBatch& b);
void write_json(JsonText& out, const EmployeeRecord& e);
void write_json(JsonText& out, const MarketSnapshot& m);
void write_json(JsonText& out, const StatsHistoryEntry& h);
void write_json(JsonText& out, const StatsTotals& s);
void write_json(JsonText& out, const SettingsRecord& s);
void write_json(JsonText& out, const PromoRecord& p);
void write_json(JsonText& out, const BranchRecord& b);
void write_json(JsonText& out, const ResearchProject& r);
void write_json(JsonText& out, const LossItem& l);
void write_json(JsonText& out, const ActiveEvent& e);
void write_json(JsonText& out, const EventHistoryEntry& e);
void write_json(JsonText& out, const SupplierOrder& o);
void write_json(JsonText& out, const CompetitorRecord& c);
void write_json(JsonText& out, const ProductLine& p);
void write_json(JsonText& out, const DeliveryEntry& d);
void write_json(JsonText& out, const DeliveryFailure& f);
void write_json(JsonText& out, const DayReport& r);
// A day without a report, and a report without an event, are written as {}.
void write_json(JsonText& out, const std::optional<DayReport>& report);
void write_json(JsonText& out, const std::optional<ActiveEvent>& event);

namespace {

constexpr std::string_view APP_ID = "dvorlavka";

void add_event_entry(Members& m, const EventEntry& e) {
    m.add("id", e.id)
        .add("title", e.title)
        .add("icon", e.icon)
        .add("kind", e.kind)
        .add("chance", e.chance)
        .add("danger", e.danger)
        .add("duration", e.duration)
        .add("color", e.color)
        .add("description", e.description)
        .add("reward_hint", e.reward_hint);
}

void add_competitor_entry(Members& m, const CompetitorEntry& c) {
    m.add("id", c.id)
        .add("title", c.title)
        .add("icon", c.icon)
        .add("color", c.color)
        .add("strategy", c.strategy)
        .add("strategy_title", c.strategy_title)
        .add("share", c.share)
        .add("aggression", c.aggression)
        .add("description", c.description)
        .add("last_action", c.last_action);
}

}  // namespace

void write_json(JsonText& out, Phase phase) {
    out.integer(static_cast<int>(phase));
}

// Exact json integers: a double would lose the low bits of the 64-bit state.
void write_json(JsonText& out, const Rng& rng) {
    out.unsigned_integer(rng.state());
}

void write_json(JsonText& out, const ShelfState& s) {
    Members(out)
        .add("tier", s.tier)
        .add("extra_slots", s.extra_slots)
        .add("slots", s.slots)
        .write();
}

void write_json(JsonText& out, const StockBatch& b) {
    Members(out)
        .add("qty", b.qty)
        .add("expires_day", b.expires_day)
        .add("unit_cost", b.unit_cost)
        .write();
}

void write_json(JsonText& out, const EmployeeRecord& e) {
    Members(out)
        .add("id", e.id)
        .add("name", e.name)
        .add("role", e.role)
        .add("skill", e.skill)
        .add("salary", e.salary)
        .add("fatigue", e.fatigue)
        .add("days_worked", e.days_worked)
        .add("hired_day", e.hired_day)
        .write();
}

void write_json(JsonText& out, const MarketSnapshot& m) {
    Members members(out);
    members.add_all(m.extra);
    for (const auto& [id, share] : m.shares) members.add(id, share);
    members.add("day", m.day).add("player", m.player).write();
}

void write_json(JsonText& out, const StatsHistoryEntry& h) {
    Members(out)
        .add_all(h.extra)
        .add("day", h.day)
        .add("revenue", h.revenue)
        .add("profit", h.profit)
        .add("units", h.units)
        .add("customers", h.customers)
        .add("spoilage", h.spoilage)
        .write();
}

void write_json(JsonText& out, const StatsTotals& s) {
    Members(out)
        .add_all(s.extra)
        .add("history", s.history)
        .add("total_revenue", s.total_revenue)
        .add("total_profit", s.total_profit)
        .add("total_units", s.total_units)
        .add("total_customers", s.total_customers)
        .add("total_spoilage", s.total_spoilage)
        .add("total_orders", s.total_orders)
        .add("days_played", s.days_played)
        .add("best_day_profit", s.best_day_profit)
        .add("best_day", s.best_day)
        .add("ads_watched", s.ads_watched)
        .write();
}

void write_json(JsonText& out, const SettingsRecord& s) {
    Members(out)
        .add("theme", s.theme)
        .add("sound", s.sound)
        .add("haptics", s.haptics)
        .add("reduced_motion", s.reduced_motion)
        .add("tutorial_seen", s.tutorial_seen)
        .write();
}

void write_json(JsonText& out, const PromoRecord& p) {
    Members(out).add("days", p.days).add("discount", p.discount).write();
}

void write_json(JsonText& out, const BranchRecord& b) {
    Members(out).add("id", b.id).add("name", b.name).add("opened_day", b.opened_day).write();
}

void write_json(JsonText& out, const ResearchProject& r) {
    Members(out).add("id", r.id).add("days_left", r.days_left).write();
}

void write_json(JsonText& out, const LossItem& l) {
    Members(out).add("product_id", l.product_id).add("qty", l.qty).add("value", l.value).write();
}

void write_json(JsonText& out, const ActiveEvent& e) {
    Members members(out);
    members.add_all(e.extra);
    add_event_entry(members, e);
    members.add("days_left", e.days_left)
        .add("applied", e.applied)
        .add("fine", e.fine)
        .add("loss_items", e.loss_items)
        .add("loss_value", e.loss_value)
        .add("repaired", e.repaired)
        .add("ignored", e.ignored)
        .write();
}

void write_json(JsonText& out, const EventHistoryEntry& e) {
    Members(out).add_all(e.extra).add("day", e.day).add("id", e.id).add("title", e.title).write();
}

void write_json(JsonText& out, const SupplierOrder& o) {
    Members(out)
        .add("id", o.id)
        .add("supplier_id", o.supplier_id)
        .add("items", o.items)
        .add("total", o.total)
        .add("arrives_day", o.arrives_day)
        .add("status", o.status)
        .add("quality", o.quality)
        .add("attempts", o.attempts)
        .write();
}

void write_json(JsonText& out, const CompetitorRecord& c) {
    Members members(out);
    members.add_all(c.extra);
    add_competitor_entry(members, c);
    if (c.last_action_day) members.add("last_action_day", *c.last_action_day);
    members.write();
}

void write_json(JsonText& out, const ProductLine& p) {
    Members(out)
        .add("product_id", p.product_id)
        .add("title", p.title)
        .add("category", p.category)
        .add("units", p.units)
        .add("demand", p.demand)
        .add("price", p.price)
        .add("revenue", p.revenue)
        .add("cost", p.cost)
        .add("stock_left", p.stock_left)
        .add("promo", p.promo)
        .add("shelf", p.shelf)
        .write();
}

void write_json(JsonText& out, const DeliveryEntry& d) {
    Members(out)
        .add("id", d.id)
        .add("supplier_id", d.supplier_id)
        .add("items", d.items)
        .add("value", d.value)
        .add("lost_value", d.lost_value)
        .write();
}

void write_json(JsonText& out, const DeliveryFailure& f) {
    Members(out)
        .add("id", f.id)
        .add("supplier_id", f.supplier_id)
        .add("lost_units", f.lost_units)
        .add("lost_value", f.lost_value)
        .add("reason", f.reason)
        .write();
}

void write_json(JsonText& out, const DayReport& r) {
    Members(out)
        .add_all(r.extra)
        .add("day", r.day)
        .add("revenue", r.revenue)
        .add("cogs", r.cogs)
        .add("opex", r.opex)
        .add("rent", r.rent)
        .add("utilities", r.utilities)
        .add("salaries", r.salaries)
        .add("tax", r.tax)
        .add("spoilage", r.spoilage)
        .add("spoilage_units", r.spoilage_units)
        .add("event_loss", r.event_loss)
        .add("branch_revenue", r.branch_revenue)
        .add("branch_opex", r.branch_opex)
        .add("branches", r.branches)
        .add("profit", r.profit)
        .add("cash_flow", r.cash_flow)
        .add("units_sold", r.units_sold)
        .add("customers", r.customers)
        .add("avg_check", r.avg_check)
        .add("rep_delta", r.rep_delta)
        .add("xp", r.xp)
        .add("leveled_up", r.leveled_up)
        .add("online_revenue", r.online_revenue)
        .add("per_product", r.per_product)
        .add("delivered", r.delivered)
        .add("failed", r.failed)
        .add("expired", r.expired)
        .add("event", r.event)
        .add("pressure", r.pressure)
        .write();
}

void write_json(JsonText& out, const std::optional<DayReport>& report) {
    if (report) {
        write_json(out, *report);
    } else {
        Members(out).write();
    }
}

void write_json(JsonText& out, const std::optional<ActiveEvent>& event) {
    if (event) {
        write_json(out, *event);
    } else {
        Members(out).write();
    }
}

namespace {

// The two parts of the save object.
struct MetaRecord {
    const GameData& d;
    double saved_at;
};
struct GameRecord {
    const GameData& d;
    double last_saved_at;
};

void write_json(JsonText& out, const MetaRecord& m) {
    Members(out)
        .add("version", Econ::SAVE_VERSION)
        .add("app", APP_ID)
        .add("saved_at", m.saved_at)
        .add("store_name", m.d.store_name)
        .write();
}

void write_json(JsonText& out, const GameRecord& g) {
    Members members(out);
    for_each_game_field([&](std::string_view key, auto member, FieldReader reader) {
        if (reader) members.add(key, g.d.*member);
    });
    members.add("last_saved_at", g.last_saved_at);
    members.write();
}

}  // namespace

std::string serialize_text(const GameState& g, double saved_at,
                           std::optional<double> last_saved_at) {
    const GameData& d = g.data();
    const MetaRecord meta{d, saved_at};
    const GameRecord game{d, last_saved_at.value_or(d.last_saved_at)};
    std::string text;
    // About the size of a long game's save, so that the text is rarely moved while it grows.
    text.reserve(32 << 10);
    JsonText out(text);
    Members(out).add("meta", meta).add("game", game).write();
    return text;
}

}  // namespace dvl
