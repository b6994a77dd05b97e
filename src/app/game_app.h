#pragma once

#include <functional>

class QWidget;

namespace dvl::app {

// Starts the game as the application does: the Qt application, the device and the game, the
// window at a phone's size on the splash (after it the main menu, which continues the save or
// starts a new game); then runs the event loop until the window is closed and answers the
// exit code. `shown`, when given, is called with
// the window right after it is shown, before the event loop starts.
int run_game(int argc, char** argv, const std::function<void(QWidget& window)>& shown = {});

}  // namespace dvl::app
