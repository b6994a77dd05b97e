#pragma once

#include <QString>

namespace dvl::ui {

// What the game says about itself on the menu and in the settings.
//
// The version, as the build's project names it: "1.2.0".
QString app_version();
// The engine the game runs on, with its version: "Qt 6.4.2".
QString engine_text();

}  // namespace dvl::ui
