// The game started as the application starts it; once it has been up for a while the menu's
// continue (or, without a save, its new game) puts a game in play, the store opens, the day is
// ended as the store's footer ends it, and in the same frame, right after the autosave has
// been handed to the save writer, the window is closed. Prints the wall clock in nanoseconds
// at the close, so that a timer outside can take the time from it to the end of the process,
// the pending save written (bench/ui/window_close.sh).
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

#include "app/app_window.h"
#include "app/game_app.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/save_manager.h"

int main(int argc, char** argv) {
    return dvl::app::run_game(argc, argv, [](QWidget& window) {
        QTimer::singleShot(1500, &window, [&window] {
            auto& app_window = static_cast<dvl::app::AppWindow&>(window);
            dvl::Game& game = app_window.game();
            dvl::SaveManager& save = *game.save();
            if (!save.has_save() || !save.load_game()) {
                game.state().new_game();
                save.save_game();
            }
            app_window.replace_scene("scenes/store");
            if (game.state().data().phase != dvl::Phase::REPORT) game.economy().simulate_day();
            // After the autosave, which the day's end deferred to the end of this frame.
            QTimer::singleShot(0, &window, [&window] {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::printf("%lld\n",
                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                window.close();
            });
        });
    });
}
