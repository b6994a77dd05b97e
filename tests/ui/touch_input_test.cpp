// Scrolling by finger on a device with a touchscreen: the same rules as with a mouse, through the
// touches and the mouse events the system makes of them. Its own program, because the
// touchscreen it registers stays for the whole run.

#include <QPointingDevice>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

class TouchInputTest : public QObject, protected KitGame {
    Q_OBJECT

    QPointingDevice* finger = nullptr;

    void touch_drag(QPoint from, int dy) {
        QWidget* w = &router->window;
        QTest::touchEvent(w, finger).press(0, from, w);
        QTest::touchEvent(w, finger).move(0, from + QPoint(0, dy / 2), w);
        QTest::touchEvent(w, finger).move(0, from + QPoint(0, dy), w);
        QTest::touchEvent(w, finger).release(0, from + QPoint(0, dy), w);
    }

  private Q_SLOTS:
    void initTestCase() { finger = QTest::createTouchDevice(); }
    // Qt keeps a registered device until it is deleted, which unregisters it.
    void cleanupTestCase() { delete finger; }
    void init() {
        start();
        router->scenes["scenes/stats"] = [](dvl::Game& g, const QString& p) {
            auto* s = new ProbeScreen(g, p, "stats");
            s->rows = 30;
            return s;
        };
        router->replace_scene("scenes/stats");
        end_frame();
    }
    void cleanup() { stop(); }

    void a_finger_taps_and_drags_like_a_mouse() {
        ProbeScreen* s = router->screen();
        TouchScrollContainer* area = s->scroll_area();
        QVERIFY(area->touch_mode());
        QScrollBar* bar = area->verticalScrollBar();
        auto* b = s->findChild<QPushButton*>("row3");
        touch_drag(centre_of(b), -10);
        QCOMPARE(s->clicked, std::vector<int>{3});
        QCOMPARE(bar->value(), 0);
        touch_drag(centre_of(b), -60);
        QCOMPARE(s->clicked, std::vector<int>{3});
        QCOMPARE(bar->value(), 60);
        QVERIFY(b->isEnabled());
        QVERIFY(!area->is_tracking());
    }

    void a_finger_answers_a_dialog_and_not_the_page_beneath() {
        ProbeScreen* s = router->screen();
        int confirmed = 0;
        QWidget* layer =
            UiFactory::confirm(s, "Купить?", "Полка за 500 ₽.", [&] { ++confirmed; });
        end_frame();
        // A finger on the dimmed area reaches nothing beneath.
        touch_drag(QPoint(20, 880), 0);
        touch_drag(QPoint(200, 150), -5);
        QVERIFY(s->clicked.empty());
        touch_drag(centre_of(layer->findChild<KitButton*>("ConfirmOk")), 0);
        QCOMPARE(confirmed, 1);
    }
};

QTEST_MAIN(TouchInputTest)
#include "touch_input_test.moc"
