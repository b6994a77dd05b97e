// The key–value card: rows added once, values changed in place by key.

#include <QTest>

#include "ui/kit/key_value_card.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

// Builds cards directly on the stack, without a game or a router, and checks them through the key
// of each row. Rows are added first, then read or changed by the same key, and the label a key
// returns must stay the same object throughout. The last case needs a shown window, because
// wrapping depends on a real layout width.
class KeyValueCardTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void values_change_in_place_by_key() {
        KeyValueCard card;
        card.add_row("Позиции", "—", UiTheme::color("text_dim"));
        card.add_row("Сумма", "0 ₽");
        card.add_row("Скидка", "—", UiTheme::color("primary"));
        QCOMPARE(card.row_count(), 3);
        KitLabel* sum = card.value_label("Сумма");
        QCOMPARE(label_color(sum), UiTheme::color("text"));
        // Counted after the last row is added, so the equal count at the end shows that changing
        // values created no widgets.
        const int children = card.findChildren<QWidget*>().size();

        QVERIFY(card.set_value("Сумма", "1 250 ₽", UiTheme::color("accent")));
        QCOMPARE(card.value_label("Сумма"), sum);
        QCOMPARE(sum->text(), QString("1 250 ₽"));
        QCOMPARE(label_color(sum), UiTheme::color("accent"));
        // Without a colour the value goes back to the plain text colour.
        QVERIFY(card.set_value("Сумма", "0 ₽"));
        QCOMPARE(label_color(sum), UiTheme::color("text"));
        // The other rows are untouched, and nothing was built anew.
        QCOMPARE(card.value_label("Позиции")->text(), QString("—"));
        QCOMPARE(label_color(card.value_label("Скидка")), UiTheme::color("primary"));
        QCOMPARE(card.findChildren<QWidget*>().size(), children);
    }

    void an_unknown_key_changes_nothing_and_a_known_one_is_not_doubled() {
        KeyValueCard card("card", 14);
        card.add_row("Последнее", "ещё не сохранялось");
        QVERIFY(!card.set_value("Версия", "1.2.0"));
        QVERIFY(!card.has_row("Версия"));
        QCOMPARE(card.value_label("Версия"), nullptr);
        // Adding a key that already exists overwrites its value: the count stays 1 and the label
        // reads the new text.
        card.add_row("Последнее", "сегодня, 14:05");
        QCOMPARE(card.row_count(), 1);
        QCOMPARE(card.value_label("Последнее")->text(), QString("сегодня, 14:05"));
        QCOMPARE(card.variant(), QString("CardPanel"));
    }

    void a_long_value_wraps_on_a_narrow_phone() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // The layout parents the card to the window, which deletes it on leaving the scope.
        auto* card = new KeyValueCard;
        card->add_row("Автосохранение", "в конце каждого игрового дня, после отчёта");
        column->addWidget(card);
        column->addStretch();
        window.resize(240, 400);
        window.show();
        end_frame();
        KitLabel* value = card->value_label("Автосохранение");
        QVERIFY(value->geometry().right() <= card->contentsRect().right());
        // The label must be as tall as its wrapped text needs at this width, and the next check
        // rules out a single line.
        QVERIFY(value->height() >= value->heightForWidth(value->width()));
        QVERIFY(value->height() > QFontMetrics(value->font()).height());
    }
};

QTEST_MAIN(KeyValueCardTest)
#include "key_value_card_test.moc"
