// The switch row: the whole row toggles, the switch follows, and the row is named.

#include <QSignalSpy>
#include <QTest>

#include "ui/kit/switch_row.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

// Builds a real window around one switch row and drives it with simulated taps and drags, then
// reads back the row's state, its signal and the look of its parts. QtTest calls init() and
// cleanup() around each test and each data row, so every case starts from a new row that is on.
// The drag test leaves that row alone and fills a scrolling page of its own.
class SwitchRowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Adding the row to the layout makes the window its parent, so window.reset() deletes it and
    // the pointer dangles until the next init().
    SwitchRow* row = nullptr;

  private Q_SLOTS:
    void init() {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        row = new SwitchRow("Звук", "Сигналы кассы, поставок и событий.", true, "◉");
        column->addWidget(row);
        column->addStretch();
        window->resize(360, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        end_frame();
    }
    void cleanup() { window.reset(); }

    void a_tap_anywhere_on_the_row_toggles_it_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("title") << "title";
        QTest::newRow("description") << "description";
        QTest::newRow("switch") << "switch";
        QTest::newRow("glyph") << "glyph";
        QTest::newRow("padding") << "padding";
    }
    void a_tap_anywhere_on_the_row_toggles_it() {
        QFETCH(QString, where);
        const std::map<QString, QWidget*> parts{{"title", row->title_label()},
                                                {"description", row->description_label()},
                                                {"switch", row->switch_widget()},
                                                {"glyph", row->glyph_label()},
                                                {"padding", row}};
        QWidget* target = parts.at(where);
        // The centre of the row could land on a label, so the padding case aims 4 px in from the
        // row's top left corner.
        const QPoint at = where == "padding" ? in_window(row, QPoint(4, 4)) : centre_of(target);
        QSignalSpy spy(row, &SwitchRow::toggled);
        tap(*window, at);
        // Exactly one signal: a child that handled the tap as well as the row would flip the state
        // twice and report it twice.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QVERIFY(!row->is_on());
        QCOMPARE(row->switch_widget()->text(), QString("○ Выкл"));
        QCOMPARE(row->switch_widget()->variant(), QString("SecondaryButton"));
        QCOMPARE(label_color(row->glyph_label()), UiTheme::color("text_muted"));
        // The spy is not cleared, so its count runs on to 2, and the same point must switch the
        // row back on.
        tap(*window, at);
        QCOMPARE(spy.count(), 2);
        QVERIFY(row->is_on());
        QCOMPARE(row->switch_widget()->text(), QString("● Вкл"));
        QCOMPARE(row->switch_widget()->variant(), QString("PrimaryButton"));
        QCOMPARE(label_color(row->glyph_label()), UiTheme::color("primary"));
    }

    void a_drag_over_rows_scrolls_the_page_and_toggles_nothing() {
        QWidget page_window;
        auto* column = new QVBoxLayout(&page_window);
        column->setContentsMargins(0, 0, 0, 0);
        TouchScrollContainer* area = UiFactory::scroll();
        auto* page = new QWidget;
        QVBoxLayout* rows = UiFactory::vbox(12);
        page->setLayout(rows);
        std::vector<SwitchRow*> all;
        // Twelve rows at 48 px or more need at least 576 px, which overflows the 400 px window and
        // gives the drag something to scroll.
        for (int i = 0; i < 12; ++i) {
            all.push_back(new SwitchRow(QString("Настройка %1").arg(i), "Описание", false));
            rows->addWidget(all.back());
        }
        area->setWidget(page);
        column->addWidget(area);
        page_window.resize(360, 400);
        page_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page_window));
        end_frame();
        QSignalSpy spy(all[2], &SwitchRow::toggled);
        drag(page_window, centre_of(all[2]), QPoint(0, -120));
        // Without this check a drag that did nothing at all would also pass the two checks below.
        QVERIFY(area->verticalScrollBar()->value() > 0);
        QCOMPARE(spy.count(), 0);
        for (SwitchRow* r : all) QVERIFY(!r->is_on());
        // And a tap after the drag still toggles.
        tap(page_window, centre_of(all[3]));
        QVERIFY(all[3]->is_on());
    }

    void the_row_is_named_and_keeps_the_kit_conventions() {
        QCOMPARE(row->accessibleName(), QString("Звук"));
        QCOMPARE(row->accessibleDescription(), QString("Сигналы кассы, поставок и событий."));
        QVERIFY(row->isCheckable());
        QCOMPARE(row->focusPolicy(), Qt::NoFocus);
        QVERIFY(row->height() >= 48);
        // The switch sits at the right, clear of the texts, at its size.
        QCOMPARE(row->switch_widget()->size(), QSize(104, 48));
        QVERIFY(row->switch_widget()->geometry().left() > row->title_label()->geometry().right());
        // QRect::right() is left + width − 1, so a switch flush with the edge still passes: 256 +
        // 104 − 1 = 359 in a 360 px row.
        QVERIFY(row->switch_widget()->geometry().right() < row->width());
    }
};

QTEST_MAIN(SwitchRowTest)
#include "switch_row_test.moc"
