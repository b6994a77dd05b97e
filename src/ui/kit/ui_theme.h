#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class QWidget;
class QStyle;

namespace dvl::ui {

// A flat box: fill, a border of one width on all sides, one radius on all corners, and an
// inner margin that is only set when positive (otherwise the widget's own spacing applies).
struct BoxStyle {
    QColor bg{0, 0, 0, 0};
    QColor border{0, 0, 0, 0};
    int border_width = 0;
    int radius = 16;
    int margin = -1;
    // Top and bottom margins when they differ from `margin` (the active bottom-bar tab).
    int margin_v = -1;

    bool has_margin() const { return margin > 0; }
};

struct ButtonState {
    BoxStyle box;
    QColor text;
};

// One button variant: five state looks plus the font size and content margins they share.
struct ButtonLook {
    ButtonState normal, hover, pressed, disabled, focus;
    int font_size = 18;
    int margin_h = 14;
    int margin_v = 16;
    int radius = 12;
};

struct LabelLook {
    QColor color;
    int size = 18;
    bool bold = false;
};

struct ProgressLook {
    BoxStyle track, fill;
    QColor text;
    int font_size = 12;
};

struct FieldLook {
    BoxStyle normal, focus;
    QColor text, placeholder, caret;
    int font_size = 18;
};

struct ScrollBarLook {
    BoxStyle track, grabber, grabber_highlight, grabber_pressed;
};

struct ToggleLook {
    QColor text, text_on, text_hover;
    int size = 17;
};

// The looks of one mode, built once and shared by every widget of that mode. Widgets ask for
// their look by variant name: "PrimaryButton", "CardPanel", "H1", and so on.
struct Theme {
    QString mode;
    QPalette qpalette;
    QFont font;  // the regular font at the default size 18
    LabelLook plain_label, rich_label;
    QHash<QString, BoxStyle> panels;
    QHash<QString, ButtonLook> buttons;
    QHash<QString, LabelLook> labels;
    ProgressLook progress;
    FieldLook field;
    ScrollBarLook v_scroll, h_scroll;
    QColor separator;
    int separator_width = 1;
    ToggleLook toggle;
    // Paints what the kit does not draw itself (scroll bars).
    std::unique_ptr<QStyle> style;

    Theme();
    ~Theme();
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    // "Button" (the plain button) for a name it does not know.
    const ButtonLook& button(const QString& variant) const;
    // "CardPanel" for a name it does not know.
    const BoxStyle& panel(const QString& variant) const;
    // The plain label for a name it does not know.
    const LabelLook& label(const QString& variant) const;
};

// The one source of colours, fonts and box styles. Palettes, themes and fonts are built on first
// use and kept for the whole run.
class UiTheme {
  public:
    static constexpr const char* DARK = "dark";
    static constexpr const char* LIGHT = "light";
    static constexpr int PALETTE_SIZE = 24;
    static const std::array<const char*, PALETTE_SIZE>& palette_keys();

    using Palette = QHash<QString, QColor>;

    // The mode the kit draws in now: pushed in by set_mode, "dark" until then.
    static QString current_mode();
    // Makes "light" the current mode for "light" and "dark" for anything else; the palette and
    // the theme of that mode become the current ones. The kit calls it whenever the game's
    // settings may have changed (see UiFactory::set_router).
    static void set_mode(const QString& mode);
    // That mode for "dark" or "light", the current mode for anything else.
    static const Palette& palette(const QString& mode = {});
    // Opaque magenta for a key the palette lacks, so a missing key shows on screen.
    static QColor color(const QString& key);
    static QColor color(const QString& key, const QString& mode);
    static QColor tone_color(const QString& tone);
    static QColor category_color(const QString& category_id);
    static QColor contrast_text(const QColor& background);
    // The relative luminance of a colour as WCAG defines it (alpha ignored), 0 for black, 1
    // for white; and the contrast ratio of two colours, 1 to 21.
    static double luminance(const QColor& c);
    static double contrast_ratio(const QColor& a, const QColor& b);
    // `top` drawn over the opaque `bottom`, as one opaque colour.
    static QColor over(const QColor& top, const QColor& bottom);
    // The contrast a colour drawn as text or as an outline must have with what lies under it.
    static constexpr double LEGIBLE_CONTRAST = 3.0;
    // `colour` as it is drawn as text or an outline over the opaque `background`: on a light
    // background (relative luminance above 0.5: every surface of the light palette, none of
    // the dark one) a colour whose contrast with it is below LEGIBLE_CONTRAST is darkened
    // (c × (1 − a), so its hue stays) by the least amount that reaches it. The catalog's colours
    // are pale pastels chosen for the dark palette, where they stand out already; there, and
    // for any colour that already reaches the contrast, the colour is returned as it is.
    static QColor legible_on(const QColor& colour, const QColor& background);
    static QColor with_alpha(const QColor& value, double alpha);
    static QColor lightened(const QColor& c, double amount);
    static QColor darkened(const QColor& c, double amount);
    // The families the kit's text asks for, in the order Qt is to look a glyph up in them,
    // whether installed or not: first those that carry the letters and figures (the first of
    // them installed serves), then those that carry the symbols they lack.
    static const QStringList& font_chain();
    static constexpr qsizetype LETTER_FAMILIES = 3;
    // The families of the kit's text in the order Qt looks a glyph up in them: those of the
    // chain that are installed, found once.
    static const QStringList& font_families();
    // The regular or bold font at the default size, with the families above.
    static const QFont& font(bool bold = false);
    // `font(bold)` at `pixel_size`, kept once per size and weight.
    static const QFont& font(int pixel_size, bool bold);

    static const Theme& make(const QString& mode = {});
    // Installs the current mode's palette and font on a control and so on its subtree.
    static void apply(QWidget* control);
    static void apply(QWidget* control, const Theme& theme);

    static BoxStyle style_box(const QColor& bg, const QColor& border = QColor(0, 0, 0, 0),
                              int border_width = 0, int radius = 16, int margin = 0);
    static BoxStyle panel_style(const QString& variant = "card");
    static BoxStyle tinted_panel_style(const QColor& tint, double alpha = 0.12, int radius = 14);
    // A tint for an outlined chip (text and border in the tint, on a box of the tint at
    // `alpha`): the tint made legible_on its own box as that shows over `bg_alt`, the darkest
    // ground a chip is put on. The catalog's colours go through it; the palette's are legible
    // as they are.
    static QColor tinted_text(const QColor& tint, double alpha = 0.12);

  private:
    static QString resolve(const QString& mode);
};

}  // namespace dvl::ui
