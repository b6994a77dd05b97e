/*
 * Loads the save into the given game, counting an absent save service as no save.
 */
#include "app/game_start.h"

#include "services/game.h"
#include "services/save_manager.h"

namespace dvl::app {

bool resume_saved_game(Game& game) {
    SaveManager* save = game.save();
    if (save == nullptr || !save->has_save()) return false;
    return save->load_game();
}

}  // namespace dvl::app
