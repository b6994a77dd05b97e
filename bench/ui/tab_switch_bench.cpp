// A tap on each tab of the bottom bar in a store grown over four years of play, through the
// router as the bar's button does it: the tab's screen built in the shell in place of the store,
// shown, laid out and the whole window painted. The way back to the store is left out of the
// time. Our goal: under 3 ms for a tab switch.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/ui/shown_window.h"
#include "game/game_state.h"
#include "services/game.h"
#include "sim/autoplay.h"
#include "ui/kit/ui_factory.h"

using namespace dvl::ui;
using dvl::bench::ShownWindow;

namespace {

constexpr int64_t AUTOPLAY_SEED = 20240611;
constexpr int LATE_GAME_DAYS = 4 * 365;

// The store of four years of the console's autoplay, grown once for the whole run.
struct LateGame {
    dvl::Game game;
    LateGame() {
        game.state().new_game(AUTOPLAY_SEED);
        dvl::SettingsRecord s = game.state().data().settings;
        s.tutorial_seen = true;
        game.state().set_settings(s);
        dvl::sim::play_days(game, LATE_GAME_DAYS);
    }
};

dvl::Game& late_game() {
    static LateGame late;
    return late.game;
}

// Arg: the tab's place on the bar.
void BM_TabSwitchFromStore(benchmark::State& state) {
    const auto tab = static_cast<std::size_t>(state.range(0));
    const auto& tabs = UiFactory::NAV_ITEMS;
    if (tab >= tabs.size()) {
        state.SkipWithError("no such tab");
        return;
    }
    const char* path = tabs[tab].screen;
    state.SetLabel(tabs[tab].id);
    ShownWindow shown(late_game());
    if (!shown.open(state, UiFactory::STORE_SCENE)) return;
    for (auto _ : state) {
        UiFactory::navigate(path);
        if (!shown.settle_and_paint(state)) break;
        state.PauseTiming();
        UiFactory::navigate(UiFactory::STORE_SCENE);
        const bool back = shown.settle_and_paint(state);
        state.ResumeTiming();
        if (!back) break;
    }
}
// The store itself (0) is the tap on the tab already shown; the suppliers (1) are timed with the
// way back in store_screen_bench.cpp.
BENCHMARK(BM_TabSwitchFromStore)->DenseRange(2, 5)->Unit(benchmark::kMillisecond);

}  // namespace
