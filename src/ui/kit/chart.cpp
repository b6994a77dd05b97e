/*
 * Turns series of numbers and their labels into a chart picture in two cached steps. The setters
 * store their input, mark the layout or just the picture stale and ask for a repaint; the work
 * waits until a paint or a layout getter needs it. ensure_layout then has lay_out work out the
 * positions, and paintEvent has draw render them into a pixmap that later paints reuse. The layout
 * members are mutable so that const getters can bring them up to date. A new setter must pick the
 * right mark: invalidate() for whatever lay_out reads, picture_dirty_ alone for what only draw
 * reads.
 */
#include "ui/kit/chart.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/kit/ui_theme.h"

namespace dvl::ui {

namespace {

// Default margins. lay_out may enlarge the top and bottom ones to fit text, but takes the right
// one as set.
constexpr double PAD_TOP = 8.0;
constexpr double PAD_RIGHT = 8.0;
constexpr double PAD_BOTTOM = 8.0;
// Between the value labels and the plot, and between the plot and the x labels.
constexpr double LABEL_SPACE = 6.0;
// A plot no wider or no higher than this is given up, and the chart stays blank.
constexpr double MIN_PLOT = 4.0;
constexpr double LINE_WIDTH = 2.0;
constexpr double DOT_RADIUS = 2.5;
constexpr double BAR_GAP = 2.0;
constexpr double BAR_MIN_W = 2.0;
constexpr double BAR_MAX_W = 14.0;
// A bar thinner than this would be a smudge.
constexpr double BAR_MIN_H = 0.5;

// Where a label lies along its axis, ascending.
struct Span {
    double from;
    double to;
};

// The labels to draw out of `spans` (one per label, in axis order): every `stride`-th one from
// the first, the smallest stride not below `min_stride` at which no two run into each other,
// and the last one always, in place of a neighbour it would hit.
std::vector<int> thin_labels(const std::vector<Span>& spans, int min_stride) {
    // Expects the spans in ascending order, since only neighbours are compared. Six labels 20 wide
    // that start 15 apart collide at stride 1; stride 2 picks 0, 2, 4, then 4 gives way to the
    // last label, leaving 0, 2, 5.
    const int n = static_cast<int>(spans.size());
    if (n == 0) return {};
    auto clear = [&spans](int a, int b) { return spans[b].from >= spans[a].to + Chart::LABEL_GAP; };
    for (int stride = std::max(1, min_stride);; ++stride) {
        std::vector<int> pick;
        for (int i = 0; i < n; i += stride) pick.push_back(i);
        if (pick.back() != n - 1) {
            while (!pick.empty() && !clear(pick.back(), n - 1)) pick.pop_back();
            pick.push_back(n - 1);
        }
        bool fits = true;
        for (std::size_t k = 1; k < pick.size() && fits; ++k) fits = clear(pick[k - 1], pick[k]);
        // At a stride of n only the first and the last are left, and they have been settled.
        if (fits || stride >= n) return pick;
    }
}

// Plain text keeps a label with markup characters from being read as rich text. Preparing with the
// drawing font makes size() measure what will really be drawn.
QStaticText prepared(const QString& text, const QFont& font) {
    QStaticText glyphs(text);
    glyphs.setTextFormat(Qt::PlainText);
    glyphs.prepare(QTransform(), font);
    return glyphs;
}

}  // namespace

// The left margin starts at 0 because lay_out makes room for the value labels anyway. The colours
// are taken from the theme once; after that only set_colors changes them.
Chart::Chart(QWidget* parent)
    : QWidget(parent),
      grid_color_(UiTheme::with_alpha(UiTheme::color("line"), 0.75)),
      axis_color_(UiTheme::color("text_muted")),
      margins_(0.0, PAD_TOP, PAD_RIGHT, PAD_BOTTOM) {
    setObjectName("Chart");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Chart::set_series(std::vector<Series> series) {
    // A series holding NaN never compares equal, so setting it again lays the chart out again.
    if (series == series_) return;
    series_ = std::move(series);
    invalidate();
}

void Chart::set_labels(std::vector<QString> labels) {
    if (labels == labels_) return;
    labels_ = std::move(labels);
    invalidate();
}

void Chart::set_range(double low, double high) {
    // low is settled first because high may be derived from it. A high below low also counts as
    // too thin: 10 and 3 become 10 to 11.
    if (!std::isfinite(low)) low = 0.0;
    if (!std::isfinite(high) || high - low < 0.0001) high = low + 1.0;
    if (low == low_ && high == high_) return;
    low_ = low;
    high_ = high;
    invalidate();
}

void Chart::set_value_format(ValueFormat format) {
    // Functions cannot be compared, so each call costs a new layout. An empty function brings back
    // the default rounding.
    format_ = std::move(format);
    invalidate();
}

void Chart::set_grid_steps(int steps) {
    // At least 1, because lay_out divides by the number of steps.
    grid_steps_ = std::max(1, steps);
    invalidate();
}

void Chart::set_label_stride(int stride) {
    label_stride_ = std::max(1, stride);
    invalidate();
}

void Chart::set_colors(const QColor& grid, const QColor& axis) {
    grid_color_ = grid;
    axis_color_ = axis;
    // The series that have no colour of their own take the axis colour.
    invalidate();
}

void Chart::set_label_size(int pixel_size) {
    label_size_ = std::max(6, pixel_size);
    invalidate();
}

void Chart::set_plot_margins(const QMarginsF& margins) {
    if (margins == margins_) return;
    margins_ = margins;
    invalidate();
}

void Chart::set_value_axis(bool shown) {
    if (shown == value_axis_) return;
    value_axis_ = shown;
    // No position depends on this line, so the layout is kept and only the picture is drawn again.
    picture_dirty_ = true;
    update();
}

void Chart::set_zero_line(bool shown) {
    if (shown == zero_line_) return;
    zero_line_ = shown;
    picture_dirty_ = true;
    update();
}

int Chart::count() const {
    std::size_t n = labels_.size();
    for (const Series& s : series_) n = std::max(n, s.values.size());
    return static_cast<int>(n);
}

QRectF Chart::plot_rect() const {
    ensure_layout();
    return plot_;
}

double Chart::zero_y() const {
    ensure_layout();
    return zero_y_;
}

const std::vector<Chart::Label>& Chart::x_labels() const {
    ensure_layout();
    return x_labels_;
}

const std::vector<Chart::Label>& Chart::y_labels() const {
    ensure_layout();
    return y_labels_;
}

const std::vector<QRectF>& Chart::bars(int series) const {
    // The answer refers into the cached layout, which the next layout replaces, so do not hold it
    // across a setter or a resize. The shared empty vector gives an index out of range something
    // valid to refer to.
    ensure_layout();
    static const std::vector<QRectF> none;
    return series >= 0 && series < static_cast<int>(shapes_.size()) ? shapes_[series].bars : none;
}

const QPolygonF& Chart::points(int series) const {
    ensure_layout();
    static const QPolygonF none;
    return series >= 0 && series < static_cast<int>(shapes_.size()) ? shapes_[series].points : none;
}

void Chart::invalidate() {
    dirty_ = true;
    update();
}

void Chart::ensure_layout() const {
    // Comparing sizes here is how a resize is noticed; no resize handler marks the layout stale.
    if (!dirty_ && laid_out_size_ == size()) return;
    dirty_ = false;
    picture_dirty_ = true;
    laid_out_size_ = size();
    ++layouts_;
    lay_out();
}

QString Chart::format(double value) const {
    if (format_) return format_(value);
    return QString::number(std::lround(value));
}

QColor Chart::series_color(const Series& s) const {
    return s.color.isValid() ? s.color : axis_color_;
}

void Chart::lay_out() const {
    plot_ = QRectF();
    grid_y_.clear();
    x_labels_.clear();
    y_labels_.clear();
    // One shape per series even when the chart is too small to lay out, so series indices stay
    // valid in shapes_.
    shapes_.assign(series_.size(), Shape{});
    const double w = width();
    const double h = height();
    if (w < MIN_SIZE || h < MIN_SIZE) return;

    const QFont& font = UiTheme::font(label_size_, false);
    const QFontMetricsF fm(font);
    const double line_h = fm.height();

    // The value labels decide how much room the left side needs.
    std::vector<Label> values;
    double widest = 0.0;
    for (int i = 0; i <= grid_steps_; ++i) {
        const QString text = format(low_ + (high_ - low_) * i / grid_steps_);
        QStaticText glyphs = prepared(text, font);
        widest = std::max(widest, glyphs.size().width());
        values.push_back({i, text, {}, std::move(glyphs)});
    }
    const int n = count();
    // The set margins are minimums. With value labels up to 23.4 wide, the left side gets 24 + 6 +
    // 2 = 32. The top keeps half a line of text free, because the highest label is centred on the
    // top grid line.
    const double left = std::max(margins_.left(), std::ceil(widest) + LABEL_SPACE + 2.0);
    const double top = std::max(margins_.top(), std::ceil(line_h / 2.0) + 1.0);
    const double bottom = labels_.empty()
                              ? margins_.bottom()
                              : std::max(margins_.bottom(), std::ceil(line_h) + LABEL_SPACE + 2.0);
    const QRectF plot(left, top, w - left - margins_.right(), h - top - bottom);
    if (plot.width() <= MIN_PLOT || plot.height() <= MIN_PLOT) return;
    plot_ = plot;

    const double span = high_ - low_;
    auto y_of = [&](double v) {
        // Values outside the range stick to the nearest edge. So does zero: for a range of 10 to
        // 50 the zero line lies at the bottom of the plot, and for -50 to -10 at the top, with the
        // bars hanging from it.
        const double ratio = std::clamp((v - low_) / span, 0.0, 1.0);
        return plot.top() + plot.height() * (1.0 - ratio);
    };
    zero_y_ = y_of(0.0);

    // Grid lines from the bottom up, each with its value beside it.
    std::vector<Span> spans;
    for (Label& l : values) {
        const double y = plot.top() + plot.height() * (1.0 - double(l.index) / grid_steps_);
        grid_y_.push_back(y);
        const QSizeF size = l.glyphs.size();
        l.rect = QRectF(std::max(0.0, left - LABEL_SPACE - size.width()), y - size.height() / 2.0,
                        size.width(), size.height());
        // Bottom up is ascending along the axis.
        spans.push_back({-l.rect.bottom(), -l.rect.top()});
    }
    // Only the labels are thinned; grid_y_ keeps every grid line.
    for (int i : thin_labels(spans, 1)) y_labels_.push_back(values[i]);

    if (n == 0) return;
    const bool slots = std::any_of(series_.begin(), series_.end(),
                                   [](const Series& s) { return s.kind == Kind::BAR; });
    // For a plot 300 wide with 6 positions, a slot is 50 and the first position lies 25 from the
    // left edge. A single bar series switches the lines to slot centres too, so dots and bars of
    // one position line up. Without bars the positions lie 60 apart, from 0 to 300.
    const double slot = plot.width() / n;
    // Bars stand in the middle of their day's slot; lines alone run from edge to edge.
    auto x_of = [&](int i) {
        if (slots) return plot.left() + slot * (i + 0.5);
        return plot.left() + plot.width() * i / std::max(1, n - 1);
    };

    // Labels below the plot, centred on their day and kept inside the chart.
    std::vector<Label> days;
    spans.clear();
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        QStaticText glyphs = prepared(labels_[i], font);
        const QSizeF size = glyphs.size();
        // The inner max keeps the upper bound from falling below 0 when a label is wider than the
        // chart, as std::clamp requires ordered bounds.
        const double x = std::clamp(x_of(static_cast<int>(i)) - size.width() / 2.0, 0.0,
                                    std::max(0.0, w - size.width()));
        const QRectF rect(x, plot.bottom() + LABEL_SPACE, size.width(), size.height());
        days.push_back({static_cast<int>(i), labels_[i], rect, std::move(glyphs)});
        spans.push_back({rect.left(), rect.right()});
    }
    for (int i : thin_labels(spans, label_stride_)) x_labels_.push_back(days[i]);

    const int bar_series = static_cast<int>(std::count_if(
        series_.begin(), series_.end(), [](const Series& s) { return s.kind == Kind::BAR; }));
    // The bars of one position share 60% of its slot, within the width limits. Two bar series in a
    // slot of 50 would get 15 each and are cut to 14; the group is then 30 wide, and its bars
    // start at -15 and +1 from the centre.
    const double bar_w = std::clamp(slot * 0.6 / std::max(1, bar_series), BAR_MIN_W, BAR_MAX_W);
    const double group = bar_series * bar_w + (bar_series - 1) * BAR_GAP;
    // Counts bar series only, so a line series between them leaves no gap in the group.
    int bar_index = 0;
    for (std::size_t k = 0; k < series_.size(); ++k) {
        const Series& s = series_[k];
        Shape& shape = shapes_[k];
        shape.color = series_color(s);
        if (s.kind == Kind::BAR) {
            const double offset = -group / 2.0 + bar_index * (bar_w + BAR_GAP);
            ++bar_index;
            for (std::size_t i = 0; i < s.values.size(); ++i) {
                const double v = s.values[i];
                // Skipped values, here and below the minimum height, leave no entry, so an index
                // into bars is not always a position.
                if (!std::isfinite(v)) continue;
                const double to = y_of(v);
                const double bar_h = std::abs(to - zero_y_);
                if (bar_h < BAR_MIN_H) continue;
                // The smaller y is the top edge: the value's for a positive bar, the zero line's
                // for a negative one.
                shape.bars.emplace_back(x_of(static_cast<int>(i)) + offset, std::min(to, zero_y_),
                                        bar_w, bar_h);
            }
        } else {
            for (std::size_t i = 0; i < s.values.size(); ++i) {
                // A line takes a non-finite value as 0 instead of skipping it, so points keep one
                // entry per value.
                const double v = std::isfinite(s.values[i]) ? s.values[i] : 0.0;
                const QPointF p(x_of(static_cast<int>(i)), y_of(v));
                shape.points.append(p);
                shape.dots.addEllipse(p, DOT_RADIUS, DOT_RADIUS);
            }
        }
    }
}

void Chart::paintEvent(QPaintEvent*) {
    ensure_layout();
    if (plot_.isEmpty()) return;
    const qreal dpr = devicePixelRatioF();
    if (picture_dirty_ || picture_.devicePixelRatio() != dpr) {
        // The image is sized in device pixels; setting its ratio before painting lets draw work in
        // the widget's own coordinates.
        QImage image((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter layer(&image);
        draw(layer);
        // The painter must let go of the image before it is moved into the pixmap.
        layer.end();
        picture_ = QPixmap::fromImage(std::move(image));
        picture_dirty_ = false;
        ++pictures_;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void Chart::draw(QPainter& painter) const {
    for (double y : grid_y_)
        painter.fillRect(QRectF(plot_.left(), std::round(y) - 0.5, plot_.width(), 1.0),
                         grid_color_);
    // The axes: the value axis on the left, and the zero line, which lies above the bottom
    // of the plot whenever the range reaches below zero.
    if (value_axis_)
        painter.fillRect(QRectF(plot_.left() - 0.5, plot_.top(), 1.0, plot_.height()), axis_color_);
    if (zero_line_)
        painter.fillRect(QRectF(plot_.left(), std::round(zero_y_) - 0.5, plot_.width(), 1.0),
                         axis_color_);

    // Without a pen the bars get no outline that would widen them.
    painter.setPen(Qt::NoPen);
    for (const Shape& shape : shapes_) {
        if (shape.bars.empty()) continue;
        painter.setBrush(shape.color);
        painter.drawRects(shape.bars.data(), static_cast<int>(shape.bars.size()));
    }
    // Turned on only now, so that the grid, axes and bars before it keep hard edges.
    painter.setRenderHint(QPainter::Antialiasing);
    QPen line(Qt::black, LINE_WIDTH, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const Shape& shape : shapes_) {
        if (shape.points.isEmpty()) continue;
        line.setColor(shape.color);
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(shape.points);
        // A series with a single value has no line segment, so its dot is all that shows.
        painter.fillPath(shape.dots, shape.color);
    }

    // Must be the font the labels were prepared with in lay_out, or Qt lays the static texts out
    // again and they may no longer fit their rectangles.
    painter.setFont(UiTheme::font(label_size_, false));
    painter.setPen(axis_color_);
    for (const Label& l : y_labels_) painter.drawStaticText(l.rect.topLeft(), l.glyphs);
    for (const Label& l : x_labels_) painter.drawStaticText(l.rect.topLeft(), l.glyphs);
}

}  // namespace dvl::ui
