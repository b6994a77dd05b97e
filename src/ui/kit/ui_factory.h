#pragma once

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QVBoxLayout>
#include <array>
#include <functional>

#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/scene_router.h"
#include "ui/kit/ui_theme.h"

class QWidget;

namespace dvl::ui {

class TouchScrollContainer;

// A tab of the bottom bar.
struct NavItem {
    const char* id;
    const char* icon;
    const char* title;
    const char* screen;
};

// A grid that places each added widget in the next cell, row by row.
class FlowGrid : public QGridLayout {
  public:
    explicit FlowGrid(int columns);
    void add(QWidget* widget);
    int columns() const { return columns_; }

  private:
    int columns_;
    int count_ = 0;
};

// The kit every screen is built from. Each constructor returns a new, unattached, themed widget
// (or layout) that the caller adds to its tree. No state of its own: the only navigation state,
// the way back, lives in the game state.
class UiFactory {
  public:
    static constexpr std::array<NavItem, 6> NAV_ITEMS{{
        {"store", "◉", "Магазин", "scenes/store"},
        {"suppliers", "▤", "Поставки", "scenes/suppliers"},
        {"staff", "●", "Люди", "scenes/staff"},
        {"research", "✦", "Наука", "scenes/research"},
        {"competitors", "◈", "Сети", "scenes/competitors"},
        {"stats", "▥", "Отчёты", "scenes/stats"},
    }};
    static constexpr const char* SETTINGS_SCENE = "scenes/settings";
    static constexpr const char* STORE_SCENE = "scenes/store";
    static constexpr const char* MAIN_MENU_SCENE = "scenes/main_menu";
    // Transparent: a colour parameter left at this counts as not given.
    static QColor none() { return QColor(0, 0, 0, 0); }

    static void set_router(SceneRouter* router);
    static SceneRouter* router();

    // --- Palette ---
    static QColor p(const QString& key) { return UiTheme::color(key); }
    static const UiTheme::Palette& palette() { return UiTheme::palette(); }

    // --- Text ---
    static KitLabel* label(const QString& text, int size = 18, const QColor& color = none(),
                           Qt::Alignment align = Qt::AlignLeft, bool wrap = false);
    static KitLabel* title(const QString& text, int size = 28, const QColor& color = none());
    static KitLabel* muted(const QString& text, int size = 15);
    // A label in one of the theme's label variants: "H1", "H2", "Muted", "Small", "Accent",
    // "Good", "Bad" (a plain label for any other name).
    static KitLabel* styled_label(const QString& text, const QString& variant, bool wrap = false);

    // --- Buttons ---
    // Maps "primary", "accent"/"reward", "danger", "ghost", "icon", "chip", "nav"; anything
    // else is "SecondaryButton".
    static QString button_variant(const QString& variant);
    static KitButton* button(const QString& text, const QString& variant = "primary",
                             int height = 56, int font_size = 19);
    static KitButton* icon_button(const QString& glyph, int min_size = 44,
                                  const QString& variant = "icon");
    // A row of "−", the caller's value label and "+".
    static QHBoxLayout* stepper(QLabel* value_label, std::function<void()> on_minus,
                                std::function<void()> on_plus);
    static KitToggle* toggle(const QString& text, bool on);
    static KitLineEdit* line_edit(const QString& text = {}, const QString& placeholder = {});

    // --- Containers ---
    // The theme's panel variant for a panel name: "soft" → "SoftPanel", … "CardPanel" otherwise.
    static QString panel_variant(const QString& variant);
    static KitPanel* panel(const QString& variant = "card");
    static QVBoxLayout* vbox(int separation = 10);
    static QHBoxLayout* hbox(int separation = 10);
    static FlowGrid* grid(int columns = 2, int h_sep = 10, int v_sep = 10);
    static QWidget* spacer(int height = 10);
    static QWidget* expander();
    static TouchScrollContainer* scroll();
    static KitSeparator* divider();
    // The upright separator between the columns of a row, 10 pixels wide.
    static KitSeparator* vdivider();

    // --- Indicators ---
    static KitProgress* progress(double value, double max_value = 1.0, int height = 10,
                                 const QColor& fill = none());
    static KitPanel* chip(const QString& text, const QColor& accent = none(), bool filled = false);
    static KitPanel* category_badge(const QString& category_id);
    static QHBoxLayout* kv(const QString& key, const QString& value,
                           const QColor& value_color = none(), int font_size = 16);
    static KitPanel* stat(const QString& label_text, const QString& value_text,
                          const QString& accent_key = "text");
    static QHBoxLayout* section_header(const QString& text, const QString& action_text = {},
                                       std::function<void()> on_action = {});
    static QWidget* empty_state(const QString& text, const QString& glyph = "◇");

    // --- Screen furniture ---
    static Backdrop* background();
    static KitPanel* bottom_nav(const QString& active_id);
    // Left, top, right, bottom insets of the display's cut-outs in the control's pixels.
    static QMargins safe_insets(const QWidget* control);
    // The same worked out from the window size, the safe area and the viewport size.
    static QMargins safe_insets_for(const QSize& window, const QRect& safe_area,
                                    const QSizeF& viewport);
    // Where the safe area comes from: the application sets it on a phone; by default the whole
    // window is safe, so the insets are zero on a desktop.
    using SafeAreaSource = std::function<QRect(const QWidget* window)>;
    static void set_safe_area_source(SafeAreaSource source);

    // --- Navigation ---
    // Replaces the current screen by `scene_path`, remembering the screen left as the way back.
    // False when nothing opened (empty or unknown path, the same screen, no router).
    static bool navigate(const QString& scene_path);
    static bool go_back(const QString& fallback = STORE_SCENE);

    // --- Modal layer, confirmation, toast ---
    static QWidget* overlay(QWidget* parent);
    static QWidget* confirm(QWidget* parent, const QString& title_text, const QString& body_text,
                            std::function<void()> on_confirm,
                            const QString& confirm_text = "Подтвердить", bool danger = false,
                            const QString& cancel_text = "Отмена");
    // Nullptr when `parent` is not in the current screen's tree.
    static KitPanel* toast(QWidget* parent, const QString& text, const QString& tone = "info");
    static constexpr int TOAST_FADE_IN_MS = 160;
    static constexpr int TOAST_FADE_OUT_MS = 250;
};

}  // namespace dvl::ui
