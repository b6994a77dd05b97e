// The game's changes reach the disk at once, not a second later, when the application goes to
// the background or its window is hidden, minimised or closed.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <memory>

#include "app/qt_platform.h"
#include "app/save_keeper.h"
#include "game/game_state.h"
#include "services/game.h"
#include "services/save_manager.h"

namespace {

double saved_price(dvl::SaveManager& save) {
    const nlohmann::json data = dvl::SaveManager::read_json_file(save.save_path());
    return data.empty() ? -1.0 : data["game"]["prices"]["milk"].get<double>();
}

}  // namespace

class SaveKeeperTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void what_waits_for_its_second_is_saved_when_the_game_goes_away_data() {
        QTest::addColumn<QString>("leaving");
        QTest::newRow("nothing happens") << "";
        QTest::newRow("suspended") << "suspended";
        QTest::newRow("hidden by the system") << "app hidden";
        QTest::newRow("inactive") << "inactive";
        QTest::newRow("window hidden") << "hide";
        QTest::newRow("window minimised") << "minimise";
        QTest::newRow("window closed") << "close";
    }
    void what_waits_for_its_second_is_saved_when_the_game_goes_away() {
        QFETCH(QString, leaving);
        QTemporaryDir dir;
        dvl::app::QtPlatform device(dir.path().toStdString());
        dvl::Game game(device.platform());
        QWidget window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        dvl::app::SaveKeeper keeper(game, window);
        // The player starts a game in the main menu.
        game.state().new_game(5);
        dvl::SaveManager& save = *game.save();
        int saves = 0;
        dvl::Connection counting = save.saved_successfully.connect([&saves] { ++saves; });

        const auto [low, high] = game.state().price_bounds("milk");
        const double first = std::round(low * 10.0 + 1.0) / 10.0;
        const double last = std::round(high * 10.0 - 1.0) / 10.0;
        game.state().set_price("milk", first);
        // The end of the frame writes the first change of the second.
        QCoreApplication::processEvents();
        QVERIFY(save.flush());
        QCOMPARE(saved_price(save), first);

        // The next one waits for the second's end; no event is handled until it is checked,
        // so only the leaving can have written it.
        game.state().set_price("milk", last);
        auto* app = qApp;
        if (leaving == "suspended") Q_EMIT app->applicationStateChanged(Qt::ApplicationSuspended);
        if (leaving == "app hidden") Q_EMIT app->applicationStateChanged(Qt::ApplicationHidden);
        if (leaving == "inactive") Q_EMIT app->applicationStateChanged(Qt::ApplicationInactive);
        if (leaving == "hide") window.hide();
        if (leaving == "minimise") window.setWindowState(Qt::WindowMinimized);
        if (leaving == "close") window.close();
        QVERIFY(save.flush());
        QCOMPARE(saved_price(save), leaving.isEmpty() ? first : last);

        QCOMPARE(saves, leaving.isEmpty() ? 1 : 2);

        // Nothing more waits: leaving again writes nothing.
        Q_EMIT app->applicationStateChanged(Qt::ApplicationSuspended);
        QVERIFY(save.flush());
        QCOMPARE(saves, 2);
    }

    // Until the player continues or starts a game, the game in memory is the blank one the
    // state begins with: what changes it (the menu's theme switch) never replaces the save on
    // the disk, not even when the window goes. A game loaded from the menu is followed again.
    void the_blank_game_before_a_choice_never_replaces_the_save() {
        QTemporaryDir dir;
        dvl::app::QtPlatform device(dir.path().toStdString());
        QByteArray stored;
        {
            dvl::Game played(device.platform());
            played.state().new_game(9);
            QVERIFY(played.save()->save_game());
            QVERIFY(played.save()->flush());
        }
        QFile file(
            QString::fromStdString((device.platform().data_dir / "dvorlavka_save.json").string()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        stored = file.readAll();
        file.close();

        dvl::Game game(device.platform());
        QWidget window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        dvl::app::SaveKeeper keeper(game, window);
        dvl::SettingsRecord settings = game.state().data().settings;
        settings.theme = settings.theme == "dark" ? "light" : "dark";
        game.state().set_settings(settings);
        QTest::qWait(50);
        window.close();
        QVERIFY(game.save()->flush());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);
        file.close();

        QVERIFY(game.save()->load_game());
        const auto [low, high] = game.state().price_bounds("milk");
        game.state().set_price("milk", std::round((low + high) * 5.0) / 10.0);
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationSuspended);
        QVERIFY(game.save()->flush());
        QCOMPARE(saved_price(*game.save()), std::round((low + high) * 5.0) / 10.0);
    }
};

QTEST_MAIN(SaveKeeperTest)
#include "save_keeper_test.moc"
