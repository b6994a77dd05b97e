/*
 * Reads the command line into a set of flags and supplies the help text. For the splash check, an
 * event filter follows paint events through two steps: a painted splash arms it, and the next
 * painted main menu prints the done line and asks the application to quit.
 */
#include "app/start_options.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstring>

// The menu's header leans on the kit's widgets being known.
#include "ui/kit/kit_widgets.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/splash_screen.h"

namespace dvl::app {

StartOptions read_start_options(int argc, const char* const* argv) {
    StartOptions options;
    // Starts at 1 because argv[0] is conventionally the program's name.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--version") == 0) {
            options.version = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.help = true;
        } else if (std::strcmp(arg, "--quit-after-splash") == 0) {
            options.quit_after_splash = true;
        }
    }
    return options;
}

QString start_usage() {
    return QStringLiteral(
        "Usage: dvorlavka [options]\n"
        "  --version             print the version and exit\n"
        "  --help                print these lines and exit\n"
        "  --quit-after-splash   exit once the splash has given way to the main menu\n"
        "Qt's own options (-platform NAME and the like) work as in any Qt application.\n");
}

QuitAfterSplash::QuitAfterSplash(QObject* parent) : QObject(parent) {}

bool QuitAfterSplash::eventFilter(QObject* watched, QEvent* event) {
    // Returning false on each path lets watched events go on to their receivers.
    if (event->type() != QEvent::Paint || done_) return false;
    if (qobject_cast<ui::SplashScreen*>(watched)) {
        splash_painted_ = true;
    } else if (splash_painted_ && qobject_cast<ui::MainMenuScreen*>(watched)) {
        // Set before printing, so later menu paints can neither repeat the line nor quit twice.
        done_ = true;
        std::printf("%s\n", DONE_LINE);
        // Output to a pipe is usually buffered in blocks; flushing lets a waiting script see the
        // line at once.
        std::fflush(stdout);
        // After this paint has been delivered, as a player closing the window would.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
    return false;
}

}  // namespace dvl::app
