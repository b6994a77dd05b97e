// dvorlavka: the game on Qt Widgets, in a window of phone size.
#include "app/game_app.h"

int main(int argc, char** argv) {
    return dvl::app::run_game(argc, argv);
}
