// The switch row: the whole row toggles, the switch follows, and the row is named.

#include <QSignalSpy>
#include <QTest>

#include "ui/kit/switch_row.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

class SwitchRowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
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
        const QPoint at = where == "padding" ? in_window(row, QPoint(4, 4)) : centre_of(target);
        QSignalSpy spy(row, &SwitchRow::toggled);
        tap(*window, at);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QVERIFY(!row->is_on());
        QVERIFY(!row->switch_widget()->isChecked());
        QCOMPARE(label_color(row->glyph_label()), UiTheme::color("text_muted"));
        tap(*window, at);
        QCOMPARE(spy.count(), 2);
        QVERIFY(row->is_on());
        QVERIFY(row->switch_widget()->isChecked());
        QCOMPARE(label_color(row->glyph_label()), UiTheme::color("primary"));
    }

    void the_row_is_named_and_keeps_the_kit_conventions() {
        QCOMPARE(row->accessibleName(), QString("Звук"));
        QCOMPARE(row->accessibleDescription(), QString("Сигналы кассы, поставок и событий."));
        QVERIFY(row->isCheckable());
        QCOMPARE(row->focusPolicy(), Qt::NoFocus);
        QVERIFY(row->height() >= 48);
        // The switch sits at the right, clear of the texts.
        QVERIFY(row->switch_widget()->geometry().left() > row->title_label()->geometry().right());
        QVERIFY(row->switch_widget()->geometry().right() < row->width());
    }
};

QTEST_MAIN(SwitchRowTest)
#include "switch_row_test.moc"
