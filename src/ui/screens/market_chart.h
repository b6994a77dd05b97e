#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "ui/kit/chart.h"

namespace dvl::ui {

// Everybody's share of the market by day, as lines on the kit's drawn chart: the share axis from
// 0% to its top in five grid lines, one x position per day label, and the day labels of every
// third day plus the first and the last. Labels that would run into each other are thinned as
// the chart thins them, never drawn over each other. Pointer input passes through.
class MarketChart : public Chart {
    Q_OBJECT
  public:
    struct Line {
        QString title;
        // An invalid colour draws in the axis colour.
        QColor color;
        std::vector<double> points;
        bool operator==(const Line&) const = default;
    };

    static constexpr double DEFAULT_MAX_VALUE = 0.5;
    static constexpr int DEFAULT_LABEL_SIZE = 11;
    // The axis never reaches less than this high.
    static constexpr double MIN_AXIS_TOP = 0.1;
    // Room around the plot: the share labels on the left, the day labels below.
    static constexpr double LEFT = 36.0;
    static constexpr double RIGHT = 8.0;
    static constexpr double TOP = 8.0;
    static constexpr double BOTTOM = 20.0;
    // Every third day is named.
    static constexpr int DAY_STRIDE = 3;

    MarketChart(const QColor& grid, const QColor& axis, QWidget* parent = nullptr);

    // One line per entry, drawn in order: the first lies beneath the others.
    void set_lines(std::vector<Line> lines);
    // One label per day; also the number of x positions.
    void set_day_labels(std::vector<QString> labels);
    // The top of the share axis (at least MIN_AXIS_TOP is drawn).
    void set_max_value(double value);

    const std::vector<Line>& lines() const { return lines_; }
    const std::vector<QString>& day_labels() const { return day_labels_; }
    double max_value() const { return max_value_; }

  private:
    std::vector<Line> lines_;
    std::vector<QString> day_labels_;
    double max_value_ = DEFAULT_MAX_VALUE;
};

}  // namespace dvl::ui
