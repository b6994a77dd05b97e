// Built only by the test that shows the interface cannot reach into the core: with
// DVL_INTERFACE defined (as for every interface target) this file must not compile.
#include "game/core_access.h"
#include "game/game_state.h"

void reach_into(dvl::GameState& g) {
    g.data(dvl::CORE).money = 1e9;
}
