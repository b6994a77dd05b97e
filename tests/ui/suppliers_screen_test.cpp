// The suppliers tab as the player meets it: a new game's contracts and the cheaper supplier's
// form, the steppers and the quote that follows them, the refusals the service gives (money
// short, the minimum order, no contract, what the player's level keeps locked), a contract
// signed, an order placed and followed in transit, and the rewarded speed-up; each action told
// by one toast.

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/econ.h"
#include "game/game_state.h"
#include "services/ad_manager.h"
#include "services/economy_manager.h"
#include "services/save_manager.h"
#include "services/supplier_manager.h"
#include "ui/kit/key_value_card.h"
#include "ui/screens/suppliers_screen.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

namespace {

QString money_text(double value) {
    return QString::fromStdString(dvl::Econ::format_money(value));
}

}  // namespace

class SuppliersScreenTest : public QObject, public KitGame {
    Q_OBJECT

    SuppliersScreen* screen = nullptr;

    void open_suppliers() {
        router->add_default_scenes();
        router->scenes["scenes/suppliers"] = [](dvl::Game& g, const QString& p) {
            return new SuppliersScreen(g, p);
        };
        router->replace_scene("scenes/suppliers");
        screen = router->screen<SuppliersScreen>();
        end_frame();
    }
    // Edits the saved game and loads it back, on the device's save files.
    void load_edited_save(const std::function<void(nlohmann::json& game)>& edit) {
        QVERIFY(game->save()->save_game() && game->save()->flush());
        nlohmann::json data = dvl::SaveManager::read_json_file(game->save()->save_path());
        edit(data["game"]);
        QVERIFY(game->save()->load_data(data));
        end_frame();
        clear_toasts();
    }

    // Scrolls the page until the widget is in view, and taps it.
    void press(QWidget* w) {
        QVERIFY(w);
        // What the last change queued (a refresh, its layouts) settles first.
        end_frame();
        end_frame();
        screen->scroll_area()->ensureWidgetVisible(w, 10, 60);
        end_frame();
        tap(router->window, centre_of(w));
        end_frame();
    }
    void tap_action(PaintedCard* card, const QString& id) {
        QVERIFY(card);
        const int index = card->action_index(id);
        QVERIFY2(index >= 0, qPrintable(id));
        end_frame();
        end_frame();
        QScrollArea* area = screen->scroll_area();
        const QPoint at = card->mapTo(area->widget(), card->action_rect(index).center());
        area->ensureVisible(at.x(), at.y(), 10, 80);
        end_frame();
        tap(router->window, centre_of(card, index));
        end_frame();
    }
    // Presses a product's "+" (or "−") that many times.
    void step(const std::string& product, bool up, int times = 1) {
        PaintedCard* line = screen->line_card(product);
        QVERIFY2(line, product.c_str());
        for (int i = 0; i < times; ++i) tap_action(line, up ? "plus" : "minus");
    }
    bool enabled(const std::string& product, const QString& action) const {
        PaintedCard* line = screen->line_card(product);
        return line->action(line->action_index(action)).enabled;
    }
    QString quantity(const std::string& product) const {
        return card_line(screen->line_card(product), "Quantity");
    }
    QColor quantity_color(const std::string& product) const {
        const auto lines = screen->line_card(product)->texts_named("Quantity");
        return lines.empty() ? QColor() : lines.front().color;
    }

    QList<QWidget*> visible(const char* name) const {
        QList<QWidget*> out;
        for (QWidget* w : screen->findChildren<QWidget*>(name))
            if (w->isVisibleTo(screen)) out << w;
        return out;
    }
    PaintedCard* contract_card(const QString& supplier) const {
        for (QWidget* w : visible("ContractCard"))
            if (w->property("supplier_id").toString() == supplier)
                return static_cast<PaintedCard*>(w);
        return nullptr;
    }
    QList<PaintedCard*> transit_cards() const {
        QList<PaintedCard*> out;
        for (QWidget* w : visible("TransitCard")) out << static_cast<PaintedCard*>(w);
        return out;
    }
    KitButton* choice(const QString& supplier) const {
        for (QWidget* w : visible("SupplierChoice"))
            if (w->property("supplier_id").toString() == supplier)
                return static_cast<KitButton*>(w);
        return nullptr;
    }
    PaintedCard* fast_delivery() const {
        const auto found = visible("FastDelivery");
        return found.isEmpty() ? nullptr : static_cast<PaintedCard*>(found.front());
    }
    bool speed_up_enabled() const {
        PaintedCard* card = fast_delivery();
        return card->action(card->action_index("speed_up")).enabled;
    }
    static QString card_line(PaintedCard* card, const QString& name) {
        if (!card) return QString("<no card>");
        const auto lines = card->texts_named(name);
        return lines.empty() ? QString("<no %1>").arg(name) : lines.front().text;
    }
    QString quote_row(const QString& key) const {
        KitLabel* value = screen->quote_card()->value_label(key);
        return value ? value->text() : QString("<no %1>").arg(key);
    }
    QString total() const { return screen->findChild<KitLabel*>("QuoteTotal")->text(); }
    // The warning under the quote; empty while it is hidden.
    QString warning() const {
        KitLabel* w = screen->findChild<KitLabel*>("QuoteWarning");
        return w->isVisibleTo(screen) ? w->text() : QString();
    }
    bool shows(const QString& text) const {
        for (QLabel* l : screen->findChildren<QLabel*>())
            if (l->text() == text && l->isVisibleTo(screen)) return true;
        return false;
    }
    // The quote the service gives for the form's order, to compare the card with.
    dvl::OrderQuote service_quote() const {
        return game->suppliers().quote(
            screen->selected(),
            order_items(game->suppliers(), screen->selected(), screen->quantities()));
    }

    // Every toast over the screen, as "text (tone)".
    QString toasts() const {
        QStringList out;
        for (KitPanel* t : screen->findChildren<KitPanel*>("Toast")) {
            KitLabel* l = t->findChild<KitLabel*>();
            if (!l) continue;
            QString tone = "?";
            for (const char* name : {"good", "bad", "info", "warn"})
                if (l->color() == UiTheme::tone_color(name)) tone = name;
            out << QString("%1 (%2)").arg(l->text(), tone);
        }
        return out.join("; ");
    }
    void clear_toasts() {
        for (KitPanel* t : screen->findChildren<KitPanel*>("Toast")) delete t;
    }

  private Q_SLOTS:
    void init() { start_on_device(); }
    void cleanup() {
        screen = nullptr;
        stop();
    }

    // A new game: two contracts of four, nothing on its way, the cheaper contracted supplier's
    // form with only what it brings and what the level has opened, and a quote that asks for
    // goods. The suppliers of higher levels say why they are closed.
    void a_new_game_opens_on_the_cheaper_contracted_supplier() {
        open_suppliers();
        QCOMPARE(screen->subtitle_label()->text(),
                 QString("День 1 · %1 · договоров 2/4").arg(money_text(1000)));
        QVERIFY(shows("2/4"));
        QVERIFY(shows("0 заказов"));
        QVERIFY(shows("—"));
        QVERIFY(!screen->findChild<QWidget*>("NoContractLine")->isVisibleTo(screen));

        QCOMPARE(screen->selected(), std::string("farm"));
        QCOMPARE(choice("farm")->variant(), QString("PrimaryButton"));
        QCOMPARE(choice("city")->variant(), QString("SecondaryButton"));
        QVERIFY(!choice("network"));
        QCOMPARE(
            card_line(static_cast<PaintedCard*>(visible("SupplierInfo").value(0)), "SupplierTerms"),
            QString(
                "Мин. заказ 70 ₽ · качество ×1.10 · срок годности "
                "партии "
                "+10%"));
        // The farm brings dairy, bread and vegetables; cheese waits for level 2.
        QVERIFY(screen->line_card("milk"));
        QVERIFY(!screen->line_card("chips"));
        QVERIFY(!screen->line_card("cheese"));

        QCOMPARE(quote_row("Позиции"), QString("0 поз. · 0 ед."));
        QCOMPARE(quote_row("Сумма"), money_text(0));
        QCOMPARE(quote_row("Скидка"), QString("—"));
        QCOMPARE(quote_row("Доставка"), QString("—"));
        QCOMPARE(total(), money_text(0));
        QCOMPARE(warning(), QString("Выберите товары: «−» и «+» меняют количество по 10 шт."));
        QVERIFY(!screen->order_button()->isEnabled());

        PaintedCard* farm = contract_card("farm");
        QVERIFY(farm->texts().contains("Договор есть"));
        QCOMPARE(farm->action_count(), 0);
        QVERIFY(farm->texts().contains("Надёжность 90%"));
        const auto reliability = [&](const QString& id) {
            for (const CardRow& row : contract_card(id)->model().rows)
                for (const CardItem& item : row.items)
                    if (item.chip.name == "Reliability") return item.chip.tint;
            return QColor();
        };
        QCOMPARE(reliability("farm"), UiFactory::p("danger"));
        QCOMPARE(reliability("network"), UiFactory::p("accent"));
        QCOMPARE(reliability("city"), UiFactory::p("primary"));
        for (const auto& [id, level] : {std::pair{"network", 2}, std::pair{"express", 3}}) {
            PaintedCard* card = contract_card(id);
            QVERIFY(card->texts().contains("Нет договора"));
            QCOMPARE(card->action_count(), 0);
            QCOMPARE(card_line(card, "OfferLine"),
                     QString("Пока недоступно: Договор доступен с %1 уровня").arg(level));
        }
        QVERIFY(transit_cards().isEmpty());
        QVERIFY(!fast_delivery());
        QVERIFY(
            shows("Активных поставок нет. Оформите заказ — он появится здесь со сроком прибытия."));
    }

    // The steppers move by ten within 0..500 and the quote follows them in place, its figures
    // the service's: below the minimum the service's reason, from the bulk threshold on the
    // discount. The page is not built again, so the player's place on it stays.
    void the_quote_follows_the_steppers() {
        open_suppliers();
        PaintedCard* milk = screen->line_card("milk");
        QCOMPARE(quantity("milk"), QString("0"));
        QCOMPARE(quantity_color("milk"), UiFactory::p("text_dim"));
        QVERIFY(!enabled("milk", "minus"));
        step("milk", true);
        QCOMPARE(quantity("milk"), QString("10"));
        QCOMPARE(quantity_color("milk"), UiFactory::p("primary"));
        QCOMPARE(quote_row("Позиции"), QString("1 поз. · 10 ед."));
        dvl::OrderQuote q = service_quote();
        QVERIFY(!q.ok);
        QCOMPARE(warning(), QString::fromStdString(q.reason));
        QVERIFY(warning().startsWith(
            "Минимальный заказ «Фермерский двор» — 70 ₽"));
        QCOMPARE(quote_row("Сумма"), money_text(q.subtotal));
        QCOMPARE(quote_row("Доставка"), QString("день 3"));
        QVERIFY(!screen->order_button()->isEnabled());

        const int scrolled = screen->scroll_area()->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        step("milk", true, 2);
        QCOMPARE(screen->line_card("milk"), milk);
        QCOMPARE(screen->scroll_area()->verticalScrollBar()->value(), scrolled);
        step("bread", true, 5);
        q = service_quote();
        QVERIFY(q.ok);
        QVERIFY(q.subtotal < 250);
        QCOMPARE(quote_row("Позиции"), QString("2 поз. · 80 ед."));
        QCOMPARE(quote_row("Скидка"), QString("—"));
        QCOMPARE(total(), money_text(q.total));
        QCOMPARE(warning(), QString());
        QVERIFY(screen->order_button()->isEnabled());

        // From the farm's threshold of 250 ₽ on, 4% comes off.
        step("milk", true, 5);
        q = service_quote();
        QVERIFY(q.subtotal >= 250 && q.discount > 0);
        QCOMPARE(quote_row("Скидка"), "−" + money_text(q.discount));
        QCOMPARE(q.total, q.subtotal - q.discount);
        QCOMPARE(total(), money_text(q.total));

        // 500 is the most; "+" then does nothing. Back to 0 the product leaves the order.
        for (int i = 0; i < 41; ++i) QVERIFY(milk->trigger(milk->action_index("plus")));
        end_frame();
        QCOMPARE(quantity("milk"), QString("490"));
        step("milk", true);
        QCOMPARE(quantity("milk"), QString("500"));
        QVERIFY(!enabled("milk", "plus"));
        QVERIFY(!milk->trigger(milk->action_index("plus")));
        QCOMPARE(*screen->quantities().find("milk"), 500);
        for (int i = 0; i < 49; ++i) QVERIFY(milk->trigger(milk->action_index("minus")));
        step("milk", false);
        QCOMPARE(quantity("milk"), QString("0"));
        QCOMPARE(quantity_color("milk"), UiFactory::p("text_dim"));
        QVERIFY(!screen->quantities().contains("milk"));
        QCOMPARE(quote_row("Позиции"), QString("1 поз. · 50 ед."));
        QVERIFY(!enabled("milk", "minus"));
        QCOMPARE(screen->line_card("milk"), milk);
        QCOMPARE(toasts(), QString());
    }

    // The quantities belong to the products, not to a supplier: switching keeps them, and the
    // order holds only what the supplier shown brings.
    void switching_suppliers_keeps_the_quantities() {
        open_suppliers();
        step("milk", true, 3);
        press(choice("city"));
        QCOMPARE(screen->selected(), std::string("city"));
        QCOMPARE(choice("city")->variant(), QString("PrimaryButton"));
        QCOMPARE(quantity("milk"), QString("30"));
        step("chips", true, 2);
        QCOMPARE(quote_row("Позиции"), QString("2 поз. · 50 ед."));
        press(choice("farm"));
        QCOMPARE(screen->selected(), std::string("farm"));
        QVERIFY(!screen->line_card("chips"));
        QCOMPARE(quote_row("Позиции"), QString("1 поз. · 30 ед."));
        QCOMPARE(*screen->quantities().find("chips"), 20);
    }

    // What the service refuses shows as the quote's warning with the order button closed:
    // too little money for the order, or for a contract.
    void short_of_money() {
        open_suppliers();
        load_edited_save([](nlohmann::json& g) {
            g["money"] = 100.0;
            g["level"] = 2;
        });
        step("milk", true, 5);
        const dvl::OrderQuote q = service_quote();
        QCOMPARE(warning(), QString("Не хватает %1").arg(money_text(q.total - 100)));
        QVERIFY(!screen->order_button()->isEnabled());
        PaintedCard* network = contract_card("network");
        QCOMPARE(card_line(network, "OfferLine"),
                 QString("Пока недоступно: Не хватает %1").arg(money_text(150)));
        QCOMPARE(network->action_count(), 0);
        QCOMPARE(game->state().data().money, 100.0);
        QVERIFY(game->suppliers().pending_orders().empty());
    }

    // Without any contract the summary says so and the form waits; signing the free contract
    // from its card opens the form on that supplier, told once by the service.
    void without_contracts_the_first_one_is_signed_from_its_card() {
        open_suppliers();
        load_edited_save([](nlohmann::json& g) {
            g["supplier_contracts"] = {{"farm", false}, {"city", false}};
        });
        QVERIFY(screen->findChild<QWidget*>("NoContractLine")->isVisibleTo(screen));
        QVERIFY(shows("0/4"));
        QCOMPARE(screen->selected(), std::string());
        QVERIFY(
            shows("Нет действующих договоров. Заключите договор — и здесь появится форма заказа."));
        QVERIFY(!screen->quote_card());

        PaintedCard* city = contract_card("city");
        QCOMPARE(city->action(0).text, QString("Заключить за %1").arg(money_text(0)));
        tap_action(city, "sign");
        QVERIFY(game->suppliers().is_contracted("city"));
        QCOMPARE(toasts(), QString("Договор с «Городской опт» подписан (good)"));
        QCOMPARE(screen->selected(), std::string("city"));
        QVERIFY(!screen->findChild<QWidget*>("NoContractLine")->isVisibleTo(screen));
        QVERIFY(contract_card("city")->texts().contains("Договор есть"));
        QVERIFY(screen->line_card("chips"));
        QCOMPARE(screen->subtitle_label()->text(),
                 QString("День 1 · %1 · договоров 1/4").arg(money_text(1000)));
    }

    // A contract with a price, once the level opens it: paid, and its supplier's form shown.
    void a_paid_contract_is_signed() {
        open_suppliers();
        load_edited_save([](nlohmann::json& g) { g["level"] = 2; });
        PaintedCard* network = contract_card("network");
        QCOMPARE(network->action(0).text, QString("Заключить за %1").arg(money_text(250)));
        QVERIFY(network->action(0).enabled);
        tap_action(network, "sign");
        QCOMPARE(game->state().data().money, 750.0);
        QCOMPARE(toasts(), QString("Договор с «СетьДистрибуция» подписан (good)"));
        QCOMPARE(screen->selected(), std::string("network"));
        QCOMPARE(choice("network")->variant(), QString("PrimaryButton"));
        QVERIFY(shows("3/4"));

        // Goods of a supplier below quality 1 keep for less, told with a minus.
        load_edited_save([](nlohmann::json& g) {
            g["level"] = 3;
            g["supplier_contracts"]["express"] = true;
        });
        press(choice("express"));
        QCOMPARE(
            card_line(static_cast<PaintedCard*>(visible("SupplierInfo").value(0)), "SupplierTerms"),
            QString("Мин. заказ 30 ₽ · качество ×0.95 · срок годности "
                    "партии "
                    "−5%"));
    }

    // An order placed is paid by the quote's total, told once (the service's own word), empties
    // the form and travels in the list until its day; the arrival reads in days left.
    void an_order_is_placed_and_followed_in_transit() {
        open_suppliers();
        step("milk", true, 5);
        step("bread", true, 3);
        const dvl::OrderQuote q = service_quote();
        QVERIFY(q.ok);
        press(screen->order_button());
        QCOMPARE(toasts(),
                 QString("Заказ у «Фермерский двор»: %1 (info)").arg(money_text(q.total)));
        QCOMPARE(game->state().data().money, 1000 - q.total);
        QVERIFY(screen->quantities().empty());
        QCOMPARE(quantity("milk"), QString("0"));
        QCOMPARE(quote_row("Позиции"), QString("0 поз. · 0 ед."));
        QVERIFY(!screen->order_button()->isEnabled());

        QCOMPARE(transit_cards().size(), 1);
        PaintedCard* order = transit_cards().front();
        QCOMPARE(card_line(order, "OrderHead"), QString("Фермерский двор · заказ №1"));
        QCOMPARE(card_line(order, "OrderContents"), QString("Молоко 3,2% ×50, Хлеб белый ×30"));
        QCOMPARE(card_line(order, "OrderTotal"), money_text(q.total));
        QCOMPARE(card_line(order, "OrderArrival"), QString("день 3 · через 2 дн."));
        QVERIFY(shows("1 заказ"));
        QVERIFY(shows("день 3"));
        QVERIFY(fast_delivery() && speed_up_enabled());

        // A next-day order at the city; a day later one is due today, the other tomorrow.
        press(choice("city"));
        step("water", true, 10);
        press(screen->order_button());
        QCOMPARE(transit_cards().size(), 2);
        game->economy().simulate_day();
        game->economy().next_day();
        end_frame();
        QCOMPARE(transit_cards().size(), 2);
        QCOMPARE(card_line(transit_cards()[0], "OrderArrival"), QString("день 2 · уже сегодня"));
        QCOMPARE(card_line(transit_cards()[1], "OrderArrival"), QString("день 3 · завтра"));
        QVERIFY(shows("2 заказа"));
        QVERIFY(shows("день 2"));
    }

    // The rewarded speed-up: the video watched, every order comes tomorrow, the service's word
    // is the one toast, and the card then says the reward is spent today.
    void the_fast_delivery_reward() {
        open_suppliers();
        QVERIFY(game->suppliers().quick_order("bread", 100, "farm").ok);
        QVERIFY(game->suppliers().quick_order("milk", 100, "farm").ok);
        end_frame();
        clear_toasts();
        QCOMPARE(card_line(transit_cards()[0], "OrderArrival"), QString("день 3 · через 2 дн."));
        tap_action(fast_delivery(), "speed_up");
        QVERIFY(game->ads()->is_rewarded_busy());
        QTRY_VERIFY_WITH_TIMEOUT(!game->ads()->is_rewarded_busy(), 10000);
        end_frame();
        QVERIFY(game->state().reward_used_today(dvl::Econ::REWARD_FAST_DELIVERY));
        QCOMPARE(toasts(), QString("Доставка ускорена: 2 заказ(ов) приедут завтра (good)"));
        for (PaintedCard* card : transit_cards())
            QCOMPARE(card_line(card, "OrderArrival"), QString("день 2 · завтра"));
        QCOMPARE(card_line(fast_delivery(), "RewardUsed"),
                 QString("Сегодня награда уже использована — возвращайтесь завтра."));
        QVERIFY(!speed_up_enabled());
    }

    // Without advertising the speed-up is refused in a warning and every order keeps its day.
    void no_speed_up_without_adverts() {
        start();
        QVERIFY(game->suppliers().quick_order("bread", 100, "farm").ok);
        open_suppliers();
        clear_toasts();
        QVERIFY(!game->ads());
        tap_action(fast_delivery(), "speed_up");
        QCOMPARE(toasts(), QString("Реклама сейчас недоступна — попробуйте позже (warn)"));
        QVERIFY(!game->state().reward_used_today(dvl::Econ::REWARD_FAST_DELIVERY));
        QCOMPARE(card_line(transit_cards()[0], "OrderArrival"), QString("день 3 · через 2 дн."));
    }
};

QTEST_MAIN(SuppliersScreenTest)
#include "suppliers_screen_test.moc"
