// Dragging over buttons scrolls the page and does not press them; a short tap still presses.

#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

// Drives a page of clickable rows with synthetic mouse events and checks when a gesture counts as
// a press and when it scrolls. KitGame gives each test a fresh game and router; open_page() then
// puts up a screen with the wanted number of rows, and must run before bar() or row(), which look
// into the current screen. Gestures go to the window in window coordinates. Their outcome is read
// from the screen's clicked list and from scroll bar values.
class TouchScrollTest : public QObject, protected KitGame {
    Q_OBJECT

    ProbeScreen* open_page(int rows) {
        // The factory runs inside replace_scene(), so it has to be registered first; rows is
        // captured by value because the lambda stays in the router's map after this call returns.
        router->scenes["scenes/stats"] = [rows](dvl::Game& g, const QString& p) {
            auto* s = new ProbeScreen(g, p, "stats");
            s->rows = rows;
            return s;
        };
        router->replace_scene("scenes/stats");
        end_frame();
        return router->screen();
    }

    QScrollBar* bar() { return router->screen()->scroll_area()->verticalScrollBar(); }
    // Finds a row by the object name that ProbeScreen::build_content() gives it. An index at or
    // past the page's row count yields null.
    QPushButton* row(int i) {
        return router->screen()->findChild<QPushButton*>(QString("row%1").arg(i));
    }

  private Q_SLOTS:
    void init() { start(); }
    void cleanup() { stop(); }

    // The rows sit on both sides of the threshold: 13 pixels must still press, 20 must not.
    void short_moves_press_and_long_ones_scroll_data() {
        QTest::addColumn<int>("distance");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("10 px is a tap") << 10 << true;
        QTest::newRow("13 px is still a tap") << 13 << true;
        QTest::newRow("20 px is a drag") << 20 << false;
        QTest::newRow("200 px is a drag") << 200 << false;
    }
    void short_moves_press_and_long_ones_scroll() {
        QFETCH(int, distance);
        QFETCH(bool, pressed);
        ProbeScreen* s = open_page(30);
        bar()->setValue(300);
        QPushButton* b = row(6);
        QVERIFY(b->isVisible());
        // Taken after setValue(), since scrolling moves the row within the window and an earlier
        // point would miss it.
        const QPoint start = centre_of(b);
        press_at(router->window, start);
        move_to(router->window, start - QPoint(0, distance / 2));
        // Halfway through a long drag the button is shown disabled, so it cannot fire.
        if (!pressed && distance / 2 >= 14) QVERIFY(!b->isEnabled());
        move_to(router->window, start - QPoint(0, distance));
        release_at(router->window, start - QPoint(0, distance));
        QCOMPARE(s->clicked.empty(), !pressed);
        QVERIFY(b->isEnabled());
        if (pressed) {
            QCOMPARE(bar()->value(), 300);
        } else {
            // Finger up scrolls the content up. The motion that crosses the threshold scrolls
            // by its own delta; the pixels before it are not made up.
            const bool first_crosses = distance / 2 >= 14;
            // For 20 pixels the halfway move of 10 is too short, so the second move crosses and
            // scrolls by its own 10: 310. For 200 the first move of 100 already crosses, both
            // count, and the bar ends at 500.
            QCOMPARE(bar()->value(), 300 + (first_crosses ? distance : distance - distance / 2));
        }
    }

    void the_threshold_motion_scrolls_by_its_own_delta() {
        open_page(30);
        bar()->setValue(300);
        const QPoint start = centre_of(row(6));
        press_at(router->window, start);
        move_to(router->window, start - QPoint(0, 10));  // below the threshold: nothing
        QCOMPARE(bar()->value(), 300);
        move_to(router->window, start - QPoint(0, 16));  // crosses it: scrolls by 6, not 16
        QCOMPARE(bar()->value(), 306);
        move_to(router->window, start - QPoint(0, 40));
        // The last move adds 24 to 306. The finger has travelled 40 pixels but the page 30, as the
        // first 10 are never caught up.
        QCOMPARE(bar()->value(), 330);
        release_at(router->window, start - QPoint(0, 40));
    }

    // A drag disables the pressed button and enables it again on release. That must not switch on
    // a button that was already off before the press.
    void a_button_disabled_before_the_drag_stays_disabled() {
        open_page(30);
        QPushButton* b = row(2);
        b->setEnabled(false);
        drag(router->window, centre_of(b), QPoint(0, -60));
        QVERIFY(!b->isEnabled());
        QVERIFY(bar()->value() > 0);
    }

    void the_offset_stays_inside_the_page() {
        open_page(30);
        drag(router->window, centre_of(row(2)), QPoint(0, 120));
        QCOMPARE(bar()->value(), 0);
        // Ten steps of 500 pixels carry the pointer far above the window, and the value must stop
        // at the maximum.
        drag(router->window, centre_of(row(4)), QPoint(0, -5000), 10);
        QCOMPARE(bar()->value(), bar()->maximum());
    }

    void a_short_page_does_not_move() {
        ProbeScreen* s = open_page(2);
        QCOMPARE(bar()->maximum(), 0);
        drag(router->window, centre_of(row(1)), QPoint(0, -80));
        QCOMPARE(bar()->value(), 0);
        QVERIFY(s->clicked.empty());
    }

    void a_modal_list_scrolls_alone_over_a_scrolling_page() {
        ProbeScreen* s = open_page(30);
        bar()->setValue(200);
        QWidget* layer = UiFactory::overlay(s);
        TouchScrollContainer* list = UiFactory::scroll();
        list->setFixedSize(300, 400);
        auto* page = new QWidget;
        QVBoxLayout* column = UiFactory::vbox(8);
        page->setLayout(column);
        QPushButton* first = nullptr;
        for (int i = 0; i < 20; ++i) {
            KitButton* b = UiFactory::button(QString("Вариант %1").arg(i), "secondary", 60);
            if (!first) first = b;
            column->addWidget(b);
        }
        list->setWidget(page);
        // Alignment needs QBoxLayout's addWidget(), hence the cast. It is unchecked, so the
        // overlay's layout must remain a QVBoxLayout.
        static_cast<QVBoxLayout*>(layer->layout())->addWidget(list, 0, Qt::AlignCenter);
        end_frame();
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        drag(router->window, centre_of(first) + QPoint(0, 120), QPoint(0, -100));
        // The drag goes in four steps of 25 pixels; the first one already crosses the threshold,
        // so all 100 count.
        QCOMPARE(list->verticalScrollBar()->value(), 100);
        QCOMPARE(bar()->value(), 200);
        // The dimmed area around the list belongs to the modal layer: the page beneath stays.
        drag(router->window, QPoint(20, 880), QPoint(0, -100));
        QCOMPARE(bar()->value(), 200);
        QVERIFY(s->clicked.empty());
    }

    void an_inner_scroll_area_beats_the_one_it_sits_in() {
        ProbeScreen* s = open_page(30);
        TouchScrollContainer* inner = UiFactory::scroll();
        inner->setFixedHeight(200);
        auto* page = new QWidget;
        page->setMinimumHeight(1000);
        inner->setWidget(page);
        s->content()->insertWidget(0, inner);
        end_frame();
        drag(router->window, centre_of(inner), QPoint(0, -60));
        QVERIFY(inner->verticalScrollBar()->value() > 0);
        QCOMPARE(bar()->value(), 0);
    }
};

QTEST_MAIN(TouchScrollTest)
#include "touch_scroll_test.moc"
