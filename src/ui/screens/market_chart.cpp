/*
 * Sets the kit's chart up as a plot of market shares. The constructor fixes its look once; the
 * setters pass lines, day labels and the axis top on to the base chart and keep what they were
 * given for the getters.
 */
#include "ui/screens/market_chart.h"

#include <QMarginsF>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/kit/text.h"
#include "ui/screens/competitors_models.h"

namespace dvl::ui {

MarketChart::MarketChart(const QColor& grid, const QColor& axis, QWidget* parent) : Chart(parent) {
    setObjectName("MarketChart");
    set_colors(grid, axis);
    set_label_size(DEFAULT_LABEL_SIZE);
    set_plot_margins(QMarginsF(LEFT, TOP, RIGHT, BOTTOM));
    // The grid's bottom line is the axis; shares never go below it.
    set_value_axis(false);
    set_zero_line(false);
    set_grid_steps(4);
    set_label_stride(DAY_STRIDE);
    set_value_format([](double v) { return qs(percent_text(v)); });
    set_range(0.0, std::max(MIN_AXIS_TOP, max_value_));
}

void MarketChart::set_lines(std::vector<Line> lines) {
    std::vector<Series> series;
    series.reserve(lines.size());
    // Each line's points are copied here because lines itself is moved into lines_ next.
    for (const Line& l : lines) series.push_back({l.title, l.color, l.points, Kind::LINE});
    lines_ = std::move(lines);
    set_series(std::move(series));
}

void MarketChart::set_day_labels(std::vector<QString> labels) {
    day_labels_ = labels;
    set_labels(std::move(labels));
}

// Keeps 0.04 as given but draws the axis up to 0.1; NaN or infinity becomes 0.5.
void MarketChart::set_max_value(double value) {
    if (!std::isfinite(value)) value = DEFAULT_MAX_VALUE;
    max_value_ = value;
    set_range(0.0, std::max(MIN_AXIS_TOP, value));
}

}  // namespace dvl::ui
