// The research tab at phone size, opened in the application's window: building it, showing it
// and painting the whole window; and a refresh after the player's action. On a new game and on
// a laboratory well under way (four technologies researched, one running, some locked, 13
// cards in all). Our goals: under 4 ms for the screen, under 2 ms for a refresh.

#include <benchmark/benchmark.h>

#include <QWidget>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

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

// The console commands of tests/app/data/research_developed.jsonl.
constexpr std::string_view DEVELOPED[] = {
    R"({"cmd":"new_game","seed":7})",
    R"({"cmd":"call","service":"GameState","op":"add_money","args":[6000,"grant"]})",
    R"({"cmd":"call","service":"EconomyManager","op":"start_research","args":["household_shelf"]})",
    R"({"cmd":"call","service":"EconomyManager","op":"simulate_day"})",
    R"({"cmd":"call","service":"EconomyManager","op":"next_day"})",
    R"({"cmd":"call","service":"EconomyManager","op":"start_research","args":["flyers"]})",
    R"({"cmd":"call","service":"EconomyManager","op":"simulate_day"})",
    R"({"cmd":"call","service":"EconomyManager","op":"next_day"})",
    R"({"cmd":"call","service":"EconomyManager","op":"start_research","args":["loss_control"]})",
    R"({"cmd":"call","service":"EconomyManager","op":"simulate_day"})",
    R"({"cmd":"call","service":"EconomyManager","op":"next_day"})",
    R"({"cmd":"call","service":"EconomyManager","op":"start_research","args":["fridge"]})",
    R"({"cmd":"call","service":"EconomyManager","op":"simulate_day"})",
    R"({"cmd":"call","service":"EconomyManager","op":"next_day"})",
    R"({"cmd":"call","service":"EconomyManager","op":"start_research","args":["delivery"]})",
    R"({"cmd":"call","service":"EconomyManager","op":"simulate_day"})",
    R"({"cmd":"call","service":"EconomyManager","op":"next_day"})",
};

struct Laboratory {
    dvl::NullLog log;
    dvl::sim::Session session{log, 1};
    explicit Laboratory(bool developed) {
        session.new_game(7);
        if (developed) {
            dvl::sim::Console console(session);
            for (std::string_view line : DEVELOPED) (void)console.handle(line);
            session.scheduler().run_deferred();
        }
        dvl::SettingsRecord s = session.state().data().settings;
        s.tutorial_seen = true;
        session.state().set_settings(s);
    }
};

Laboratory& laboratory(bool developed) {
    if (developed) {
        static Laboratory grown(true);
        return grown;
    }
    static Laboratory fresh(false);
    return fresh;
}

void count(benchmark::State& state, dvl::Game& game, QWidget* screen) {
    state.counters["widgets"] = static_cast<double>(screen->findChildren<QWidget*>().size());
    auto* research = static_cast<ResearchScreen*>(screen);
    state.counters["cards"] = static_cast<double>(research->tech_cards().size());
    state.counters["researched"] = static_cast<double>(game.state().data().researched.size());
}

void BM_ResearchScreen(benchmark::State& state) {
    dvl::Game& game = laboratory(state.range(0) != 0).session.game();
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
    dvl::sim::Session& session = laboratory(state.range(0) != 0).session;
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
