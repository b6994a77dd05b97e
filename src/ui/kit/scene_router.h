#pragma once

#include <QString>

class QWidget;

namespace dvl {
class Game;
}

namespace dvl::ui {

// What the kit needs from the application to switch screens.
class SceneRouter {
  public:
    virtual ~SceneRouter() = default;
    // The screen shown now (nullptr before the first) and its path ("" before the first).
    virtual QWidget* current_screen() const = 0;
    virtual QString current_path() const = 0;
    // Discards the current screen and shows a freshly built one of that path; an unknown path
    // opens nothing, logs a warning and answers false.
    virtual bool replace_scene(const QString& path) = 0;
    virtual dvl::Game& game() = 0;
};

}  // namespace dvl::ui
