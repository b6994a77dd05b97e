#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <QTextOption>

namespace dvl::ui {

// Screens rebuild their pages on every change and show the same captions again and again, so
// measured sizes and prepared glyph layouts are kept per font, text and width for the whole
// run. A page of new texts fills it; past its limit it starts over.
class TextCache {
  public:
    static constexpr qsizetype LIMIT = 8192;

    // `font_key` is font_key(font), which the caller keeps.
    static QString font_key(const QFont& font) {
        // The font's own hash of everything it asks for, with its size and weight spelled out:
        // cheaper than QFont::key(), which writes the whole description as text.
        return QString::number(qHash(font), 16) + QChar(0x1F) + QString::number(font.pixelSize()) +
               QChar(0x1F) + QString::number(font.weight()) + QChar(0x1F) +
               QString::number(font.pointSizeF());
    }
    static QString key(const QString& font_key, const QString& text, int width, int flags) {
        QString k;
        k.reserve(font_key.size() + text.size() + 16);
        k += font_key;
        k += QChar(0x1F);
        k += QString::number(width);
        k += QChar(0x1F);
        k += QString::number(flags);
        k += QChar(0x1F);
        k += text;
        return k;
    }
    QSize size(const QFont& font, const QString& font_key, const QString& text, int width,
               int flags) {
        const QString k = key(font_key, text, width, flags);
        auto it = sizes_.constFind(k);
        if (it != sizes_.cend()) return *it;
        const QFontMetrics fm(font);
        QSize s;
        if (width < 0 && !text.contains('\n'))
            s = QSize(fm.horizontalAdvance(text), fm.height());
        else
            s = fm.boundingRect(QRect(0, 0, width < 0 ? QWIDGETSIZE_MAX : std::max(1, width),
                                      QWIDGETSIZE_MAX),
                                flags, text)
                    .size();
        if (sizes_.size() >= LIMIT) sizes_.clear();
        sizes_.insert(k, s);
        return s;
    }
    QStaticText glyphs(const QFont& font, const QString& font_key, const QString& text, int width,
                       Qt::Alignment align) {
        const QString k = key(font_key, text, width, int(align));
        auto it = glyphs_.constFind(k);
        if (it != glyphs_.cend()) return *it;
        QStaticText g(text);
        g.setTextFormat(Qt::PlainText);
        QTextOption option(align & Qt::AlignHorizontal_Mask);
        // Lines break between words, and inside a word only when the word alone is too wide.
        option.setWrapMode(width >= 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                      : QTextOption::NoWrap);
        g.setTextOption(option);
        g.setTextWidth(width);
        g.prepare(QTransform(), font);
        if (glyphs_.size() >= LIMIT) glyphs_.clear();
        glyphs_.insert(k, g);
        return g;
    }

  private:
    QHash<QString, QSize> sizes_;
    QHash<QString, QStaticText> glyphs_;
};

inline TextCache& text_cache() {
    static TextCache cache;
    return cache;
}

}  // namespace dvl::ui
