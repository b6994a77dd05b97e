// The splash the application opens on, through its window: its animation follows its table,
// a tap leaves it once (the fade, then the main menu) and the timer then does nothing more, and
// left alone it goes to the menu after its three seconds.
#include <QElapsedTimer>
#include <QPointer>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/app_window.h"
#include "app/qt_platform.h"
#include "app/scene_registry.h"
#include "game/game_state.h"
#include "services/game.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widgets.h"
#include "ui/screens/splash_screen.h"

using dvl::ui::SplashScreen;

// Opens the real application window on the splash for each test and follows it either at a frozen
// moment or in real time. The frozen tests call freeze_at() and read the values at once; the
// others tap, touch or wait and then watch which screen the window shows. init() builds the
// device, the game and the window in that order, each using the one before, and cleanup() takes
// them down in reverse. The real-time tests depend on the splash's three seconds and its fade, so
// a change to either moves their waits and limits.
class SplashTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<dvl::app::QtPlatform> device_;
    std::unique_ptr<dvl::Game> game_;
    std::unique_ptr<dvl::app::AppWindow> window_;
    QElapsedTimer opened_;

    // Gives null once another screen is current, so it serves just while the splash is showing; a
    // test that looks at the splash after that must keep its own pointer.
    SplashScreen* splash() const { return qobject_cast<SplashScreen*>(window_->current_screen()); }
    void tap_window() {
        // On the icon, which leaves the press to the screen.
        const QPoint at = window_->rect().center() - QPoint(0, 60);
        // Sent to the native window rather than to a widget, so Qt itself finds the receiver under
        // the point, as with a real press. For a window of 412 by 915 the point is (205, 397).
        QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, at);
    }

  private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        device_ = std::make_unique<dvl::app::QtPlatform>(dir_->path().toStdString());
        game_ = std::make_unique<dvl::Game>(device_->platform());
        window_ =
            std::make_unique<dvl::app::AppWindow>(*game_, dvl::app::SceneRegistry::standard());
        window_->resize(412, 915);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Where the application opens.
        QVERIFY(window_->replace_scene(dvl::app::START_SCENE));
        // Starts after the splash has been created, so the time read here can be slightly less
        // than the splash's true age.
        opened_.start();
        QVERIFY(splash() != nullptr);
        QCOMPARE(window_->current_path(), QString(SplashScreen::PATH));
    }

    void cleanup() {
        // The window holds a reference to the game, so it goes first.
        window_.reset();
        // Carries out pending deleteLater() calls while the game still exists, so screens left
        // over from the window do not outlive what they may use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        game_.reset();
        device_.reset();
        dir_.reset();
    }

    // Each row gives a moment in seconds, a property and its expected value. Moments are chosen at
    // the start, the middle or the end of a movement, so a shifted start, a changed length and a
    // wrong end value each show up.
    void the_animation_follows_its_table_data() {
        QTest::addColumn<double>("at");
        QTest::addColumn<QString>("property");
        QTest::addColumn<double>("value");
        const QString icon_scale = "icon_scale";
        QTest::newRow("icon small at first") << 0.0 << icon_scale << 0.55;
        QTest::newRow("icon grown") << 0.7 << icon_scale << 1.0;
        // Halfway up the breath: 1.0 plus half of 0.035 is 1.0175.
        QTest::newRow("icon breathing in") << 0.975 << icon_scale << 1.0175;
        QTest::newRow("icon breathed in") << 1.2 << icon_scale << 1.035;
        QTest::newRow("icon at rest") << 1.65 << icon_scale << 1.0;
        QTest::newRow("icon unseen at first") << 0.0 << "icon_opacity" << 0.0;
        QTest::newRow("icon half seen") << 0.225 << "icon_opacity" << 0.5;
        QTest::newRow("icon seen") << 0.45 << "icon_opacity" << 1.0;
        QTest::newRow("icon turned at first") << 0.0 << "icon_rotation" << -0.1;
        QTest::newRow("icon half turned") << 0.35 << "icon_rotation" << -0.05;
        QTest::newRow("icon upright") << 0.7 << "icon_rotation" << 0.0;
        QTest::newRow("glow small") << 0.0 << "glow_scale" << 0.7;
        QTest::newRow("glow half grown") << 0.45 << "glow_scale" << 0.85;
        QTest::newRow("glow grown") << 0.9 << "glow_scale" << 1.0;
        QTest::newRow("title waits") << 0.35 << "title_opacity" << 0.0;
        QTest::newRow("title half seen") << 0.6 << "title_opacity" << 0.5;
        QTest::newRow("subtitle waits") << 0.48 << "subtitle_opacity" << 0.0;
        QTest::newRow("subtitle seen") << 0.98 << "subtitle_opacity" << 1.0;
        QTest::newRow("hint waits") << 0.8 << "hint_opacity" << 0.0;
        QTest::newRow("hint half seen") << 1.05 << "hint_opacity" << 0.5;
        QTest::newRow("bar waits") << 0.15 << "progress" << 0.0;
        // The bar fills from 0.15 to 2.9 seconds, a span of 2.75, so the middle falls at 0.15 +
        // 1.375 = 1.525.
        QTest::newRow("bar half full") << 1.525 << "progress" << 0.5;
        QTest::newRow("bar full before the end") << 2.9 << "progress" << 1.0;
    }

    void the_animation_follows_its_table() {
        QFETCH(double, at);
        QFETCH(QString, property);
        QFETCH(double, value);
        SplashScreen* shown = splash();
        shown->freeze_at(at);
        // The icon and glow values live on the art object and the rest on the screen itself, so
        // the name's prefix decides which object is asked. A new property of the art needs one of
        // these prefixes.
        QObject* owner = property.startsWith("icon") || property.startsWith("glow")
                             ? static_cast<QObject*>(shown->art())
                             : shown;
        // The property is looked up by name at run time, and an unknown name reads as 0.0 instead
        // of raising an error, so renaming a property means renaming it in the table too.
        const double actual = owner->property(qPrintable(property)).toDouble();
        QVERIFY2(std::abs(actual - value) < 0.002,
                 qPrintable(QString("%1 at %2 s: %3").arg(property).arg(at).arg(actual)));
    }

    // What the player sees of the table: the title's ink comes up from transparent, the bar
    // fills, and past three seconds the whole screen fades.
    void the_player_sees_the_texts_come_and_the_screen_fade() {
        SplashScreen* shown = splash();
        auto* title = shown->findChild<dvl::ui::KitLabel*>("SplashTitle");
        QVERIFY(title);
        shown->freeze_at(0.2);
        QCOMPARE(title->color().alpha(), 0);
        shown->freeze_at(1.0);
        QCOMPARE(title->color().alpha(), 255);
        // At 1.0 seconds the bar has been filling for 0.85 of its 2.75 seconds, about 0.31.
        QVERIFY(std::abs(shown->progress_bar()->ratio() - 0.85 / 2.75) < 0.01);
        QCOMPARE(shown->screen_opacity(), 1.0);
        shown->freeze_at(3.14);
        QVERIFY(std::abs(shown->screen_opacity() - 0.5) < 0.01);
        // Held still, it stays.
        QTest::qWait(400);
        QCOMPARE(window_->current_screen(), shown);
    }

    void a_tap_leaves_once_and_the_timer_then_does_nothing() {
        QTest::qWait(200);
        // Becomes null by itself when the splash is deleted, which is how the end of the test can
        // tell that it is gone.
        QPointer<SplashScreen> shown = splash();
        tap_window();
        // Leaving is decided at the tap, while the splash stays the current screen until its fade
        // is over.
        QVERIFY(shown->finished());
        // A second tap during the fade starts nothing new.
        QTest::qWait(100);
        tap_window();
        QCOMPARE(window_->current_screen(), shown.data());
        QVERIFY(
            QTest::qWaitFor([&] { return window_->current_path() == "scenes/main_menu"; }, 1500));
        QPointer<QWidget> menu = window_->current_screen();
        QCOMPARE(game_->state().data().return_scene, std::string("scenes/main_menu"));
        // Past the splash's three seconds: the same menu, built once.
        QTest::qWait(std::max<int>(0, 3400 - int(opened_.elapsed())));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shown);
        QVERIFY(menu);
        // Comparing the object and not just the path catches a menu that was built a second time.
        QCOMPARE(window_->current_screen(), menu.data());
        QCOMPARE(window_->current_path(), QString("scenes/main_menu"));
    }

    void a_touch_leaves_it_too() {
        // Static, so the simulated device is created once and kept for the whole process.
        static QPointingDevice* finger = QTest::createTouchDevice();
        SplashScreen* shown = splash();
        // Each statement makes a temporary sequence that sends its event when it is destroyed, so
        // the press and the release arrive as two separate events.
        QTest::touchEvent(window_.get(), finger).press(0, window_->rect().center());
        QTest::touchEvent(window_.get(), finger).release(0, window_->rect().center());
        QVERIFY(shown->finished());
        QVERIFY(
            QTest::qWaitFor([&] { return window_->current_path() == "scenes/main_menu"; }, 1500));
    }

    void left_alone_it_leaves_after_three_seconds() {
        QTest::qWait(2500);
        QCOMPARE(window_->current_path(), QString(SplashScreen::PATH));
        QVERIFY(!splash()->finished());
        QVERIFY(
            QTest::qWaitFor([&] { return window_->current_path() == "scenes/main_menu"; }, 2500));
        // Guards against leaving early: the three seconds and the whole fade must have passed,
        // with 20 ms allowed for timing.
        QVERIFY(opened_.elapsed() >= 3000 + SplashScreen::FADE_MS - 20);
    }
};

// Creates a full widget application, which the real window and its input events need.
QTEST_MAIN(SplashTest)
#include "splash_test.moc"
