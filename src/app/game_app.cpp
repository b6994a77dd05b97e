#include "app/game_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "app/app_window.h"
#include "app/qt_platform.h"
#include "app/save_keeper.h"
#include "app/scene_registry.h"
#include "app/start_options.h"
#include "app_version.h"
#include "game/game_state.h"
#include "services/game.h"
#include "ui/kit/app_icon.h"
#include "ui/kit/font_set.h"

namespace dvl::app {

namespace {

// A phone's screen in logical pixels; the window opens at this size and may be resized.
constexpr int PHONE_WIDTH = 412;
constexpr int PHONE_HEIGHT = 915;
// Long enough for the splash's first frames; well before a player's first tap.
constexpr int SOUND_WARM_UP_MS = 300;

}  // namespace

int run_game(int argc, char** argv, const std::function<void(QWidget& window)>& shown) {
    // Answered before the Qt application exists, so that they need no display.
    const StartOptions options = read_start_options(argc, argv);
    if (options.version) {
        std::printf("dvorlavka %s\n", APP_VERSION);
        return 0;
    }
    if (options.help) {
        std::fputs(qPrintable(start_usage()), stdout);
        return 0;
    }
    // Phones scale by fractions (2.625 and the like); keep them rather than rounding.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    ui::narrow_fonts_to_kit();
    QApplication app(argc, argv);
    // These name the data directory, so they come before anything asks for it.
    QApplication::setOrganizationName("Dvorlavka");
    QApplication::setApplicationName("dvorlavka");
    QApplication::setApplicationDisplayName("Дворлавка");
    QApplication::setApplicationVersion(APP_VERSION);
    // The desktop entry the window belongs to, for its icon and name in a task bar.
    QGuiApplication::setDesktopFileName("dvorlavka");
    QuitAfterSplash quit_after_splash;
    if (options.quit_after_splash) app.installEventFilter(&quit_after_splash);

    // The game and its services exist before the first screen: the save service reads the
    // interface settings as it starts, so the first screen already has the player's theme.
    QtPlatform device({}, QtPlatform::Sounds::DEVICE);
    Game game(device.platform());

    // The game in memory is a blank new one until the player continues or starts a game in
    // the main menu.
    AppWindow window(game, SceneRegistry::standard());
    window.setWindowIcon(ui::app_icon());
    QSize size(PHONE_WIDTH, PHONE_HEIGHT);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a laptop lower than a phone the window keeps to the screen.
        const QRect room = screen->availableGeometry();
        size = size.boundedTo(room.size().shrunkBy({0, 40, 0, 0}));
    }
    window.resize(size);
    // From here on nothing the player does waits for the evening to reach the disk.
    SaveKeeper keeper(game, window);
    window.replace_scene(START_SCENE);
    window.show();
    // The sounds are made and the audio stream opened on a thread of their own once the first
    // frames are up, so that neither waits for the other and the first cue finds them ready. A
    // player who keeps the sound off opens no stream; turning it on makes them at the first cue.
    QTimer::singleShot(SOUND_WARM_UP_MS, &window, [&device, &game] {
        if (game.state().data().settings.sound) device.sound().warm_up();
    });
    if (shown) shown(window);
    return QApplication::exec();
}

}  // namespace dvl::app
