/*
 * Measures a label's text once, keeps the results and paints from a stored glyph layout. Size
 * hints, height for width and painting all call check_cache() first, which measures again if the
 * text or font has changed; the other cached fields are valid only after that call. Measuring and
 * painting use the same glyph layouts, which come from the shared text cache, so a wrapped label
 * gets the height its lines really take.
 */
#include "ui/kit/kit_label.h"

#include "ui/kit/text_cache.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextOption>
#include <cmath>

namespace dvl::ui {

namespace {}  // namespace

KitLabel::KitLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    // The format first, so the text is taken in once, as plain text.
    setTextFormat(Qt::PlainText);
    setText(text);
}

QColor KitLabel::color() const {
    // Read at paint time, so a label without its own colour follows a palette change.
    return color_.isValid() ? color_ : palette().color(QPalette::WindowText);
}

void KitLabel::set_color(const QColor& color) {
    // Colour is no part of the measurements or glyphs, so a repaint is enough. An invalid colour
    // returns the label to the palette's.
    color_ = color;
    update();
}

QString with_whole_amounts(const QString& text) {
    constexpr QChar ROUBLE(0x20BD);
    constexpr QChar NBSP(0x00A0);
    if (!text.contains(ROUBLE)) return text;
    QString out = text;
    // The bounds leave a neighbour on both sides of every position tested. In "12 000 ₽" the
    // spaces at 2 and 6 are replaced; in "день 4 · 50 ₽" just the one before the sign is. One
    // character replaces one, so the length stays the same.
    for (qsizetype i = 1; i + 1 < out.size(); ++i) {
        if (out[i] != ' ') continue;
        const QChar before = out[i - 1];
        const QChar after = out[i + 1];
        if (before.isDigit() && (after.isDigit() || after == ROUBLE)) out[i] = NBSP;
    }
    return out;
}

void KitLabel::check_cache() const {
    // QLabel's setText() is not virtual, so a new text is noticed here by comparison; a new font
    // is reported by changeEvent().
    if (measured_ && source_text_ == text()) return;
    source_text_ = text();
    measured_text_ = wordWrap() ? with_whole_amounts(source_text_) : source_text_;
    measured_ = true;
    hfw_.fill({-1, 0});
    // -2 means no glyphs are held, since -1 already stands for an unwrapped layout.
    glyphs_width_ = -2;
    const QFontMetrics fm(font());
    font_key_ = TextCache::font_key(font());
    natural_ = text_cache().size(font(), font_key_, measured_text_, -1, 0);
    // A wrapped label may narrow to a few characters; a single line keeps its width, as a
    // QLabel does.
    min_width_ =
        wordWrap() ? std::min(natural_.width(), fm.averageCharWidth() * 6) : natural_.width();
}

// Expects check_cache() to have run. The last four widths are remembered in a ring, so a layout
// that asks for the same few widths again does not lay the text out each time.
int KitLabel::text_height_for(int text_width) const {
    for (const auto& [w, h] : hfw_) {
        if (w == text_width) return h;
    }
    // Measured on the very glyph layout that paints it, so the height always fits the lines.
    const int h = text_width >= natural_.width()
                      ? natural_.height()
                      : static_cast<int>(std::ceil(text_cache()
                                                       .glyphs(font(), font_key_, measured_text_,
                                                               std::max(1, text_width), alignment())
                                                       .size()
                                                       .height()));
    hfw_[hfw_next_] = {text_width, h};
    hfw_next_ = (hfw_next_ + 1) % hfw_.size();
    return h;
}

QSize KitLabel::sizeHint() const {
    check_cache();
    const QMargins m = contentsMargins();
    const int mw = m.left() + m.right();
    const int mh = m.top() + m.bottom();
    return QSize(natural_.width() + mw, natural_.height() + mh).expandedTo(minimumSize());
}

QSize KitLabel::minimumSizeHint() const {
    check_cache();
    const QMargins m = contentsMargins();
    const int mw = m.left() + m.right();
    // One line high: a wrapped label's real height comes from heightForWidth, and asking for
    // the height at the narrowest width would make every page as tall as a column of letters.
    return QSize(min_width_ + mw, natural_.height() + m.top() + m.bottom());
}

bool KitLabel::hasHeightForWidth() const {
    return wordWrap();
}

int KitLabel::heightForWidth(int width) const {
    check_cache();
    const QMargins m = contentsMargins();
    if (!wordWrap()) return natural_.height() + m.top() + m.bottom();
    return text_height_for(width - m.left() - m.right()) + m.top() + m.bottom();
}

void KitLabel::changeEvent(QEvent* event) {
    // The text comparison cannot see a font change. The flag drops before the base class reacts,
    // so any size it asks for is measured afresh.
    if (event->type() == QEvent::FontChange) measured_ = false;
    QLabel::changeEvent(event);
}

void KitLabel::paintEvent(QPaintEvent*) {
    check_cache();
    const QRect area = contentsRect();
    // A wrapping label wide enough for one line is laid out unwrapped, so widening it further
    // needs no new glyphs.
    const bool wrap = wordWrap() && area.width() < natural_.width();
    const int layout_width = wrap ? area.width() : -1;
    if (glyphs_width_ != layout_width) {
        glyphs_ = text_cache().glyphs(font(), font_key_, measured_text_, layout_width, alignment());
        glyphs_width_ = layout_width;
    }
    const QSizeF size = glyphs_.size();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    double x = area.left();
    // Wrapped glyphs were aligned across the full width when laid out and start at the left edge;
    // an unwrapped line is as wide as its text and has to be shifted here.
    if (!wrap) {
        if (align & Qt::AlignRight)
            x = area.right() + 1 - size.width();
        else if (align & Qt::AlignHCenter)
            x = area.left() + (area.width() - size.width()) / 2.0;
    }
    double y = area.top();
    if (align & Qt::AlignBottom)
        y = area.bottom() + 1 - size.height();
    else if (align & Qt::AlignVCenter)
        y = area.top() + (area.height() - size.height()) / 2.0;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(isEnabled() ? color()
                               : palette().color(QPalette::Disabled, QPalette::WindowText));
    painter.drawStaticText(QPointF(x, y), glyphs_);
}

}  // namespace dvl::ui
