// The suppliers tab at phone size, opened in the application's window: building it, showing it
// and painting the whole window, on a new game and on the supply chain of the console script
// suppliers_developed.jsonl (four contracts, five orders in transit); and one press of a
// line's "+" in the order form, with the quote it updates, the layout and the paint. Our
// goals: under 4 ms for the screen, under 1 ms for a quantity step.

#include <benchmark/benchmark.h>

#include <QWidget>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/ui/scripted_game.h"
#include "bench/ui/shown_window.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/game.h"
#include "services/supplier_manager.h"
#include "sim/console.h"
#include "sim/session.h"
#include "ui/screens/suppliers_screen.h"

using namespace dvl::ui;
using dvl::bench::ShownWindow;

namespace {

constexpr const char* SUPPLIERS = "scenes/suppliers";
constexpr const char* SCRIPT = DVL_SOURCE_DIR "/tests/app/data/suppliers_developed.jsonl";

struct SupplyChain : dvl::bench::ScriptedGame {
    explicit SupplyChain(bool developed) : ScriptedGame(developed ? SCRIPT : nullptr) {
        if (!developed) session.new_game(7);
        if (developed && error.empty() && session.game().suppliers().pending_orders().size() < 3)
            error = "the script's game has too few orders in transit";
        dvl::SettingsRecord s = session.state().data().settings;
        s.tutorial_seen = true;
        session.state().set_settings(s);
    }
};

SupplyChain* supply_chain(benchmark::State& state) {
    static SupplyChain fresh(false);
    static SupplyChain grown(true);
    SupplyChain& chain = state.range(0) != 0 ? grown : fresh;
    if (chain.error.empty()) return &chain;
    state.SkipWithError(chain.error.c_str());
    return nullptr;
}

void count(benchmark::State& state, dvl::Game& game, QWidget* screen) {
    state.counters["widgets"] = static_cast<double>(screen->findChildren<QWidget*>().size());
    state.counters["lines"] =
        static_cast<double>(static_cast<SuppliersScreen*>(screen)->line_cards().size());
    state.counters["in_transit"] = static_cast<double>(game.suppliers().pending_orders().size());
}

void BM_SuppliersScreen(benchmark::State& state) {
    SupplyChain* chain = supply_chain(state);
    if (chain == nullptr) return;
    dvl::Game& game = chain->session.game();
    ShownWindow shown(game);
    for (auto _ : state) {
        if (!shown.open(state, SUPPLIERS)) break;
        state.PauseTiming();
        count(state, game, shown.screen());
        state.ResumeTiming();
        shown.clear(state);
    }
}

// One press of "+" on the first product of the form, then "−" on the next round, so the
// quantity moves between 0 and 10: the line's new picture, the quote the service gives for the
// form, the totals card's rows by key, the layout and the paint of the window.
void BM_SuppliersQuantityStep(benchmark::State& state) {
    SupplyChain* chain = supply_chain(state);
    if (chain == nullptr) return;
    dvl::Game& game = chain->session.game();
    ShownWindow shown(game);
    if (!shown.open(state, SUPPLIERS)) return;
    auto* screen = static_cast<SuppliersScreen*>(shown.screen());
    const std::vector<PaintedCard*> lines = screen->line_cards();
    if (lines.empty()) {
        state.SkipWithError("the form lists no products");
        return;
    }
    PaintedCard* first = lines.front();
    const int plus = first->action_index("plus");
    const int minus = first->action_index("minus");
    bool up = true;
    for (auto _ : state) {
        first->trigger(up ? plus : minus);
        up = !up;
        if (!shown.settle_and_paint(state)) break;
    }
    if (!up) first->trigger(minus);
    count(state, game, screen);
}

}  // namespace

BENCHMARK(BM_SuppliersScreen)->ArgName("developed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuppliersQuantityStep)
    ->ArgName("developed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
