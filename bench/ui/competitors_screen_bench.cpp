// The competitors screen at phone size, opened in the application's window: building it,
// showing it and painting the whole window, on the game of a year of autoplay that the console
// script market_year.jsonl prepares (a full market history, chains that moved), and a refresh
// after the player starts the campaign. Then one frame of the share chart alone, with a
// fortnight of four lines, and the frame after new data. Our goals: under 4 ms for the screen,
// under 2 ms for a refresh, under 1 ms for the chart's frame.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "bench/ui/scripted_game.h"
#include "bench/ui/shown_window.h"
#include "core/econ.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/competitor_ai.h"
#include "services/game.h"
#include "sim/console.h"
#include "sim/session.h"
#include "ui/kit/ui_theme.h"
#include "ui/screens/market_chart.h"

using dvl::bench::ShownWindow;

namespace {

constexpr const char* COMPETITORS = "scenes/competitors";
constexpr const char* SCRIPT = DVL_SOURCE_DIR "/tests/app/data/market_year.jsonl";

// A year of autoplay, as the script prepares it.
struct MarketGame : dvl::bench::ScriptedGame {
    MarketGame() : ScriptedGame(SCRIPT) {
        if (error.empty() &&
            (game().state().data().day < 365 || game().state().data().market_history.size() <
                                                    std::size_t(dvl::Econ::MARKET_HISTORY_DAYS)))
            error = "the script's game has no year of market history";
        // The campaign must be affordable for the refresh case.
        if (error.empty() && !game().state().can_afford(dvl::Econ::CAMPAIGN_COST))
            error = "the script's game cannot pay for a campaign";
    }
};

MarketGame& market_game() {
    static MarketGame prepared;
    return prepared;
}

void BM_CompetitorsScreen(benchmark::State& state) {
    MarketGame& prepared = market_game();
    if (!prepared.ready(state)) return;
    ShownWindow shown(prepared.game());
    int widgets = 0;
    for (auto _ : state) {
        if (!shown.open(state, COMPETITORS)) break;
        widgets = static_cast<int>(shown.screen()->findChildren<QWidget*>().size());
        shown.clear(state);
    }
    state.counters["widgets"] = widgets;
    state.counters["snapshots"] = double(prepared.game().state().data().market_history.size());
}

// Action 0: nothing changed (the event loop's round and the paint); 1: the campaign starts (its
// card is built again, the money changes); the game is put back outside the timed part.
void BM_CompetitorsRefresh(benchmark::State& state) {
    MarketGame& prepared = market_game();
    if (!prepared.ready(state)) return;
    dvl::Game& game = prepared.game();
    ShownWindow shown(game);
    if (!shown.open(state, COMPETITORS)) return;
    const int action = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (action != 0) {
            state.PauseTiming();
            for (QWidget* toast : shown.screen()->findChildren<QWidget*>("Toast")) delete toast;
            const bool back = prepared.restore() && shown.settle_and_paint(state);
            state.ResumeTiming();
            if (!back) break;
            const dvl::ActionResult r = game.competitors().run_campaign();
            if (!r.ok) {
                state.SkipWithError(r.message.c_str());
                break;
            }
        }
        if (!shown.settle_and_paint(state)) break;
    }
    (void)prepared.restore();
}

std::vector<dvl::ui::MarketChart::Line> fortnight(double shift) {
    using dvl::ui::UiTheme;
    const char* colours[] = {"primary", "info", "accent", "danger"};
    std::vector<dvl::ui::MarketChart::Line> lines;
    for (int k = 0; k < 4; ++k) {
        std::vector<double> points;
        for (int i = 0; i < 14; ++i)
            points.push_back(0.12 + 0.07 * k + 0.02 * std::sin(i * 0.7 + k + shift));
        lines.push_back({QString("Сеть %1").arg(k), UiTheme::color(colours[k]), points});
    }
    return lines;
}

std::unique_ptr<dvl::ui::MarketChart> fortnight_chart(int width, int height) {
    using dvl::ui::UiTheme;
    auto chart = std::make_unique<dvl::ui::MarketChart>(
        UiTheme::with_alpha(UiTheme::color("line"), 0.75), UiTheme::color("text_muted"));
    std::vector<QString> labels;
    for (int day = 352; day <= 365; ++day) labels.push_back(QString::number(day));
    chart->set_day_labels(std::move(labels));
    chart->set_lines(fortnight(0.0));
    chart->set_max_value(0.4);
    chart->resize(width, height);
    return chart;
}

void BM_MarketChartFrame(benchmark::State& state) {
    auto chart =
        fortnight_chart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        chart->render(&painter);
    }
    for (auto _ : state) {
        QPainter painter(&image);
        chart->render(&painter);
    }
    state.counters["pictures"] = chart->pictures();
}

void BM_MarketChartNewData(benchmark::State& state) {
    auto chart =
        fortnight_chart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    double shift = 0.0;
    for (auto _ : state) {
        chart->set_lines(fortnight(shift += 0.1));
        QPainter painter(&image);
        chart->render(&painter);
    }
}

}  // namespace

BENCHMARK(BM_CompetitorsScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompetitorsRefresh)->ArgName("action")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The chart's width in the card of a 412 and of a 360 pixel wide phone.
BENCHMARK(BM_MarketChartFrame)->Args({348, 210})->Args({296, 210})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarketChartNewData)->Args({348, 210})->Unit(benchmark::kMicrosecond);
