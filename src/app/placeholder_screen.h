#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "ui/kit/base_screen.h"

namespace dvl::app {

// What a screen that has not arrived yet says about itself.
struct PlaceholderInfo {
    QString path;
    // The bottom-bar tab; empty for the settings, which have a back button instead.
    QString nav_id;
    QString glyph;
    QString title;
    QString subtitle;
    // What the finished screen will hold, one line each.
    QStringList coming;
    // A few words for the tools that list the screens.
    QString about;
};

// The screens of the bottom bar in its order, then the settings.
const std::vector<PlaceholderInfo>& placeholder_infos();

// A plain screen in the place of one that arrives in a later version: it says what it is and
// what it will hold, shows the game's main figures, and lets the player try the kit's toast,
// confirmation and drag scrolling. The settings one switches the theme.
class PlaceholderScreen final : public ui::BaseScreen {
    Q_OBJECT

  public:
    PlaceholderScreen(Game& game, const QString& path, const PlaceholderInfo& info,
                      QWidget* parent = nullptr);

  protected:
    QString get_nav_id() const override;
    QString get_screen_title() const override;
    QString get_screen_subtitle() const override;
    bool has_back_button() const override;
    void build_content(QVBoxLayout* content) override;
    void refresh() override;

  private:
    void build_settings(QVBoxLayout* content);
    void switch_theme(const QString& mode);

    const PlaceholderInfo& info_;
};

}  // namespace dvl::app
