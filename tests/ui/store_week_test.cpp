// A week in the shop, played with the mouse: every step is a tap on something the player sees
// on the store screen, its product card, the day report and the advert cards, and every check
// reads what the screen shows.
#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "app/game_start.h"
#include "core/econ.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "support/player_taps.h"
#include "ui/kit/touch_scroll_container.h"
#include "ui/screens/day_report.h"
#include "ui/screens/product_card.h"
#include "ui/screens/store_screen.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

class StoreWeekTest : public QObject, KitGame {
    Q_OBJECT

    StoreScreen* screen() const { return router->screen<StoreScreen>(); }

    // Brings the button into view as a player would by scrolling its page, then taps it.
    void tap_button(const QString& text) {
        Target t;
        QTRY_VERIFY2((t = button_on_top(screen(), text)).widget != nullptr, qPrintable(text));
        bring_into_view(t);
        QVERIFY2(t.enabled, qPrintable(text));
        tap(router->window, in_window(t.widget, t.rect.center()));
        end_frame();
    }

    void open_store() {
        router->scenes[UiFactory::STORE_SCENE] = [](dvl::Game& g, const QString& p) {
            return new StoreScreen(g, p);
        };
        QVERIFY(router->replace_scene(UiFactory::STORE_SCENE));
        end_frame();
    }

    double money() const { return game->state().data().money; }
    int day() const { return game->state().data().day; }

  private Q_SLOTS:
    void init() { start_on_device(); }
    void cleanup() { stop(); }

    void a_week_is_played_through_the_widgets() {
        open_store();
        // The first run opens the tutorial; the player skips it.
        tap_button("Пропустить обучение");
        QVERIFY(game->state().data().settings.tutorial_seen);

        // Day 1: put a product on the free slot of the third shelf.
        tap_button("＋ Поставить товар");
        QVERIFY(label_shown(top_layer(screen()), "Что поставить?"));
        tap_button("Поставить");
        QVERIFY(!label_shown(screen(), "Что поставить?"));

        // Raise the price of the first product from its card and order it.
        const std::string first = game->state().shelf_product_at(0, 0);
        const double price = game->state().get_price(first);
        tap_button("→");
        QVERIFY(qobject_cast<ProductCard*>(top_layer(screen())) != nullptr);
        tap_button("+");
        tap_button("+");
        QCOMPARE(game->state().get_price(first), price + 1.0);
        const double before_order = money();
        tap_button("Заказать у поставщика");
        QVERIFY(money() < before_order);
        tap_button("Готово");
        end_frame();
        QVERIFY(qobject_cast<ProductCard*>(top_layer(screen())) == nullptr);

        int interstitials = 0;
        // Day 1 is a Monday; the phase line names each weekday by its usual two letters.
        const QStringList weekdays{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
        for (int d = 1; d <= 7; ++d) {
            QCOMPARE(day(), d);
            QVERIFY2(
                label_starts(
                    screen(),
                    QString("День %1 · Весна · %2 · Утро · склад ").arg(d).arg(weekdays[d - 1])),
                qPrintable(weekdays[d - 1]));
            tap_button("Открыть день");
            QVERIFY(label_shown(top_layer(screen()), QString("Итоги дня %1").arg(d)));
            if (d <= 2 && button_on_top(screen(), "▶ Удвоить выручку").widget != nullptr) {
                const double before = money();
                const double revenue = game->economy().current_report()->revenue;
                tap_button("▶ Удвоить выручку");
                // The stub advert plays for a moment, then the card comes back without it.
                QTRY_VERIFY_WITH_TIMEOUT(money() > before, 5000);
                QCOMPARE(money(), before + revenue);
                QTRY_VERIFY(label_shown(top_layer(screen()), QString("Итоги дня %1").arg(d)));
                QVERIFY(button_on_top(screen(), "▶ Удвоить выручку").widget == nullptr);
            }
            tap_button("Продолжить");
            QCOMPARE(day(), d + 1);
            QVERIFY(button_on_top(screen(), "Открыть день").widget != nullptr ||
                    label_shown(top_layer(screen()), "Межстраничная реклама"));
            if (label_shown(top_layer(screen()), "Межстраничная реклама")) {
                ++interstitials;
                const Target wait = button_on_top(screen(), "Продолжить через 2…");
                QVERIFY(wait.widget != nullptr && !wait.enabled);
                QTRY_VERIFY_WITH_TIMEOUT(button_on_top(screen(), "Продолжить").widget != nullptr,
                                         4000);
                tap_button("Продолжить");
                QVERIFY(!label_shown(screen(), "Межстраничная реклама"));
            }
        }
        // Days 2, 5 and 8 began with an interstitial.
        QCOMPARE(interstitials, 3);
        QCOMPARE(day(), 8);
    }

    // A game closed with its report open comes back with the report.
    void a_restart_in_the_report_phase_shows_the_report_again() {
        open_store();
        tap_button("Пропустить обучение");
        tap_button("Открыть день");
        QVERIFY(label_shown(top_layer(screen()), "Итоги дня 1"));
        end_frame();  // the autosave runs at the end of the frame
        restart_on_device();
        QVERIFY(dvl::app::resume_saved_game(*game));
        QCOMPARE(game->state().data().phase, dvl::Phase::REPORT);
        open_store();
        QTRY_VERIFY(label_shown(top_layer(screen()), "Итоги дня 1"));
        tap_button("Продолжить");
        QCOMPARE(day(), 2);
    }
};

QTEST_MAIN(StoreWeekTest)
#include "store_week_test.moc"
