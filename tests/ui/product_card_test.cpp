// The product card over a screen: its figures and colours, the price and quantity steps, the
// promotion, the quick order, taking the product off the shelf, closing, and the screen beneath
// staying out of reach.

#include <QTest>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/serialize.h"
#include "services/economy_manager.h"
#include "services/supplier_manager.h"
#include "ui/screens/product_card.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

// Opens a real ProductCard over a probe store screen and checks what its labels, colours and
// buttons show against the game state, before and after presses. The host screen, the card pointer
// and the count of closed signals are shared by the tests and set up again by init. Most tests go
// through open_card and press, which both finish the frame, because the card refreshes its labels
// at the end of a frame and not at the moment of a change. Tests with a _data twin run once per
// row of it.
QString money(double value) {
    return QString::fromStdString(dvl::Econ::format_money(value));
}

}  // namespace

class ProductCardTest : public QObject, protected KitGame {
    Q_OBJECT

    ProbeScreen* screen = nullptr;
    // Becomes null by itself when the card is destroyed, whether by a test, by its parent screen
    // or by cleanup. QVERIFY(card) after a close therefore means that the object is still alive.
    QPointer<ProductCard> card;
    // Counts the closed signals of the current test. One test object runs all the cases, so init
    // has to set it back to zero.
    int closed = 0;

    // A card for that product over the host screen, as the store opens one.
    ProductCard* open_card(const QString& product, int shelf, int slot) {
        card = new ProductCard(*game, screen);
        connect(card, &ProductCard::closed, this, [this] { ++closed; });
        // Shelf and slot count from zero, while the card shows them from one. The pair -1, -1
        // opens a product without a place on a shelf.
        card->open(product, shelf, slot);
        end_frame();
        return card;
    }
    KitButton* button(const char* name) const { return card->findChild<KitButton*>(name); }
    KitLabel* value(const char* name) const { return card->findChild<KitLabel*>(name); }
    // A failed QVERIFY2 here returns from this helper only, and the calling test runs on. The
    // enabled check matters because a click on a disabled button does nothing, which a test
    // expecting no change could take for success.
    void press(const char* name) {
        KitButton* b = button(name);
        QVERIFY2(b, name);
        QVERIFY2(b->isEnabled(), name);
        // The click is sent to the button itself, not to a point of the window, so it does not
        // show that the button can be reached. The test about touching what lies behind the card
        // uses window points for that.
        QTest::mouseClick(b, Qt::LeftButton);
        // The card shows the change once the frame that made it is over.
        end_frame();
    }
    // The toasts shown on the screen whose text is `text`.
    QList<QLabel*> toasts_saying(const QString& text) const {
        // Collects the labels and not the panels, so that a caller can check both how many there
        // are and their colour.
        QList<QLabel*> found;
        for (KitPanel* toast : screen->findChildren<KitPanel*>("Toast")) {
            for (QLabel* l : toast->findChildren<QLabel*>()) {
                if (l->text() == text) found.push_back(l);
            }
        }
        return found;
    }
    // Days as the player plays them: the day is opened, then the next morning begins.
    void play_days(int days) {
        // Zero days is a valid request and only finishes the frame; several data rows use it. Both
        // steps must succeed on each day, in this order.
        for (int i = 0; i < days; ++i) {
            QVERIFY(game->economy().simulate_day().has_value());
            QVERIFY(game->economy().next_day().ok);
        }
        end_frame();
    }
    dvl::GameState& state() { return game->state(); }
    // The same game with that much in the till, as a save would bring it back.
    void with_money(double cash) {
        // Goes through the save format and changes nothing but the money, so stock, prices and
        // level stay those of the new game. The deserialize call is checked because a rejected
        // save would leave the test running with the old sum.
        nlohmann::json data = dvl::serialize(state());
        data["game"]["money"] = cash;
        QVERIFY(dvl::deserialize(state(), data));
    }

  private Q_SLOTS:
    void init() {
        start();
        // The figures written out in the tests, such as 20 units of milk, 24 of bread and a milk
        // price of 6.9, belong to the state this start produces. Another start would need other
        // figures.
        state().new_game(7);
        router->add_default_scenes();
        // Replaces the store entry after the default scenes are registered and before the router
        // opens it, so the host is a ProbeScreen that records clicks while the other paths keep
        // their default screens.
        router->scenes["scenes/store"] = [](dvl::Game& g, const QString& p) {
            auto* s = new ProbeScreen(g, p, "store");
            s->header = false;
            return s;
        };
        router->replace_scene("scenes/store");
        screen = router->screen();
        closed = 0;
        end_frame();
    }
    void cleanup() {
        // Freed before the game it refers to is stopped. This also covers a test that fails while
        // the card is detached from its screen and has no parent to delete it. If a test has
        // already freed the card, the pointer is null and the delete does nothing.
        delete card.data();
        stop();
    }

    void the_card_shows_the_product_and_its_figures() {
        open_card("milk", 0, 0);
        QCOMPARE(card->geometry(), screen->rect());
        QCOMPARE(value("CardTitle")->text(), QString("Молоко 3,2%"));
        QCOMPARE(value("CardCategory")->text(), QString("Молочка"));
        QCOMPARE(value("CardPrice")->text(), money(state().get_price("milk")));
        const auto [low, high] = state().price_bounds("milk");
        QCOMPARE(value("CardRange")->text(),
                 QString("Диапазон: %1 – %2").arg(money(low), money(high)));
        QCOMPARE(value("CardBuyPrice")->text(), money(state().get_buy_price("milk")));
        QCOMPARE(value("CardShelf")->text(), QString("№1 · место 1"));
        QCOMPARE(label_color(value("CardShelf")), UiFactory::p("text_dim"));
        QCOMPARE(value("CardStock")->text(), QString("20 шт"));
        QCOMPARE(label_color(value("CardStock")), UiFactory::p("primary"));
        QCOMPARE(value("CardDemand")->text(),
                 QString::asprintf("%.1f шт", game->economy().daily_demand("milk")));
        QCOMPARE(value("CardSupplierHint")->text(),
                 QString("Лучший: Фермерский двор · доставка через 2 дн."));
        QCOMPARE(value("CardQty")->text(), QString("25 шт"));
        QCOMPARE(button("CardPromo")->text(), QString("Акция −15% на 2 дня · 45 ₽"));
        QVERIFY(button("CardRemove"));
        QVERIFY(card->findChild<TouchScrollContainer*>("CardScroll")->minimumHeight() >= 360);
    }

    // The margin is the share of the price left after the purchase cost: (6.9 - 3.4) / 6.9 is
    // 50.7%, shown as 51%. The two middle rows stand close to the colour change on either side,
    // with 30.6% at a price of 4.9 and 29.2% at 4.8.
    void the_margin_is_coloured_by_its_size_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("color");
        // Milk is bought for 3.4 at the farm.
        QTest::newRow("healthy") << 6.9 << "51%"
                                 << "primary";
        QTest::newRow("just above 30") << 4.9 << "31%"
                                       << "primary";
        QTest::newRow("just below 30") << 4.8 << "29%"
                                       << "warning";
        QTest::newRow("thin") << 4.4 << "23%"
                              << "warning";
    }
    void the_margin_is_coloured_by_its_size() {
        QFETCH(double, price);
        QFETCH(QString, text);
        QFETCH(QString, color);
        // The percentages in the rows hold only for this purchase price, so a change in it is
        // reported here first and not as a puzzling margin.
        QCOMPARE(state().get_buy_price("milk"), 3.4);
        state().set_price("milk", price);
        open_card("milk", 0, 0);
        QCOMPARE(value("CardMargin")->text(), text);
        QCOMPARE(label_color(value("CardMargin")), UiFactory::p(color));
    }

    // The step column is the change expected from the first press. It is zero where the price
    // already stands on the bound the button moves towards.
    void the_price_moves_by_half_a_rouble_within_its_bounds_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("step");
        QTest::newRow("plus") << "mid"
                              << "CardPricePlus" << 0.5;
        QTest::newRow("minus") << "mid"
                               << "CardPriceMinus" << -0.5;
        QTest::newRow("plus at the top") << "high"
                                         << "CardPricePlus" << 0.0;
        QTest::newRow("minus at the bottom") << "low"
                                             << "CardPriceMinus" << 0.0;
        QTest::newRow("minus off the top") << "high"
                                           << "CardPriceMinus" << -0.5;
    }
    void the_price_moves_by_half_a_rouble_within_its_bounds() {
        QFETCH(QString, start);
        QFETCH(QString, button);
        QFETCH(double, step);
        const auto [low, high] = state().price_bounds("milk");
        // Any word other than "low" or "high" gives the ordinary price of 6.9, so "mid" is not the
        // middle of the range.
        const double from = start == "low" ? low : start == "high" ? high : 6.9;
        state().set_price("milk", from);
        open_card("milk", 0, 0);
        // The local string hides the helper of the same name, but press looks the button up
        // itself. The temporary byte array lives until the call returns, so the pointer into it
        // stays valid throughout.
        press(button.toUtf8().constData());
        QCOMPARE(state().get_price("milk"), from + step);
        QCOMPARE(value("CardPrice")->text(), money(from + step));
        // A press that would pass the bound stops on it.
        state().set_price("milk", step > 0 ? high - 0.2 : low + 0.2);
        // No frame passes between the new price and this press, so the step has to start from the
        // price in the game state and not from the label still on show. From 0.2 below the top, a
        // step of 0.5 would overshoot by 0.3 and must end on the bound.
        press(button.toUtf8().constData());
        // Rows with a zero step are left out because the sign of the step is what tells the
        // direction here. Both of them were set near the lower bound, whichever button they press.
        if (step != 0.0) QCOMPARE(state().get_price("milk"), step > 0 ? high : low);
    }

    void the_order_quantity_stays_between_10_and_200() {
        open_card("milk", 0, 0);
        QCOMPARE(card->order_quantity(), 25);
        const QList<QPair<const char*, QString>> presses = {
            {"CardQtyMinus", "15 шт"}, {"CardQtyMinus", "10 шт"}, {"CardQtyMinus", "10 шт"}};
        // The first press takes 25 to 15. The second would give 5 and stops at 10, and the third
        // stays there.
        for (const auto& [name, shown] : presses) {
            press(name);
            QCOMPARE(value("CardQty")->text(), shown);
        }
        // Nineteen presses of ten lead from 10 to 200. The six further ones check that the upper
        // limit holds.
        for (int i = 0; i < 25; ++i) press("CardQtyPlus");
        QCOMPARE(value("CardQty")->text(), QString("200 шт"));
        QCOMPARE(card->order_quantity(), 200);
    }

    // Each plus adds ten units to the opening 25, so the first column is a number of presses and
    // not a quantity: 4 presses make 65 units, or 221 ₽.
    void the_total_takes_the_bulk_discount_from_the_threshold_data() {
        QTest::addColumn<int>("plus");
        QTest::addColumn<QString>("total");
        // Milk at the farm: 3.4 a unit, 4% off from 250 ₽.
        QTest::newRow("25 units, below") << 0 << "85 ₽";
        QTest::newRow("65 units, just below") << 4 << "221 ₽";
        // 75 units cost 255 ₽, and 4% off leaves 244.8, shown as 245. The discounted sum is below
        // 250 again, so the threshold applies to the sum before the discount.
        QTest::newRow("75 units, above") << 5 << "245 ₽";
        // Eighteen presses would make 205 units, which the limit cuts to 200: 680 ₽ less 4% is
        // 652.8, shown as 653.
        QTest::newRow("200 units") << 18 << "653 ₽";
    }
    void the_total_takes_the_bulk_discount_from_the_threshold() {
        QFETCH(int, plus);
        QFETCH(QString, total);
        open_card("milk", 0, 0);
        for (int i = 0; i < plus; ++i) press("CardQtyPlus");
        QCOMPARE(value("CardTotal")->text(), total);
        QCOMPARE(label_color(value("CardTotal")), UiFactory::p("primary"));
    }

    // The days left are the last day minus the current one: bread that keeps until day 4 shows 3
    // on day 1 and 0 after three days played. The rows cover each colour of the expiry: plain text
    // from four days up, warning at three and two, danger at one and zero.
    void stock_and_expiry_are_coloured_by_what_is_left_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("stock_color");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QString>("expiry_color");
        // Off the shelves nothing sells: bread of the start keeps until day 4, milk until day 8.
        QTest::newRow("no stock") << "kefir" << 0 << "danger"
                                  << "—"
                                  << "warning";
        QTest::newRow("a week") << "milk" << 0 << "primary"
                                << "7 дн."
                                << "text";
        QTest::newRow("four days") << "milk" << 3 << "primary"
                                   << "4 дн."
                                   << "text";
        QTest::newRow("three days") << "bread" << 0 << "primary"
                                    << "3 дн."
                                    << "warning";
        QTest::newRow("two days") << "bread" << 1 << "primary"
                                  << "2 дн."
                                  << "warning";
        QTest::newRow("one day") << "bread" << 2 << "primary"
                                 << "1 дн."
                                 << "danger";
        QTest::newRow("today") << "bread" << 3 << "primary"
                               << "0 дн."
                               << "danger";
    }
    void stock_and_expiry_are_coloured_by_what_is_left() {
        QFETCH(QString, product);
        QFETCH(int, days);
        QFETCH(QString, stock_color);
        QFETCH(QString, expiry);
        QFETCH(QString, expiry_color);
        // Takes milk and bread off the shelf so that the days played sell none of them. Sales
        // could otherwise lower the stock and change the figures and colours the rows expect.
        state().remove_from_slot(0, 0);
        state().remove_from_slot(0, 1);
        open_card(product, -1, -1);
        // The open card follows the days as they pass.
        play_days(days);
        const std::string id = product.toStdString();
        QCOMPARE(value("CardStock")->text(), QString("%1 шт").arg(state().stock_count(id)));
        if (product == "kefir") QCOMPARE(value("CardStock")->text(), QString("0 шт"));
        QCOMPARE(label_color(value("CardStock")), UiFactory::p(stock_color));
        QCOMPARE(value("CardExpiry")->text(), expiry);
        QCOMPARE(label_color(value("CardExpiry")), UiFactory::p(expiry_color));
    }

    void a_running_promotion_counts_down_and_then_is_offered_again() {
        open_card("milk", 0, 0);
        const double money_before = state().data().money;
        press("CardPromo");
        QCOMPARE(state().data().money, money_before - dvl::Econ::PROMO_COST);
        QCOMPARE(toasts_saying("Акция запущена на 2 дня").size(), 1);
        // Taking the first element is possible only because the size check above has already ended
        // the test if the list were empty.
        QCOMPARE(label_color(toasts_saying("Акция запущена на 2 дня").first()),
                 UiFactory::p("accent"));
        // The numbers are days to play since the previous entry, not since the start. After the
        // single day played below the loop, two days have passed in total and the offer is back.
        const QList<QPair<int, QString>> days = {{0, "Акция идёт · 2 дн."},
                                                 {1, "Акция идёт · 1 дн."}};
        for (const auto& [play, text] : days) {
            play_days(play);
            QCOMPARE(button("CardPromo")->text(), text);
            // While the promotion runs the button only tells the time left; being disabled, it
            // cannot charge for a second one.
            QVERIFY(!button("CardPromo")->isEnabled());
        }
        play_days(1);
        QCOMPARE(button("CardPromo")->text(), QString("Акция −15% на 2 дня · 45 ₽"));
        QVERIFY(button("CardPromo")->isEnabled());
    }

    void without_a_slot_there_is_nothing_to_take_off() {
        open_card("kefir", -1, -1);
        QVERIFY(!button("CardRemove"));
        QCOMPARE(value("CardShelf")->text(), QString("—"));
        // Only the removal depends on a place on a shelf. Ordering is still offered for a product
        // that stands on none.
        QVERIFY(button("CardOrder"));
    }

    // Three ways out of the question, of which only the confirmation may change the shelf. The
    // corner cross has to count as a refusal.
    void the_removal_asks_first_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("confirmed") << "ConfirmOk" << true;
        QTest::newRow("cancelled") << "ConfirmCancel" << false;
        QTest::newRow("closed") << "ConfirmClose" << false;
    }
    void the_removal_asks_first() {
        QFETCH(QString, answer);
        QFETCH(bool, removed);
        open_card("bread", 0, 1);
        press("CardRemove");
        end_frame();
        auto* dialog = card->findChild<KitPanel*>("ConfirmDialog");
        QVERIFY(dialog);
        QStringList texts;
        for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
        QVERIFY(texts.contains("Убрать товар?"));
        QVERIFY(texts.contains("Товар останется на складе, но освободит место на полке."));
        auto* ok = card->findChild<KitButton*>("ConfirmOk");
        QCOMPARE(ok->text(), QString("Убрать"));
        QCOMPARE(ok->variant(), QString("DangerButton"));
        QCOMPARE(card->findChild<KitButton*>("ConfirmCancel")->text(), QString("Отмена"));
        QTest::mouseClick(card->findChild<KitButton*>(answer), Qt::LeftButton);
        end_frame();
        // An empty string is what a free slot answers, so the confirmed row expects no product
        // there.
        QCOMPARE(state().shelf_product_at(0, 1), removed ? std::string() : std::string("bread"));
        // Confirming also closes the card, while refusing closes just the question and leaves the
        // card usable.
        QCOMPARE(closed, removed ? 1 : 0);
        // The goods stay in the stock either way.
        QCOMPARE(state().stock_count("bread"), 24);
        // Must hold in the confirmed case as well, since closing only emits the signal and leaves
        // the object to its opener. The lines below use the card, so this check has to come before
        // them.
        QVERIFY(card);
        QVERIFY(!card->findChild<KitPanel*>("ConfirmDialog"));
        if (!removed) {
            QVERIFY(card->isVisible());
            QVERIFY(button("CardRemove"));
        }
    }

    void an_order_shows_its_answer_and_the_card_stays_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("minus");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("color");
        // A placed order is told once, by the game's notification of it ("" stands for it).
        QTest::newRow("placed") << "milk" << 0 << ""
                                << "info";
    }
    void an_order_shows_its_answer_and_the_card_stays() {
        QFETCH(QString, product);
        QFETCH(int, minus);
        QFETCH(QString, message);
        QFETCH(QString, color);
        open_card(product, -1, -1);
        for (int i = 0; i < minus; ++i) press("CardQtyMinus");
        const double money_before = state().data().money;
        // Counted before the press, because other toasts may already be on the screen. The later
        // comparison with one more than this catches an order that is announced twice in different
        // words.
        const int toasts_before = static_cast<int>(screen->findChildren<KitPanel*>("Toast").size());
        press("CardOrder");
        // The supplier and the total are known only once the order exists, so the expected text is
        // put together after the press from the newest order.
        if (message.isEmpty()) {
            const dvl::SupplierOrder& placed = state().data().orders.back();
            message =
                QString("Заказ у «%1»: %2")
                    .arg(QString::fromStdString(dvl::Catalog::supplier(placed.supplier_id)->title),
                         money(placed.total));
        }
        const QList<QLabel*> shown = toasts_saying(message);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(label_color(shown.first()), UiFactory::p(color));
        QCOMPARE(static_cast<int>(screen->findChildren<KitPanel*>("Toast").size()),
                 toasts_before + 1);
        // Ties the money to the colour: a row with the "danger" colour expects the till untouched,
        // and a row with another colour expects it changed.
        QCOMPARE(state().data().money == money_before, color == "danger");
        QCOMPARE(closed, 0);
        QVERIFY(card->isVisible());
    }

    void the_total_shown_is_the_total_charged() {
        // 45 apples: the farm's 126 ₽ is the cheaper price, but the city's 135 ₽ scores better
        // for its speed and reliability, and that is where the order goes.
        open_card("apples", 0, 2);
        // Two presses bring the opening 25 to 45. At that amount the city's 135 ₽ means 3 ₽ a unit
        // against 2.8 ₽ at the farm.
        press("CardQtyPlus");
        press("CardQtyPlus");
        QCOMPARE(card->order_quantity(), 45);
        QCOMPARE(value("CardSupplierHint")->text(),
                 QString("Лучший: Городской опт · доставка на следующий день"));
        QCOMPARE(value("CardTotal")->text(), QString("135 ₽"));
        const double money_before = state().data().money;
        press("CardOrder");
        QCOMPARE(state().data().orders.back().supplier_id, std::string("city"));
        // The difference is compared as formatted text, so it is rounded in the same way as the
        // total the player saw.
        QCOMPARE(money(money_before - state().data().money), QString("135 ₽"));
    }

    // The minus column counts presses from 25. Two presses take water to 15 and then to the floor
    // of 10, or 14 ₽. One press leaves 15 bottles, 21 ₽ at the same price, which is over the 20 ₽
    // in the till and also below the minimum of 120 ₽. With a single obstacle the total stays
    // visible; the dash appears when no supplier is left.
    void a_refused_offer_says_why_before_the_tap_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<double>("cash");
        QTest::addColumn<int>("minus");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("reason");
        // Ten bottles of water are far below the city's minimum.
        QTest::newRow("minimum") << "water" << 1000.0 << 2 << "14 ₽"
                                 << "Минимальный заказ «Городской опт» — 120 ₽, сейчас 14 "
                                    "₽";
        QTest::newRow("money") << "milk" << 60.0 << 0 << "85 ₽"
                               << "Не хватает 25 ₽";
        // The till would cover this order, so the level is the only obstacle and the reason names
        // it.
        QTest::newRow("level") << "cheese" << 1000.0 << 0 << "185 ₽"
                               << "Товар доступен с 2 уровня";
        // Twenty bottles with 20 ₽ in the till: two things stand in the way, and no supplier
        // is named.
        QTest::newRow("nobody") << "water" << 20.0 << 1 << "—"
                                << "Нет подходящего поставщика";
    }
    void a_refused_offer_says_why_before_the_tap() {
        QFETCH(QString, product);
        QFETCH(double, cash);
        QFETCH(int, minus);
        QFETCH(QString, total);
        QFETCH(QString, reason);
        // The money is set before the card opens, so the offer is worked out with this sum from
        // the start.
        with_money(cash);
        open_card(product, -1, -1);
        for (int i = 0; i < minus; ++i) press("CardQtyMinus");
        QCOMPARE(value("CardTotal")->text(), total);
        QVERIFY(!button("CardOrder")->isEnabled());
        KitLabel* why = value("CardOrderReason");
        QVERIFY(why->isVisible());
        QCOMPARE(why->text(), reason);
        // A tap on the disabled button orders nothing.
        QTest::mouseClick(button("CardOrder"), Qt::LeftButton);
        end_frame();
        QVERIFY(state().data().orders.empty());
        // The tap must leave the till at exactly the sum the row put in, besides placing no order.
        QCOMPARE(state().data().money, cash);
    }

    void enough_units_clear_the_minimum() {
        open_card("water", -1, -1);
        // The opening 25 bottles come to 35 ₽, far below the minimum, so the button is disabled
        // before anything is pressed.
        QVERIFY(!button("CardOrder")->isEnabled());
        // At 1.4 ₽ a bottle, 85 make 119 ₽, one rouble short of the city's minimum; 95 pass.
        for (int i = 0; i < 6; ++i) press("CardQtyPlus");
        QCOMPARE(card->order_quantity(), 85);
        QVERIFY(!button("CardOrder")->isEnabled());
        QCOMPARE(value("CardOrderReason")->text(), QString("Минимальный заказ «Городской опт» — "
                                                           "120 ₽, сейчас 119 ₽"));
        press("CardQtyPlus");
        QVERIFY(button("CardOrder")->isEnabled());
        // The reason label is hidden and not removed: it is still found by name here, and only its
        // visibility changes.
        QVERIFY(!value("CardOrderReason")->isVisible());
        QCOMPARE(value("CardTotal")->text(), QString("133 ₽"));
    }

    void the_cross_and_done_close_the_card_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("button");
        QTest::newRow("cross") << "milk"
                               << "CardClose";
        QTest::newRow("done") << "milk"
                              << "CardDone";
        // A card opened for an id the catalog does not know must still offer both ways out, or the
        // player would be stuck behind it.
        QTest::newRow("done, product unknown") << "nothing"
                                               << "CardDone";
        QTest::newRow("cross, product unknown") << "nothing"
                                                << "CardClose";
    }
    void the_cross_and_done_close_the_card() {
        QFETCH(QString, product);
        QFETCH(QString, button);
        open_card(product, 0, 0);
        // The fetched string hides the helper function of the same name, hence the explicit this.
        QCOMPARE(this->button(button.toUtf8().constData())->text(),
                 QString(button == "CardDone" ? "Готово" : "×"));
        press(button.toUtf8().constData());
        QCOMPARE(closed, 1);
        // The opener frees it; the card never does so itself.
        end_frame();
        QVERIFY(card);
        // Closing is not a removal, so the milk stays in the slot. The rows with an unknown
        // product were opened on the same slot and must not disturb it either.
        QCOMPARE(state().shelf_product_at(0, 0), std::string("milk"));
    }

    void the_opener_may_free_the_card_as_soon_as_it_closes_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("done") << "CardDone";
        QTest::newRow("removal confirmed") << "ConfirmOk";
    }
    void the_opener_may_free_the_card_as_soon_as_it_closes() {
        QFETCH(QString, button);
        open_card("milk", 0, 0);
        // Connected after the counter in open_card, and Qt calls slots in the order of connection,
        // so the close is counted before the card goes. The delete happens inside the signal,
        // while the button's click is still being handled, so the card may not touch its own
        // members after emitting it.
        connect(card, &ProductCard::closed, this, [this] { delete card.data(); });
        if (button == "ConfirmOk") {
            press("CardRemove");
            end_frame();
        }
        QTest::mouseClick(card->findChild<KitButton*>(button), Qt::LeftButton);
        end_frame();
        QVERIFY(!card);
        QCOMPARE(closed, 1);
        // The screen goes on without it.
        state().set_price("milk", 8.0);
        // A card that left its subscription behind would be called here, after its destruction, by
        // the price change above.
        end_frame();
        QVERIFY(screen->isVisible());
    }

    void nothing_behind_the_card_can_be_touched() {
        // The row count takes effect only with the rebuild on the next line, which gives the
        // screen something to click and scroll beneath the card.
        screen->rows = 6;
        screen->rebuild();
        end_frame();
        open_card("milk", 0, 0);
        auto* row = screen->findChild<QPushButton*>("row1");
        QVERIFY(row && row->isVisible());
        // Over the dialog, in the dimmed margin beside it, and a drag over the page.
        tap(router->window, centre_of(row));
        drag(router->window, centre_of(row), QPoint(0, -120));
        QVERIFY(screen->clicked.empty());
        QCOMPARE(screen->scroll_area()->verticalScrollBar()->value(), 0);
        // A tab of the bottom bar, where only the dimmed margin below the sheet lies over it.
        auto* tab = screen->findChild<KitButton*>("nav_stats");
        auto* sheet = card->findChild<KitPanel*>("ProductCardDialog");
        const QRect tab_rect(in_window(tab, QPoint()), tab->size());
        const QRect sheet_rect(in_window(sheet, QPoint()), sheet->size());
        // The height lies halfway between the first line under the sheet and the bottom of the
        // tab, so the point is on the tab but outside the sheet.
        const QPoint below(tab_rect.center().x(),
                           (sheet_rect.bottom() + 1 + tab_rect.bottom()) / 2);
        // Checks the geometry first. If the sheet grew down over the tab, the tap would land on
        // the sheet and the test would no longer say anything about the dimmed margin.
        QVERIFY(tab_rect.contains(below) && !sheet_rect.contains(below));
        tap(router->window, below);
        end_frame();
        // If the tap had reached the tab, the router would now show another path. The dimmed
        // margin does not close the card either, as the next check shows.
        QCOMPARE(router->current_path(), QString("scenes/store"));
        QCOMPARE(closed, 0);
    }

    void the_card_follows_its_screen_and_listens_only_while_in_it() {
        open_card("milk", 0, 0);
        router->window.resize(360, 640);
        end_frame();
        QCOMPARE(card->geometry(), screen->rect());
        // Another screen's change shows at the end of the frame.
        state().set_price("milk", 9.0);
        // The old price is still shown because the refresh waits for the end of the frame.
        QCOMPARE(value("CardPrice")->text(), money(6.9));
        end_frame();
        QCOMPARE(value("CardPrice")->text(), money(9.0));
        // Taken out of the tree it no longer listens; put back, it does again.
        card->setParent(nullptr);
        // The subscription ends at once when the parent is removed, with no frame needed. The
        // price of 11 set next is never shown, as the label goes from 9 straight to 7 once the
        // card is back and a new change arrives.
        QVERIFY(!card->is_subscribed());
        state().set_price("milk", 11.0);
        end_frame();
        QCOMPARE(value("CardPrice")->text(), money(9.0));
        card->setParent(screen);
        state().set_price("milk", 7.0);
        end_frame();
        QCOMPARE(value("CardPrice")->text(), money(7.0));
        // Opened again, it shows the other product and still listens once.
        const std::size_t listeners = state().state_changed.slot_count();
        // Opens another product in the same card object. The number of listeners must not grow, or
        // each reopening would add one more refresh for every change.
        card->open("kefir", -1, -1);
        end_frame();
        QCOMPARE(value("CardTitle")->text(), QString("Кефир 1%"));
        QVERIFY(!button("CardRemove"));
        QCOMPARE(state().state_changed.slot_count(), listeners);
    }
};

QTEST_MAIN(ProductCardTest)
#include "product_card_test.moc"
