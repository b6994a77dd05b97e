// The settings at phone size, in the application's window: building, showing and painting the
// screen (on the blank game the application starts with, and over the save of the console script
// menu_day12.jsonl, whose summary the save card reads), and a switch pressed, which writes the
// settings file and builds the page again. Our goals: under 4 ms for the screen, under 2 ms for
// a refresh.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "bench/ui/scripted_game.h"
#include "bench/ui/shown_window.h"
#include "platform/log.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "sim/console.h"
#include "sim/session.h"
#include "ui/screens/settings_screen.h"

using dvl::bench::ShownWindow;

namespace {

constexpr const char* SETTINGS = "scenes/settings";

using dvl::bench::day12_game;

// Arg 0: the blank game, no save; 1: the game of day 12 and its save.
void BM_SettingsScreen(benchmark::State& state) {
    dvl::bench::Day12Game& prepared = day12_game(state.range(0) != 0);
    if (!prepared.ready(state)) return;
    ShownWindow shown(prepared.game());
    int widgets = 0;
    for (auto _ : state) {
        if (!shown.open(state, SETTINGS)) break;
        auto* settings = qobject_cast<dvl::ui::SettingsScreen*>(shown.screen());
        if (settings == nullptr || settings->model().has_save != (state.range(0) != 0)) {
            state.SkipWithError("the settings do not show the prepared save");
            break;
        }
        widgets = static_cast<int>(shown.screen()->findChildren<QWidget*>().size());
        shown.clear(state);
    }
    state.counters["widgets"] = widgets;
}

// "Вибрация" pressed on the blank game: the settings file written, the page built again at the
// end of the event, laid out and painted.
void BM_SettingsSwitch(benchmark::State& state) {
    dvl::bench::Day12Game& prepared = day12_game(false);
    ShownWindow shown(prepared.game());
    if (!shown.open(state, SETTINGS)) return;
    for (auto _ : state) {
        auto* row = shown.screen()->findChild<QAbstractButton*>("Switch_haptics");
        if (row == nullptr) {
            state.SkipWithError("no switch on the page");
            break;
        }
        row->click();
        if (!shown.settle_and_paint(state)) break;
    }
}

}  // namespace

BENCHMARK(BM_SettingsScreen)->ArgName("saved")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsSwitch)->Unit(benchmark::kMillisecond);
