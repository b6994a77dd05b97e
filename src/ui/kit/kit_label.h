#pragma once

#include <QColor>
#include <QLabel>
#include <QStaticText>
#include <array>

namespace dvl::ui {

// A line may break anywhere but inside an amount of money: the spaces between its digit groups
// and before its "₽" become non-breaking ones. The text shown is the same.
QString with_whole_amounts(const QString& text);

// A plain-text label that measures and lays out its text once and paints it from a prepared
// glyph layout. QLabel shapes its text three times for its size hints and again on every paint;
// on a long page that was most of the cost of building a screen. The QLabel interface stays
// (setText, alignment, word wrap); rich text is not supported.
class KitLabel : public QLabel {
    Q_OBJECT
  public:
    explicit KitLabel(const QString& text, QWidget* parent = nullptr);

    // The text colour: the one set here, otherwise the palette's window text (the theme's).
    QColor color() const;
    void set_color(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Drops what was measured when the text or the font changed.
    void check_cache() const;
    int text_height_for(int text_width) const;

    QColor color_;
    // The text as set, and as laid out: a wrapped amount keeps its digits and its "₽" on one
    // line.
    mutable QString source_text_;
    mutable QString measured_text_;
    mutable QString font_key_;
    mutable bool measured_ = false;
    mutable QSize natural_;
    mutable int min_width_ = 0;
    mutable std::array<std::pair<int, int>, 4> hfw_{};
    mutable std::size_t hfw_next_ = 0;
    mutable QStaticText glyphs_;
    mutable int glyphs_width_ = -2;
};

}  // namespace dvl::ui
