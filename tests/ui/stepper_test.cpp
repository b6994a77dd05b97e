// The stepper: its range and step, the ends it stops at, and how its value reads.

#include <QSignalSpy>
#include <QTest>

#include "ui/kit/stepper.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

// Drives the stepper with real mouse clicks and checks the value, the signals it emits, its label
// and which buttons are enabled. make() builds a new stepper in a shown window for a test, and the
// last test also compares the static painted form with a real widget. The window member owns the
// stepper, so a pointer from make() is good only until the next call.
class StepperTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;

    // The formatter adds a unit to the number, so label checks must expect the same suffix.
    Stepper* make(int min, int max, int step, int value) {
        window = std::make_unique<QWidget>();
        auto* s = new Stepper(
            min, max, step, value, [](int v) { return QString("%1 шт.").arg(v); }, window.get());
        window->resize(300, 80);
        window->show();
        return s;
    }
    // The click travels through normal event delivery, so a disabled button ignores it.
    static void press(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

  private Q_SLOTS:
    // The theme is made before each test builds its widgets, since colours are looked up in it.
    void init() { UiTheme::make(); }

    void presses_walk_the_range_and_stop_at_its_ends_data() {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QList<int>>("emitted");
        // Five presses give only three signals: at 30 the plus button is disabled and the last two
        // clicks do nothing.
        QTest::newRow("up to the top") << 0 << 30 << 10 << 0 << "+++++" << QList<int>{10, 20, 30};
        QTest::newRow("down to the bottom") << 10 << 200 << 10 << 30 << "---" << QList<int>{20, 10};
        // A step that does not divide the range stops at the end rather than past it.
        QTest::newRow("uneven step") << 0 << 25 << 10 << 20 << "+-" << QList<int>{25, 15};
        // 90 becomes 50 on construction, before the spy is attached, and at the top the plus press
        // emits nothing.
        QTest::newRow("a start outside is clamped") << 0 << 50 << 10 << 90 << "+" << QList<int>{};
    }
    void presses_walk_the_range_and_stop_at_its_ends() {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, step);
        QFETCH(int, start);
        QFETCH(QString, presses);
        QFETCH(QList<int>, emitted);
        Stepper* s = make(min, max, step, start);
        QSignalSpy spy(s, &Stepper::value_changed);
        for (QChar c : presses) press(c == '+' ? s->plus_button() : s->minus_button());
        QList<int> got;
        for (const QList<QVariant>& args : spy) got << args.at(0).toInt();
        QCOMPARE(got, emitted);
        QCOMPARE(s->value_label()->text(), QString("%1 шт.").arg(s->value()));
        // A button closes only at its own end, not when less than a full step is left: at 20 of 25
        // plus is still enabled.
        QCOMPARE(s->minus_button()->isEnabled(), s->value() > min);
        QCOMPARE(s->plus_button()->isEnabled(), s->value() < max);
    }

    void a_new_range_clamps_the_value() {
        Stepper* s = make(0, 500, 10, 300);
        QSignalSpy spy(s, &Stepper::value_changed);
        // Shrinking the range moves 300 to 200, and that move is announced by one signal.
        s->set_range(0, 200);
        QCOMPARE(s->value(), 200);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!s->plus_button()->isEnabled());
        // A value already inside stays and says nothing.
        s->set_range(0, 400);
        // Setting the value it already has emits nothing, so the count stays at 1. Plus opens
        // again because 200 is now below the new top of 400.
        s->set_value(200);
        QCOMPARE(spy.count(), 1);
        QVERIFY(s->plus_button()->isEnabled());
    }

    void buttons_are_touch_sized_and_never_take_focus() {
        Stepper* s = make(0, 500, 10, 0);
        for (KitButton* b : {s->minus_button(), s->plus_button()}) {
            QVERIFY(b->height() >= 48);
            QVERIFY(b->width() >= 48);
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        }
        // The value label fits the widest end, so the row keeps its width as the value moves.
        const int width = s->sizeHint().width();
        s->set_value(500);
        QCOMPARE(s->sizeHint().width(), width);
        // The text must match what make()'s formatter gives for the range's maximum.
        QVERIFY(s->value_label()->width() >=
                QFontMetrics(s->value_label()->font()).horizontalAdvance("500 шт."));
    }

    void the_caller_colours_the_value() {
        Stepper* s = make(0, 500, 10, 0);
        // The tint applies at once to the current value, 0, and again after each change: one press
        // makes it 10 and the colour turns primary.
        s->set_tint([](int v) { return UiTheme::color(v > 0 ? "primary" : "text_dim"); });
        QCOMPARE(label_color(s->value_label()), UiTheme::color("text_dim"));
        press(s->plus_button());
        QCOMPARE(label_color(s->value_label()), UiTheme::color("primary"));
    }

    // The painted form closes its buttons where the widget does and steps the same way.
    void the_painted_pieces_follow_the_widgets_rules() {
        struct Case {
            int value, min, max;
            bool minus, plus;
        };
        // The cases are the bottom, the middle, the top, and a range of a single value where both
        // buttons are closed.
        for (const Case& c : {Case{0, 0, 500, false, true}, Case{250, 0, 500, true, true},
                              Case{500, 0, 500, true, false}, Case{3, 3, 3, false, false}}) {
            const std::vector<CardItem> pieces =
                Stepper::card_pieces(c.value, c.min, c.max, QString::number(c.value),
                                     UiFactory::p("text"), "Кефир");
            QCOMPARE(pieces.size(), std::size_t(3));
            QCOMPARE(pieces[0].button.id, QString("minus"));
            QCOMPARE(pieces[2].button.id, QString("plus"));
            QCOMPARE(pieces[0].button.enabled, c.minus);
            QCOMPARE(pieces[2].button.enabled, c.plus);
            // The accessible name joins the action with the item name passed last, so steppers for
            // different items can be told apart.
            QCOMPARE(pieces[0].button.accessible_name, QString("Уменьшить: Кефир"));
            // A real widget with the same range and value is built for each case, so the two forms
            // cannot drift apart unnoticed.
            Stepper widget(c.min, c.max, 10, c.value);
            QCOMPARE(widget.minus_button()->isEnabled(), c.minus);
            QCOMPARE(widget.plus_button()->isEnabled(), c.plus);
        }
        // The change is signed and the result is clamped: 490 + 10 just reaches 500, while 5 - 10
        // would be -5 and becomes 0.
        QCOMPARE(Stepper::stepped(490, 10, 0, 500), 500);
        QCOMPARE(Stepper::stepped(500, 10, 0, 500), 500);
        QCOMPARE(Stepper::stepped(0, -10, 0, 500), 0);
        QCOMPARE(Stepper::stepped(5, -10, 0, 500), 0);
    }
};

QTEST_MAIN(StepperTest)
#include "stepper_test.moc"
