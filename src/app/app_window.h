#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/scene_registry.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/scene_router.h"
#include "ui/kit/screen_shell.h"

class QVBoxLayout;

namespace dvl::app {

// The application's window: one shell (the backdrop behind every screen and the one bottom
// bar, lent to the screen shown) around the current screen, which a switch replaces whole.
// Navigation of the kit reaches it as the router; while it lives it is the router. Escape and
// the phone's back key close the topmost sheet, else go back where the screen has a way back.
class AppWindow final : public QWidget, public ui::SceneRouter, public ui::ScreenShell {
    Q_OBJECT

  public:
    // The narrowest phone the screens are drawn for, and the shortest one on which the store's
    // footer, its bottom bar and the day report's card still leave the page room to scroll.
    static constexpr int MIN_WIDTH = 360;
    static constexpr int MIN_HEIGHT = 640;

    AppWindow(Game& game, SceneRegistry registry, QWidget* parent = nullptr);
    ~AppWindow() override;

    QWidget* current_screen() const override;
    QString current_path() const override;
    // Discards the current screen and shows a freshly built one for the path. An unknown path
    // opens nothing, leaves the current screen as it is, logs a warning and answers false.
    bool replace_scene(const QString& path) override;
    Game& game() override;

    ui::KitPanel* lend_bottom_bar(const QString& active_id) override;
    ui::Backdrop* backdrop() const { return backdrop_; }

    const SceneRegistry& registry() const { return registry_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Builds the backdrop and the bar again when the theme's mode changed since they were made.
    void follow_theme();

    Game& game_;
    SceneRegistry registry_;
    QVBoxLayout* layout_;
    QPointer<QWidget> screen_;
    QString path_;
    QPointer<ui::Backdrop> backdrop_;
    QPointer<ui::KitPanel> bar_;
    QString shell_mode_;
};

}  // namespace dvl::app
