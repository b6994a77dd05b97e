// The statistics' bar chart: its axis labels, the day labels it names, loss bars under the zero
// line, and a chart too small or without days that draws nothing.

#include <QImage>
#include <QPainter>
#include <QTest>

#include "ui/screens/revenue_chart.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

RevenueChart* make_chart() {
    return new RevenueChart(UiTheme::color("line"), UiTheme::color("text_muted"),
                            UiTheme::color("primary"), UiTheme::color("accent"));
}

std::vector<QString> day_labels(int count) {
    std::vector<QString> out;
    for (int i = 1; i <= count; ++i) out.push_back(QString::number(i));
    return out;
}

// Whether anything but the transparent background was painted.
bool paints_anything(RevenueChart& chart) {
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    chart.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return true;
    return false;
}

}  // namespace

class RevenueChartTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() { UiTheme::make(); }

    void value_labels_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("small") << 750.4 << "750";
        QTest::newRow("negative") << -500.0 << "-500";
        QTest::newRow("whole thousands") << 12000.0 << "12к";
        QTest::newRow("between thousands") << 1500.0 << "1.5к";
        QTest::newRow("quarter thousands") << 1250.0 << "1.25к";
        QTest::newRow("a loss in thousands") << -2500.0 << "-2.5к";
        QTest::newRow("millions") << 1'500'000.0 << "1.5м";
    }
    void value_labels() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(RevenueChart::value_text(value), text);
    }

    // A fresh chart: the axis 0..1000, label size 11, no days, and the colours it was given.
    void defaults_and_colours() {
        std::unique_ptr<RevenueChart> chart(make_chart());
        QCOMPARE(chart->min_value(), 0.0);
        QCOMPARE(chart->max_value(), 1000.0);
        QCOMPARE(chart->label_size(), 11);
        QCOMPARE(chart->count(), 0);
        QVERIFY(chart->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(chart->series().size(), std::size_t(2));
        QCOMPARE(chart->series()[0].color, UiTheme::color("primary"));
        QCOMPARE(chart->series()[1].color, UiTheme::color("accent"));
        chart->set_profit_color(UiTheme::color("danger"));
        QCOMPARE(chart->series()[1].color, UiTheme::color("danger"));
    }

    // Thirty days name every fifth day and the last; a week names every day.
    void day_labels_are_thinned_to_about_seven() {
        for (const auto& [count, expected] :
             std::vector<std::pair<int, std::vector<int>>>{{30, {0, 5, 10, 15, 20, 25, 29}},
                                                           {7, {0, 1, 2, 3, 4, 5, 6}},
                                                           {12, {0, 2, 4, 6, 8, 10, 11}}}) {
            std::unique_ptr<RevenueChart> chart(make_chart());
            chart->resize(384, 240);
            chart->set_labels(day_labels(count));
            std::vector<int> drawn;
            for (const Chart::Label& l : chart->x_labels()) drawn.push_back(l.index);
            QCOMPARE(drawn, expected);
        }
    }

    // On the narrowest phone, three-digit days of a long game still never touch.
    void labels_never_overlap_on_a_narrow_phone() {
        std::unique_ptr<RevenueChart> chart(make_chart());
        chart->resize(300, 220);
        std::vector<QString> labels;
        for (int day = 336; day < 366; ++day) labels.push_back(QString::number(day));
        chart->set_labels(labels);
        chart->set_min_value(-150'000);
        chart->set_max_value(1'250'000);
        for (const auto* list : {&chart->x_labels(), &chart->y_labels()}) {
            const bool across = list == &chart->x_labels();
            for (std::size_t i = 1; i < list->size(); ++i) {
                const QRectF a = (*list)[i - 1].rect;
                const QRectF b = (*list)[i].rect;
                QVERIFY(across ? b.left() >= a.right() + Chart::LABEL_GAP
                               : a.top() >= b.bottom() + Chart::LABEL_GAP);
            }
        }
        QCOMPARE(chart->x_labels().back().text, QString("365"));
        QVERIFY(chart->plot_rect().left() >= 42.0);
    }

    // Grid lines stand on the axis' round values, zero among them; without a step, or with one
    // that does not divide the axis, on its quarters.
    void grid_lines_stand_at_the_quarters_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("below zero")
            << -100.0 << 400.0 << QStringList{"-100", "25", "150", "275", "400"};
        QTest::newRow("a loss and thousands")
            << -500.0 << 1500.0 << QStringList{"-500", "0", "500", "1к", "1.5к"};
        QTest::newRow("quarters of thousands")
            << 0.0 << 1500.0 << QStringList{"0", "375", "750", "1.13к", "1.5к"};
        QTest::newRow("every day zero") << 0.0 << 1.0 << QStringList{"0", "0.25", "0.5", "0.75", "1"};
        QTest::newRow("millions")
            << 0.0 << 2'000'000.0 << QStringList{"0", "500к", "1.0м", "1.5м", "2.0м"};
    }
    // Five lines at the quarters of the axis, each labelled with the value it stands at.
    void grid_lines_stand_at_the_quarters() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(QStringList, labels);
        std::unique_ptr<RevenueChart> chart(make_chart());
        chart->resize(384, 320);
        chart->set_revenue({high});
        chart->set_labels(day_labels(1));
        chart->set_min_value(low);
        chart->set_max_value(high);
        QStringList drawn;
        for (const Chart::Label& l : chart->y_labels()) drawn << l.text;
        QCOMPARE(drawn, labels);
    }

    // Revenue on the left of its day, profit on the right; a loss hangs from the zero line,
    // which stands above the plot's bottom when the axis goes below zero.
    void a_loss_hangs_below_the_zero_line() {
        std::unique_ptr<RevenueChart> chart(make_chart());
        chart->resize(384, 240);
        chart->set_revenue({1000, 400});
        chart->set_profit({300, -500});
        chart->set_labels(day_labels(2));
        chart->set_min_value(-500);
        chart->set_max_value(1500);
        const QRectF plot = chart->plot_rect();
        const double zero = chart->zero_y();
        QVERIFY(zero < plot.bottom() - 1);
        QCOMPARE(zero, plot.top() + plot.height() * 0.75);
        const auto& revenue = chart->bars(0);
        const auto& profit = chart->bars(1);
        QCOMPARE(revenue.size(), std::size_t(2));
        QCOMPARE(profit.size(), std::size_t(2));
        QVERIFY(revenue[0].right() < profit[0].left());
        QCOMPARE(revenue[0].bottom(), zero);
        QCOMPARE(profit[1].top(), zero);
        QCOMPARE(profit[1].bottom(), plot.bottom());
        // Each bar is three tenths of its day's slot, within 2..14.
        QCOMPARE(revenue[0].width(), std::clamp(plot.width() / 2 * 0.3, 2.0, 14.0));
    }

    void nothing_is_drawn_when_small_or_without_days() {
        std::unique_ptr<RevenueChart> chart(make_chart());
        chart->resize(384, 240);
        QVERIFY(!paints_anything(*chart));
        chart->set_revenue({100});
        chart->set_profit({50});
        chart->set_labels(day_labels(1));
        QVERIFY(paints_anything(*chart));
        chart->resize(63, 240);
        QVERIFY(!paints_anything(*chart));
        chart->resize(240, 63);
        QVERIFY(!paints_anything(*chart));
    }
};

QTEST_MAIN(RevenueChartTest)
#include "revenue_chart_test.moc"
