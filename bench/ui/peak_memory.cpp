// The game started as the application starts it and taken through everything a long game
// shows: once its window is up, the save in its data directory is loaded as the menu's
// continue loads it, and every tab of the bottom bar and the settings are opened in turn, each
// shown, laid out and painted. Then the program ends, so that its peak resident memory can be
// read from outside (bench/ui/peak_memory.sh holds it against a bare Qt window). A game with no
// save to load fails.
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_window.h"
#include "app/game_app.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "ui/kit/ui_factory.h"

namespace {

// Long enough for the event loop to show, lay out and paint a screen.
constexpr int SCREEN_MS = 150;

// Opens the screens from `next` on, one every SCREEN_MS, and then ends the program.
void open_from(dvl::app::AppWindow& window, std::size_t next) {
    static const std::vector<const char*> screens = [] {
        std::vector<const char*> all;
        for (const dvl::ui::NavItem& tab : dvl::ui::UiFactory::NAV_ITEMS) all.push_back(tab.screen);
        all.push_back(dvl::ui::UiFactory::SETTINGS_SCENE);
        return all;
    }();
    if (next == screens.size()) std::_Exit(0);
    window.replace_scene(screens[next]);
    QTimer::singleShot(SCREEN_MS, &window, [&window, next] { open_from(window, next + 1); });
}

}  // namespace

int main(int argc, char** argv) {
    return dvl::app::run_game(argc, argv, [](QWidget& window) {
        QTimer::singleShot(0, &window, [&window] {
            auto& app_window = static_cast<dvl::app::AppWindow&>(window);
            dvl::SaveManager& save = *app_window.game().save();
            if (!save.has_save() || !save.load_game()) {
                std::fputs("no save to load\n", stderr);
                std::_Exit(1);
            }
            open_from(app_window, 0);
        });
    });
}
