#pragma once

#include <QPointer>
#include <QString>

#include "core/signal.h"
#include "ui/kit/base_screen.h"
#include "ui/screens/main_menu_models.h"

class QVBoxLayout;

namespace dvl::ui {

class KitPanel;
class Sheet;

// The main menu, between the splash and the game: the logo, the saved game (or the invitation
// to a first one), the goal, the way into the game (continue, a new game behind a confirmation
// when a save exists, the tutorial), the theme and the settings, what the game holds, the
// banner's place and the footer. Full-window, without the header and the bottom bar; built
// from the save's summary as it is when the menu opens.
class MainMenuScreen final : public BaseScreen {
    Q_OBJECT

  public:
    MainMenuScreen(dvl::Game& game, const QString& path, QWidget* parent = nullptr);
    ~MainMenuScreen() override;

    bool has_header() const override { return false; }
    QMargins screen_margins() const override { return {18, 10, 18, 8}; }
    void build_content(QVBoxLayout* content) override;

    // What the menu shows, read when it was built.
    const MainMenuModel& model() const { return model_; }
    // The footer: the version, the engine's name and version, where the data lives.
    static QString footer_text();

    // The player's choices.
    void toggle_theme();
    void continue_game();
    // With a save on the disk, asks first and answers the open confirmation; without one,
    // starts at once and answers nullptr.
    Sheet* ask_new_game();
    void start_new_game();

    KitPanel* banner_placeholder() const { return banner_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void _enter_menu();
    void _leave_menu();
    void _show_banner_placeholder();
    void _build_top_row(QVBoxLayout* content);
    void _build_logo(QVBoxLayout* content);
    void _build_save_card(QVBoxLayout* content);
    void _build_goal_card(QVBoxLayout* content);
    void _build_buttons(QVBoxLayout* content);
    void _build_features(QVBoxLayout* content);
    void _build_banner(QVBoxLayout* content);

    MainMenuModel model_;
    bool in_menu_ = false;
    bool left_menu_ = false;
    QPointer<KitPanel> banner_;
    Connection banner_conn_;
};

}  // namespace dvl::ui
