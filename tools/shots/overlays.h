#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace dvl {
class Game;
}

namespace dvl::shots {

// Something the tool opens over the screen before the picture is taken. New overlays are one
// more row in the table of overlays.cpp.
struct ShotOverlay {
    QString name;
    QString about;
    // The only scene it opens over; empty for any.
    QString scene;
    // How long its opening animation runs, so the picture shows it at rest.
    int settle_ms = 0;
    // Opens it over the screen; answers why it could not (the prepared game has nothing for
    // it), or an empty text when it is open.
    std::function<QString(QWidget* screen, Game& game)> open;
};

const std::vector<ShotOverlay>& shot_overlays();
// The entry of that name, or nullptr.
const ShotOverlay* find_overlay(const QString& name);

}  // namespace dvl::shots
