#pragma once

namespace dvl {
class Game;
}

namespace dvl::app {

// Opens the saved game when there is one (the main file, or its backup when the main file is
// unreadable); otherwise the new game the state starts with stays. True when a save was loaded.
bool resume_saved_game(Game& game);

}  // namespace dvl::app
