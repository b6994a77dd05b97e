#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/scene_registry.h"
#include "ui/kit/scene_router.h"

class QVBoxLayout;

namespace dvl::app {

// The application's window: its whole area shows the current screen, which a switch replaces
// whole. Navigation of the kit reaches it as the router; while it lives it is the router.
class AppWindow final : public QWidget, public ui::SceneRouter {
    Q_OBJECT

  public:
    AppWindow(Game& game, SceneRegistry registry, QWidget* parent = nullptr);
    ~AppWindow() override;

    QWidget* current_screen() const override;
    QString current_path() const override;
    // Discards the current screen and shows a freshly built one for the path. An unknown path
    // opens nothing, leaves the current screen as it is, logs a warning and answers false.
    bool replace_scene(const QString& path) override;
    Game& game() override;

    const SceneRegistry& registry() const { return registry_; }

  private:
    Game& game_;
    SceneRegistry registry_;
    QVBoxLayout* layout_;
    QPointer<QWidget> screen_;
    QString path_;
};

}  // namespace dvl::app
