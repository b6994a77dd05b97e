#pragma once

#include <QStringList>

namespace dvl::shots {

// The whole tool on a running QApplication: reads the arguments, prepares the game, opens the
// screen and its overlay and writes the picture. Answers the exit code: 0 when done, 1 when
// the script or the file failed, 2 for arguments it refused (with the reason on stderr), among
// them an overlay that does not open over the scene or in the prepared game.
int run(const QStringList& args);

}  // namespace dvl::shots
