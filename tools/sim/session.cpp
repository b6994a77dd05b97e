#include "sim/session.h"

#include "game/game_state.h"

namespace dvl::sim {

Session::Session(Log& log, int64_t seed) : game_(log) {
    new_game(seed);
}

void Session::new_game(int64_t seed) {
    game_.state().new_game(seed);
}

}  // namespace dvl::sim
