// The statistics screen at phone size, opened in the application's window, on the store of the
// console script stats_year.jsonl (a year of autoplay: the history full at 30 days, a year of
// totals): building it, showing it and painting the whole window, and a refresh after a day
// was played. Then the revenue chart alone, at the chart's width on a 412 and a 360 pixel phone:
// a repaint (its picture put on the page) and the frame after new data (layout and picture
// worked out anew). Our goals: under 4 ms for the screen, under 2 ms for a refresh, under 1 ms
// for the chart's paint.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "bench/ui/scripted_game.h"
#include "bench/ui/shown_window.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "sim/console.h"
#include "sim/session.h"
#include "ui/kit/ui_factory.h"
#include "ui/kit/ui_theme.h"
#include "ui/screens/revenue_chart.h"
#include "ui/screens/stats_models.h"

using dvl::bench::ShownWindow;

namespace {

constexpr const char* STATS = "scenes/stats";
constexpr const char* SCRIPT = DVL_SOURCE_DIR "/tests/app/data/stats_year.jsonl";

// The store after a year of autoplay, as the script prepares it.
struct YearGame : dvl::bench::ScriptedGame {
    YearGame() : ScriptedGame(SCRIPT) {
        if (error.empty() &&
            game().state().data().stats.history.size() < std::size_t(dvl::ui::CHART_DAYS))
            error = "the script's store has no full history";
    }
};

YearGame& year_game() {
    static YearGame prepared;
    return prepared;
}

void BM_StatsScreen(benchmark::State& state) {
    YearGame& prepared = year_game();
    if (!prepared.ready(state)) return;
    ShownWindow shown(prepared.game());
    int widgets = 0;
    int chart_width = 0;
    for (auto _ : state) {
        if (!shown.open(state, STATS)) break;
        widgets = static_cast<int>(shown.screen()->findChildren<QWidget*>().size());
        if (auto* chart = shown.screen()->findChild<dvl::ui::RevenueChart*>())
            chart_width = chart->width();
        shown.clear(state);
    }
    state.counters["widgets"] = widgets;
    state.counters["chart_w"] = chart_width;
    state.counters["days"] = prepared.game().state().data().stats.days_played;
}

// Action 0: nothing changed (the event loop's round and the paint); 1: a day is played and
// the next one opened, so every figure, the chart and the table take new values. The store is
// put back outside the timed part.
void BM_StatsRefresh(benchmark::State& state) {
    YearGame& prepared = year_game();
    if (!prepared.ready(state)) return;
    dvl::Game& game = prepared.game();
    ShownWindow shown(game);
    if (!shown.open(state, STATS)) return;
    const int action = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (action != 0) {
            state.PauseTiming();
            for (QWidget* toast : shown.screen()->findChildren<QWidget*>("Toast")) delete toast;
            const bool back = prepared.restore() && shown.settle_and_paint(state);
            state.ResumeTiming();
            if (!back) break;
            if (!game.economy().simulate_day() || !game.economy().next_day().ok) {
                state.SkipWithError("the day could not be played");
                break;
            }
        }
        if (!shown.settle_and_paint(state)) break;
    }
    (void)prepared.restore();
}

// The chart as the screen fills it from the year's history.
std::unique_ptr<dvl::ui::RevenueChart> year_chart(int width, int height) {
    using dvl::ui::UiFactory;
    YearGame& prepared = year_game();
    auto chart = std::make_unique<dvl::ui::RevenueChart>(
        dvl::ui::UiTheme::with_alpha(UiFactory::p("line"), 0.75), UiFactory::p("text_muted"),
        UiFactory::p("primary"), UiFactory::p("accent"));
    const dvl::ui::RevenueChartModel m =
        dvl::ui::describe_chart(dvl::ui::describe_history(prepared.game().state()));
    std::vector<QString> labels;
    for (int day : m.days) labels.push_back(QString::number(day));
    chart->set_revenue(m.revenue);
    chart->set_profit(m.profit);
    chart->set_labels(std::move(labels));
    chart->set_min_value(m.low);
    chart->set_max_value(m.high);
    chart->resize(width, height);
    return chart;
}

void BM_RevenueChartPaint(benchmark::State& state) {
    YearGame& prepared = year_game();
    if (!prepared.ready(state)) return;
    auto chart = year_chart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    const bool new_data = state.range(2) != 0;
    std::vector<double> revenue = chart->revenue();
    for (auto _ : state) {
        if (new_data) {
            // A day on: the oldest bar leaves, a new one comes.
            std::rotate(revenue.begin(), revenue.begin() + 1, revenue.end());
            chart->set_revenue(revenue);
        }
        QPainter painter(&image);
        chart->render(&painter);
    }
    state.counters["pictures"] = chart->pictures();
}

}  // namespace

BENCHMARK(BM_StatsScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatsRefresh)->ArgName("action")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The chart's width inside its card on a 412 and on a 360 pixel phone; 0: a repaint, 1: new
// data.
BENCHMARK(BM_RevenueChartPaint)
    ->ArgNames({"w", "h", "new_data"})
    ->Args({348, 220, 0})
    ->Args({296, 220, 0})
    ->Args({348, 220, 1})
    ->Args({296, 220, 1})
    ->Unit(benchmark::kMicrosecond);
