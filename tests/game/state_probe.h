/*
 * Gives tests repeatable time and two ways to observe a game state. A test builds the state,
 * attaches a SignalLog before the action under test, then compares the lines it took. For a
 * refused action it compares a snapshot from before with one from after.
 */
#pragma once

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "game/game_state.h"

namespace dvl::test {

// A state with a fixed clock, so that a new game without a seed is reproducible.
inline TimeSource fixed_clock(int64_t unix_ms = 1'700'000'000'000, int64_t uptime_ms = 1234) {
    // Both lambdas hold copies of the arguments, so they outlive this call. Every reading gives
    // the same number, so no time passes between two readings.
    return TimeSource{[=] { return unix_ms; }, [=] { return uptime_ms; }};
}

// Hears every signal of a state and writes each one down as a short line, in emission order.
class SignalLog {
  public:
    // The callbacks capture this, so the log must stay at the address where it was built; a copied
    // or moved log would not be the one they write to.
    explicit SignalLog(GameState& g) {
        keep(g.state_changed.connect([this] { lines.push_back("state"); }));
        keep(g.money_changed.connect(
            [this](double v) { lines.push_back(fmt::format("money {}", v)); }));
        keep(g.day_changed.connect([this](int v) { lines.push_back(fmt::format("day {}", v)); }));
        keep(g.level_changed.connect(
            [this](int v) { lines.push_back(fmt::format("level {}", v)); }));
        keep(g.reputation_changed.connect(
            [this](double v) { lines.push_back(fmt::format("reputation {}", v)); }));
        keep(g.phase_changed.connect(
            [this](int v) { lines.push_back(fmt::format("phase {}", v)); }));
        // The signal passes text first, but the line puts tone first: text "Sold out" with tone
        // "warn" gives "notify warn Sold out".
        keep(g.notification.connect([this](const std::string& text, const std::string& tone) {
            lines.push_back(fmt::format("notify {} {}", tone, text));
        }));
        keep(g.event_started.connect(
            [this](const ActiveEvent& e) { lines.push_back("event_started " + e.id); }));
        keep(g.event_finished.connect(
            [this](const std::string& id) { lines.push_back("event_finished " + id); }));
        keep(g.game_loaded.connect([this] { lines.push_back("game_loaded"); }));
        keep(g.new_game_started.connect([this] { lines.push_back("new_game_started"); }));
    }

    // Swapping with an empty vector clears the log, so a second call returns only what was emitted
    // since the first.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }

    std::vector<std::string> lines;

  private:
    void keep(Connection c) { connections_.push_back(std::move(c)); }
    // Declared after lines and therefore destroyed before it.
    std::vector<Connection> connections_;
};

// Everything an action may change, to show that a refusal changed nothing.
inline nlohmann::json snapshot(const GameState& g) {
    // Each inner pair starts with a string, so the list becomes a JSON object. A field left out
    // here can change without a comparison noticing.
    return {{"money", g.money},
            {"day", g.day},
            {"level", g.level},
            {"xp", g.xp},
            {"reputation", g.reputation},
            {"phase", g.phase},
            {"shelves", g.shelves},
            {"stock", g.stock},
            {"prices", g.prices},
            {"promos", g.promos},
            {"campaign_days", g.campaign_days},
            {"campaign_boost", g.campaign_boost},
            {"branches", g.branches},
            {"staff", g.staff},
            {"supplier_contracts", g.supplier_contracts},
            {"researched", g.researched},
            {"research_queue", g.research_queue},
            {"competitors", g.competitors},
            {"active_events", g.active_events},
            {"event_history", g.event_history},
            {"stats", g.stats},
            {"settings", g.settings},
            {"rewarded_usage", g.rewarded_usage},
            {"ads_watched_total", g.ads_watched_total},
            {"last_interstitial_day", g.last_interstitial_day}};
}

}  // namespace dvl::test
