/*
 * Turns a game state, or one day's report, into a flat row of 64-bit words and a parallel row of
 * field names. Two such pictures are compared word by word, and the first word that differs gives
 * the name to report. Building happens once, in the constructor: the walk over the state calls the
 * walks for reports, events and loss lists, and these all end in the one method that appends a
 * word and its name together. On the way, the first number that is not finite is remembered by its
 * field. Since position carries the meaning, words are appended in a fixed order and lists are led
 * by their length.
 */
#pragma once

// A cheap, complete picture of a game state for the soak test: every field flattened into words
// with the name of its field, so two pictures compare fast and name the first field that differs.

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/hash.h"
#include "game/core_access.h"
#include "game/game_state.h"

namespace dvl::test {

// Path of the first number in the record that is not finite, or "". The path is only
// spelled out on the way back from a find: the walk runs after every step.
inline std::string non_finite_path(const nlohmann::json& j) {
    // The "=" marks a find at the number itself and keeps the result from being empty, which would
    // read as nothing found. For a NaN at index 2 of the array under "a", the levels above add to
    // it and the answer is ".a[2]=".
    if (j.is_number_float()) return std::isfinite(j.get<double>()) ? "" : "=";
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string found = non_finite_path(it.value());
            // The key is put in front of what the level below returned, so the path grows from the
            // number outwards. Returning at once keeps the first find in walk order.
            if (!found.empty()) return "." + it.key() + found;
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string found = non_finite_path(j[i]);
            if (!found.empty()) return fmt::format("[{}]{}", i, found);
        }
    }
    // Integers, texts, booleans and null end here too, as only floating-point values can be
    // infinite or NaN. Empty objects and arrays also count as finite.
    return "";
}

// Every field of the state flattened into words (numbers by their bits, texts by their hash,
// lists by their length first), each word with the name of its field. Cheap enough to take after
// every step, which the state's JSON under the sanitizers is not; the JSON walk still runs
// every few days and at the end of each game.
class Fingerprint {
  public:
    // Room is set aside in both rows before the walk, since they grow in step and would otherwise
    // both reallocate many times.
    explicit Fingerprint(const GameState& g) {
        words_.reserve(RESERVE);
        fields_.reserve(RESERVE);
        take(g);
    }
    // Here the words start at the report's day, with no presence word before them as there is
    // inside a state. Such a picture therefore lines up only with another one made from a report.
    explicit Fingerprint(const DayReport& r) { report(r); }

    // Names are left out of the comparison; they serve only to describe a difference. Vectors of
    // different length are unequal without a look at their words.
    bool operator==(const Fingerprint& other) const { return words_ == other.words_; }
    // The field of the first word in which the two differ.
    std::string first_difference(const Fingerprint& other) const {
        // Only the shared length can be compared by index. A list that grew from 2 to 3 entries
        // already differs at its length word, so the search stops there and names the list rather
        // than some shifted word after it.
        const std::size_t n = std::min(words_.size(), other.words_.size());
        for (std::size_t i = 0; i < n; ++i)
            if (words_[i] != other.words_[i]) return fields_[i];
        // Reached when the shared part holds no difference, which includes two equal pictures. Ask
        // for the difference only after the comparison has said there is one.
        return "the length of a list";
    }
    // The field of the first number that is not finite, or "".
    const std::string& non_finite() const { return non_finite_; }

  private:
    // Enough words for a big store, so that taking one rarely reallocates.
    static constexpr std::size_t RESERVE = 4096;

    // The sole place that appends, which keeps both rows the same length and lets one index serve
    // both. Only the pointer to the name is stored, so it must outlive the picture; the string
    // literals used here do.
    void put(const char* field, uint64_t word) {
        words_.push_back(word);
        fields_.push_back(field);
    }
    void real(const char* field, double v) {
        // A later find does not replace the first one. The number is still stored below, so the
        // word row keeps its shape.
        if (!std::isfinite(v) && non_finite_.empty()) non_finite_ = field;
        // Comparing bits is exact, with no tolerance. It also lets a NaN match a NaN with the same
        // bits, which == on doubles would deny, while 0.0 and -0.0 count as different.
        put(field, std::bit_cast<uint64_t>(v));
    }
    // Takes ints, booleans and 64-bit values alike. A negative number wraps round, so -1 becomes a
    // word with all bits set, and no two values of an int64_t share a word.
    void whole(const char* field, int64_t v) { put(field, static_cast<uint64_t>(v)); }
    // A text takes one word whatever its length, so a record's word count does not depend on how
    // long its names are.
    void text(const char* field, std::string_view v) { put(field, fnv1a_64(v)); }
    // Goes in before the entries, so that the words of one list cannot be taken for those of the
    // next.
    void count(const char* field, std::size_t n) { put(field, n); }
    void extra(const char* field, const nlohmann::json& j) {
        // Null, {} and [] all count as empty and give the same word, 0. This also spares the walk
        // and the dump for records that carry nothing extra.
        if (j.empty()) {
            put(field, 0);
            return;
        }
        // The walk has to look at the record itself: dump() writes infinities and NaN as null, so
        // the text no longer shows them. Only the field is kept, not the path inside the record.
        if (!non_finite_path(j).empty() && non_finite_.empty()) non_finite_ = field;
        // The library's default object keeps its keys sorted, so two records with the same content
        // give the same text in whatever order the keys were added.
        text(field, j.dump());
    }

    void event_entry(const EventEntry& e) {
        text("event.id", e.id);
        text("event.title", e.title);
        text("event.icon", e.icon);
        text("event.kind", e.kind);
        real("event.chance", e.chance);
        whole("event.danger", e.danger);
        whole("event.duration", e.duration);
        text("event.color", e.color);
        text("event.description", e.description);
        text("event.reward_hint", e.reward_hint);
    }

    // Shared by events and reports, so the caller passes the name, and the length and all three
    // words of each item carry it. Two items give 1 + 2 * 3 = 7 words.
    void loss_items(const char* field, const std::vector<LossItem>& items) {
        count(field, items.size());
        for (const LossItem& item : items) {
            text(field, item.product_id);
            whole(field, item.qty);
            real(field, item.value);
        }
    }

    void active_event(const ActiveEvent& e) {
        // The part an active event has in common with a plain entry goes first, and its words are
        // named "event." rather than "active_events.".
        event_entry(e);
        whole("active_events.days_left", e.days_left);
        whole("active_events.applied", e.applied);
        real("active_events.fine", e.fine);
        loss_items("active_events.loss_items", e.loss_items);
        real("active_events.loss_value", e.loss_value);
        whole("active_events.repaired", e.repaired);
        whole("active_events.ignored", e.ignored);
        extra("active_events.extra", e.extra);
    }

    void report(const DayReport& r) {
        whole("day_report.day", r.day);
        // These amounts share one name, so a difference here tells the group but not which amount.
        // The order in the braces fixes each one's place; a new amount can join the list without a
        // name of its own.
        for (double v : {r.revenue, r.cogs, r.opex, r.rent, r.utilities, r.salaries, r.tax,
                         r.spoilage, r.event_loss, r.branch_revenue, r.branch_opex, r.profit,
                         r.cash_flow, r.avg_check, r.rep_delta, r.xp, r.online_revenue, r.pressure})
            real("day_report amounts", v);
        for (int v : {r.spoilage_units, r.branches, r.units_sold, r.customers})
            whole("day_report counts", v);
        whole("day_report.leveled_up", r.leveled_up);
        count("day_report.per_product", r.per_product.size());
        // Each line adds 11 words, three texts and eight numbers or flags, so a change inside one
        // line leaves the words of the others in place.
        for (const ProductLine& line : r.per_product) {
            text("day_report.per_product", line.product_id);
            text("day_report.per_product", line.title);
            text("day_report.per_product", line.category);
            whole("day_report.per_product.units", line.units);
            real("day_report.per_product.demand", line.demand);
            real("day_report.per_product.price", line.price);
            real("day_report.per_product.revenue", line.revenue);
            real("day_report.per_product.cost", line.cost);
            whole("day_report.per_product.stock_left", line.stock_left);
            whole("day_report.per_product.promo", line.promo);
            whole("day_report.per_product.shelf", line.shelf);
        }
        count("day_report.delivered", r.delivered.size());
        for (const DeliveryEntry& d : r.delivered) {
            whole("day_report.delivered.id", d.id);
            text("day_report.delivered.supplier_id", d.supplier_id);
            count("day_report.delivered.items", d.items.size());
            // The id and the quantity both go in, so the same quantity moved to another product
            // still shows as a difference.
            for (const auto& [id, qty] : d.items) {
                text("day_report.delivered.items", id);
                whole("day_report.delivered.items", qty);
            }
            real("day_report.delivered.value", d.value);
            real("day_report.delivered.lost_value", d.lost_value);
        }
        count("day_report.failed", r.failed.size());
        for (const DeliveryFailure& f : r.failed) {
            whole("day_report.failed.id", f.id);
            text("day_report.failed.supplier_id", f.supplier_id);
            whole("day_report.failed.lost_units", f.lost_units);
            real("day_report.failed.lost_value", f.lost_value);
            text("day_report.failed.reason", f.reason);
        }
        loss_items("day_report.expired", r.expired);
        // The presence word, 1 or 0, comes before the optional event, so a report that gained an
        // event differs here and not at whichever word happens to follow.
        whole("day_report.event", r.event.has_value());
        if (r.event) active_event(*r.event);
        extra("day_report.extra", r.extra);
    }

    // Appends the state from top to bottom; a field added to the game data is compared only once
    // it has a line here. Its place does not matter, as long as a list's length stays ahead of its
    // entries.
    void take(const GameState& g) {
        real("money", g.data().money);
        whole("day", g.data().day);
        whole("level", g.data().level);
        real("xp", g.data().xp);
        real("reputation", g.data().reputation);
        whole("phase", static_cast<int>(g.data().phase));
        text("store_name", g.data().store_name);
        count("shelves", g.data().shelves.size());
        for (const ShelfState& shelf : g.data().shelves) {
            text("shelves.tier", shelf.tier);
            whole("shelves.extra_slots", shelf.extra_slots);
            count("shelves.slots", shelf.slots.size());
            for (const std::string& id : shelf.slots) text("shelves.slots", id);
        }
        count("stock", g.data().stock.size());
        // Pairs are taken in the order the container yields them. A product with two batches gives
        // its id, the number 2 and then three words per batch, 8 in all.
        for (const auto& [id, batches] : g.data().stock) {
            text("stock", id);
            count("stock", batches.size());
            for (const StockBatch& b : batches) {
                whole("stock.qty", b.qty);
                whole("stock.expires_day", b.expires_day);
                real("stock.unit_cost", b.unit_cost);
            }
        }
        count("prices", g.data().prices.size());
        for (const auto& [id, price] : g.data().prices) {
            text("prices", id);
            real("prices", price);
        }
        count("promos", g.data().promos.size());
        for (const auto& [id, promo] : g.data().promos) {
            text("promos", id);
            whole("promos.days", promo.days);
            real("promos.discount", promo.discount);
        }
        whole("campaign_days", g.data().campaign_days);
        real("campaign_boost", g.data().campaign_boost);
        count("branches", g.data().branches.size());
        for (const BranchRecord& b : g.data().branches) {
            whole("branches.id", b.id);
            text("branches.name", b.name);
            whole("branches.opened_day", b.opened_day);
        }
        count("staff", g.data().staff.size());
        for (const EmployeeRecord& e : g.data().staff) {
            text("staff.id", e.id);
            text("staff.name", e.name);
            text("staff.role", e.role);
            whole("staff.skill", e.skill);
            real("staff.salary", e.salary);
            real("staff.fatigue", e.fatigue);
            whole("staff.days_worked", e.days_worked);
            whole("staff.hired_day", e.hired_day);
        }
        count("supplier_contracts", g.data().supplier_contracts.size());
        // The id and its flag are separate words, so a contract that is listed but not signed
        // differs from one that is not listed.
        for (const auto& [id, signed_] : g.data().supplier_contracts) {
            text("supplier_contracts", id);
            whole("supplier_contracts", signed_);
        }
        count("orders", g.data().orders.size());
        for (const SupplierOrder& o : g.data().orders) {
            whole("orders.id", o.id);
            text("orders.supplier_id", o.supplier_id);
            count("orders.items", o.items.size());
            for (const auto& [id, qty] : o.items) {
                text("orders.items", id);
                whole("orders.items", qty);
            }
            real("orders.total", o.total);
            whole("orders.arrives_day", o.arrives_day);
            text("orders.status", o.status);
            real("orders.quality", o.quality);
            whole("orders.attempts", o.attempts);
        }
        whole("next_order_id", g.data().next_order_id);
        whole("next_employee_id", g.data().next_employee_id);
        count("researched", g.data().researched.size());
        for (const std::string& id : g.data().researched) text("researched", id);
        count("research_queue", g.data().research_queue.size());
        for (const ResearchProject& r : g.data().research_queue) {
            text("research_queue.id", r.id);
            whole("research_queue.days_left", r.days_left);
        }
        count("competitors", g.data().competitors.size());
        for (const auto& [id, c] : g.data().competitors) {
            text("competitors", id);
            // Pointers are listed because an initializer list of strings would copy all eight
            // texts for each competitor on every call.
            for (const std::string* t : {&c.id, &c.title, &c.icon, &c.color, &c.strategy,
                                         &c.strategy_title, &c.description, &c.last_action})
                text("competitors texts", *t);
            real("competitors.share", c.share);
            real("competitors.aggression", c.aggression);
            // A missing day is stored as -1 so that the word is there either way and the words
            // after it keep their places.
            whole("competitors.last_action_day", c.last_action_day.value_or(-1));
            extra("competitors.extra", c.extra);
        }
        real("player_market_share", g.data().player_market_share);
        count("active_events", g.data().active_events.size());
        for (const ActiveEvent& e : g.data().active_events) active_event(e);
        count("event_history", g.data().event_history.size());
        for (const EventHistoryEntry& e : g.data().event_history) {
            whole("event_history.day", e.day);
            text("event_history.id", e.id);
            text("event_history.title", e.title);
            extra("event_history.extra", e.extra);
        }
        whole("day_report", g.data().day_report.has_value());
        // Goes through the same walk as a picture made from a report alone, so its words and names
        // are the same, placed here after the presence word.
        if (g.data().day_report) report(*g.data().day_report);
        const StatsTotals& s = g.data().stats;
        count("stats.history", s.history.size());
        for (const StatsHistoryEntry& h : s.history) {
            whole("stats.history.day", h.day);
            real("stats.history.revenue", h.revenue);
            real("stats.history.profit", h.profit);
            whole("stats.history.units", h.units);
            whole("stats.history.customers", h.customers);
            real("stats.history.spoilage", h.spoilage);
            extra("stats.history.extra", h.extra);
        }
        // Totals are grouped under one name, as the report's amounts are.
        for (double v : {s.total_revenue, s.total_profit, s.total_spoilage, s.best_day_profit})
            real("stats totals", v);
        for (int v : {s.total_units, s.total_customers, s.total_orders, s.days_played, s.best_day,
                      s.ads_watched})
            whole("stats counts", v);
        extra("stats.extra", s.extra);
        real("inflation", g.data().inflation);
        count("market_history", g.data().market_history.size());
        for (const MarketSnapshot& m : g.data().market_history) {
            whole("market_history.day", m.day);
            real("market_history.player", m.player);
            count("market_history.shares", m.shares.size());
            for (const auto& [id, share] : m.shares) {
                text("market_history.shares", id);
                real("market_history.shares", share);
            }
            extra("market_history.extra", m.extra);
        }
        text("settings.theme", g.data().settings.theme);
        whole("settings.sound", g.data().settings.sound);
        whole("settings.haptics", g.data().settings.haptics);
        whole("settings.reduced_motion", g.data().settings.reduced_motion);
        whole("settings.tutorial_seen", g.data().settings.tutorial_seen);
        whole("last_interstitial_day", g.data().last_interstitial_day);
        count("rewarded_usage", g.data().rewarded_usage.size());
        for (const auto& [reason, day] : g.data().rewarded_usage) {
            text("rewarded_usage", reason);
            whole("rewarded_usage", day);
        }
        whole("ads_watched_total", g.data().ads_watched_total);
        text("return_scene", g.data().return_scene);
        whole("rng_seed", g.data().rng_seed);
        // The generator's state is put in as it is, apart from the seed above. Two games that look
        // alike but have drawn a different number of times can thus be told apart before their
        // next draws diverge.
        put("rng state", g.data().rng.state());
        // The save time counts as well, so two states that differ in nothing else are still
        // unequal.
        real("last_saved_at", g.data().last_saved_at);
    }

    // Holds one word per entry, in the order of the walk; equality rests on this row alone.
    std::vector<uint64_t> words_;
    // The name at an index belongs to the word at the same index.
    std::vector<const char*> fields_;
    // Empty as long as no number that is not finite has been met, and set at most once.
    std::string non_finite_;
};

}  // namespace dvl::test
