// The game started exactly as the application starts it, ending once its window has painted
// the first frame of the splash it opens on, its art square drawn (bench/ui/first_frame.sh runs
// it beside a bare Qt window). A game that opens on anything else fails.
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "app/app_window.h"
#include "app/game_app.h"
#include "bench/ui/first_frame.h"
#include "ui/screens/splash_screen.h"

int main(int argc, char** argv) {
    return dvl::app::run_game(argc, argv, [](QWidget& window) {
        auto& app_window = static_cast<dvl::app::AppWindow&>(window);
        auto* splash = qobject_cast<dvl::ui::SplashScreen*>(app_window.current_screen());
        if (splash == nullptr || splash->art() == nullptr) {
            std::fputs("the game did not open on the splash\n", stderr);
            std::_Exit(1);
        }
        // The frame that draws the splash's art square, not only the backdrop behind it.
        dvl::bench::end_at_first_frame(window, splash->art());
    });
}
