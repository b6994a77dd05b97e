// The game's own command line: the options it reads (and the Qt ones it leaves to Qt), the
// version it prints without a display, and the start that closes by itself once the splash has
// given way to the main menu, as the package check starts the installed game.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "app/start_options.h"
#include "app_version.h"

using dvl::app::read_start_options;
using dvl::app::StartOptions;

namespace {

QProcessEnvironment game_environment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    return env;
}

}  // namespace

class StartOptionsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void reads_its_own_options_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("version");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("quit_after_splash");
        QTest::newRow("none") << QStringList{} << false << false << false;
        QTest::newRow("version") << QStringList{"--version"} << true << false << false;
        QTest::newRow("help") << QStringList{"--help"} << false << true << false;
        QTest::newRow("short help") << QStringList{"-h"} << false << true << false;
        QTest::newRow("quit after Qt's options")
            << QStringList{"-platform", "offscreen", "--style", "fusion", "--quit-after-splash"}
            << false << false << true;
        // A word that only looks like an option is no option of ours.
        QTest::newRow("near misses")
            << QStringList{"--versions", "version", "--quit-after"} << false << false << false;
    }
    void reads_its_own_options() {
        QFETCH(QStringList, args);
        std::vector<QByteArray> bytes{"dvorlavka"};
        for (const QString& arg : args) bytes.push_back(arg.toLocal8Bit());
        std::vector<const char*> argv;
        for (const QByteArray& b : bytes) argv.push_back(b.constData());
        const StartOptions options = read_start_options(static_cast<int>(argv.size()), argv.data());
        QTEST(options.version, "version");
        QTEST(options.help, "help");
        QTEST(options.quit_after_splash, "quit_after_splash");
    }

    void prints_the_version_without_a_display() {
        // Asked for the X11 platform with no X server, the game could not even start Qt.
        QTemporaryDir home;
        QProcessEnvironment env = game_environment(home.path());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        QProcess game;
        game.setProcessEnvironment(env);
        game.start(DVL_GAME_BINARY, {"--version"});
        QVERIFY(game.waitForFinished(30000));
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 0);
        QCOMPARE(game.readAllStandardOutput(), QByteArray("dvorlavka ") + dvl::APP_VERSION + "\n");
    }

    void quits_by_itself_once_the_menu_follows_the_splash() {
        QTemporaryDir home;
        QProcessEnvironment env = game_environment(home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess game;
        game.setProcessEnvironment(env);
        game.start(DVL_GAME_BINARY, {"--quit-after-splash"});
        // The splash alone takes three seconds; a minute is only a guard against a game that
        // never closes.
        const bool finished = game.waitForFinished(60000);
        if (!finished) game.kill();
        QVERIFY(finished);
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), 0);
        QCOMPARE(game.readAllStandardOutput().trimmed(),
                 QByteArray(dvl::app::QuitAfterSplash::DONE_LINE));
    }
};

QTEST_GUILESS_MAIN(StartOptionsTest)
#include "start_options_test.moc"
