// The store screen at phone size, opened in the application's window: building it, showing it
// and painting the whole window; a refresh after a player's action; a switch to another tab and
// back; one frame of its drawn plan. For a new game and for a store grown over years of play.
// Our goals: under 4 ms for the screen, under 2 ms for a refresh, under 3 ms for a tab switch,
// under 1 ms for a frame of the plan.

#include <benchmark/benchmark.h>

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <string>

#include "bench/ui/shown_window.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "sim/autoplay.h"
#include "ui/kit/ui_factory.h"
#include "ui/screens/store_screen.h"
#include "ui/screens/store_view.h"

using namespace dvl::ui;
using dvl::bench::ShownWindow;

namespace {

// The late store is four years of the console's autoplay from a new game of this seed (every
// product, most technologies, a full team, branches), as the day benchmarks use.
constexpr int64_t AUTOPLAY_SEED = 20240611;
constexpr int LATE_GAME_DAYS = 4 * 365;
constexpr const char* STORE = "scenes/store";
// A tab the player goes to from the store and back.
constexpr const char* OTHER_TAB = "scenes/suppliers";
constexpr double FRAME = 1.0 / 60.0;

struct StoreGame {
    dvl::Game game;
    explicit StoreGame(int days) {
        game.state().new_game(AUTOPLAY_SEED);
        dvl::SettingsRecord s = game.state().data().settings;
        s.tutorial_seen = true;
        game.state().set_settings(s);
        dvl::sim::play_days(game, days);
    }
};

// The two stores, grown once for the whole run.
StoreGame& store_game(bool late) {
    if (late) {
        static StoreGame grown(LATE_GAME_DAYS);
        return grown;
    }
    static StoreGame fresh(0);
    return fresh;
}

void count_store(benchmark::State& state, dvl::Game& game, int widgets) {
    state.counters["widgets"] = widgets;
    state.counters["shelves"] = game.state().shelf_count();
    state.counters["day"] = game.state().data().day;
    state.counters["level"] = game.state().data().level;
    state.counters["money"] = game.state().data().money;
    state.counters["branches"] = game.state().data().branches.size();
}

void BM_StoreScreen(benchmark::State& state) {
    dvl::Game& game = store_game(state.range(0) != 0).game;
    ShownWindow shown(game);
    int widgets = 0;
    for (auto _ : state) {
        if (!shown.open(state, STORE)) break;
        widgets = static_cast<int>(shown.screen()->findChildren<QWidget*>().size());
        shown.clear(state);
    }
    count_store(state, game, widgets);
}

// What the player's action costs on screen: the change, the refresh it queues, the layout and
// the paint. Action 0: nothing changed (the cost of the event loop's round and the paint);
// 1: a price change (the heads-up panel and the forecast move, the blocks stay); 2: a product
// moved between two slots (the shelf list is built again).
void BM_StoreRefresh(benchmark::State& state) {
    dvl::Game& game = store_game(state.range(0) != 0).game;
    dvl::GameState& gs = game.state();
    ShownWindow shown(game);
    if (!shown.open(state, STORE)) return;
    const std::string product = gs.shelf_product_at(0, 0);
    const double price = gs.get_price(product);
    // An empty slot to move the product to and back; a full store gives one up.
    int empty_shelf = -1;
    int empty_slot = -1;
    for (int s = 0; s < gs.shelf_count() && empty_shelf < 0; ++s) {
        for (int i = 0; i < gs.shelf_slot_count(s); ++i) {
            if (gs.shelf_product_at(s, i).empty()) {
                empty_shelf = s;
                empty_slot = i;
                break;
            }
        }
    }
    const bool move = state.range(1) == 2;
    const bool still = state.range(1) == 0;
    if (move && empty_shelf < 0) {
        (void)gs.remove_from_slot(0, 1);
        empty_shelf = 0;
        empty_slot = 1;
        shown.settle_and_paint(state);
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (still) {
        } else if (move) {
            (void)gs.assign_product(flip ? empty_shelf : 0, flip ? empty_slot : 0, product);
        } else {
            gs.set_price(product, flip ? price + 0.5 : price);
        }
        if (!shown.settle_and_paint(state)) break;
    }
    if (flip && move) (void)gs.assign_product(0, 0, product);
    gs.set_price(product, price);
}

// A tap on another tab of the bottom bar, through the router as the bar's button does it, and
// the way back to the store; each direction is timed on its own.
void BM_TabSwitch(benchmark::State& state) {
    dvl::Game& game = store_game(state.range(0) != 0).game;
    const bool to_store = state.range(1) != 0;
    ShownWindow shown(game);
    if (!shown.open(state, STORE)) return;
    for (auto _ : state) {
        if (to_store) {
            state.PauseTiming();
            UiFactory::navigate(OTHER_TAB);
            const bool ok = shown.settle_and_paint(state);
            state.ResumeTiming();
            if (!ok) break;
            UiFactory::navigate(STORE);
            if (!shown.settle_and_paint(state)) break;
        } else {
            UiFactory::navigate(OTHER_TAB);
            if (!shown.settle_and_paint(state)) break;
            state.PauseTiming();
            UiFactory::navigate(STORE);
            const bool ok = shown.settle_and_paint(state);
            state.ResumeTiming();
            if (!ok) break;
        }
    }
}

// One frame of the store's drawn plan inside the shown screen: a step of its time, then the
// repaint of the plan's area of the window (with the page under it), as its frame timer does.
void BM_StoreViewInScreen(benchmark::State& state) {
    dvl::Game& game = store_game(state.range(0) != 0).game;
    ShownWindow shown(game);
    if (!shown.open(state, STORE)) return;
    auto* screen = static_cast<StoreScreen*>(shown.screen());
    StoreView* view = screen->store_view();
    if (view == nullptr || !view->isVisible() || view->visibleRegion().isEmpty()) {
        state.SkipWithError("the store's plan is not in view");
        return;
    }
    const QRect area = view->visibleRegion().boundingRect();
    for (auto _ : state) {
        view->advance(FRAME);
        shown.paint(view, area);
    }
    state.counters["height"] = area.height();
}

BENCHMARK(BM_StoreScreen)->ArgName("late")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreRefresh)
    ->ArgNames({"late", "action"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabSwitch)
    ->ArgNames({"late", "to_store"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
// Only the late store has shelves, so only it shows the plan.
BENCHMARK(BM_StoreViewInScreen)->ArgName("late")->Arg(1)->Unit(benchmark::kMicrosecond);

// The screen's own part of a refresh: reading the game and updating the labels, no layout or
// paint. Arg: the late-game store.
void BM_StoreRefreshOnly(benchmark::State& state) {
    dvl::Game& game = store_game(state.range(0) != 0).game;
    ShownWindow shown(game);
    if (!shown.open(state, STORE)) return;
    auto* screen = static_cast<StoreScreen*>(shown.screen());
    for (auto _ : state) screen->refresh();
}
BENCHMARK(BM_StoreRefreshOnly)->ArgName("late")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
