#include "game/records.h"

#include "game/day_report.h"

namespace dvl {

using nlohmann::json;

namespace {

// The kept unknown keys, so that the record's own fields can be written over them.
json base_of(const json& extra) {
    return extra.is_object() ? extra : json::object();
}

void merge_into(json& j, const json& fields) {
    for (auto it = fields.begin(); it != fields.end(); ++it) j[it.key()] = it.value();
}

bool read_flag(const json& record, const char* key, bool fallback) {
    const auto it = record.find(key);
    if (it == record.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0.0;
    return fallback;
}

}  // namespace

SettingsRecord clean_settings(SettingsRecord settings) {
    if (settings.theme != "light") settings.theme = "dark";
    return settings;
}

SettingsRecord clean_settings(const json& record) {
    SettingsRecord s;
    if (!record.is_object()) return s;
    if (const auto it = record.find("theme"); it != record.end() && it->is_string()) {
        s.theme = it->get<std::string>();
    }
    s.sound = read_flag(record, "sound", s.sound);
    s.haptics = read_flag(record, "haptics", s.haptics);
    s.reduced_motion = read_flag(record, "reduced_motion", s.reduced_motion);
    s.tutorial_seen = read_flag(record, "tutorial_seen", s.tutorial_seen);
    return clean_settings(s);
}

void to_json(json& j, Phase phase) {
    j = static_cast<int>(phase);
}

void to_json(json& j, const ShelfState& s) {
    j = json{{"tier", s.tier}, {"extra_slots", s.extra_slots}, {"slots", s.slots}};
}

void to_json(json& j, const StockBatch& b) {
    j = json{{"qty", b.qty}, {"expires_day", b.expires_day}, {"unit_cost", b.unit_cost}};
}

void to_json(json& j, const EmployeeRecord& e) {
    j = json{{"id", e.id},
             {"name", e.name},
             {"role", e.role},
             {"skill", e.skill},
             {"salary", e.salary},
             {"fatigue", e.fatigue},
             {"days_worked", e.days_worked},
             {"hired_day", e.hired_day}};
}

void to_json(json& j, const MarketSnapshot& m) {
    j = base_of(m.extra);
    for (const auto& [id, share] : m.shares) j[id] = share;
    j["day"] = m.day;
    j["player"] = m.player;
}

void to_json(json& j, const StatsHistoryEntry& h) {
    j = base_of(h.extra);
    merge_into(j, json{{"day", h.day},
                       {"revenue", h.revenue},
                       {"profit", h.profit},
                       {"units", h.units},
                       {"customers", h.customers},
                       {"spoilage", h.spoilage}});
}

void to_json(json& j, const StatsTotals& s) {
    j = base_of(s.extra);
    merge_into(j, json{{"history", s.history},
                       {"total_revenue", s.total_revenue},
                       {"total_profit", s.total_profit},
                       {"total_units", s.total_units},
                       {"total_customers", s.total_customers},
                       {"total_spoilage", s.total_spoilage},
                       {"total_orders", s.total_orders},
                       {"days_played", s.days_played},
                       {"best_day_profit", s.best_day_profit},
                       {"best_day", s.best_day},
                       {"ads_watched", s.ads_watched}});
}

void to_json(json& j, const SettingsRecord& s) {
    j = json{{"theme", s.theme},
             {"sound", s.sound},
             {"haptics", s.haptics},
             {"reduced_motion", s.reduced_motion},
             {"tutorial_seen", s.tutorial_seen}};
}

void to_json(json& j, const PromoRecord& p) {
    j = json{{"days", p.days}, {"discount", p.discount}};
}

void to_json(json& j, const BranchRecord& b) {
    j = json{{"id", b.id}, {"name", b.name}, {"opened_day", b.opened_day}};
}

void to_json(json& j, const ResearchProject& r) {
    j = json{{"id", r.id}, {"days_left", r.days_left}};
}

void to_json(json& j, const LossItem& l) {
    j = json{{"product_id", l.product_id}, {"qty", l.qty}, {"value", l.value}};
}

void to_json(json& j, const ActiveEvent& e) {
    j = base_of(e.extra);
    merge_into(j, json(static_cast<const EventEntry&>(e)));
    merge_into(j, json{{"days_left", e.days_left},
                       {"applied", e.applied},
                       {"fine", e.fine},
                       {"loss_items", e.loss_items},
                       {"loss_value", e.loss_value},
                       {"repaired", e.repaired},
                       {"ignored", e.ignored}});
}

void to_json(json& j, const EventHistoryEntry& e) {
    j = base_of(e.extra);
    merge_into(j, json{{"day", e.day}, {"id", e.id}, {"title", e.title}});
}

void to_json(json& j, const SupplierOrder& o) {
    j = json{{"id", o.id},           {"supplier_id", o.supplier_id}, {"items", o.items},
             {"total", o.total},     {"arrives_day", o.arrives_day}, {"status", o.status},
             {"quality", o.quality}, {"attempts", o.attempts}};
}

void to_json(json& j, const CompetitorRecord& c) {
    j = base_of(c.extra);
    merge_into(j, json(static_cast<const CompetitorEntry&>(c)));
    if (c.last_action_day) j["last_action_day"] = *c.last_action_day;
}

void to_json(json& j, const ProductLine& p) {
    j = json{{"product_id", p.product_id}, {"title", p.title},   {"category", p.category},
             {"units", p.units},           {"demand", p.demand}, {"price", p.price},
             {"revenue", p.revenue},       {"cost", p.cost},     {"stock_left", p.stock_left},
             {"promo", p.promo},           {"shelf", p.shelf}};
}

void to_json(json& j, const DeliveryEntry& d) {
    j = json{{"id", d.id},
             {"supplier_id", d.supplier_id},
             {"items", d.items},
             {"value", d.value},
             {"lost_value", d.lost_value}};
}

void to_json(json& j, const DeliveryFailure& f) {
    j = json{{"id", f.id},
             {"supplier_id", f.supplier_id},
             {"lost_units", f.lost_units},
             {"lost_value", f.lost_value},
             {"reason", f.reason}};
}

void to_json(json& j, const DayReport& r) {
    j = base_of(r.extra);
    merge_into(j, json{{"day", r.day},
                       {"revenue", r.revenue},
                       {"cogs", r.cogs},
                       {"opex", r.opex},
                       {"rent", r.rent},
                       {"utilities", r.utilities},
                       {"salaries", r.salaries},
                       {"tax", r.tax},
                       {"spoilage", r.spoilage},
                       {"spoilage_units", r.spoilage_units},
                       {"event_loss", r.event_loss},
                       {"branch_revenue", r.branch_revenue},
                       {"branch_opex", r.branch_opex},
                       {"branches", r.branches},
                       {"profit", r.profit},
                       {"cash_flow", r.cash_flow},
                       {"units_sold", r.units_sold},
                       {"customers", r.customers},
                       {"avg_check", r.avg_check},
                       {"rep_delta", r.rep_delta},
                       {"xp", r.xp},
                       {"leveled_up", r.leveled_up},
                       {"online_revenue", r.online_revenue},
                       {"per_product", r.per_product},
                       {"delivered", r.delivered},
                       {"failed", r.failed},
                       {"expired", r.expired},
                       {"event", r.event ? json(*r.event) : json::object()},
                       {"pressure", r.pressure}});
}

}  // namespace dvl
