// The research tab at phone size, opened in the application's window: building it, showing it
// and painting the whole window; and a refresh after the player's action. On a new game and on
// a laboratory well under way (four technologies researched, one running, some locked, 13
// cards in all). Our goals: under 4 ms for the screen, under 2 ms for a refresh.

#include <benchmark/benchmark.h>

#include <QWidget>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/ui/scripted_game.h"
#include "bench/ui/shown_window.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "sim/console.h"
#include "sim/session.h"
#include "ui/screens/research_screen.h"

using namespace dvl::ui;
using dvl::bench::ShownWindow;

namespace {

constexpr const char* RESEARCH = "scenes/research";

// The laboratory under way, as the console script prepares it.
constexpr const char* SCRIPT = DVL_SOURCE_DIR "/tests/app/data/research_developed.jsonl";

struct Laboratory : dvl::bench::ScriptedGame {
    explicit Laboratory(bool developed) : ScriptedGame(developed ? SCRIPT : nullptr) {
        if (!developed) session.new_game(7);
        if (developed && error.empty() && session.state().data().researched.empty())
            error = "the script's laboratory has nothing researched";
        dvl::SettingsRecord s = session.state().data().settings;
        s.tutorial_seen = true;
        session.state().set_settings(s);
    }
};

Laboratory& prepare(bool developed) {
    if (developed) {
        static Laboratory grown(true);
        return grown;
    }
    static Laboratory fresh(false);
    return fresh;
}

// The laboratory the benchmark's first argument asks for, or none when it could not be made.
Laboratory* laboratory(benchmark::State& state) {
    Laboratory& lab = prepare(state.range(0) != 0);
    if (lab.error.empty()) return &lab;
    state.SkipWithError(lab.error.c_str());
    return nullptr;
}

void count(benchmark::State& state, dvl::Game& game, QWidget* screen) {
    state.counters["widgets"] = static_cast<double>(screen->findChildren<QWidget*>().size());
    auto* research = static_cast<ResearchScreen*>(screen);
    state.counters["cards"] = static_cast<double>(research->tech_cards().size());
    state.counters["researched"] = static_cast<double>(game.state().data().researched.size());
}

void BM_ResearchScreen(benchmark::State& state) {
    Laboratory* lab = laboratory(state);
    if (lab == nullptr) return;
    dvl::Game& game = lab->session.game();
    ShownWindow shown(game);
    for (auto _ : state) {
        if (!shown.open(state, RESEARCH)) break;
        state.PauseTiming();
        count(state, game, shown.screen());
        state.ResumeTiming();
        shown.clear(state);
    }
}

// The player's action and what it costs on screen: the change, the refresh it queues, the
// layout and the paint. Action 0: nothing changed; 1: a filter tap (the page is built again
// for another branch and back); 2: the money moves (the summary and the price colours change);
// 3: a technology started from its card (the project block and every available card change),
// the game then put back as it was outside the timed part.
void BM_ResearchRefresh(benchmark::State& state) {
    Laboratory* lab = laboratory(state);
    if (lab == nullptr) return;
    dvl::sim::Session& session = lab->session;
    dvl::Game& game = session.game();
    ShownWindow shown(game);
    if (!shown.open(state, RESEARCH)) return;
    auto* screen = static_cast<ResearchScreen*>(shown.screen());
    dvl::sim::Console console(session);
    const int action = static_cast<int>(state.range(1));
    const std::string before = console.handle(R"({"cmd":"serialize"})").value_or("");
    const std::string restore =
        R"({"cmd":"deserialize","data":)" + nlohmann::json::parse(before).at("result").dump() + "}";
    PaintedCard* flyers = screen->tech_card("flyers");
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (action == 3) {
            state.PauseTiming();
            // The toast of the last start goes, as it would have faded by the next tap.
            for (QWidget* toast : shown.window().findChildren<QWidget*>("Toast")) delete toast;
            (void)console.handle(restore);
            const bool restored = shown.settle_and_paint(state);
            flyers = screen->tech_card("flyers");
            state.ResumeTiming();
            if (!restored || flyers == nullptr || !flyers->trigger(0)) {
                state.SkipWithError("the card offers no research");
                break;
            }
        } else if (action == 1) {
            screen->filter()->set_current(flip ? "marketing" : "");
        } else if (action == 2) {
            // A spend and its refund: the cash chip and every unaffordable price change.
            (void)console.handle(
                flip
                    ? R"({"cmd":"call","service":"GameState","op":"add_money","args":[-1500,"bench"]})"
                    : R"({"cmd":"call","service":"GameState","op":"add_money","args":[1500,"bench"]})");
        }
        if (!shown.settle_and_paint(state)) break;
    }
    if (action == 1) screen->filter()->set_current("");
    if (action == 3) (void)console.handle(restore);
}

}  // namespace

BENCHMARK(BM_ResearchScreen)->ArgName("developed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResearchRefresh)
    ->ArgNames({"developed", "action"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({0, 3})
    ->Unit(benchmark::kMillisecond);
