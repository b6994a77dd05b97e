// A seeded game is a replay: the same seed and the same moves give the same store, day by day,
// whatever the clock says and however often the screens ask their questions in between.

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "game/game_state.h"
#include "game/serialize.h"
#include "platform/log.h"
#include "services/competitor_ai.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/inventory_manager.h"
#include "services/staff_manager.h"
#include "services/supplier_manager.h"
#include "support/random_player.h"
#include "support/state_probe.h"

namespace dvl::test {
namespace {

constexpr int DAYS = 80;
constexpr int64_t GAME_SEED = 424242;
constexpr uint64_t PLAYER_SEED = 17;

// Everything a screen may ask between two moves. None of it may draw from the game's generator
// or change the game.
void ask_everything(Game& game) {
    GameState& g = game.state();
    EconomyManager& eco = game.economy();
    (void)eco.forecast_revenue();
    (void)eco.estimated_daily_costs();
    (void)eco.demand_breakdown();
    (void)eco.research_progress();
    (void)eco.current_report();
    for (const ProductData& p : Catalog::products()) {
        (void)eco.daily_demand(p.id);
        (void)eco.price_advice(p.id);
        (void)game.suppliers().best_offer(p.id, 25);
        (void)game.inventory().stock_health(p.id);
        (void)g.price_bounds(p.id);
    }
    for (const SupplierData& s : Catalog::suppliers()) (void)game.suppliers().contract_offer(s.id);
    (void)game.suppliers().pending_orders();
    (void)game.competitors().market_pressure();
    (void)game.competitors().competitor_list();
    (void)game.competitors().history();
    (void)game.competitors().player_target_share();
    (void)game.staff().get_candidates();
    (void)game.staff().staff_effects();
    (void)game.inventory().expiring_value();
    (void)g.branch_offer();
    (void)g.unlocked_products();
    (void)g.expiring_soon();
}

struct Replay {
    std::vector<std::string> reports;
    // Every field, the generator's state included.
    std::string state;
    // The save file's content, at a fixed saving time.
    std::string save;
};

Replay play(int64_t seed, const Clock& clock, bool curious) {
    NullLog log;
    Game game(log, clock);
    game.state().new_game(seed);
    RandomPlayer player(game, PLAYER_SEED);
    Replay replay;
    player.play(DAYS, [&](const Step& s) {
        if (curious) ask_everything(game);
        if (s.report) replay.reports.push_back(nlohmann::json(*s.report).dump());
        return true;
    });
    replay.state = state_json(game.state()).dump();
    replay.save = serialize(game.state(), 0.0).dump();
    return replay;
}

TEST(Determinism, SameSeedAndMovesReplayTheSameGame) {
    const Replay first = play(GAME_SEED, fixed_clock(1'700'000'000'000, 1), false);
    // Another clock and a screen that keeps asking: neither may leak into the game.
    const Replay second = play(GAME_SEED, fixed_clock(1'800'000'000'000, 99), true);

    ASSERT_EQ(first.reports.size(), second.reports.size());
    EXPECT_GE(first.reports.size(), static_cast<std::size_t>(DAYS));
    for (std::size_t day = 0; day < first.reports.size(); ++day)
        ASSERT_EQ(first.reports[day], second.reports[day]) << "report " << day + 1 << " differs";
    EXPECT_EQ(first.state, second.state);
    EXPECT_EQ(first.save, second.save);
}

TEST(Determinism, AnotherSeedPlaysAnotherGame) {
    const Replay first = play(GAME_SEED, fixed_clock(), false);
    const Replay other = play(GAME_SEED + 1, fixed_clock(), false);
    ASSERT_FALSE(first.reports.empty());
    ASSERT_FALSE(other.reports.empty());
    // The demand variance follows the seed, so even the first day's sales differ.
    EXPECT_NE(first.reports.front(), other.reports.front());
    EXPECT_NE(first.state, other.state);
    EXPECT_NE(first.save, other.save);
}

}  // namespace
}  // namespace dvl::test
