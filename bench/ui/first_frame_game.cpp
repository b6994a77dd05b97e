// The game started exactly as the application starts it, ending once its window has painted
// its first frame (bench/ui/first_frame.sh runs it beside a bare Qt window).
#include <QWidget>

#include "app/game_app.h"
#include "bench/ui/first_frame.h"

int main(int argc, char** argv) {
    return dvl::app::run_game(argc, argv, &dvl::bench::end_at_first_frame);
}
