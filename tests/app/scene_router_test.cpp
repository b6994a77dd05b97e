// The screens by path and the window that shows them: every path builds its own fresh screen,
// an unknown one opens nothing, a switch replaces the screen whole, and the settings work with
// the kit's navigation and reload themselves in a new theme.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/app_window.h"
#include "app/qt_platform.h"
#include "app/scene_registry.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "ui/kit/base_screen.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/ui_factory.h"

using dvl::app::AppWindow;
using dvl::app::SceneRegistry;
using dvl::ui::BaseScreen;
using dvl::ui::UiFactory;

namespace {

void destroy_discarded() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

template <class T = QWidget>
T* child(QWidget* screen, const char* name) {
    return screen ? screen->findChild<T*>(name) : nullptr;
}

}  // namespace

class SceneRouterTest : public QObject {
    Q_OBJECT

    // A fresh data directory for every test, so no settings file carries over.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<dvl::app::QtPlatform> device_;
    std::unique_ptr<dvl::Game> game_;
    std::unique_ptr<AppWindow> window_;

    BaseScreen* screen() const { return qobject_cast<BaseScreen*>(window_->current_screen()); }
    std::string return_scene() const { return game_->state().data().return_scene; }

    void click(QWidget* screen, const char* name) {
        auto* button = child<QAbstractButton>(screen, name);
        QVERIFY2(button != nullptr, name);
        QTest::mouseClick(button, Qt::LeftButton);
        destroy_discarded();
    }

  private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        device_ = std::make_unique<dvl::app::QtPlatform>(dir_->path().toStdString());
        game_ = std::make_unique<dvl::Game>(device_->platform());
        window_ = std::make_unique<AppWindow>(*game_, SceneRegistry::standard());
        window_->resize(412, 915);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() {
        window_.reset();
        destroy_discarded();
        game_.reset();
        device_.reset();
        dir_.reset();
    }

    // The game reads the interface settings file as it starts, so a player's light theme is on
    // the very first screen.
    void the_first_screen_has_the_stored_theme() {
        window_.reset();
        game_.reset();
        QFile file(dir_->filePath("dvorlavka_settings.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"theme":"light","tutorial_seen":true})");
        file.close();
        game_ = std::make_unique<dvl::Game>(device_->platform());
        window_ = std::make_unique<AppWindow>(*game_, SceneRegistry::standard());
        window_->show();
        QVERIFY(window_->replace_scene(dvl::app::START_SCENE));
        QCOMPARE(game_->state().data().settings.theme, std::string("light"));
        QCOMPARE(window_->current_screen()->palette().color(QPalette::WindowText),
                 dvl::ui::UiTheme::color("text", dvl::ui::UiTheme::LIGHT));
    }

    void every_path_builds_its_own_screen_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("tab");
        QTest::newRow("scenes/settings")
            << QString("scenes/settings") << QString("Настройки") << false;
        QTest::newRow("scenes/staff") << QString("scenes/staff") << QString("Персонал") << true;
    }

    void every_path_builds_its_own_screen() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(bool, tab);
        QVERIFY(window_->registry().contains(path));
        QVERIFY(window_->replace_scene(path));
        QCOMPARE(window_->current_path(), path);
        BaseScreen* shown = screen();
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->path(), path);
        QVERIFY(shown->is_live());
        QCoreApplication::processEvents();
        QCOMPARE(shown->geometry(), window_->rect());
        // The backdrop is the window's, behind whatever screen it shows.
        QWidget* backdrop = window_->backdrop();
        QVERIFY(backdrop && backdrop->isVisible() && backdrop->geometry() == window_->rect());
        QVERIFY(!child(shown, "Background"));
        QCOMPARE(child<QLabel>(shown, "HeaderTitle")->text(), title);
        QCOMPARE(child(shown, "BottomNav") != nullptr, tab);
        QCOMPARE(child(shown, "HeaderBack") != nullptr, !tab);
        // A factory builds a new screen every time.
        std::unique_ptr<QWidget> one(window_->registry().build(path, *game_));
        std::unique_ptr<QWidget> two(window_->registry().build(path, *game_));
        QVERIFY(one && two && one != two && one.get() != shown);
    }

    void unknown_path_opens_nothing_and_warns() {
        QVERIFY(window_->replace_scene("scenes/store"));
        QPointer<QWidget> shown = window_->current_screen();
        for (const char* path : {"scenes/nowhere", "", "scenes/store/"}) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no screen is registered for"));
            QVERIFY(!window_->replace_scene(path));
            QCOMPARE(window_->current_screen(), shown.data());
            QCOMPARE(window_->current_path(), QString("scenes/store"));
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("scenes/nowhere"));
        QVERIFY(window_->registry().build("scenes/nowhere", *game_) == nullptr);
        destroy_discarded();
        QVERIFY(shown && shown->isVisible());
    }

    // The old screen leaves the window at once, with what was open over it, takes no more
    // refreshes and is destroyed when control is back in the event loop; even the same path
    // gives a freshly built screen.
    void a_switch_replaces_the_screen_whole() {
        QVERIFY(window_->replace_scene("scenes/staff"));
        QPointer<BaseScreen> old = screen();
        QPointer<QWidget> dialog = UiFactory::confirm(old, "Точно?", "Проверка", [] {});
        QPointer<QWidget> toast = UiFactory::toast(old, "Подсказка");
        QVERIFY(dialog && toast);
        QVERIFY(window_->replace_scene("scenes/staff"));
        QVERIFY(screen() != old.data());
        QVERIFY(old && !window_->isAncestorOf(old) && !old->is_live());
        game_->state().notification.emit("после ухода", "info");
        game_->state().state_changed.emit();
        destroy_discarded();
        QVERIFY(!old && !dialog && !toast);
        QCOMPARE(window_->findChildren<BaseScreen*>().size(), 1);
        QVERIFY(screen()->is_live());
    }

    // The bottom bar, the header's settings button and the back button go through the kit's
    // navigation to this window.
    void tabs_settings_and_back_navigate_through_the_window() {
        QVERIFY(window_->replace_scene(UiFactory::STORE_SCENE));
        click(screen(), "nav_suppliers");
        QCOMPARE(window_->current_path(), QString("scenes/suppliers"));
        QCOMPARE(return_scene(), std::string("scenes/store"));
        QPointer<BaseScreen> suppliers = screen();
        click(screen(), "nav_suppliers");
        QCOMPARE(screen(), suppliers.data());
        click(screen(), "HeaderSettings");
        QCOMPARE(window_->current_path(), QString("scenes/settings"));
        QVERIFY(!suppliers);
        // On the settings their own button changes nothing, so back still leads out.
        click(screen(), "HeaderSettings");
        QCOMPARE(return_scene(), std::string("scenes/suppliers"));
        click(screen(), "HeaderBack");
        QCOMPARE(window_->current_path(), QString("scenes/suppliers"));
        QCOMPARE(return_scene(), std::string("scenes/settings"));
    }

    // One shell: a switch of tabs builds neither the backdrop nor the bar again; the bar moves
    // to the new screen with its active tab changed in place, and waits in the window while a
    // screen without a bar (the settings) is shown.
    void a_tab_switch_keeps_the_windows_backdrop_and_bar() {
        QVERIFY(window_->replace_scene("scenes/suppliers"));
        QPointer<QWidget> backdrop = window_->backdrop();
        QPointer<dvl::ui::KitPanel> bar = child<dvl::ui::KitPanel>(screen(), "BottomNav");
        QVERIFY(backdrop && bar);
        auto active = [this](const char* tab) {
            auto* b = child<dvl::ui::KitButton>(screen(), tab);
            return b && b->look().normal.box.bg.alpha() > 0;
        };
        QVERIFY(active("nav_suppliers") && !active("nav_staff"));
        click(screen(), "nav_staff");
        QCOMPARE(window_->current_path(), QString("scenes/staff"));
        QCOMPARE(child<dvl::ui::KitPanel>(screen(), "BottomNav"), bar.data());
        QCOMPARE(window_->backdrop(), backdrop.data());
        QVERIFY(active("nav_staff") && !active("nav_suppliers"));
        click(screen(), "HeaderSettings");
        QVERIFY(bar && !child(screen(), "BottomNav"));
        click(screen(), "HeaderBack");
        QCOMPARE(child<dvl::ui::KitPanel>(screen(), "BottomNav"), bar.data());
        QVERIFY(bar->isVisible() && active("nav_staff"));
        // Behind the screen, over the whole window.
        QCOMPARE(window_->children().indexOf(backdrop), 0);
        QCOMPARE(backdrop->geometry(), window_->rect());
    }

    // Escape (and the phone's back key) answers the topmost sheet as its own close or cancel
    // button would; with no sheet it goes back where the screen has a back button, and on a
    // tab it does nothing. The day report, answered only through its own buttons, keeps it.
    void escape_closes_the_top_sheet_then_goes_back() {
        QVERIFY(window_->replace_scene("scenes/suppliers"));
        click(screen(), "HeaderSettings");
        QCOMPARE(window_->current_path(), QString("scenes/settings"));
        int confirmed = 0;
        QPointer<dvl::ui::Sheet> lower = UiFactory::overlay(screen());
        QPointer<dvl::ui::Sheet> top =
            UiFactory::confirm(screen(), "Сбросить?", "Насовсем.", [&] { ++confirmed; });
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QVERIFY(!top || !top->isVisible());
        QVERIFY(lower && lower->isVisible());
        QCOMPARE(window_->current_path(), QString("scenes/settings"));
        // A sheet without a way out of its own keeps the key to itself.
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QVERIFY(lower && lower->isVisible());
        QCOMPARE(window_->current_path(), QString("scenes/settings"));
        lower->dismiss();
        QTest::keyClick(window_.get(), Qt::Key_Back);
        destroy_discarded();
        QCOMPARE(window_->current_path(), QString("scenes/suppliers"));
        QCOMPARE(confirmed, 0);
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        destroy_discarded();
        QCOMPARE(window_->current_path(), QString("scenes/suppliers"));
    }

    void escape_closes_the_tutorial_and_leaves_the_report() {
        QVERIFY(window_->replace_scene(UiFactory::STORE_SCENE));
        destroy_discarded();
        QVERIFY(child(screen(), "TutorialOverlay"));
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QVERIFY(game_->state().data().settings.tutorial_seen);
        destroy_discarded();
        destroy_discarded();
        QVERIFY(!child(screen(), "TutorialOverlay"));
        click(screen(), "FooterAction");
        QPointer<QWidget> report = child(screen(), "DayReport");
        QVERIFY(report && report->isVisible());
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        destroy_discarded();
        QVERIFY(report && report->isVisible());
        QCOMPARE(window_->current_path(), QString("scenes/store"));
    }

    // A theme card's "Включить" changes the theme, writes the interface settings file (and,
    // in a fresh game, nothing else) and opens the settings again in the new palette, keeping
    // the way back; the current theme's button cannot be pressed.
    void theme_switch_persists_and_reloads_the_settings() {
        QVERIFY(window_->replace_scene("scenes/stats"));
        QVERIFY(UiFactory::navigate("scenes/settings"));
        destroy_discarded();
        const QColor dark_text = UiFactory::p("text");
        auto choose = [this](const char* card) {
            QWidget* box = child(screen(), card);
            return box ? box->findChild<QAbstractButton*>("ThemeChoose") : nullptr;
        };
        QPointer<BaseScreen> before = screen();
        QVERIFY(choose("ThemeCardDark") && !choose("ThemeCardDark")->isEnabled());
        QCOMPARE(choose("ThemeCardDark")->text(), QString("Выбрана"));
        QCOMPARE(choose("ThemeCardLight")->text(), QString("Включить"));
        QTest::mouseClick(choose("ThemeCardLight"), Qt::LeftButton);
        destroy_discarded();
        QCOMPARE(game_->state().data().settings.theme, std::string("light"));
        QVERIFY(!before);
        QCOMPARE(window_->current_path(), QString("scenes/settings"));
        QCOMPARE(return_scene(), std::string("scenes/stats"));
        QVERIFY(UiFactory::p("text") != dark_text);
        QVERIFY(!choose("ThemeCardLight")->isEnabled());
        QVERIFY(choose("ThemeCardDark")->isEnabled());
        QVERIFY(game_->save()->flush());
        QFile file(dir_->filePath("dvorlavka_settings.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("\"light\""));
        QVERIFY(!QFile::exists(dir_->filePath("dvorlavka_save.json")));

        QTest::mouseClick(choose("ThemeCardDark"), Qt::LeftButton);
        destroy_discarded();
        QCOMPARE(game_->state().data().settings.theme, std::string("dark"));
        QCOMPARE(UiFactory::p("text"), dark_text);
    }
};

QTEST_MAIN(SceneRouterTest)
#include "scene_router_test.moc"
