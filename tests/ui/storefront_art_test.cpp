// The storefront art: a picture that breathes while shown, follows the theme and lets every
// tap through to what lies beneath it.

#include <QFontMetricsF>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <numbers>

#include "ui/screens/storefront_art.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

class StorefrontArtTest : public QObject, protected KitGame {
    Q_OBJECT

  private Q_SLOTS:
    void init() { start(); }
    void cleanup() { stop(); }

    void the_pulse_turns_at_0_7_per_second_within_a_circle() {
        StorefrontArt art;
        QCOMPARE(art.minimumHeight(), 286);
        art.advance(1.0);
        QCOMPARE(art.pulse(), 0.7);
        // 10 s is more than a whole turn (about 9 s): it wraps.
        art.advance(9.0);
        QVERIFY(std::abs(art.pulse() - (7.0 - 2 * std::numbers::pi)) < 1e-9);
        for (int i = 0; i < 200; ++i) {
            art.advance(0.37);
            QVERIFY(art.pulse() >= 0.0 && art.pulse() < 2 * std::numbers::pi);
        }
    }

    // The sale tag holds its caption whole on any art: its share of the width where that is
    // room enough, wider where the caption keeps its smallest readable size.
    void the_sale_tag_holds_its_caption() {
        for (const QSizeF size : {QSizeF(1200, 900), QSizeF(412, 286), QSizeF(296, 286),
                                  QSizeF(200, 286), QSizeF(412, 600)}) {
            const QRectF tag = StorefrontArt::sale_tag(size.width(), size.height());
            const QFontMetricsF fm(StorefrontArt::sale_font(size.height()));
            const double left = 0.835 * size.width();
            const double baseline = 0.452 * size.height();
            const QRectF caption(left, baseline - fm.ascent(),
                                 fm.horizontalAdvance(StorefrontArt::sale_text()),
                                 fm.ascent() + fm.descent());
            QVERIFY2(tag.contains(caption),
                     qPrintable(QString("%1x%2").arg(size.width()).arg(size.height())));
            QCOMPARE(tag.left(), 0.81 * size.width());
            QVERIFY(tag.width() >= 0.09 * size.width() - 1e-9);
            QVERIFY(tag.right() <= size.width());
        }
        // Where the caption fits, the tag is just its share.
        const QRectF large = StorefrontArt::sale_tag(1200, 900);
        QCOMPARE(large, QRectF(0.81 * 1200, 0.42 * 900, 0.09 * 1200, 0.045 * 900));
    }

    void taps_go_through_to_what_lies_beneath() {
        QWidget host;
        host.resize(412, 400);
        auto* button = new QPushButton("под картинкой", &host);
        button->setGeometry(0, 0, 412, 400);
        auto* art = new StorefrontArt(&host);
        art->setGeometry(0, 0, 412, 300);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(206, 150));
        QCOMPARE(clicked.count(), 1);
    }

    void it_draws_from_the_current_palette() {
        StorefrontArt art;
        art.resize(412, 286);
        // Inside the sign, clear of its name and bolts: the sign's own opaque fill.
        const QPoint on_sign(static_cast<int>(0.2 * 412 + 0.06 * 412),
                             static_cast<int>(0.17 * 286 + 0.02 * 286));
        // Inside the building, left of the window and above the plant.
        const QPoint on_wall(static_cast<int>(0.135 * 412), static_cast<int>(0.6 * 286));
        for (const char* theme : {"light", "dark"}) {
            set_theme(theme);
            const QImage image = art.grab().toImage();
            QCOMPARE(image.pixelColor(on_sign), UiTheme::color("primary", theme));
            QCOMPARE(image.pixelColor(on_wall), UiTheme::color("surface_alt", theme));
        }
    }

    void the_glow_breathes_with_the_pulse() {
        StorefrontArt art;
        art.resize(412, 286);
        // Above the sign, in the glow only.
        const QPoint in_glow(206, static_cast<int>(0.06 * 286));
        auto glow_at = [&](double pulse) {
            art.advance((pulse - art.pulse()) / StorefrontArt::PULSE_SPEED);
            return art.grab().toImage().pixelColor(in_glow);
        };
        const QColor bright = glow_at(std::numbers::pi / 2);
        const QColor dim = glow_at(3 * std::numbers::pi / 2);
        QVERIFY2(bright.redF() > dim.redF(), "the glow is brightest at a quarter turn");
    }

    void it_animates_only_while_shown() {
        QWidget host;
        host.resize(412, 300);
        auto* art = new StorefrontArt(&host);
        art->setGeometry(0, 0, 412, 286);
        QVERIFY(!art->animating());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(art->animating());
        QTRY_VERIFY(art->pulse() > 0.02);
        host.hide();
        QVERIFY(!art->animating());
        const double stopped = art->pulse();
        QTest::qWait(60);
        QCOMPARE(art->pulse(), stopped);
        host.show();
        QVERIFY(art->animating());
        QTRY_VERIFY(art->pulse() != stopped);
    }
};

QTEST_MAIN(StorefrontArtTest)
#include "storefront_art_test.moc"
