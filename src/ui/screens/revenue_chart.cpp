#include "ui/screens/revenue_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dvl::ui {

namespace {

// The plot's room on each side; the labels widen it where they need more.
const QMarginsF PLOT_MARGINS(42.0, 8.0, 6.0, 18.0);

}  // namespace

RevenueChart::RevenueChart(const QColor& grid, const QColor& axis, const QColor& revenue,
                           const QColor& profit, QWidget* parent)
    : Chart(parent), grid_(grid), axis_(axis), revenue_color_(revenue), profit_color_(profit) {
    setObjectName("RevenueChart");
    set_plot_margins(PLOT_MARGINS);
    // The grid and the zero line are the chart's only lines.
    set_value_axis(false);
    set_value_format(&RevenueChart::value_text);
    Chart::set_colors(grid_, axis_);
    Chart::set_label_size(label_size_);
    set_grid_steps(GRID_PARTS);
    _update_range();
    _update_series();
}

QString RevenueChart::value_text(double value) {
    const double size = std::abs(value);
    if (size >= 1'000'000.0) return QString::asprintf("%.1fм", value / 1'000'000.0);
    if (size >= 1000.0) {
        // Whole thousands read as such; a line between them keeps the digits it needs, so
        // that 1500 never reads as "2к" nor 1250 as "1.2к".
        const double thousands = value / 1000.0;
        if (std::abs(thousands - std::round(thousands)) < 0.0005)
            return QString("%1к").arg(std::lround(thousands));
        if (std::abs(thousands * 10.0 - std::round(thousands * 10.0)) < 0.005)
            return QString::asprintf("%.1fк", thousands);
        return QString::asprintf("%.2fк", thousands);
    }
    // Under a thousand a quarter line may fall between whole roubles (an axis of 0..1 when
    // every day is zero): it keeps two decimals rather than reading as its neighbour.
    if (std::abs(value - std::round(value)) < 0.005) return QString::number(std::lround(value));
    return QString::number(value, 'g', 3);
}

void RevenueChart::set_revenue(std::vector<double> values) {
    if (values == revenue_) return;
    revenue_ = std::move(values);
    _update_series();
}

void RevenueChart::set_profit(std::vector<double> values) {
    if (values == profit_) return;
    profit_ = std::move(values);
    _update_series();
}

void RevenueChart::set_labels(std::vector<QString> labels) {
    labels_ = labels;
    Chart::set_labels(std::move(labels));
    _update_stride();
}

void RevenueChart::_update_stride() {
    const int every = label_every();
    if (every == stride_) return;
    stride_ = every;
    set_label_stride(every);
}

int RevenueChart::label_every() const {
    return std::max(1, (count() + DAY_LABELS - 1) / DAY_LABELS);
}

void RevenueChart::set_min_value(double value) {
    min_value_ = value;
    _update_range();
}

void RevenueChart::set_max_value(double value) {
    max_value_ = value;
    _update_range();
}

void RevenueChart::_update_range() {
    Chart::set_range(min_value_, max_value_);
}

void RevenueChart::set_grid_color(const QColor& color) {
    if (color == grid_) return;
    grid_ = color;
    Chart::set_colors(grid_, axis_);
}

void RevenueChart::set_axis_color(const QColor& color) {
    if (color == axis_) return;
    axis_ = color;
    Chart::set_colors(grid_, axis_);
}

void RevenueChart::set_revenue_color(const QColor& color) {
    if (color == revenue_color_) return;
    revenue_color_ = color;
    _update_series();
}

void RevenueChart::set_profit_color(const QColor& color) {
    if (color == profit_color_) return;
    profit_color_ = color;
    _update_series();
}

void RevenueChart::set_label_size(int pixel_size) {
    if (pixel_size == label_size_) return;
    label_size_ = pixel_size;
    Chart::set_label_size(pixel_size);
}

void RevenueChart::_update_series() {
    set_series({{"Выручка", revenue_color_, revenue_, Kind::BAR},
                {"Прибыль", profit_color_, profit_, Kind::BAR}});
    // The day count may have changed with the values.
    _update_stride();
}

void RevenueChart::paintEvent(QPaintEvent* event) {
    if (width() < LEAST_SIZE || height() < LEAST_SIZE || count() == 0) return;
    Chart::paintEvent(event);
}

}  // namespace dvl::ui
