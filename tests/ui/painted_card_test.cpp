// Painted cards as the player meets them: taps and drags over a scrolling list of them, the
// keyboard, what a screen reader is told, and the height that follows wrapped text.

#include <QAccessible>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "ui/kit/painted_card.h"
#include "ui/kit/touch_scroll_container.h"
#include "ui/kit/ui_factory.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

// A row like the shelf list's: a chip, a title over a stock line, and two buttons (the second
// one disabled when `locked`).
CardModel row_model(int n, bool locked = false) {
    CardModel m;
    CardRow row;
    row.items.push_back(CardItem::of_chip({"МЛК", QColor("#6EC6FF"), true, {}, {}}));
    row.items.push_back(CardItem::of_texts(
        {{QString("Товар %1").arg(n), 14, {}, false, false, {}},
         {"20 шт · срок: 7 дн.", 11, QColor("#888888"), false, false, "SlotStock"}}));
    CardButton more = CardButton::of("more", "＋ место", "chip");
    more.enabled = !locked;
    row.items.push_back(CardItem::of_button(more));
    CardButton open = CardButton::of("open", "→", "ghost");
    open.square = true;
    open.accessible_name = QString("Открыть: Товар %1").arg(n);
    row.items.push_back(CardItem::of_button(open));
    m.rows.push_back(row);
    CardRow wide;
    wide.items.push_back(
        CardItem::of_button(CardButton::of("place", "＋ Поставить товар", "ghost"), 1));
    m.rows.push_back(wide);
    return m;
}

}  // namespace

class PaintedCardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    TouchScrollContainer* scroll = nullptr;
    QList<PaintedCard*> cards;
    // (card, action id) of every action that fired.
    QList<std::pair<int, QString>> fired;

    // A phone-size window scrolling a list of twenty painted rows.
    void build(int count = 20) {
        window = std::make_unique<QWidget>();
        window->resize(PHONE_W, PHONE_H);
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        scroll = UiFactory::scroll();
        auto* page = new QWidget;
        page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QVBoxLayout* list = UiFactory::vbox(8);
        page->setLayout(list);
        cards.clear();
        fired.clear();
        for (int i = 0; i < count; ++i) {
            auto* card = new PaintedCard(row_model(i, i == 1));
            connect(card, &PaintedCard::action_triggered, this, [this, i](const QString& id) {
                fired.push_back({i, id});
            });
            list->addWidget(card);
            cards << card;
        }
        scroll->setWidget(page);
        column->addWidget(scroll);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        end_frame();
    }
    int offset() const { return scroll->verticalScrollBar()->value(); }

  private Q_SLOTS:
    void cleanup() { window.reset(); }

    void a_tap_presses_a_drag_scrolls() {
        struct Row {
            const char* name;
            int card;
            const char* action;  // "" : a press on the card's text, away from its buttons
            QPoint move;
            bool fires;
            bool scrolls;
        };
        const std::vector<Row> rows = {
            {"a tap", 0, "open", {0, 0}, true, false},
            {"a finger that moves 10 px still taps", 0, "open", {0, -10}, true, false},
            {"a 20 px drag scrolls and does not tap", 0, "open", {0, -20}, false, true},
            {"a drag over a wide button", 2, "place", {0, -40}, false, true},
            {"a drag that starts on the text", 3, "", {0, -60}, false, true},
            {"a disabled button does not fire", 1, "more", {0, 0}, false, false},
        };
        for (const Row& row : rows) {
            build();
            PaintedCard* card = cards.value(row.card);
            const QPoint from =
                *row.action
                    ? centre_of(card, card->action_index(row.action))
                    : in_window(card, QPoint(card->width() / 2, card->action_rect(0).center().y()));
            drag(*window, from, row.move, 4);
            end_frame();
            const bool fired_here = !fired.isEmpty();
            QVERIFY2(fired_here == row.fires, row.name);
            if (row.fires) QCOMPARE(fired.value(0), std::make_pair(row.card, QString(row.action)));
            QVERIFY2((offset() > 0) == row.scrolls, row.name);
            // The drag let go of the press: nothing is shown pressed and the next tap works.
            QCOMPARE(card->pressed_action(), -1);
            QVERIFY(!scroll->is_tracking());
        }
        // After a drag, a tap on another row presses it.
        build();
        drag(*window, centre_of(cards[0], cards[0]->action_index("open")), {0, -30});
        QVERIFY(fired.isEmpty());
        tap(*window, centre_of(cards[4], cards[4]->action_index("more")));
        QCOMPARE(fired.value(0), std::make_pair(4, QString("more")));
    }

    void a_press_let_go_off_its_button_does_nothing() {
        build();
        PaintedCard* card = cards[0];
        const QRect more = card->action_rect(card->action_index("more"));
        const QPoint at = in_window(card, more.center());
        press_at(*window, at);
        QCOMPARE(card->pressed_action(), card->action_index("more"));
        // Off the button by less than the drag threshold, to the left.
        const QPoint off = at - QPoint(more.width() / 2 + 8, 0);
        move_to(*window, off);
        release_at(*window, off);
        end_frame();
        QVERIFY(fired.isEmpty());
        QCOMPARE(offset(), 0);
    }

    void the_keyboard_walks_and_presses_the_buttons() {
        build(3);
        // The second row's "＋ место" is disabled: Tab passes over it.
        PaintedCard* card = cards[1];
        card->setFocus(Qt::TabFocusReason);
        QVERIFY(card->hasFocus());
        QCOMPARE(card->focused_action(), card->action_index("open"));
        QTest::keyClick(card, Qt::Key_Return);
        QTest::keyClick(card, Qt::Key_Right);
        QCOMPARE(card->focused_action(), card->action_index("place"));
        QTest::keyClick(card, Qt::Key_Space);
        // Back to the left stops at the first enabled button.
        QTest::keyClick(card, Qt::Key_Left);
        QTest::keyClick(card, Qt::Key_Left);
        QCOMPARE(card->focused_action(), card->action_index("open"));
        QTest::keyClick(card, Qt::Key_Enter);
        const QList<std::pair<int, QString>> want = {{1, "open"}, {1, "place"}, {1, "open"}};
        QCOMPARE(fired, want);

        // Tab goes through a card's buttons, then on to the next card; Shift+Tab comes back to
        // the last button.
        cards[0]->setFocus(Qt::TabFocusReason);
        QCOMPARE(cards[0]->focused_action(), 0);
        QTest::keyClick(cards[0], Qt::Key_Tab);
        QCOMPARE(cards[0]->focused_action(), 1);
        QTest::keyClick(cards[0], Qt::Key_Tab);
        QTest::keyClick(cards[0], Qt::Key_Tab);
        QVERIFY(cards[1]->hasFocus());
        QTest::keyClick(cards[1], Qt::Key_Backtab);
        QVERIFY(cards[0]->hasFocus());
        QCOMPARE(cards[0]->focused_action(), cards[0]->action_index("place"));
    }

    void each_button_is_told_to_a_screen_reader() {
        build(2);
        PaintedCard* card = cards[1];
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(card);
        QVERIFY(iface);
        QCOMPARE(iface->childCount(), 3);
        QVERIFY(iface->text(QAccessible::Name).contains("Товар 1"));
        struct Row {
            int index;
            QString name;
            bool disabled;
        };
        for (const Row& r : std::vector<Row>{{0, "＋ место", true},
                                             {1, "Открыть: Товар 1", false},
                                             {2, "＋ Поставить товар", false}}) {
            QAccessibleInterface* child = iface->child(r.index);
            QVERIFY(child && child->isValid());
            QCOMPARE(child->role(), QAccessible::Button);
            QCOMPARE(child->text(QAccessible::Name), r.name);
            QCOMPARE(bool(child->state().disabled), r.disabled);
            QCOMPARE(child->rect(), QRect(card->mapToGlobal(card->action_rect(r.index).topLeft()),
                                          card->action_rect(r.index).size()));
            QCOMPARE(iface->indexOfChild(child), r.index);
        }
        // The screen reader's press is a tap; the disabled one stays silent.
        iface->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        iface->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(fired, (QList<std::pair<int, QString>>{{1, "open"}}));
        const QRect open = card->action_rect(1);
        const QPoint inside = card->mapToGlobal(open.center());
        QCOMPARE(iface->childAt(inside.x(), inside.y()), iface->child(1));
    }

    void wrapped_text_makes_the_card_taller_and_a_new_model_repaints_it() {
        CardModel m;
        CardRow row;
        row.items.push_back(CardItem::of_texts(
            {{"Длинное описание полки, которое на узком телефоне занимает несколько строк.",
              12,
              {},
              false,
              true,
              {}}}));
        row.items.push_back(CardItem::of_button(CardButton::of("buy", "Купить", "primary")));
        m.rows.push_back(row);
        PaintedCard card(m);
        const int wide = card.heightForWidth(900);
        const int narrow = card.heightForWidth(240);
        QVERIFY2(narrow > wide, qPrintable(QString("%1 <= %2").arg(narrow).arg(wide)));
        // Without wrapping the height does not depend on the width.
        CardModel flat = m;
        flat.rows[0].items[0].texts[0].wrap = false;
        PaintedCard one_line(flat);
        QCOMPARE(one_line.heightForWidth(240), one_line.heightForWidth(900));

        // The same model again changes nothing; another one is taken.
        QVERIFY(!card.set_model(m));
        CardModel other = m;
        other.rows[0].items[1].button.enabled = false;
        QVERIFY(card.set_model(other));
        QVERIFY(!card.action(0).enabled);
        QCOMPARE(card.focusPolicy(), Qt::NoFocus);
    }

    // A button may ask to be taller and to write larger than the kit's own, and a column of
    // texts may keep a least width, so that what follows it lines up from card to card.
    void taller_buttons_larger_captions_and_texts_of_a_least_width() {
        auto card_of = [](int min_height, int font_size, int min_width) {
            CardModel m;
            CardRow row;
            CardItem label = CardItem::of_texts({{"Усталость 5%", 12, {}, false, false, {}}}, 1, 0);
            label.min_width = min_width;
            row.items.push_back(label);
            row.items.push_back(CardItem::of_bar(0.5, QColor("#35E27B"), 8));
            m.rows.push_back(row);
            CardRow buttons;
            CardButton b = CardButton::of("go", "Нанять · 40 ₽", "primary");
            b.min_height = min_height;
            b.font_size = font_size;
            buttons.items.push_back(CardItem::of_button(b));
            m.rows.push_back(buttons);
            auto* card = new PaintedCard(m);
            card->resize(360, card->heightForWidth(360));
            return std::unique_ptr<PaintedCard>(card);
        };
        const auto plain = card_of(0, 0, 0);
        const int natural = plain->action_rect(0).height();
        QVERIFY(natural >= 48);
        const auto tall = card_of(natural + 10, 16, 0);
        QCOMPARE(tall->action_rect(0).height(), natural + 10);
        QVERIFY(tall->action_rect(0).width() > plain->action_rect(0).width());
        QCOMPARE(tall->heightForWidth(360), plain->heightForWidth(360) + 10);
        // The least width counts in the width the card asks for.
        const auto narrow_label = card_of(0, 0, 0);
        const auto wide_label = card_of(0, 0, 120);
        QVERIFY(wide_label->sizeHint().width() > narrow_label->sizeHint().width());
    }

    // A tinted card is painted in its tint but keeps the panel's margins, so its lines and
    // buttons stay where they were; a piece's least width holds however little it shows.
    void a_tint_changes_the_box_not_the_layout_and_a_least_width_holds() {
        CardModel plain = row_model(0);
        plain.panel = "card";
        CardModel tinted = plain;
        tinted.tint = QColor("#FF8A00");
        tinted.tint_alpha = 0.5;
        tinted.tint_radius = 18;
        PaintedCard a(plain), b(tinted);
        for (PaintedCard* c : {&a, &b}) c->resize(360, c->heightForWidth(360));
        QCOMPARE(b.height(), a.height());
        QCOMPARE(b.action_rect(0), a.action_rect(0));
        const QPoint inside(a.width() / 2, a.height() - 4);
        QVERIFY(a.grab().toImage().pixel(inside) != b.grab().toImage().pixel(inside));

        // A glyph, then a button: the button starts after the glyph's least width.
        auto glyph_then_button = [](int least) {
            CardModel m;
            m.panel = "card";
            CardRow row;
            CardItem icon = CardItem::of_texts({{"✦", 14, {}, false, false, {}}}, 1, 0);
            icon.min_width = least;
            row.items.push_back(icon);
            row.items.push_back(CardItem::of_button(CardButton::of("go", "Пуск", "primary")));
            row.items.push_back(CardItem::of_stretch());
            m.rows.push_back(row);
            return m;
        };
        PaintedCard narrow(glyph_then_button(0)), held(glyph_then_button(60));
        for (PaintedCard* c : {&narrow, &held}) c->resize(360, c->heightForWidth(360));
        const int margin = UiTheme::make().panel("CardPanel").margin;
        QCOMPARE(held.action_rect(0).left(), margin + 60 + 8);
        QVERIFY(narrow.action_rect(0).left() < held.action_rect(0).left());
    }

    void a_row_that_may_break_puts_its_last_pieces_under_a_title_that_would_cut_a_word() {
        CardModel m;
        CardRow row;
        row.items.push_back(CardItem::of_chip({"▥", QColor("#6EC6FF"), true, {}, {}}));
        row.items.push_back(CardItem::of_texts({{"Холодильная витрина", 15, {}, false, true, {}}}));
        row.items.push_back(CardItem::of_chip({"4 места", QColor("#888888"), false, {}, {}}));
        row.items.push_back(
            CardItem::of_button(CardButton::of("more", "＋ место · 1 155 ₽", "chip")));
        row.wrap_from = 3;
        m.rows.push_back(row);
        CardRow last;
        last.items.push_back(
            CardItem::of_button(CardButton::of("place", "＋ Поставить", "ghost"), 1));
        m.rows.push_back(last);
        PaintedCard card(m);
        auto button_at = [&card](int width) {
            card.resize(width, card.heightForWidth(width));
            return card.action_rect(0);
        };
        const QRect wide = button_at(600);
        // Narrowing the card first wraps the title between its words, the button beside it;
        // only where a word would be cut does the button go to a line of its own.
        int broke = 0;
        for (int w = 600; w >= 200 && broke == 0; --w) {
            if (button_at(w).top() > wide.top()) broke = w;
        }
        QVERIFY(broke > 0);
        // Below its natural width the card has wrapped the title for a while already.
        QVERIFY2(broke < card.sizeHint().width() - 20,
                 qPrintable(QString("%1, natural %2").arg(broke).arg(card.sizeHint().width())));
        const QRect before = button_at(broke + 1);
        const QRect under = button_at(broke);
        // Whole, at the right end, one line lower, and the card as tall as what it paints.
        QCOMPARE(under.size(), wide.size());
        QCOMPARE(card.width() - under.right(), 600 - wide.right());
        QVERIFY(under.top() >= before.bottom() - wide.height() / 2);
        QVERIFY(card.action_rect(1).top() > under.bottom());
        QCOMPARE(card.heightForWidth(broke), card.height());

        // A row that may not break keeps the button beside the title at any width.
        CardModel fixed = m;
        fixed.rows[0].wrap_from = -1;
        PaintedCard one_line(fixed);
        one_line.resize(broke, one_line.heightForWidth(broke));
        QVERIFY(one_line.action_rect(0).top() < under.top());
    }
};

QTEST_MAIN(PaintedCardTest)
#include "painted_card_test.moc"
