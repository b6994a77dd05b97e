// The main menu through its widgets, in the application's window over a data directory of its
// own: the first game's variant and the saved game's (a console script plays to day 12 at
// level 3), continuing, a new game and its confirmation, the theme, the settings and the
// tutorial, the banner's place, a restart of the application, and a save that cannot be
// loaded.
#include <QAbstractButton>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/app_window.h"
#include "app/qt_platform.h"
#include "app/save_keeper.h"
#include "app/scene_registry.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/ad_manager.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "sim/console.h"
#include "sim/session.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/sheet.h"
#include "ui/kit/text.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui/kit/ui_theme.h"
#include "ui/screens/main_menu_models.h"
#include "ui/screens/main_menu_screen.h"

using dvl::ui::MainMenuScreen;

namespace {

const QString MENU = "scenes/main_menu";

// Plays the console script into the directory, as a player of day 12 at level 3 left it.
QString play_to_day_12(const QString& dir) {
    // These locals go in reverse order on return, the session before the log it was given, so the
    // script's game is over before a caller starts the application on the same directory.
    dvl::NullLog log;
    dvl::sim::Session session(log, 1, dir.toStdString());
    dvl::sim::Console console(session);
    // A script that returns no value becomes an empty string. The tests compare the result with
    // QString(), so a returned text fails them and is printed in the failure.
    return QString::fromStdString(
        console.run_script(DVL_TEST_DATA "/menu_day12.jsonl").value_or(std::string()));
}

// A file that cannot be opened reads as an empty array, the same as a file with nothing in it.
QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Widgets given to deleteLater() are not reliably destroyed by processEvents() alone when no event
// loop is running, so their deferred deletes are sent by name first. The other pending events
// follow, when the discarded widgets are already gone.
void destroy_discarded() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row, on one
// instance of this class. The members are therefore pointers that are filled and emptied per run,
// declared so that each object comes after those it is built on.
class MainMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<dvl::app::QtPlatform> device_;
    std::unique_ptr<dvl::Game> game_;
    std::unique_ptr<dvl::app::AppWindow> window_;
    std::unique_ptr<dvl::app::SaveKeeper> keeper_;

    // The application started on the directory, as far as its main menu.
    void start_app() {
        // The order follows the dependencies: the game takes the device's platform, the window
        // takes the game, and the keeper takes both. dir_ must already exist.
        device_ = std::make_unique<dvl::app::QtPlatform>(dir_->path().toStdString());
        game_ = std::make_unique<dvl::Game>(device_->platform());
        window_ =
            std::make_unique<dvl::app::AppWindow>(*game_, dvl::app::SceneRegistry::standard());
        window_->resize(412, 915);
        keeper_ = std::make_unique<dvl::app::SaveKeeper>(*game_, *window_);
        window_->show();
        // The taps are sent to the native window handle, so the window has to be on screen before
        // a test can use it.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // The menu is opened directly, so no test has to pass through other scenes first.
        QVERIFY(window_->replace_scene(MENU));
        QCoreApplication::processEvents();
    }
    // Takes the application down in the reverse order of start_app(). Resetting an empty pointer
    // does nothing, so cleanup() may call this after a test that never started the application or
    // has already stopped it.
    void stop_app() {
        keeper_.reset();
        window_.reset();
        // Widgets still waiting for deletion are destroyed here, while the game they may refer to
        // is alive.
        destroy_discarded();
        game_.reset();
        device_.reset();
    }

    // Null when the current screen is not the main menu, so QVERIFY(menu()) also checks which
    // screen is shown.
    MainMenuScreen* menu() const {
        return qobject_cast<MainMenuScreen*>(window_->current_screen());
    }
    // Searches at any depth, but only below the current screen. The result is null when the name
    // is absent or belongs to a widget that is not a T.
    template <class T = QWidget>
    T* find(const char* name) const {
        QWidget* screen = window_->current_screen();
        return screen ? screen->findChild<T*>(name) : nullptr;
    }
    // Tries the name as a button, then as a label, then as a container whose first label is read.
    // The container comes last because a QWidget search would match the other two as well. An
    // unknown name gives an empty text, which fails a comparison with the expected wording.
    QString text_of(const char* name) const {
        if (auto* button = find<QAbstractButton>(name)) return button->text();
        if (auto* label = find<QLabel>(name)) return label->text();
        if (auto* box = find<QWidget>(name)) {
            if (auto* label = box->findChild<QLabel*>()) return label->text();
        }
        return {};
    }
    // The press goes through the window at the widget's centre, not to the widget itself, so
    // anything lying on top would receive it, as with a real finger. Widgets discarded by the tap
    // are destroyed before it returns, so pointers taken earlier may no longer be valid.
    void tap(QWidget* w) {
        QVERIFY(w && w->isVisible());
        const QPoint at = w->mapTo(window_.get(), w->rect().center());
        QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, at);
        destroy_discarded();
    }
    void tap(const char* name) {
        auto* w = find(name);
        // The name is the failure message, which tells which widget was missing.
        QVERIFY2(w, name);
        tap(w);
    }
    QString save_file() const { return dir_->filePath("dvorlavka_save.json"); }
    QString backup_file() const { return dir_->filePath("dvorlavka_save.bak.json"); }
    // The text must match a label exactly and its toast must be visible; a hidden toast with the
    // same words does not count.
    bool toast_says(const QString& text) const {
        for (QWidget* toast : window_->current_screen()->findChildren<QWidget*>("Toast")) {
            for (QLabel* label : toast->findChildren<QLabel*>()) {
                if (label->text() == text && toast->isVisible()) return true;
            }
        }
        return false;
    }

  private Q_SLOTS:
    // A new directory for each run, so no save or settings file carries over from one test to the
    // next.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void cleanup() {
        // The application stops before the directory is removed, because its objects work with
        // files in there until they are destroyed.
        stop_app();
        dir_.reset();
    }

    void without_a_readable_save_the_menu_invites_to_a_first_game_data() {
        QTest::addColumn<QByteArray>("file");
        // Empty bytes mean that no file is written at all. The second row is JSON cut off in the
        // middle, and the menu must treat both alike.
        QTest::newRow("no save") << QByteArray();
        QTest::newRow("an unreadable save") << QByteArray("{\"game\": [1, 2");
    }
    void without_a_readable_save_the_menu_invites_to_a_first_game() {
        QFETCH(QByteArray, file);
        if (!file.isEmpty()) {
            // The block ends the life of the file object, which closes it and puts the bytes on
            // disk before the application starts.
            QFile out(save_file());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        start_app();
        QVERIFY(menu());
        QVERIFY(!menu()->model().has_save);
        QVERIFY(!find("MenuContinue"));
        QVERIFY(!find("MenuNewGame"));
        QCOMPARE(text_of("MenuStart"), QString("Начать бизнес"));
        QCOMPARE(text_of("MenuGoalTitle"), QString("Первая прибыль"));
        QCOMPARE(text_of("MenuGoalPercent"), QString("0%"));
        QCOMPARE(text_of("MenuGoalLine"), QString("0 из 1 500 ₽"));
        QVERIFY(!find("MenuSavedAt"));
        QVERIFY(text_of("MenuFooter").contains(QString("Qt %1").arg(qVersion())));
        QVERIFY(text_of("MenuFooter").startsWith("v1.2.0 • "));
    }

    // No save at all: the button starts the game at once, saves it and opens the store; the
    // banner's place follows the banner in the menu, and the banner goes with the menu.
    void the_first_game_starts_without_a_question() {
        start_app();
        dvl::AdManager* ads = game_->ads();
        QVERIFY(ads->is_banner_visible());
        QWidget* banner = find("MenuBanner");
        QVERIFY(banner->isVisible());
        // The place follows the ad service's banner while the menu is shown.
        ads->hide_banner();
        QVERIFY(!banner->isVisible());
        ads->show_banner("main_menu");
        QVERIFY(banner->isVisible());
        tap("MenuStart");
        QVERIFY(!window_->findChild<QWidget*>("ConfirmDialog"));
        QCOMPARE(window_->current_path(), QString("scenes/store"));
        QVERIFY(!ads->is_banner_visible());
        // The file and its meta are looked at only after flush() has reported success.
        QVERIFY(game_->save()->flush());
        QVERIFY(QFile::exists(save_file()));
        QCOMPARE(game_->save()->get_save_meta().day, 1);
    }

    void a_saved_game_of_day_12_at_level_3() {
        QCOMPARE(play_to_day_12(dir_->path()), QString());
        start_app();
        QVERIFY(menu()->model().has_save);
        QCOMPARE(text_of("MenuContinue"), QString("Продолжить — день 12"));
        QCOMPARE(text_of("MenuSaveDay"), QString("день 12"));
        QCOMPARE(text_of("MenuSaveLevel"), QString("3"));
        QCOMPARE(text_of("MenuGoalTitle"), QString("Путь к сети"));
        QCOMPARE(text_of("MenuGoalPercent"), QString("30%"));
        QCOMPARE(text_of("MenuGoalLine"), QString("Уровень 3 из 10 · день 12"));
        // Level 3 of 10 gives 3 / 10 = 0.3, shown as 30% above. The ratio is a floating-point
        // number, so it is compared with a tolerance.
        QVERIFY(std::abs(find<dvl::ui::KitProgress>("MenuGoalProgress")->ratio() - 0.3) < 1e-9);
        QVERIFY(text_of("MenuSavedAt").startsWith("Сохранено"));
        QCOMPARE(game_->state().data().return_scene, MENU.toStdString());

        tap("MenuContinue");
        QCOMPARE(window_->current_path(), QString("scenes/store"));
        // Day and level are read from the game's state only after continuing; the texts checked
        // before the tap come from the menu.
        QCOMPARE(game_->state().data().day, 12);
        QCOMPARE(game_->state().data().level, 3);
        QVERIFY(!game_->ads()->is_banner_visible());
    }

    // Over a save a new game is asked about: staying keeps the save, confirming replaces it
    // with day 1 at once.
    void a_new_game_over_a_save_asks_first() {
        QCOMPARE(play_to_day_12(dir_->path()), QString());
        start_app();
        // The bytes are taken with the menu already open, so a write caused by opening and
        // dismissing the question would show in the comparison below.
        const QByteArray stored = read_all(save_file());
        tap("MenuNewGame");
        dvl::ui::Sheet* sheet = dvl::ui::Sheet::top_sheet(window_.get());
        QVERIFY(sheet);
        auto* stay = sheet->findChild<QAbstractButton*>("ConfirmCancel");
        auto* again = sheet->findChild<QAbstractButton*>("ConfirmOk");
        QCOMPARE(stay->text(), QString("Остаться"));
        QCOMPARE(again->text(), QString("Начать заново"));
        tap(stay);
        QVERIFY(!dvl::ui::Sheet::top_sheet(window_.get()));
        QCOMPARE(window_->current_path(), MENU);
        QVERIFY(game_->save()->flush());
        QCOMPARE(read_all(save_file()), stored);

        tap("MenuNewGame");
        // The first sheet was closed by staying, so the button is looked up again in the new one.
        tap(dvl::ui::Sheet::top_sheet(window_.get())->findChild<QAbstractButton*>("ConfirmOk"));
        QCOMPARE(window_->current_path(), QString("scenes/store"));
        QCOMPARE(game_->state().data().day, 1);
        QVERIFY(game_->save()->flush());
        QCOMPARE(game_->save()->get_save_meta().day, 1);
    }

    // What was played after continuing is what the menu offers after a restart, and what
    // continuing then brings back.
    void continue_after_a_restart() {
        QCOMPARE(play_to_day_12(dir_->path()), QString());
        start_app();
        tap("MenuContinue");
        const double low = game_->state().price_bounds("milk").first;
        // Picks a price with one decimal just above the lower bound: for a bound of 42.37, 423.7 +
        // 1 = 424.7 rounds to 425, giving 42.5. The result lies 0.05 to 0.15 above the bound, so
        // the allowed range must be at least that wide.
        const double price = std::round(low * 10.0 + 1.0) / 10.0;
        game_->state().set_price("milk", price);
        // Copied now, because stop_app() destroys the game that holds it.
        const double money = game_->state().data().money;
        // The test calls no flush() here, so the second start finds only what the game and its
        // shutdown wrote by themselves.
        stop_app();

        start_app();
        QCOMPARE(text_of("MenuContinue"), QString("Продолжить — день 12"));
        QCOMPARE(text_of("MenuSaveMoney"), dvl::ui::money(money));
        tap("MenuContinue");
        QCOMPARE(window_->current_path(), QString("scenes/store"));
        QCOMPARE(game_->state().get_price("milk"), price);
    }

    // The files go bad after the menu was built: continuing fails with the toast, the player
    // stays in the menu, and neither the file nor its backup is touched, also when the
    // application is closed afterwards.
    void a_save_that_cannot_be_loaded_leaves_the_player_in_the_menu() {
        QCOMPARE(play_to_day_12(dir_->path()), QString());
        start_app();
        // The button has to exist before the files are spoiled: a menu built over an unreadable
        // save does not offer to continue.
        QVERIFY(find("MenuContinue"));
        // The backup is spoiled too, so that no loadable copy is left to fall back on. Both files
        // get the same bytes, which is why one array serves for both comparisons below.
        for (const QString& path : {save_file(), backup_file()}) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("{\"game\": [1, 2");
        }
        const QByteArray broken = read_all(save_file());
        tap("MenuContinue");
        QCOMPARE(window_->current_path(), MENU);
        QVERIFY(toast_says("Не удалось загрузить сохранение"));
        // Closing the window and flushing are both occasions to write, and neither may replace the
        // broken files with the game in memory.
        window_->close();
        QVERIFY(game_->save()->flush());
        QCOMPARE(read_all(save_file()), broken);
        QCOMPARE(read_all(backup_file()), broken);
        QVERIFY(!QFile::exists(dir_->filePath("dvorlavka_save.unreadable.json")));
    }

    // The theme switch builds the menu again in the other theme and keeps it in the settings
    // file; the save is not touched by the blank game that is in memory before a choice.
    void the_theme_switch_rebuilds_the_menu_and_leaves_the_save() {
        QCOMPARE(play_to_day_12(dir_->path()), QString());
        start_app();
        const QByteArray stored = read_all(save_file());
        const std::string before = game_->state().data().settings.theme;
        // The pointer turns null when the old screen is destroyed, which tap() has brought about
        // by the time it returns.
        QPointer<QWidget> old = window_->current_screen();
        tap("MenuTheme");
        QVERIFY(!old);
        QVERIFY(menu());
        const std::string after = game_->state().data().settings.theme;
        QVERIFY(after != before);
        QCOMPARE(dvl::ui::UiTheme::current_mode().toStdString(), after);
        QCOMPARE(menu()->palette().color(QPalette::WindowText),
                 dvl::ui::UiTheme::color("text", QString::fromStdString(after)));
        QVERIFY(game_->save()->flush());
        // The quotes are part of the search, so the theme must appear as a whole JSON string and
        // not as a piece of a longer word.
        QVERIFY(read_all(dir_->filePath("dvorlavka_settings.json"))
                    .contains(QByteArray::fromStdString("\"" + after + "\"")));
        // The event loop runs during the wait, giving delayed work a chance to touch the save
        // before it is compared.
        QTest::qWait(1200);
        window_->close();
        QVERIFY(game_->save()->flush());
        QCOMPARE(read_all(save_file()), stored);
    }

    void settings_and_the_tutorial_open_from_the_menu() {
        start_app();
        tap("MenuHowTo");
        QCOMPARE(menu()->findChildren<dvl::ui::TutorialOverlay*>().size(), 1);
        // A second request while the tutorial is open must not put another overlay over the first.
        menu()->open_tutorial();
        QCOMPARE(menu()->findChildren<dvl::ui::TutorialOverlay*>().size(), 1);
        // The overlay is removed so that it cannot take the tap meant for the settings button.
        delete menu()->findChild<dvl::ui::TutorialOverlay*>();
        tap("MenuSettings");
        QCOMPARE(window_->current_path(), QString("scenes/settings"));
        QCOMPARE(game_->state().data().return_scene, MENU.toStdString());
        tap("HeaderBack");
        QCOMPARE(window_->current_path(), MENU);
    }

    void saved_at_says_how_long_ago_data() {
        QTest::addColumn<double>("saved_at");
        QTest::addColumn<double>("age");
        QTest::addColumn<QString>("text");
        // 30.12.2025, 10:00 UTC.
        const double t = 1767088800.0;
        // A time of zero means that none is known. The age is zero as well, yet the text must not
        // claim a recent save.
        QTest::newRow("never") << 0.0 << 0.0 << "Сохранено на этом устройстве";
        QTest::newRow("a moment ago") << t << 5.0 << "Сохранено меньше часа назад";
        QTest::newRow("59 minutes ago") << t << 3599.0 << "Сохранено меньше часа назад";
        QTest::newRow("two hours ago") << t << 7200.0 << "Сохранено сегодня";
        // The age decides, not the calendar: 86399 seconds after 10:00 is 09:59:59 on the next day
        // and still counts as today. One second more, as in the last row, gives the date.
        QTest::newRow("almost a day ago") << t << 86399.0 << "Сохранено сегодня";
        QTest::newRow("three days ago") << t << 3 * 86400.0 << "Сохранено 30.12.2025";
        // This is midnight UTC, where a zone west of it would still show the last day of 2024.
        QTest::newRow("a year's first day") << 1735689600.0 << 86400.0 << "Сохранено 01.01.2025";
    }
    void saved_at_says_how_long_ago() {
        QFETCH(double, saved_at);
        QFETCH(double, age);
        QFETCH(QString, text);
        // The current time is passed in as the saved time plus the age, and the zone is fixed, so
        // the result depends on neither the machine's clock nor its time zone.
        QCOMPARE(dvl::ui::saved_at_text(saved_at, saved_at + age, QTimeZone::utc()), text);
    }
};

// The test class is declared in a source file, so its moc output is included after it, here at the
// end.
QTEST_MAIN(MainMenuTest)
#include "main_menu_test.moc"
