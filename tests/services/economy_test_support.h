#pragma once

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "support/state_probe.h"

namespace dvl::test {

constexpr int64_t ECONOMY_SEED = 20240611;

// A game on a fixed clock and seed, logging into memory.
struct EconomyGame {
    MemoryLog log;
    std::unique_ptr<Game> game;

    explicit EconomyGame(int64_t seed = ECONOMY_SEED)
        : game(std::make_unique<Game>(log, fixed_clock())) {
        game->state().new_game(seed);
    }

    GameState& g() { return game->state(); }
    EconomyManager& eco() { return game->economy(); }

    // The store keeps its three basic shelves (so rent and utilities stay those of the opening
    // day), the first holding the given slots and the others empty; nothing is in stock.
    void only_shelf(std::vector<std::string> slots) {
        const ShelfState empty{"basic", 0, {"", "", ""}};
        g().data(CORE).shelves = {ShelfState{"basic", 0, std::move(slots)}, empty, empty};
        g().data(CORE).stock.clear();
    }
    void set_stock(const std::string& product_id, int qty, double unit_cost = 10.0,
                   int expires_day = 50) {
        g().data(CORE).stock[product_id] = {StockBatch{qty, expires_day, unit_cost}};
    }
    // Demand far above any stock, so that sales are set by the stock alone.
    void flood_demand() {
        g().data(CORE).campaign_days = 1;
        g().data(CORE).campaign_boost = 20.0;
    }
    // Closes the day and opens the next one.
    void play_day() {
        eco().simulate_day();
        eco().next_day();
    }
};

// Also writes down the economy's own signals, in the same sequence as the state's.
class DayLog : public SignalLog {
  public:
    DayLog(GameState& g, EconomyManager& eco) : SignalLog(g) {
        own_.push_back(eco.day_started.connect(
            [this](int day) { lines.push_back(fmt::format("day_started {}", day)); }));
        own_.push_back(eco.report_ready.connect([this](const DayReport& r) {
            lines.push_back(fmt::format("report_ready {}", r.day));
        }));
        own_.push_back(eco.research_completed.connect(
            [this](const std::string& id) { lines.push_back("research_completed " + id); }));
    }

  private:
    std::vector<Connection> own_;
};

}  // namespace dvl::test
