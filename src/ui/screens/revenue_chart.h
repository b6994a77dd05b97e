#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "ui/kit/chart.h"

namespace dvl::ui {

// The statistics' bar chart: for each day a pair of bars, the day's revenue on the left and
// its profit on the right, over a value axis from `min value` to `max value` with five grid
// lines. A loss hangs below the zero line. Day labels are drawn for every k-th day, k chosen so
// that about seven are named, and always for the last; where even those would run into each
// other on a narrow phone the kit's chart thins them further. The chart only shows figures:
// pointer input passes through.
class RevenueChart : public Chart {
    Q_OBJECT
  public:
    // Under this width or height nothing is drawn.
    static constexpr int LEAST_SIZE = 64;
    static constexpr int DEFAULT_LABEL_SIZE = 11;
    // About this many day labels are named along the bottom.
    static constexpr int DAY_LABELS = 7;

    RevenueChart(const QColor& grid, const QColor& axis, const QColor& revenue,
                 const QColor& profit, QWidget* parent = nullptr);

    // One value per day.
    void set_revenue(std::vector<double> values);
    void set_profit(std::vector<double> values);
    // One day label per day ("%d" with the day); inherited, and also sets how far apart the
    // drawn ones lie.
    void set_labels(std::vector<QString> labels);
    // The value axis runs from `min value` at the bottom to `max value` at the top.
    void set_min_value(double value);
    void set_max_value(double value);
    void set_grid_color(const QColor& color);
    void set_axis_color(const QColor& color);
    void set_revenue_color(const QColor& color);
    void set_profit_color(const QColor& color);
    void set_label_size(int pixel_size);

    const std::vector<double>& revenue() const { return revenue_; }
    const std::vector<double>& profit() const { return profit_; }
    const std::vector<QString>& labels() const { return labels_; }
    double min_value() const { return min_value_; }
    double max_value() const { return max_value_; }
    // Five grid lines divide the axis into quarters.
    static constexpr int GRID_PARTS = 4;
    const QColor& grid_color() const { return grid_; }
    const QColor& axis_color() const { return axis_; }
    const QColor& revenue_color() const { return revenue_color_; }
    const QColor& profit_color() const { return profit_color_; }
    int label_size() const { return label_size_; }
    // The day labels are drawn this many days apart, at least.
    int label_every() const;

    // A value label of the axis: "1.5м", "12к", "1.5к", "1.25к", "750", "0.25".
    static QString value_text(double value);

    QSize minimumSizeHint() const override { return {LEAST_SIZE, LEAST_SIZE}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void _update_series();
    void _update_stride();
    void _update_range();

    std::vector<double> revenue_;
    std::vector<double> profit_;
    std::vector<QString> labels_;
    double min_value_ = 0.0;
    double max_value_ = 1000.0;
    QColor grid_;
    QColor axis_;
    QColor revenue_color_;
    QColor profit_color_;
    int label_size_ = DEFAULT_LABEL_SIZE;
    int stride_ = 1;
};

}  // namespace dvl::ui
