// How a painted card measures and places its pieces: the model's constructors, the sizes of
// texts, chips and buttons (those of the kit's own widgets), and the layout at a width.

#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <span>

#include "ui/kit/kit_label.h"
#include "ui/kit/painted_card.h"
#include "ui/kit/painted_card_metrics.h"
#include "ui/kit/text_cache.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

// --- The model's constructors ---

CardItem CardItem::of_chip(CardChip chip) {
    CardItem item;
    item.kind = Kind::Chip;
    item.chip = std::move(chip);
    return item;
}

CardItem CardItem::of_texts(std::vector<CardText> texts, int line_spacing, int stretch) {
    CardItem item;
    item.kind = Kind::Texts;
    item.texts = std::move(texts);
    item.line_spacing = line_spacing;
    item.stretch = stretch;
    return item;
}

CardItem CardItem::of_button(CardButton button, int stretch) {
    CardItem item;
    item.kind = Kind::Button;
    item.button = std::move(button);
    item.stretch = stretch;
    return item;
}

CardItem CardItem::of_bar(double ratio, const QColor& fill, int height, int stretch) {
    CardItem item;
    item.kind = Kind::Bar;
    item.ratio = std::clamp(ratio, 0.0, 1.0);
    item.fill = fill;
    item.bar_height = height;
    item.stretch = stretch;
    return item;
}

CardItem CardItem::of_stretch(int stretch) {
    CardItem item;
    item.stretch = stretch;
    return item;
}

namespace card_metrics {

const QFont& text_font(const CardText& t) {
    return UiTheme::font(t.size, t.bold);
}

QColor text_color(const CardText& t) {
    return t.color.isValid() && t.color.alpha() > 0 ? t.color : UiTheme::color("text");
}

BoxStyle chip_box(const CardChip& chip) {
    return chip.filled ? UiTheme::style_box(chip.tint, UiFactory::none(), 0, 12, FILLED_CHIP_MARGIN)
                       : UiTheme::tinted_panel_style(chip.tint, 0.12, 12);
}

const ButtonLook& button_look(const CardButton& b) {
    return UiTheme::make().button(UiFactory::button_variant(b.variant));
}

const QFont& button_font(const CardButton& b) {
    if (b.font_size > 0) return UiTheme::font(b.font_size, false);
    return UiTheme::font(b.square ? ICON_TEXT_SIZE : BUTTON_TEXT_SIZE, false);
}

}  // namespace card_metrics

using namespace card_metrics;

namespace {

// The text cache's key of a font. The card's fonts are the theme's, kept for the whole run, so
// each one's key is worked out once.
const QString& key_of(const QFont& font) {
    static QHash<const QFont*, QString> keys;
    auto it = keys.find(&font);
    if (it == keys.end()) it = keys.insert(&font, TextCache::font_key(font));
    return *it;
}

// The size of a line of text in one line.
QSize measure(const QFont& font, const QString& text) {
    return text_cache().size(font, key_of(font), text, -1, 0);
}

QSize chip_size(const CardChip& chip) {
    const QSize text = measure(UiTheme::font(CHIP_TEXT_SIZE, false), chip.text);
    const int m = chip.filled ? FILLED_CHIP_MARGIN : OUTLINED_CHIP_MARGIN;
    return QSize(text.width() + 2 * m, text.height() + 2 * m).expandedTo(chip.min_size);
}

QSize button_size(const CardButton& b) {
    if (b.square) return QSize(BUTTON_MIN_HEIGHT, BUTTON_MIN_HEIGHT);
    const ButtonLook& look = button_look(b);
    const QSize text = measure(button_font(b), b.text);
    return QSize(std::max(b.min_width, text.width() + 2 * look.margin_h + 2),
                 std::max({BUTTON_MIN_HEIGHT, b.min_height, text.height() + 2 * look.margin_v}));
}

// The smallest a text button gets before its caption is cut to "…".
int button_min_width(const CardButton& b) {
    if (b.square) return BUTTON_MIN_HEIGHT;
    const QSize dots = measure(button_font(b), QStringLiteral("…"));
    return std::max(b.min_width, dots.width() + 2 * button_look(b).margin_h);
}

// A button's caption as laid out in `rect`: cut to "…" when it does not fit, as a kit button's.
QStaticText button_caption(const CardButton& b, const QRect& rect) {
    const QFont& font = button_font(b);
    const QString& key = key_of(font);
    const int inner = b.square ? rect.width() : rect.width() - 2 * button_look(b).margin_h;
    const QSize natural = text_cache().size(font, key, b.text, -1, 0);
    const QString shown = !b.square && natural.width() > inner
                              ? QFontMetrics(font).elidedText(b.text, Qt::ElideRight, inner)
                              : b.text;
    return text_cache().glyphs(font, key, shown, -1, Qt::AlignLeft);
}

QString shown_text(const CardText& t) {
    return t.wrap ? with_whole_amounts(t.text) : t.text;
}

// The height of one line of text at `width` (its natural size known), and its prepared glyphs
// when asked for.
int line_height(const CardText& t, const QSize& natural, int width, QStaticText* glyphs) {
    const bool wrap = t.wrap && width < natural.width();
    if (!wrap && !glyphs) return natural.height();
    const QFont& font = text_font(t);
    const QStaticText g = text_cache().glyphs(font, key_of(font), shown_text(t),
                                              wrap ? std::max(1, width) : -1, Qt::AlignLeft);
    if (glyphs) *glyphs = g;
    return wrap ? static_cast<int>(std::ceil(g.size().height())) : natural.height();
}

// Widths of a row's items within `inner`: pieces without stretch keep their natural width,
// the stretching ones share what is left; when the row does not fit, text buttons give way
// down to their shortest caption.
std::vector<int> row_widths(std::span<const CardItem> items,
                            std::span<const PaintedCard::PieceSize> sizes, int spacing, int inner) {
    const std::size_t n = items.size();
    std::vector<int> widths(n, 0);
    int fixed = 0;
    int stretch = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const CardItem& item = items[i];
        if (item.stretch > 0) {
            stretch += item.stretch;
            continue;
        }
        widths[i] = sizes[i].width;
        fixed += widths[i];
    }
    const int gaps = n > 1 ? spacing * static_cast<int>(n - 1) : 0;
    int left = inner - gaps - fixed;
    if (left < 0) {
        for (std::size_t i = 0; i < n && left < 0; ++i) {
            const CardItem& item = items[i];
            if (item.stretch > 0 || item.kind != CardItem::Kind::Button) continue;
            const int give = std::min(-left, widths[i] - button_min_width(item.button));
            if (give > 0) {
                widths[i] -= give;
                left += give;
            }
        }
    }
    left = std::max(0, left);
    int given = 0;
    int seen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const CardItem& item = items[i];
        if (item.stretch <= 0) continue;
        seen += item.stretch;
        // Shared out so the parts add up to the whole room.
        const int upto = static_cast<int>(static_cast<long long>(left) * seen / stretch);
        widths[i] = upto - given;
        given = upto;
    }
    return widths;
}

// The heights of a column of lines given `total`: as a column of labels beside a taller button
// has them, the room is shared out equally (never below a line's own height), the rounding
// carried from one line to the next.
std::vector<int> share_height(const std::vector<int>& natural, int total) {
    const std::size_t n = natural.size();
    std::vector<int> out(natural);
    std::vector<bool> fixed(n, false);
    for (bool again = true; again;) {
        again = false;
        int left = total;
        int open = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (fixed[k])
                left -= out[k];
            else
                ++open;
        }
        if (open == 0) break;
        double carry = 0.0;
        for (std::size_t k = 0; k < n && !again; ++k) {
            if (fixed[k]) continue;
            carry += static_cast<double>(left) / open;
            const int h = static_cast<int>(std::floor(carry + 0.5));
            carry -= h;
            if (h < natural[k]) {
                // Too little for this line: it keeps its own height and the rest share again.
                out[k] = natural[k];
                fixed[k] = true;
                again = true;
            } else {
                out[k] = h;
            }
        }
    }
    return out;
}

// The height of a piece at `width`.
int piece_height(const CardItem& item, const PaintedCard::PieceSize& size, int width) {
    if (item.kind != CardItem::Kind::Texts) return size.height;
    int h = 0;
    for (std::size_t k = 0; k < item.texts.size(); ++k)
        h += line_height(item.texts[k], size.lines[k], width, nullptr);
    if (item.texts.size() > 1) h += item.line_spacing * static_cast<int>(item.texts.size() - 1);
    return h;
}

// The widest word of a line, as it would be shown; the narrowest the line can wrap to.
int widest_word(const CardText& t) {
    const QFont& font = text_font(t);
    int widest = 0;
    for (const QString& word : shown_text(t).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, measure(font, word).width());
    return widest;
}

// One line of a row: the items first..last (exclusive), their widths, where the first starts
// and how tall the line is.
struct RowLine {
    std::size_t first = 0;
    std::size_t last = 0;
    std::vector<int> widths;
    int x = 0;
    int height = 0;
};

RowLine lay_line(const CardRow& row, const std::vector<PaintedCard::PieceSize>& sizes,
                 std::size_t first, std::size_t last, int inner, bool to_right) {
    RowLine line;
    line.first = first;
    line.last = last;
    const std::span<const CardItem> items(row.items.data() + first, last - first);
    const std::span<const PaintedCard::PieceSize> pieces(sizes.data() + first, last - first);
    line.widths = row_widths(items, pieces, row.spacing, inner);
    if (to_right) {
        int used = items.size() > 1 ? row.spacing * static_cast<int>(items.size() - 1) : 0;
        for (int w : line.widths) used += w;
        line.x = std::max(0, inner - used);
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        line.height = std::max(line.height, piece_height(items[i], pieces[i], line.widths[i]));
    return line;
}

// A row as it lies at the inner width: one line, or two when it asks to break and one of its
// wrapping texts would otherwise cut a word.
std::vector<RowLine> row_lines(const CardRow& row, const std::vector<PaintedCard::PieceSize>& sizes,
                               int inner) {
    const std::size_t n = row.items.size();
    RowLine whole = lay_line(row, sizes, 0, n, inner, false);
    const bool may_break = row.wrap_from > 0 && static_cast<std::size_t>(row.wrap_from) < n;
    bool cramped = false;
    for (std::size_t i = 0; may_break && i < n; ++i) {
        if (row.items[i].kind == CardItem::Kind::Texts && whole.widths[i] < sizes[i].least)
            cramped = true;
    }
    if (!cramped) return {std::move(whole)};
    const auto split = static_cast<std::size_t>(row.wrap_from);
    std::vector<RowLine> lines;
    lines.push_back(lay_line(row, sizes, 0, split, inner, false));
    lines.push_back(lay_line(row, sizes, split, n, inner, true));
    return lines;
}

}  // namespace

// --- Layout ---

void PaintedCard::measure_model() {
    sizes_.clear();
    for (const CardRow& row : model_.rows) {
        std::vector<PieceSize>& out = sizes_.emplace_back();
        for (const CardItem& item : row.items) {
            PieceSize& size = out.emplace_back();
            switch (item.kind) {
                case CardItem::Kind::Chip: {
                    const QSize s = chip_size(item.chip);
                    size.width = s.width();
                    size.height = s.height();
                    break;
                }
                case CardItem::Kind::Button: {
                    const QSize s = button_size(item.button);
                    size.width = s.width();
                    size.height = s.height();
                    break;
                }
                case CardItem::Kind::Texts:
                    for (const CardText& t : item.texts) {
                        const QSize s = measure(text_font(t), shown_text(t));
                        size.lines.push_back(s);
                        size.width = std::max(size.width, s.width());
                        // Only a row that may break asks for it.
                        if (row.wrap_from > 0)
                            size.least = std::max(size.least, t.wrap ? widest_word(t) : s.width());
                    }
                    break;
                case CardItem::Kind::Bar:
                    size.height = item.bar_height;
                    break;
                case CardItem::Kind::Stretch:
                    break;
            }
            size.width = std::max(size.width, item.min_width);
        }
    }
}

BoxStyle PaintedCard::panel_box() const {
    const BoxStyle base = UiTheme::make().panel(UiFactory::panel_variant(model_.panel));
    if (!model_.tint.isValid()) return base;
    BoxStyle box = UiTheme::tinted_panel_style(model_.tint, model_.tint_alpha, model_.tint_radius);
    box.margin = base.margin;
    box.margin_v = base.margin_v;
    return box;
}

int PaintedCard::height_at(int width) const {
    const BoxStyle box = panel_box();
    const int m = std::max(0, box.margin);
    const int mv = box.margin_v >= 0 ? box.margin_v : m;
    const int inner = std::max(0, width - 2 * m);
    int y = mv;
    for (std::size_t r = 0; r < model_.rows.size(); ++r) {
        const std::vector<RowLine> lines = row_lines(model_.rows[r], sizes_[r], inner);
        for (std::size_t l = 0; l < lines.size(); ++l) {
            if (l > 0) y += model_.spacing;
            y += lines[l].height;
        }
        if (r + 1 < model_.rows.size()) y += model_.spacing;
    }
    return y + mv;
}

PaintedCard::Layout PaintedCard::compute(int width) const {
    const BoxStyle box = panel_box();
    const int m = std::max(0, box.margin);
    const int mv = box.margin_v >= 0 ? box.margin_v : m;
    const int inner = std::max(0, width - 2 * m);
    Layout out;
    out.width = width;
    int y = mv;
    for (std::size_t r = 0; r < model_.rows.size(); ++r) {
        const CardRow& row = model_.rows[r];
        const std::vector<PieceSize>& sizes = sizes_[r];
        std::vector<PlacedItem> placed(row.items.size());
        const std::vector<RowLine> lines = row_lines(row, sizes, inner);
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const RowLine& line = lines[l];
            if (l > 0) y += model_.spacing;
            const int height = line.height;
            int x = m + line.x;
            for (std::size_t i = line.first; i < line.last; ++i) {
                const CardItem& item = row.items[i];
                PlacedItem& at = placed[i];
                const int w = line.widths[i - line.first];
                switch (item.kind) {
                    case CardItem::Kind::Chip: {
                        // A chip given a stretch fills its share of the row.
                        const QSize s(item.stretch > 0 ? w : sizes[i].width, sizes[i].height);
                        at.rect = QRect(x + (w - s.width()) / 2, y + (height - s.height()) / 2,
                                        s.width(), s.height());
                        const QFont& font = UiTheme::font(CHIP_TEXT_SIZE, false);
                        at.caption = text_cache().glyphs(font, key_of(font), item.chip.text, -1,
                                                         Qt::AlignLeft);
                        break;
                    }
                    case CardItem::Kind::Button: {
                        const int h = sizes[i].height;
                        const int bw = item.button.square ? BUTTON_MIN_HEIGHT : w;
                        at.rect = QRect(x + (w - bw) / 2, y + (height - h) / 2, bw, h);
                        at.caption = button_caption(item.button, at.rect);
                        break;
                    }
                    case CardItem::Kind::Texts: {
                        at.rect = QRect(x, y, w, height);
                        std::vector<PlacedLine> lines(item.texts.size());
                        std::vector<int> natural;
                        for (std::size_t k = 0; k < item.texts.size(); ++k)
                            natural.push_back(
                                line_height(item.texts[k], sizes[i].lines[k], w, &lines[k].glyphs));
                        const int gaps = item.line_spacing * static_cast<int>(natural.size() - 1);
                        const std::vector<int> heights = share_height(natural, height - gaps);
                        int ly = y;
                        for (std::size_t k = 0; k < item.texts.size(); ++k) {
                            PlacedLine& line = lines[k];
                            line.rect = QRect(x, ly, w, heights[k]);
                            ly += heights[k] + item.line_spacing;
                            at.lines.push_back(std::move(line));
                        }
                        break;
                    }
                    case CardItem::Kind::Bar:
                        at.rect = QRect(x, y + (height - item.bar_height) / 2, w, item.bar_height);
                        break;
                    case CardItem::Kind::Stretch:
                        at.rect = QRect(x, y, w, height);
                        break;
                }
                x += w + row.spacing;
            }
            y += height;
        }
        out.rows.push_back(std::move(placed));
        if (r + 1 < model_.rows.size()) y += model_.spacing;
    }
    out.height = y + mv;
    return out;
}

const PaintedCard::Layout& PaintedCard::layout_for(int width) const {
    if (layout_.width != width) layout_ = compute(width);
    return layout_;
}

int PaintedCard::heightForWidth(int width) const {
    if (width == layout_.width) return layout_.height;
    for (const auto& [w, h] : hfw_) {
        if (w == width) return h;
    }
    const int h = height_at(width);
    hfw_[hfw_next_] = {width, h};
    hfw_next_ = (hfw_next_ + 1) % HFW_KEPT;
    return h;
}

QSize PaintedCard::sizeHint() const {
    // Layouts ask for it many times in a pass; it changes only with the model.
    if (hint_.isValid()) return hint_;
    const BoxStyle box = panel_box();
    int natural = 0;
    for (std::size_t r = 0; r < model_.rows.size(); ++r) {
        const CardRow& row = model_.rows[r];
        int w = row.items.size() > 1 ? row.spacing * static_cast<int>(row.items.size() - 1) : 0;
        for (const PieceSize& size : sizes_[r]) w += size.width;
        natural = std::max(natural, w);
    }
    const int width = natural + 2 * std::max(0, box.margin);
    hint_ = QSize(width, heightForWidth(width));
    return hint_;
}

QSize PaintedCard::minimumSizeHint() const {
    return QSize(0, 0);
}

}  // namespace dvl::ui
