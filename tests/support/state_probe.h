#pragma once

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/game_fields.h"
#include "game/game_state.h"
#include "support/fixed_clock.h"

namespace dvl {

// One field as JSON: the generator by its state, no report as null.
inline nlohmann::json field_json(const Rng& rng) {
    return rng.state();
}
inline nlohmann::json field_json(const std::optional<DayReport>& report) {
    return report ? nlohmann::json(*report) : nlohmann::json();
}
template <class T>
nlohmann::json field_json(const T& value) {
    return value;
}

// Every field of the game as JSON; how a test failure shows a game.
inline nlohmann::json game_record(const GameData& d) {
    nlohmann::json out = nlohmann::json::object();
    for_each_game_field([&](std::string_view key, auto member, FieldReader) {
        out[std::string(key)] = field_json(d.*member);
    });
    return out;
}

inline void PrintTo(const GameData& d, std::ostream* out) {
    *out << game_record(d).dump();
}

}  // namespace dvl

namespace dvl::test {

// Hears every signal of a state and writes each one down as a short line, in emission order.
class SignalLog {
  public:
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
            [this](Phase v) { lines.push_back(fmt::format("phase {}", static_cast<int>(v))); }));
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

    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }

    std::vector<std::string> lines;

  private:
    void keep(Connection c) { connections_.push_back(std::move(c)); }
    std::vector<Connection> connections_;
};

// The whole game, to show that a refusal changed nothing (not a draw from the generator, not a
// queued order); a failed comparison prints the first field that differs.
inline GameData snapshot(const GameState& g) {
    return g.data();
}

}  // namespace dvl::test
