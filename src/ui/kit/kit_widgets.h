#pragma once

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStaticText>
#include <QWidget>

#include "ui/kit/ui_theme.h"

class QPainter;
class QLayout;
class QVBoxLayout;

namespace dvl::ui {

// For a layer that keeps every pointer event for itself (a modal layer, a sheet over the
// screen): accepts a press, release, double click, move or wheel and answers true, so nothing
// beneath reacts; any other event is left alone (false).
inline bool swallow_pointer_event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            event->accept();
            return true;
        default:
            return false;
    }
}

// Empties a layout. Its widgets leave the tree at once and are freed after the current event,
// so a button whose click asked for the new content is not destroyed under its own feet.
void clear_layout(QLayout* layout);

// Fills and outlines `rect` as the box says; the border is drawn inside the rectangle.
void paint_box(QPainter& painter, const QRectF& rect, const BoxStyle& box);
// The same box on whole pixels, drawn from a small stamp of it kept for the run: its four
// corners as they are, its edges stretched from the stamp's middle row and column, its inside
// filled flat. A card-sized box costs a few small copies and a fill rather than an antialiased
// shape over its whole area.
void paint_stamped_box(QPainter& painter, const QRect& rect, const BoxStyle& box);

// A button that paints its variant's five state looks itself, so no style sheet is parsed or
// matched per widget. The look is shared and owned by the theme (or by the caller, for the
// bottom bar's active tab).
class KitButton : public QPushButton {
    Q_OBJECT
  public:
    KitButton(const QString& text, const ButtonLook& look, QWidget* parent = nullptr);

    const ButtonLook& look() const { return *look_; }
    void set_look(const ButtonLook& look);
    // The variant name the look came from ("PrimaryButton", …).
    QString variant() const { return variant_; }
    void set_variant(const QString& v) { variant_ = v; }
    // The big action buttons (primary, accent, danger), whose touch is heard as a light tap
    // while the game's sound is on.
    static bool is_main_variant(const QString& variant);
    // The state look that would be painted now.
    const ButtonState& current_state() const;
    // Icon buttons show their glyph whole; text buttons end in "…" when the text does not fit.
    void set_elide(bool elide) { elide_ = elide; }
    // A text that does not fit at the button's font is drawn smaller first, down to this pixel
    // size, and only then ends in "…"; 0 (the default): it is cut at once.
    void set_min_font_size(int pixel_size);
    // The font and the text of the caption as last painted.
    const QFont& shown_font() const { return glyphs_font_; }
    QString shown_text() const { return glyphs_.text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void measure() const;
    void _sound_tap();

    const ButtonLook* look_;
    QString variant_;
    bool elide_ = true;
    int min_font_size_ = 0;
    // Measuring text shapes it; layouts ask for the hints many times per pass.
    mutable QString hint_text_;
    mutable QString font_key_;
    mutable QSize hint_, min_hint_;
    mutable bool hint_valid_ = false;
    // The text as last painted: cut to this width, laid out once.
    QStaticText glyphs_;
    int glyphs_width_ = -1;
    QString glyphs_text_;
    // The font the glyphs were laid out in: the button's own, or a smaller one that fits.
    QFont glyphs_font_;
};

// A panel box with a column inside it; its margins are the box's content margin.
class KitPanel : public QFrame {
    Q_OBJECT
  public:
    explicit KitPanel(const BoxStyle& box, QWidget* parent = nullptr);

    const BoxStyle& box() const { return box_; }
    void set_box(const BoxStyle& box);
    // The column the panel's content goes into (spacing 0 until the caller sets one).
    QVBoxLayout* body() const { return body_; }
    QString variant() const { return variant_; }
    void set_variant(const QString& v) { variant_ = v; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    BoxStyle box_;
    QVBoxLayout* body_;
    QString variant_;
};

// A bar over a real-valued range; the track and the fill are flat boxes.
class KitProgress : public QProgressBar {
    Q_OBJECT
  public:
    static constexpr int STEPS = 10000;
    KitProgress(double value, double max_value, const BoxStyle& track, const BoxStyle& fill,
                QWidget* parent = nullptr);

    void set_progress(double value, double max_value);
    double max_value() const { return max_; }
    // The value as shown, clamped into 0..max_value.
    double shown_value() const { return value_; }
    double ratio() const { return max_ > 0.0 ? value_ / max_ : 0.0; }
    const BoxStyle& track() const { return track_; }
    const BoxStyle& fill() const { return fill_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double value_ = 0.0;
    double max_ = 1.0;
    BoxStyle track_, fill_;
};

// A one-pixel line across the middle of its box.
class KitSeparator : public QWidget {
    Q_OBJECT
  public:
    KitSeparator(Qt::Orientation orientation, const QColor& color, int width,
                 QWidget* parent = nullptr);
    QColor color() const { return color_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Qt::Orientation orientation_;
    QColor color_;
    int width_;
};

// An on/off switch with a caption.
class KitToggle : public QAbstractButton {
    Q_OBJECT
  public:
    KitToggle(const QString& text, bool on, const Theme& theme, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QColor caption_color() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    const Theme* theme_;
    bool hovered_ = false;
};

// A single-line field drawn as the theme's field box, with the border thickened on focus.
class KitLineEdit : public QLineEdit {
    Q_OBJECT
  public:
    KitLineEdit(const QString& text, const FieldLook& look, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const FieldLook* look_;
};

// The screen backdrop: a vertical gradient, a warm glow top right, a turquoise glow bottom
// left and a shade over the lowest part. Drawn once per size into a pixmap.
class Backdrop : public QWidget {
    Q_OBJECT
  public:
    explicit Backdrop(const UiTheme::Palette& palette, QWidget* parent = nullptr);
    // The layers of one palette at one size, drawn once and shared by every screen.
    static const QPixmap& layers(const UiTheme::Palette& palette, const QSize& size, qreal dpr);
    // Paints the four layers over `rect` (also used by tools and tests).
    static void paint_layers(QPainter& painter, const QRectF& rect,
                             const UiTheme::Palette& palette);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    const UiTheme::Palette* palette_;
};

}  // namespace dvl::ui
