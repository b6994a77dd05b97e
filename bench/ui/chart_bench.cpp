// One frame of the kit's drawn chart with a month of data: revenue and profit bars (some days
// at a loss) and a line over them, at a phone page's width. Our goal for a drawn view's frame is
// under 1 ms. A repaint puts the chart's picture on the page; the second case is the frame after
// new data came, when the layout is worked out and the picture drawn anew.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "ui/kit/chart.h"
#include "ui/kit/ui_theme.h"

using namespace dvl::ui;

namespace {

constexpr int DAYS = 30;

std::vector<Chart::Series> month(double shift) {
    std::vector<double> revenue, profit, average;
    for (int i = 0; i < DAYS; ++i) {
        revenue.push_back(900 + 30 * i + 200 * std::sin(i * 0.9 + shift));
        profit.push_back(150 + 12 * i - 500 * (i % 7 == 3 ? 1 : 0) + 90 * std::cos(i * 1.3));
        average.push_back(800 + 28 * i);
    }
    return {{"Выручка", UiTheme::color("primary"), revenue, Chart::Kind::BAR},
            {"Прибыль", UiTheme::color("accent"), profit, Chart::Kind::BAR},
            {"Средняя", UiTheme::color("info"), average, Chart::Kind::LINE}};
}

Chart* month_chart(int width, int height) {
    auto* chart = new Chart;
    std::vector<QString> labels;
    for (int i = 1; i <= DAYS; ++i) labels.push_back(QString::number(i));
    chart->set_labels(std::move(labels));
    chart->set_range(-500, 2000);
    chart->set_label_stride(5);
    chart->set_value_format([](double v) {
        return std::abs(v) >= 1000 ? QString("%1к").arg(std::lround(v / 1000))
                                   : QString::number(std::lround(v));
    });
    chart->set_series(month(0.0));
    chart->resize(width, height);
    return chart;
}

void BM_ChartFrame(benchmark::State& state) {
    std::unique_ptr<Chart> chart(
        month_chart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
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
BENCHMARK(BM_ChartFrame)->Args({384, 220})->Args({332, 220})->Unit(benchmark::kMicrosecond);

void BM_ChartNewData(benchmark::State& state) {
    std::unique_ptr<Chart> chart(
        month_chart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    double shift = 0.0;
    for (auto _ : state) {
        chart->set_series(month(shift += 0.1));
        QPainter painter(&image);
        chart->render(&painter);
    }
}
BENCHMARK(BM_ChartNewData)->Args({384, 220})->Unit(benchmark::kMicrosecond);

}  // namespace
