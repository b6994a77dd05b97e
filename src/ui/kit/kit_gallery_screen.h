#pragma once

#include "ui/kit/base_screen.h"

namespace dvl::ui {

// One of every piece of the kit on a long page, to look at in both themes: every button variant
// and state, icon buttons with the game's glyphs, panels, chips, figures, bars, label variants,
// toggles, a field and an empty state; then the pieces the tab screens are built from: a stepper
// with its quote card, two charts, a segmented filter, switch rows and sections.
class KitGalleryScreen : public BaseScreen {
    Q_OBJECT
  public:
    static constexpr const char* PATH = "kit/gallery";

    explicit KitGalleryScreen(dvl::Game& game, QWidget* parent = nullptr);

    QString get_nav_id() const override { return "suppliers"; }
    QString get_screen_title() const override { return "Набор"; }
    QString get_screen_subtitle() const override {
        return "Все детали набора: кнопки, панели, подписи";
    }
    void build_content(QVBoxLayout* content) override;
};

}  // namespace dvl::ui
