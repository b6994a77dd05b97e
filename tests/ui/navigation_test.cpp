// Switching screens by path with a remembered way back, through the bottom bar and the header.

#include <QTest>

#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

// Drives screen changes both through the static UiFactory calls and through taps on the bottom bar
// and header, then reads the result from three places: the router's current path, its current
// screen and the return scene kept in the game state. Each test starts from its own init and ends
// with cleanup, so no way back leaks from one test to the next. The router's build counter shows
// whether a refused switch still rebuilt something.
class NavigationTest : public QObject, protected KitGame {
    Q_OBJECT

    QString return_scene() const {
        return QString::fromStdString(game->state().data().return_scene);
    }

  private Q_SLOTS:
    void init() {
        start();
        router->add_default_scenes();
    }
    void cleanup() { stop(); }

    // Going back is itself a recorded switch: from settings it opens the store and leaves settings
    // as the new way back. A second back would therefore return to settings, so the two screens
    // alternate and there is no longer history to walk.
    void the_way_back_is_the_screen_left() {
        QVERIFY(UiFactory::navigate("scenes/store"));
        QCOMPARE(router->current_path(), QString("scenes/store"));
        QVERIFY(UiFactory::navigate("scenes/settings"));
        QCOMPARE(return_scene(), QString("scenes/store"));
        QVERIFY(UiFactory::go_back());
        QCOMPARE(router->current_path(), QString("scenes/store"));
        QCOMPARE(return_scene(), QString("scenes/settings"));
    }

    void going_back_with_no_way_back_opens_the_fallback() {
        UiFactory::navigate("scenes/staff");
        game->state().set_return_scene("");
        QVERIFY(UiFactory::go_back());
        QCOMPARE(router->current_path(), QString("scenes/store"));
        // The go_back above recorded the staff screen as the way back, so it has to be cleared
        // again. Otherwise the next call would open staff and never reach the fallback passed to
        // it.
        game->state().set_return_scene("");
        QVERIFY(UiFactory::go_back("scenes/research"));
        QCOMPARE(router->current_path(), QString("scenes/research"));
    }

    void the_shown_screen_is_not_reloaded() {
        UiFactory::navigate("scenes/stats");
        UiFactory::navigate("scenes/suppliers");
        QWidget* shown = router->current_screen();
        const int builds = router->builds;
        // Navigating to the path already shown answers false. The return scene must stay on stats;
        // if suppliers were recorded here, "back" would lead to the screen the player is already
        // on.
        QVERIFY(!UiFactory::navigate("scenes/suppliers"));
        QCOMPARE(router->current_screen(), shown);
        QCOMPARE(router->builds, builds);
        QCOMPARE(return_scene(), QString("scenes/stats"));
    }

    void empty_and_unknown_paths_open_nothing() {
        UiFactory::navigate("scenes/stats");
        QWidget* shown = router->current_screen();
        QVERIFY(!UiFactory::navigate(""));
        // The expected warning has to be announced before the call that prints it, and the test
        // fails if it never comes. The empty path above has no such line, as no warning is
        // expected from it.
        QTest::ignoreMessage(QtWarningMsg, "[SceneRouter] Unknown scene: scenes/nowhere");
        QVERIFY(!UiFactory::navigate("scenes/nowhere"));
        QCOMPARE(router->current_screen(), shown);
        QCOMPARE(router->current_path(), QString("scenes/stats"));
        // Nothing opened, so "back" still leads where it did.
        QCOMPARE(return_scene(), QString("scenes/store"));
    }

    void a_switch_discards_the_old_screen() {
        UiFactory::navigate("scenes/store");
        QPointer<QWidget> old = router->current_screen();
        UiFactory::navigate("scenes/staff");
        end_frame();
        // Qt holds deferred deletions back until control returns to the event loop, so they are
        // delivered by hand here. The QPointer turns null only once the widget is really
        // destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
    }

    void the_bottom_bar_navigates_and_its_active_tab_does_nothing() {
        UiFactory::navigate("scenes/store");
        end_frame();
        auto* tab = router->screen()->findChild<KitButton*>("nav_research");
        QVERIFY(tab);
        tap(router->window, centre_of(tab));
        QCOMPARE(router->current_path(), QString("scenes/research"));
        QCOMPARE(return_scene(), QString("scenes/store"));
        end_frame();
        const int builds = router->builds;
        // The tab is looked up again because the first one belonged to the store screen, which the
        // tap replaced.
        auto* active = router->screen()->findChild<KitButton*>("nav_research");
        tap(router->window, centre_of(active));
        QCOMPARE(router->builds, builds);
        QCOMPARE(return_scene(), QString("scenes/store"));
    }

    void the_header_opens_the_settings_and_the_back_button_returns() {
        UiFactory::navigate("scenes/staff");
        end_frame();
        auto* settings = router->screen()->findChild<KitButton*>("HeaderSettings");
        QVERIFY(settings);
        QCOMPARE(settings->toolTip(), QString("Настройки"));
        tap(router->window, centre_of(settings));
        QCOMPARE(router->current_path(), QString("scenes/settings"));
        QCOMPARE(return_scene(), QString("scenes/staff"));
        end_frame();
        // The settings screen has a back button and no bottom bar.
        QVERIFY(!router->screen()->findChild<KitPanel*>("BottomNav"));
        // Its own settings button leads nowhere, so the way back stays.
        tap(router->window, centre_of(router->screen()->findChild<KitButton*>("HeaderSettings")));
        QCOMPARE(router->current_path(), QString("scenes/settings"));
        // Had that tap recorded settings as its own way back, the back button below would reopen
        // settings instead of staff.
        QCOMPARE(return_scene(), QString("scenes/staff"));
        auto* back = router->screen()->findChild<KitButton*>("HeaderBack");
        QVERIFY(back);
        QCOMPARE(back->text(), QString("←"));
        QCOMPARE(back->toolTip(), QString("Назад"));
        tap(router->window, centre_of(back));
        QCOMPARE(router->current_path(), QString("scenes/staff"));
    }
};

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
