// The game's icon as it is drawn for the splash, the menu and the window: the same picture at
// 48 and at 512 pixels, an orange tile with the turquoise awning and door of a shop, its
// corners rounded off.
#include <QImage>
#include <QTest>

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
};

QTEST_MAIN(AppIconTest)
#include "app_icon_test.moc"
