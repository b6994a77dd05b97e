// The drawn chart: values below zero, labels that never overlap, and a layout and picture
// worked out once per change of data or size.

#include <QImage>
#include <QPainter>
#include <QTest>

#include "ui/kit/chart.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

// Labels count from 1 while label indexes count from 0, so days(3) gives "1", "2", "3" at indexes
// 0 to 2.
std::vector<QString> days(int count, const QString& pattern = "%1") {
    std::vector<QString> out;
    for (int i = 1; i <= count; ++i) out.push_back(pattern.arg(i));
    return out;
}

// Renders into an off-screen image of the chart's own size, so a test can force a paint, and with
// it the layout and picture counters, without a window.
void paint(Chart& chart) {
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    chart.render(&painter);
}

// No two labels touch (the chart's gap kept between them) and all lie inside the chart.
void check_apart(const Chart& chart, const std::vector<Chart::Label>& labels, bool across) {
    const QRectF whole(QPointF(0, 0), QSizeF(chart.size()));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // A failed check returns from this helper only: the test is marked failed, but its caller
        // runs on to the next line.
        QVERIFY2(whole.contains(labels[i].rect), qPrintable(labels[i].text));
        if (i == 0) continue;
        const QRectF a = labels[i - 1].rect;
        const QRectF b = labels[i].rect;
        // Comparing neighbours is enough because the lists are ordered: day labels run left to
        // right, value labels from the bottom up, so the next value label must end above the top
        // of the one before.
        const bool apart = across ? b.left() >= a.right() + Chart::LABEL_GAP
                                  : a.top() >= b.bottom() + Chart::LABEL_GAP;
        QVERIFY2(apart, qPrintable(labels[i - 1].text + " / " + labels[i].text));
    }
}

}  // namespace

class ChartTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so the theme is made before
    // a test asks it for a colour.
    void init() { UiTheme::make(); }

    void negative_values_hang_below_the_zero_line() {
        Chart chart;
        chart.resize(384, 220);
        // The range spans 2000 and zero lies 500 above its lower end, so the zero line stands 500
        // / 2000 = 0.25 of the plot's height from the bottom.
        chart.set_range(-500, 1500);
        chart.set_labels(days(4));
        chart.set_series(
            {{"Выручка", UiTheme::color("primary"), {1000, 300, 0, 200}, Chart::Kind::BAR},
             {"Прибыль", UiTheme::color("accent"), {400, -200, 0, -500}, Chart::Kind::BAR}});
        const QRectF plot = chart.plot_rect();
        const double zero = chart.zero_y();
        // A quarter of the way up from the bottom.
        QVERIFY(zero > plot.top() && zero < plot.bottom());
        QCOMPARE(zero, plot.bottom() - plot.height() * 0.25);
        // No bar for a zero.
        QCOMPARE(chart.bars(0).size(), std::size_t(3));
        // Skipping the zero shifts the indexes: bars(1) holds 400, -200 and -500, so -200 is at 1
        // and -500 at 2, not at its day's index 3.
        QCOMPARE(chart.bars(1).size(), std::size_t(3));
        // Y grows downwards, so a bar above zero has its bottom on the zero line and a bar below
        // zero its top.
        for (const QRectF& bar : chart.bars(0)) QCOMPARE(bar.bottom(), zero);
        const QRectF loss = chart.bars(1)[1];
        QCOMPARE(loss.top(), zero);
        QCOMPARE(loss.height(), plot.height() * 200.0 / 2000.0);
        // The lowest value reaches the bottom of the plot and no further.
        QCOMPARE(chart.bars(1)[2].bottom(), plot.bottom());
        // The two bars of a day stand side by side, apart, around the day's middle.
        const double middle = plot.left() + plot.width() / 4 * 0.5;
        // Four days split the plot into four equal slots, and the first day's middle is half a
        // slot from the left edge.
        QVERIFY(chart.bars(0)[0].right() < middle);
        QVERIFY(chart.bars(1)[0].left() > middle);
        // The value labels run from the bottom of the range to its top.
        QCOMPARE(chart.y_labels().front().text, QString("-500"));
        QCOMPARE(chart.y_labels().back().text, QString("1500"));
    }

    void lines_run_edge_to_edge_and_stay_in_the_plot() {
        Chart chart;
        chart.resize(412, 210);
        chart.set_range(0, 0.5);
        chart.set_labels(days(14));
        std::vector<double> share(14, 0.25);
        // Beyond the range of 0 to 0.5 on either side: 0.9 must be held at the plot's top and -0.1
        // at its bottom, while the other points, at 0.25, lie halfway up.
        share[3] = 0.9;
        share[4] = -0.1;
        chart.set_series({{"Вы", UiTheme::color("primary"), share, Chart::Kind::LINE}});
        const QRectF plot = chart.plot_rect();
        const QPolygonF& points = chart.points(0);
        QCOMPARE(points.size(), 14);
        QCOMPARE(points.front().x(), plot.left());
        QCOMPARE(points.back().x(), plot.right());
        QCOMPARE(points[3].y(), plot.top());
        QCOMPARE(points[4].y(), plot.bottom());
        QCOMPARE(points[0].y(), plot.center().y());
        QVERIFY(chart.bars(0).empty());
        QVERIFY(chart.testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void labels_are_thinned_never_overlapped_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("bars");
        // Values are streamed in the order the columns were added, and their types must match
        // those columns and the QFETCH calls.
        QTest::newRow("a month on a phone") << 384 << 220 << 30 << "%1" << true;
        QTest::newRow("a month on a small phone") << 300 << 220 << 30 << "%1" << true;
        QTest::newRow("two weeks of long labels") << 412 << 210 << 14 << "День %1" << false;
        QTest::newRow("long labels squeezed") << 120 << 80 << 30 << "День %1" << false;
        QTest::newRow("one label") << 200 << 120 << 1 << "День %1" << false;
        QTest::newRow("short chart") << 300 << 56 << 7 << "%1" << true;
    }
    void labels_are_thinned_never_overlapped() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, count);
        QFETCH(QString, pattern);
        QFETCH(bool, bars);
        Chart chart;
        chart.resize(width, height);
        chart.set_range(-1200, 98000);
        chart.set_labels(days(count, pattern));
        chart.set_series({{"",
                           {},
                           std::vector<double>(count, 500.0),
                           bars ? Chart::Kind::BAR : Chart::Kind::LINE}});
        const std::vector<Chart::Label>& x = chart.x_labels();
        // Must come before back(), which is undefined on an empty vector; a failure here leaves
        // the test.
        QVERIFY(!x.empty());
        // The last day keeps its label however many others are dropped: of 30 labels, index 29.
        QCOMPARE(x.back().index, count - 1);
        check_apart(chart, x, true);
        QVERIFY(!chart.y_labels().empty());
        check_apart(chart, chart.y_labels(), false);
    }

    void a_stride_is_kept_as_the_least_spacing() {
        Chart chart;
        chart.resize(412, 220);
        chart.set_labels(days(30));
        chart.set_series({{"", {}, std::vector<double>(30, 1.0), Chart::Kind::BAR}});
        chart.set_label_stride(5);
        std::vector<int> drawn;
        for (const Chart::Label& l : chart.x_labels()) drawn.push_back(l.index);
        // The last index is added though it breaks the stride, 29 being only four after 25. The
        // parentheses keep the commas of the list from splitting the macro's arguments.
        QCOMPARE(drawn, (std::vector<int>{0, 5, 10, 15, 20, 25, 29}));
    }

    void the_layout_is_worked_out_once_per_change() {
        Chart chart;
        chart.resize(384, 220);
        const std::vector<Chart::Series> series{
            {"", UiTheme::color("primary"), {1, 2, 3}, Chart::Kind::LINE}};
        chart.set_series(series);
        paint(chart);
        paint(chart);
        QCOMPARE(chart.layouts(), 1);
        // A repaint puts the picture drawn for the first one on the page.
        QCOMPARE(chart.pictures(), 1);
        // The same data again is no change.
        chart.set_series(series);
        // No range was set before, so this counts as no change only while 0 to 1 is the range a
        // chart starts with.
        chart.set_range(0, 1);
        paint(chart);
        QCOMPARE(chart.layouts(), 1);
        // A new size is a new layout, also for a chart not shown yet.
        QVERIFY(chart.plot_rect().right() > 300);
        chart.resize(300, 220);
        // Asking for the plot already works out the second layout; the paint below reuses it, so
        // the count is 2 and not 3.
        QVERIFY(chart.plot_rect().right() < 300);
        paint(chart);
        QCOMPARE(chart.layouts(), 2);
        chart.set_series({{"", UiTheme::color("primary"), {1, 2, 4}, Chart::Kind::LINE}});
        paint(chart);
        QCOMPARE(chart.layouts(), 3);
        // One picture each for the first paint, the new size and the changed value.
        QCOMPARE(chart.pictures(), 3);
    }

    void too_small_to_draw_draws_nothing() {
        Chart chart;
        // One pixel short in width alone is enough to leave the layout empty, though the height is
        // ample and there is data to draw.
        chart.resize(Chart::MIN_SIZE - 1, 200);
        chart.set_labels(days(3));
        chart.set_series({{"", {}, {1, 2, 3}, Chart::Kind::BAR}});
        paint(chart);
        QVERIFY(chart.plot_rect().isEmpty());
        QVERIFY(chart.x_labels().empty());
        QVERIFY(chart.bars(0).empty());
    }
};

// Supplies main(), which runs the private slots as tests. The moc file is included after it
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(ChartTest)
#include "chart_test.moc"
