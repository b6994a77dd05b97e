// The whole game as a player meets it, through the application's own window and nothing but
// taps: the splash, the main menu, a new game with the tutorial skipped, days played using
// every tab (an order and a contract, a hire, a research, a product put on a shelf, a price, a
// promotion), a restart of the application that continues the saved game from the menu, a
// theme switch, and the reset from the settings that leaves the menu with no save.
#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/app_window.h"
#include "app/qt_platform.h"
#include "app/save_keeper.h"
#include "app/scene_registry.h"
#include "game/game_state.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "support/player_taps.h"
#include "ui/kit/text.h"
#include "ui/kit/ui_factory.h"

using namespace dvl::ui::test;

namespace {

// Enough days to reach the level the first contract beyond the two of a new game asks for.
constexpr int MOST_DAYS = 30;

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace

class PlayThroughTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<dvl::app::QtPlatform> device_;
    std::unique_ptr<dvl::Game> game_;
    std::unique_ptr<dvl::app::AppWindow> window_;
    std::unique_ptr<dvl::app::SaveKeeper> keeper_;

    // The application as its main starts it: the window on the splash, changes followed once a
    // game is in play.
    void start_app() {
        device_ = std::make_unique<dvl::app::QtPlatform>(dir_->path().toStdString());
        game_ = std::make_unique<dvl::Game>(device_->platform());
        window_ =
            std::make_unique<dvl::app::AppWindow>(*game_, dvl::app::SceneRegistry::standard());
        window_->resize(412, 915);
        keeper_ = std::make_unique<dvl::app::SaveKeeper>(*game_, *window_);
        QVERIFY(window_->replace_scene("scenes/splash"));
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        settle();
    }
    // Closed as a player closes it: the window first, what waits to be saved on the way out.
    void stop_app() {
        if (window_) window_->close();
        keeper_.reset();
        window_.reset();
        settle();
        game_.reset();
        device_.reset();
    }

    QWidget* screen() const { return window_->current_screen(); }
    QString path() const { return window_->current_path(); }
    const dvl::GameData& data() const { return game_->state().data(); }

    void tap_caption(const QString& text) {
        Target t;
        QTRY_VERIFY2((t = button_on_top(screen(), text)).widget != nullptr, qPrintable(text));
        bring_into_view(t);
        QVERIFY2(t.enabled, qPrintable(text + " is disabled"));
        tap_target(t);
        settle();
    }
    void tap_starting(const QString& prefix) {
        Target t;
        QTRY_VERIFY2((t = button_starting(screen(), prefix)).widget != nullptr, qPrintable(prefix));
        bring_into_view(t);
        QVERIFY2(t.enabled, qPrintable(prefix + "… is disabled"));
        tap_target(t);
        settle();
    }
    void tap_named(const char* name) {
        QWidget* w = nullptr;
        QTRY_VERIFY2((w = screen()->findChild<QWidget*>(name)) != nullptr && shown(w), name);
        const Target t{w, w->rect(), w->isEnabled()};
        bring_into_view(t);
        tap_target(t);
        settle();
    }
    void open_tab(const char* id, const QString& scene) {
        tap_named(qPrintable(QString("nav_") + id));
        QTRY_COMPARE(path(), scene);
    }

    // Every product on the shelves ordered again from its card, from the best supplier.
    void restock_shelves() {
        open_tab("store", "scenes/store");
        const int cards = static_cast<int>(actions_on_top(screen(), "→").size());
        for (int i = 0; i < cards; ++i) {
            const std::vector<Target> open = actions_on_top(screen(), "→");
            if (i >= static_cast<int>(open.size())) break;
            bring_into_view(open[i]);
            tap_target(open[i]);
            settle();
            const Target order = button_on_top(screen(), "Заказать у поставщика");
            if (order.widget && order.enabled) tap_caption("Заказать у поставщика");
            tap_caption("Готово");
        }
    }

    // The suppliers' form filled as a careful player restocks: 30 units of each of the first
    // products, then the order placed when the quote lets it go. Answers whether it went.
    bool restock() {
        open_tab("suppliers", "scenes/suppliers");
        const std::size_t orders = data().orders.size();
        for (int round = 0; round < 3; ++round) {
            const std::vector<Target> plus = actions_on_top(screen(), "+");
            for (std::size_t i = 0; i < plus.size() && i < 4; ++i) {
                // The lines are found again: a press repaints its card.
                const Target t = actions_on_top(screen(), "+")[i];
                bring_into_view(t);
                if (t.enabled) tap_target(t);
            }
        }
        const Target order = button_on_top(screen(), "Оформить поставку");
        if (order.widget && order.enabled) tap_caption("Оформить поставку");
        return data().orders.size() == orders + 1;
    }

    // One day: opened, its report read and closed, an advert between days waited out.
    void play_day() {
        const int day = data().day;
        tap_caption("Открыть день");
        QTRY_VERIFY(label_shown(top_layer(screen()), QString("Итоги дня %1").arg(day)));
        // The day's revenue doubled for a (stub) video while the offer stands.
        if (button_on_top(screen(), "▶ Удвоить выручку").widget != nullptr) {
            const double before = data().money;
            tap_caption("▶ Удвоить выручку");
            QTRY_VERIFY_WITH_TIMEOUT(data().money > before, 5000);
            QTRY_VERIFY(label_shown(top_layer(screen()), QString("Итоги дня %1").arg(day)));
        }
        tap_caption("Продолжить");
        QCOMPARE(data().day, day + 1);
        if (label_shown(top_layer(screen()), "Межстраничная реклама")) {
            QTRY_VERIFY_WITH_TIMEOUT(button_on_top(screen(), "Продолжить").widget != nullptr, 5000);
            tap_caption("Продолжить");
        }
        QTRY_VERIFY(button_on_top(screen(), "Открыть день").widget != nullptr);
    }

  private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void cleanup() {
        stop_app();
        dir_.reset();
    }

    void a_game_from_the_splash_to_the_reset() {
        start_app();
        // The splash gives way to the menu at a tap.
        tap_named("SplashArt");
        QTRY_COMPARE(path(), QString(dvl::ui::UiFactory::MAIN_MENU_SCENE));
        QVERIFY(!game_->save()->has_save());
        tap_caption("Начать бизнес");
        QTRY_COMPARE(path(), QString(dvl::ui::UiFactory::STORE_SCENE));
        tap_caption("Пропустить обучение");
        QVERIFY(data().settings.tutorial_seen);

        // The store: a product on the free slot, then its price and a promotion from its card.
        tap_caption("＋ Поставить товар");
        tap_caption("Поставить");
        const std::string first = game_->state().shelf_product_at(0, 0);
        const double price = game_->state().get_price(first);
        tap_caption("→");
        tap_caption("+");
        QVERIFY(game_->state().get_price(first) > price);
        tap_starting("Акция −15%");
        QVERIFY(game_->state().promo_days(first) > 0);
        tap_caption("Готово");

        // The laboratory: the cheapest technology started. The staff: the first candidate hired.
        open_tab("research", "scenes/research");
        tap_caption("Исследовать · " + dvl::ui::money(500));
        QVERIFY(!data().research_queue.empty());
        open_tab("staff", "scenes/staff");
        const std::size_t staff = data().staff.size();
        tap_starting("Нанять · ");
        QCOMPARE(data().staff.size(), staff + 1);
        // The suppliers: the first products of the form chosen and ordered, then in transit.
        QVERIFY(restock());
        QVERIFY(!label_starts(screen(), "Активных поставок нет"));

        // A week of days, and on until the next contract is open and paid for.
        open_tab("store", "scenes/store");
        const std::size_t contracts = data().supplier_contracts.size();
        bool signed_one = false;
        for (int d = 0; d < MOST_DAYS && !signed_one; ++d) {
            play_day();
            if (data().orders.empty()) restock_shelves();
            if (data().day < 8) {
                open_tab("store", "scenes/store");
                continue;
            }
            open_tab("suppliers", "scenes/suppliers");
            const Target offer = button_starting(screen(), "Заключить за ");
            if (offer.widget && offer.enabled) {
                tap_starting("Заключить за ");
                signed_one = true;
            }
            open_tab("competitors", "scenes/competitors");
            open_tab("stats", "scenes/stats");
            open_tab("store", "scenes/store");
        }
        QVERIFY2(signed_one,
                 qPrintable(QString("no contract within the days played: level %1, xp %2, money %3")
                                .arg(data().level)
                                .arg(data().xp)
                                .arg(data().money)));
        QCOMPARE(data().supplier_contracts.size(), contracts + 1);
        const int day = data().day;
        const double money = data().money;

        // Closed and started again: the menu offers the saved game; its theme switch repaints
        // the menu, and the saved game goes on where it was left.
        stop_app();
        start_app();
        tap_named("SplashArt");
        QTRY_COMPARE(path(), QString(dvl::ui::UiFactory::MAIN_MENU_SCENE));
        const std::string theme = data().settings.theme;
        tap_named("MenuTheme");
        QVERIFY(data().settings.theme != theme);
        tap_caption(QString("Продолжить — день %1").arg(day));
        QTRY_COMPARE(path(), QString(dvl::ui::UiFactory::STORE_SCENE));
        QCOMPARE(data().day, day);
        QCOMPARE(data().money, money);
        QCOMPARE(data().supplier_contracts.size(), contracts + 1);
        QVERIFY(data().settings.theme != theme);

        // The settings, from the statistics' own button.
        open_tab("stats", "scenes/stats");
        tap_named("StatsSettings");
        QTRY_COMPARE(path(), QString(dvl::ui::UiFactory::SETTINGS_SCENE));

        // The reset, behind its question: no save is left, the menu invites to a first game, and
        // the theme chosen in the menu stays.
        const std::string chosen = data().settings.theme;
        tap_caption("Сбросить прогресс");
        tap_caption("Сбросить");
        QTRY_COMPARE(path(), QString(dvl::ui::UiFactory::MAIN_MENU_SCENE));
        QTRY_VERIFY(!game_->save()->has_save());
        QVERIFY(button_on_top(screen(), "Начать бизнес").widget != nullptr);
        QVERIFY(button_starting(screen(), "Продолжить").widget == nullptr);
        QCOMPARE(data().settings.theme, chosen);
        stop_app();
        QVERIFY(!QFile::exists(dir_->filePath("dvorlavka_save.json")));
        QVERIFY(!QFile::exists(dir_->filePath("dvorlavka_save.bak.json")));
    }
};

QTEST_MAIN(PlayThroughTest)
#include "play_through_test.moc"
