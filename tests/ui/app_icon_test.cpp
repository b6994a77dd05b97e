// The game's icon as it is drawn for the splash, the menu and the window: the same picture at
// 48 and at 512 pixels, an orange tile with the turquoise awning and door of a shop, its
// corners rounded off; and the scalable icon the game installs, drawn by hand to the same shapes.
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cstdlib>

#ifdef DVL_ICON_SVG
#include <QSvgRenderer>
#endif

#include "ui/kit/app_icon.h"

namespace {

bool orange(QColor c) {
    return c.red() > 200 && c.red() > c.green() + 40 && c.green() > c.blue();
}
bool turquoise(QColor c) {
    return c.green() > c.red() + 60 && c.blue() > c.red() + 40;
}
bool cream(QColor c) {
    return c.red() > 230 && c.green() > 220 && c.blue() > 200;
}

}  // namespace

class AppIconTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void reads_the_same_at_every_size_data() {
        QTest::addColumn<int>("side");
        QTest::newRow("48") << 48;
        QTest::newRow("512") << 512;
    }
    void reads_the_same_at_every_size() {
        QFETCH(int, side);
        const QImage icon = dvl::ui::app_icon_pixmap(side, 1.0).toImage();
        QCOMPARE(icon.size(), QSize(side, side));
        // Points of the 512-unit drawing, where each part of it lies.
        auto at = [&](int x, int y) { return icon.pixelColor(x * side / 512, y * side / 512); };
        QCOMPARE(at(2, 2).alpha(), 0);
        QVERIFY(orange(at(256, 40)));
        QVERIFY(orange(at(40, 300)));
        QVERIFY(turquoise(at(118, 170)));
        QVERIFY(turquoise(at(256, 380)));
        QVERIFY(cream(at(160, 390)));
    }

    void the_window_icon_has_the_title_bar_sizes() {
        const QIcon icon = dvl::ui::app_icon();
        QVERIFY(icon.availableSizes().contains(QSize(48, 48)));
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    }

    void the_scalable_icon_is_the_painted_one() {
#ifndef DVL_ICON_SVG
        QSKIP("Qt SVG is not installed");
#else
        constexpr int SIDE = 256;
        QSvgRenderer svg(QStringLiteral(DVL_ICON_SVG));
        QVERIFY(svg.isValid());
        QImage drawn(SIDE, SIDE, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            svg.render(&painter, QRectF(0, 0, SIDE, SIDE));
        }
        const QImage painted = dvl::ui::app_icon_pixmap(SIDE, 1.0).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        // Edges may antialias a little apart; a shape moved, resized or recoloured does not.
        // Compared premultiplied, so that a nearly clear edge pixel counts by what it shows.
        int apart = 0;
        for (int y = 0; y < SIDE; ++y) {
            const auto* a_line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            const auto* b_line = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
            for (int x = 0; x < SIDE; ++x) {
                const QRgb a = a_line[x], b = b_line[x];
                const int d =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                if (d > 64) ++apart;
            }
        }

        QVERIFY2(apart < 40, qPrintable(QStringLiteral("%1 pixels differ").arg(apart)));
#endif
    }
};

QTEST_MAIN(AppIconTest)
#include "app_icon_test.moc"
