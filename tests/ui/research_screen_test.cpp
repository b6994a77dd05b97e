// The research tab as the player meets it: the laboratory idle and busy, a project started from
// its card and played through to the end, the branch filter across rebuilds and visits, and
// each refusal told as bad news that leaves the game as it was.

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <nlohmann/json.hpp>

#include "content/catalog.h"
#include "content/records.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/save_manager.h"
#include "ui/kit/segmented_filter.h"
#include "ui/kit/text.h"
#include "ui/screens/research_screen.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

class ResearchScreenTest : public QObject, public KitGame {
    Q_OBJECT

    ResearchScreen* screen = nullptr;

    // A laboratory with this much money, on a game that can be saved and loaded.
    void with_money(double money) {
        stop();
        start_on_device();
        QVERIFY(game->save()->save_game() && game->save()->flush());
        nlohmann::json data = dvl::SaveManager::read_json_file(game->save()->save_path());
        data["game"]["money"] = money;
        QVERIFY(game->save()->load_data(data));
    }
    ResearchScreen* open() {
        dvl::SettingsRecord s = game->state().data().settings;
        s.tutorial_seen = true;
        game->state().set_settings(s);
        router->add_default_scenes();
        router->scenes["scenes/research"] = [](dvl::Game& g, const QString& p) {
            return new ResearchScreen(g, p);
        };
        router->replace_scene("scenes/research");
        screen = router->screen<ResearchScreen>();
        end_frame();
        return screen;
    }

    QString text(const char* name) const {
        auto* l = screen->findChild<KitLabel*>(name);
        return l ? l->text() : QString("<no %1>").arg(name);
    }
    QString chip(const char* name) const {
        auto* c = screen->findChild<KitPanel*>(name);
        auto* l = c ? c->findChild<KitLabel*>() : nullptr;
        return l ? l->text() : QString("<no %1>").arg(name);
    }
    PaintedCard* card(const char* id) const { return screen->tech_card(id); }
    // The card's state chip, its line of that name and its research button.
    static QString state_of(PaintedCard* c) {
        for (const CardRow& row : c->model().rows)
            for (const CardItem& item : row.items)
                if (item.kind == CardItem::Kind::Chip && item.chip.name == "TechState")
                    return item.chip.text;
        return {};
    }
    static CardText line_of(PaintedCard* c, const char* name) {
        const std::vector<CardText> lines = c->texts_named(name);
        return lines.empty() ? CardText{} : lines.front();
    }
    static const CardButton* button_of(PaintedCard* c) {
        return c->action_count() > 0 ? &c->action(0) : nullptr;
    }
    static double bar_of(PaintedCard* c) {
        for (const CardRow& row : c->model().rows)
            for (const CardItem& item : row.items)
                if (item.kind == CardItem::Kind::Bar) return item.ratio;
        return -1.0;
    }
    QStringList card_ids() const {
        QStringList out;
        for (PaintedCard* c : screen->tech_cards()) out << c->property("tech_id").toString();
        return out;
    }

    // Scrolls the card's button into view and taps it where the player would.
    void press(PaintedCard* c) {
        QVERIFY(c && c->action_count() > 0);
        for (QWidget* p = c->parentWidget(); p; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                const int y = c->mapTo(area->widget(), c->action_rect(0).topLeft()).y();
                area->verticalScrollBar()->setValue(y - area->viewport()->height() / 3);
                break;
            }
        }
        end_frame();
        tap(router->window, centre_of(c, 0));
        end_frame();
    }
    void press_filter(const QString& id) {
        KitButton* b = screen->filter()->button(id);
        QVERIFY(b);
        screen->scroll_area()->verticalScrollBar()->setValue(0);
        end_frame();
        tap(router->window, centre_of(b));
        end_frame();
    }

    QList<std::pair<QString, QColor>> toasts() const {
        QList<std::pair<QString, QColor>> out;
        for (KitPanel* t : screen->findChildren<KitPanel*>("Toast"))
            if (KitLabel* l = t->findChild<KitLabel*>()) out.push_back({l->text(), l->color()});
        return out;
    }
    void clear_toasts() {
        for (KitPanel* t : screen->findChildren<KitPanel*>("Toast")) delete t;
    }
    // What a refusal must leave alone.
    std::string laboratory() const {
        const dvl::GameData& d = game->state().data();
        std::string out = std::to_string(d.money) + "|";
        for (const std::string& id : d.researched) out += id + ",";
        out += "|";
        for (const dvl::ResearchProject& p : d.research_queue)
            out += p.id + ":" + std::to_string(p.days_left) + ",";
        return out;
    }
    void play_day() {
        game->economy().simulate_day();
        game->economy().next_day();
        end_frame();
    }

  private Q_SLOTS:
    void init() { start(); }
    void cleanup() {
        screen = nullptr;
        stop();
    }

    // A new game: nothing researched, nothing running, the cards of every branch in order, the
    // ones without their prerequisites locked and the rest offered at their price.
    void a_new_laboratory_offers_what_it_can() {
        open();
        QCOMPARE(text("ResearchCount"), QString("Изучено 0 из 13"));
        QCOMPARE(chip("ResearchPercent"), QString("0%"));
        QCOMPARE(chip("ResearchDay"), QString("День 1"));
        QCOMPARE(chip("ResearchMoney"), money(1000));
        QCOMPARE(text("ResearchProject"), QString("Активного проекта нет."));
        QCOMPARE(card_ids(),
                 QStringList({"household_shelf", "fresh_zone", "delicatessen", "fridge",
                              "warehouse", "self_checkout", "flyers", "delivery", "loyalty",
                              "store_app", "loss_control", "training", "tax_opt"}));
        for (PaintedCard* c : screen->tech_cards()) {
            const dvl::TechData* tech =
                dvl::Catalog::tech(c->property("tech_id").toString().toStdString());
            QVERIFY(tech);
            const bool locked = !tech->requires_.empty();
            QCOMPARE(state_of(c), locked ? QString("Заблокировано") : QString("Доступно"));
            QCOMPARE(line_of(c, "TechCost").text, QString("Цена: %1").arg(money(tech->cost)));
            QCOMPARE(line_of(c, "TechCost").color,
                     UiFactory::p(tech->cost <= 1000 ? "text" : "danger"));
            if (locked) {
                QVERIFY(button_of(c) == nullptr);
                QCOMPARE(line_of(c, "TechRequires").color, UiFactory::p("danger"));
            } else {
                QVERIFY(button_of(c) && button_of(c)->enabled);
                // Not disabled for lack of money: the service answers for that.
                QCOMPARE(button_of(c)->text, QString("Исследовать · %1").arg(money(tech->cost)));
            }
        }
        QCOMPARE(line_of(card("fresh_zone"), "TechEffect").text,
                 QString("Эффект: +15% Овощи и фрукты, +5% Молочка"));
        QCOMPARE(line_of(card("fresh_zone"), "TechDays").text, QString("Срок: 2 дня"));
        QCOMPARE(line_of(card("store_app"), "TechRequires").text,
                 QString("Требует: Доставка на дом"));
    }

    // A project of two days started from its card: paid, told once, shown running with the
    // laboratory busy for every other card; a tap on a busy card does nothing; the days pass and
    // the finished technology is researched, its effect in the game and its follower unlocked.
    void a_project_runs_to_its_end() {
        with_money(5000);
        open();
        press(card("delivery"));
        QCOMPARE(toasts().size(), 1);
        QCOMPARE(toasts().front().first, QString("Исследование «Доставка на дом» начато"));
        QCOMPARE(game->state().data().money, 3000.0);
        QCOMPARE(state_of(card("delivery")), QString("В процессе · 2 дня"));
        QCOMPARE(bar_of(card("delivery")), 0.0);
        QVERIFY(button_of(card("delivery")) == nullptr);
        QCOMPARE(text("ResearchProject"), QString("В работе: Доставка на дом"));
        QCOMPARE(text("ResearchDaysLeft"), QString("Осталось: 2 дня"));
        QCOMPARE(chip("ResearchProjectPercent"), QString("0%"));
        for (const char* id : {"flyers", "fridge", "training"}) {
            QCOMPARE(state_of(card(id)), QString("Доступно"));
            QVERIFY(button_of(card(id)));
            QCOMPARE(button_of(card(id))->text, QString("Очередь занята"));
            QVERIFY(!button_of(card(id))->enabled);
            QCOMPARE(
                line_of(card(id), "TechBusy").text,
                QString("Сейчас в работе «Доставка на дом»: лаборатория освободится через 2 дня."));
        }
        clear_toasts();
        const std::string before = laboratory();
        press(card("flyers"));
        QVERIFY(toasts().isEmpty());
        QCOMPARE(laboratory(), before);

        play_day();
        QCOMPARE(state_of(card("delivery")), QString("В процессе · 1 день"));
        QCOMPARE(bar_of(card("delivery")), 0.5);
        QCOMPARE(text("ResearchDaysLeft"), QString("Осталось: 1 день"));
        QCOMPARE(chip("ResearchProjectPercent"), QString("50%"));
        QCOMPARE(state_of(card("store_app")), QString("Заблокировано"));
        clear_toasts();

        game->economy().simulate_day();
        end_frame();
        QVERIFY(game->state().has_tech("delivery"));
        QVERIFY(game->state().get_effect("online_share") > 0.0);
        bool told = false;
        for (const auto& [t, c] : toasts())
            told |=
                t == "Исследование готово: «Доставка на дом»" && c == UiTheme::tone_color("good");
        QVERIFY(told);
        QCOMPARE(state_of(card("delivery")), QString("Изучено"));
        QCOMPARE(bar_of(card("delivery")), -1.0);
        QCOMPARE(text("ResearchCount"), QString("Изучено 1 из 13"));
        QCOMPARE(chip("ResearchPercent"), QString("8%"));
        QCOMPARE(text("ResearchProject"), QString("Активного проекта нет."));
        QCOMPARE(state_of(card("store_app")), QString("Доступно"));
        QCOMPARE(line_of(card("store_app"), "TechRequires").color, UiFactory::p("text_dim"));
        QCOMPARE(button_of(card("flyers"))->text, QString("Исследовать · %1").arg(money(500)));
        QVERIFY(button_of(card("flyers"))->enabled);
    }

    // Every refusal the service can give a tap: a bad toast of its message, and nothing paid,
    // researched or queued. The card still offers the button when the game changed within the
    // same event, before the screen caught up.
    void each_refusal_is_bad_news_that_changes_nothing_data() {
        QTest::addColumn<double>("cash");
        QTest::addColumn<QString>("tech");
        // What happens in the same event before the tap.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        QTest::newRow("money short")
            << 1000.0 << "delivery"
            << "" << QString("Не хватает %1 на исследование").arg(money(1000));
        QTest::newRow("laboratory busy") << 5000.0 << "flyers"
                                         << "fridge"
                                         << "Лаборатория занята: «Холодильная витрина»";
        QTest::newRow("already running") << 5000.0 << "flyers"
                                         << "flyers"
                                         << "Технология уже в работе";
        QTest::newRow("already researched") << 5000.0 << "flyers"
                                            << "flyers+day"
                                            << "Технология уже изучена";
    }
    void each_refusal_is_bad_news_that_changes_nothing() {
        QFETCH(double, cash);
        QFETCH(QString, tech);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        with_money(cash);
        open();
        PaintedCard* c = card(tech.toLatin1().constData());
        QVERIFY(c && button_of(c) && button_of(c)->enabled);
        if (!meanwhile.isEmpty()) {
            const std::string other = meanwhile.section('+', 0, 0).toStdString();
            QVERIFY(game->economy().start_research(other).ok);
            if (meanwhile.endsWith("+day")) game->economy().simulate_day();
        }
        clear_toasts();
        const std::string before = laboratory();
        QVERIFY(c->trigger(0));
        QCOMPARE(toasts().size(), 1);
        QCOMPARE(toasts().front().first, message);
        QCOMPARE(toasts().front().second, UiTheme::tone_color("bad"));
        QCOMPARE(laboratory(), before);
    }

    // The filter keeps its branch when the page is built again and starts at every branch on
    // each visit; a branch lists its technologies by tier and title.
    void the_filter_holds_across_rebuilds_and_resets_on_entry() {
        with_money(5000);
        open();
        QCOMPARE(screen->filter()->current(), ResearchScreen::ALL_BRANCHES);
        QCOMPARE(screen->filter()->button("")->text(), QString("Все"));
        QCOMPARE(screen->filter()->button("assortment")->text(), QString("◈ Ассортимент"));
        press_filter("marketing");
        QCOMPARE(screen->branch(), QString("marketing"));
        QCOMPARE(card_ids(), QStringList({"flyers", "delivery", "loyalty", "store_app"}));
        QVERIFY(screen->filter()->button("marketing")->isChecked());

        // A started project, and a rebuild of the whole page, keep the branch.
        press(card("flyers"));
        QCOMPARE(state_of(card("flyers")), QString("В процессе · 1 день"));
        screen->rebuild();
        end_frame();
        QCOMPARE(screen->filter()->current(), QString("marketing"));
        QVERIFY(screen->filter()->button("marketing")->isChecked());
        QCOMPARE(card_ids(), QStringList({"flyers", "delivery", "loyalty", "store_app"}));
        play_day();
        QCOMPARE(screen->filter()->current(), QString("marketing"));
        QCOMPARE(state_of(card("flyers")), QString("Изучено"));

        press_filter("assortment");
        QCOMPARE(card_ids(), QStringList({"household_shelf", "fresh_zone", "delicatessen"}));
        UiFactory::navigate("scenes/staff");
        end_frame();
        UiFactory::navigate("scenes/research");
        end_frame();
        screen = router->screen<ResearchScreen>();
        QVERIFY(screen);
        QCOMPARE(screen->filter()->current(), ResearchScreen::ALL_BRANCHES);
        QVERIFY(screen->filter()->button("")->isChecked());
        QCOMPARE(card_ids().size(), 13);
    }
};

QTEST_MAIN(ResearchScreenTest)
#include "research_screen_test.moc"
