// The staff screen at phone size, opened in the application's window: building it, showing it
// and painting the whole window, and a refresh after a player's action, on the developed store
// of the console script staff_developed.jsonl (a full team, some of it tired, three
// candidates). Our goals: under 4 ms for the screen, under 2 ms for a refresh.

#include <benchmark/benchmark.h>

#include <QWidget>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "bench/ui/scripted_game.h"
#include "bench/ui/shown_window.h"
#include "core/econ.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/game.h"
#include "services/staff_manager.h"
#include "sim/console.h"
#include "sim/session.h"

using dvl::bench::ShownWindow;

namespace {

constexpr const char* STAFF = "scenes/staff";
constexpr const char* SCRIPT = DVL_SOURCE_DIR "/tests/app/data/staff_developed.jsonl";

// The store with its full team, as the script prepares it.
struct StaffGame : dvl::bench::ScriptedGame {
    StaffGame() : ScriptedGame(SCRIPT) {
        if (error.empty() &&
            game().state().data().staff.size() != std::size_t(dvl::Econ::STAFF_MAX))
            error = "the script's store has no full team";
    }
};

StaffGame& staff_game() {
    static StaffGame prepared;
    return prepared;
}

void count_staff(benchmark::State& state, dvl::Game& game, int widgets) {
    const dvl::StaffEffects e = game.staff().staff_effects();
    state.counters["widgets"] = widgets;
    state.counters["staff"] = e.count;
    state.counters["tired"] = e.need_rest;
    state.counters["candidates"] = double(game.staff().get_candidates().size());
}

void BM_StaffScreen(benchmark::State& state) {
    StaffGame& prepared = staff_game();
    if (!prepared.ready(state)) return;
    ShownWindow shown(prepared.game());
    int widgets = 0;
    for (auto _ : state) {
        if (!shown.open(state, STAFF)) break;
        widgets = static_cast<int>(shown.screen()->findChildren<QWidget*>().size());
        shown.clear(state);
    }
    count_staff(state, prepared.game(), widgets);
}

// What the player's action costs on screen: the action, the refresh it queues, the layout and
// the paint; the store is put back outside the timed part. Action 0: nothing changed (the
// event loop's round and the paint); 1: a tired employee rests (a card and the summary
// change); 2: the first employee is dismissed (the team's list is built again, the hire
// buttons open and new candidates come).
void BM_StaffRefresh(benchmark::State& state) {
    StaffGame& prepared = staff_game();
    if (!prepared.ready(state)) return;
    dvl::Game& game = prepared.game();
    ShownWindow shown(game);
    if (!shown.open(state, STAFF)) return;
    const int action = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (action != 0) {
            state.PauseTiming();
            // The last action's toast goes: a toast stays for seconds, which a player would
            // not spend between two taps a millisecond apart.
            for (QWidget* toast : shown.screen()->findChildren<QWidget*>("Toast")) delete toast;
            const bool back = prepared.restore() && shown.settle_and_paint(state);
            std::string id = game.state().data().staff.front().id;
            state.ResumeTiming();
            if (!back) break;
            const dvl::ActionResult r = action == 1 ? game.staff().rest(id) : game.staff().fire(id);
            if (!r.ok) {
                state.SkipWithError(r.message.c_str());
                break;
            }
        }
        if (!shown.settle_and_paint(state)) break;
    }
    (void)prepared.restore();
    count_staff(state, game, 0);
}

}  // namespace

BENCHMARK(BM_StaffScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaffRefresh)
    ->ArgName("action")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
