#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace dvl::ui {

// A drawn chart of a few series over the same x positions (one per day): a left axis with its
// value labels, horizontal grid lines, a zero line, the x labels below, and each series as a
// line with dots or as bars. Values below zero hang under the zero line. The chart only shows
// figures: pointer input passes through it to the page.
//
// The chart's data is fixed until the caller sets new data, so it is worked out (label layouts,
// positions, bars, lines) and drawn into a picture once per change of data, size or screen
// density; a repaint only puts that picture on the page. Labels
// that would run into each other are thinned out (every second, every third, …; the last one
// is always kept) rather than drawn over each other.
class Chart : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { LINE, BAR };
    struct Series {
        QString title;
        // An invalid colour draws in the axis colour.
        QColor color;
        std::vector<double> values;
        Kind kind = Kind::LINE;
        bool operator==(const Series&) const = default;
    };
    using ValueFormat = std::function<QString(double value)>;

    // Under this width or height nothing is drawn.
    static constexpr int MIN_SIZE = 48;
    // The space kept clear between two labels.
    static constexpr double LABEL_GAP = 4.0;

    explicit Chart(QWidget* parent = nullptr);

    // Series are drawn in this order, bars before lines, so a line is never hidden by a bar.
    void set_series(std::vector<Series> series);
    // One label per x position; with more values than labels the extra positions go unnamed.
    void set_labels(std::vector<QString> labels);
    // The value axis from `low` at the bottom to `high` at the top; a range thinner than
    // 0.0001 is widened to `low` + 1.
    void set_range(double low, double high);
    // How the value labels read; by default the value rounded to a whole number.
    void set_value_format(ValueFormat format);
    // Grid lines at `steps` equal parts of the range, both ends included (4 gives five lines).
    void set_grid_steps(int steps);
    // The x labels are drawn at least this many positions apart (1: every one that fits).
    void set_label_stride(int stride);
    void set_colors(const QColor& grid, const QColor& axis);
    void set_label_size(int pixel_size);
    // The room the plot leaves on each side, at least: where the value labels on the left or
    // the x labels below need more, they get it, so a label is never cut.
    void set_plot_margins(const QMarginsF& margins);
    // Whether the value axis is drawn as a line along the plot's left side (by default it is).
    void set_value_axis(bool shown);
    // Whether the zero line is drawn across the plot (by default it is).
    void set_zero_line(bool shown);

    const std::vector<Series>& series() const { return series_; }
    double low() const { return low_; }
    double high() const { return high_; }
    // Positions: the largest of the number of labels and of each series' values.
    int count() const;

    // --- The layout as last worked out, for tests and for charts built on this one ---
    struct Label {
        int index;
        QString text;
        QRectF rect;
        QStaticText glyphs;
    };
    QRectF plot_rect() const;
    double zero_y() const;
    // The labels drawn (after thinning), in index order.
    const std::vector<Label>& x_labels() const;
    const std::vector<Label>& y_labels() const;
    // The bars of a bar series and the points of a line series (empty for the other kind).
    const std::vector<QRectF>& bars(int series) const;
    const QPolygonF& points(int series) const;
    // How many times the layout has been worked out, and the picture drawn.
    int layouts() const { return layouts_; }
    int pictures() const { return pictures_; }

    QSize sizeHint() const override { return {320, 220}; }
    QSize minimumSizeHint() const override { return {MIN_SIZE, MIN_SIZE}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Shape {
        QColor color;
        std::vector<QRectF> bars;
        QPolygonF points;
        QPainterPath dots;
    };
    void invalidate();
    void ensure_layout() const;
    void lay_out() const;
    void draw(QPainter& painter) const;
    QString format(double value) const;
    QColor series_color(const Series& s) const;

    std::vector<Series> series_;
    std::vector<QString> labels_;
    double low_ = 0.0;
    double high_ = 1.0;
    ValueFormat format_;
    int grid_steps_ = 4;
    int label_stride_ = 1;
    QColor grid_color_;
    QColor axis_color_;
    int label_size_ = 11;
    QMarginsF margins_;
    bool value_axis_ = true;
    bool zero_line_ = true;

    mutable bool dirty_ = true;
    // The size the layout was worked out for: a hidden chart hears of a resize only when shown.
    mutable QSize laid_out_size_;
    mutable int layouts_ = 0;
    mutable QRectF plot_;
    mutable double zero_y_ = 0.0;
    mutable std::vector<double> grid_y_;
    mutable std::vector<Label> x_labels_;
    mutable std::vector<Label> y_labels_;
    mutable std::vector<Shape> shapes_;
    mutable QPixmap picture_;
    mutable bool picture_dirty_ = true;
    mutable int pictures_ = 0;
};

}  // namespace dvl::ui
