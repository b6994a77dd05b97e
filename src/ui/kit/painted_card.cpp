#include "ui/kit/painted_card.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widgets.h"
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

namespace {

// The sizes the kit's own widgets take, so a painted card measures as the labels, chips and
// buttons it stands for.
constexpr int CHIP_TEXT_SIZE = 13;
constexpr int FILLED_CHIP_MARGIN = 7;
constexpr int OUTLINED_CHIP_MARGIN = 10;
constexpr int BUTTON_MIN_HEIGHT = 48;
constexpr int BUTTON_TEXT_SIZE = 14;
constexpr int ICON_TEXT_SIZE = 20;

struct Measured {
    QSize natural;
    QString font_key;
};

Measured measure(const QFont& font, const QString& text) {
    Measured m;
    m.font_key = TextCache::font_key(font);
    m.natural = text_cache().size(font, m.font_key, text, -1, 0);
    return m;
}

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

QSize chip_size(const CardChip& chip) {
    const QSize text = measure(UiTheme::font(CHIP_TEXT_SIZE, false), chip.text).natural;
    const int m = chip.filled ? FILLED_CHIP_MARGIN : OUTLINED_CHIP_MARGIN;
    return QSize(text.width() + 2 * m, text.height() + 2 * m).expandedTo(chip.min_size);
}

const ButtonLook& button_look(const CardButton& b) {
    return UiTheme::make().button(UiFactory::button_variant(b.variant));
}

const QFont& button_font(const CardButton& b) {
    return UiTheme::font(b.square ? ICON_TEXT_SIZE : BUTTON_TEXT_SIZE, false);
}

QSize button_size(const CardButton& b) {
    if (b.square) return QSize(BUTTON_MIN_HEIGHT, BUTTON_MIN_HEIGHT);
    const ButtonLook& look = button_look(b);
    const QSize text = measure(button_font(b), b.text).natural;
    return QSize(std::max(b.min_width, text.width() + 2 * look.margin_h + 2),
                 std::max(BUTTON_MIN_HEIGHT, text.height() + 2 * look.margin_v));
}

// The smallest a text button gets before its caption is cut to "…".
int button_min_width(const CardButton& b) {
    if (b.square) return BUTTON_MIN_HEIGHT;
    const QSize dots = measure(button_font(b), QStringLiteral("…")).natural;
    return std::max(b.min_width, dots.width() + 2 * button_look(b).margin_h);
}

// A button's caption as laid out in `rect`: cut to "…" when it does not fit, as a kit button's.
QStaticText button_caption(const CardButton& b, const QRect& rect) {
    const QFont& font = button_font(b);
    const QString key = TextCache::font_key(font);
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

// The height of one line of text at `width`, and its prepared glyphs.
int line_height(const CardText& t, int width, QStaticText* glyphs) {
    const QFont& font = text_font(t);
    const QString text = shown_text(t);
    const Measured m = measure(font, text);
    const bool wrap = t.wrap && width < m.natural.width();
    if (glyphs)
        *glyphs = text_cache().glyphs(font, m.font_key, text, wrap ? std::max(1, width) : -1,
                                      Qt::AlignLeft);
    if (!wrap) return m.natural.height();
    const QStaticText g =
        glyphs ? *glyphs
               : text_cache().glyphs(font, m.font_key, text, std::max(1, width), Qt::AlignLeft);
    return static_cast<int>(std::ceil(g.size().height()));
}

int texts_natural_width(const CardItem& item) {
    int w = 0;
    for (const CardText& t : item.texts) {
        const Measured m = measure(text_font(t), shown_text(t));
        w = std::max(w, m.natural.width());
    }
    return w;
}

int texts_height(const CardItem& item, int width) {
    int h = 0;
    for (const CardText& t : item.texts) h += line_height(t, width, nullptr);
    if (item.texts.size() > 1) h += item.line_spacing * static_cast<int>(item.texts.size() - 1);
    return h;
}

// Natural width and, for a fixed piece, its size.
int item_natural_width(const CardItem& item) {
    switch (item.kind) {
        case CardItem::Kind::Chip:
            return chip_size(item.chip).width();
        case CardItem::Kind::Button:
            return button_size(item.button).width();
        case CardItem::Kind::Texts:
            return texts_natural_width(item);
        case CardItem::Kind::Bar:
        case CardItem::Kind::Stretch:
            return 0;
    }
    return 0;
}

int item_height(const CardItem& item, int width) {
    switch (item.kind) {
        case CardItem::Kind::Chip:
            return chip_size(item.chip).height();
        case CardItem::Kind::Button:
            return button_size(item.button).height();
        case CardItem::Kind::Texts:
            return texts_height(item, width);
        case CardItem::Kind::Bar:
            return item.bar_height;
        case CardItem::Kind::Stretch:
            return 0;
    }
    return 0;
}

// Widths of a row's items within `inner`: pieces without stretch keep their natural width,
// the stretching ones share what is left; when the row does not fit, text buttons give way
// down to their shortest caption.
std::vector<int> row_widths(const CardRow& row, int inner) {
    const std::size_t n = row.items.size();
    std::vector<int> widths(n, 0);
    int fixed = 0;
    int stretch = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const CardItem& item = row.items[i];
        if (item.stretch > 0) {
            stretch += item.stretch;
            continue;
        }
        widths[i] = item_natural_width(item);
        fixed += widths[i];
    }
    const int gaps = n > 1 ? row.spacing * static_cast<int>(n - 1) : 0;
    int left = inner - gaps - fixed;
    if (left < 0) {
        for (std::size_t i = 0; i < n && left < 0; ++i) {
            const CardItem& item = row.items[i];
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
        const CardItem& item = row.items[i];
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

// --- Accessibility: the card is a group, each of its buttons a child ---

class CardActionAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    CardActionAccessible(PaintedCard* card, int index) : card_(card), index_(index) {}

    bool isValid() const override { return card_ && index_ < card_->action_count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return card_ ? card_->window()->windowHandle() : nullptr; }
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return card_ ? QAccessible::queryAccessibleInterface(card_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const CardButton& b = card_->action(index_);
        if (t == QAccessible::Name) return b.accessible_name.isEmpty() ? b.text : b.accessible_name;
        if (t == QAccessible::Description && !b.accessible_name.isEmpty()) return b.text;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = card_->action_rect(index_);
        return QRect(card_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = card_->action(index_).enabled;
        s.disabled = !card_->action(index_).enabled;
        s.focused = card_->hasFocus() && card_->focused_action() == index_;
        s.pressed = card_->pressed_action() == index_;
        s.invisible = !card_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && card_) card_->trigger(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<PaintedCard> card_;
    int index_;
};

class PaintedCardAccessible : public QAccessibleWidget {
  public:
    explicit PaintedCardAccessible(PaintedCard* card)
        : QAccessibleWidget(card, QAccessible::Grouping) {}
    ~PaintedCardAccessible() override {
        for (QAccessible::Id id : children_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return card()->action_count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        while (static_cast<int>(children_.size()) <= index) {
            auto* action = new CardActionAccessible(card(), static_cast<int>(children_.size()));
            children_.push_back(QAccessible::registerAccessibleInterface(action));
        }
        return QAccessible::accessibleInterface(children_[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < children_.size(); ++i) {
            if (QAccessible::accessibleInterface(children_[i]) == child) return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return child(card()->action_at(card()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface* focusChild() const override {
        return card()->hasFocus() ? child(card()->focused_action()) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && card()->accessibleName().isEmpty())
            return card()->texts().join(' ');
        return QAccessibleWidget::text(t);
    }

  private:
    PaintedCard* card() const { return static_cast<PaintedCard*>(widget()); }
    mutable std::vector<QAccessible::Id> children_;
};

QAccessibleInterface* card_accessible(const QString&, QObject* object) {
    if (auto* card = qobject_cast<PaintedCard*>(object)) return new PaintedCardAccessible(card);
    return nullptr;
}

}  // namespace

// --- PaintedCard ---

PaintedCard::PaintedCard(CardModel model, QWidget* parent) : QWidget(parent) {
    static const bool factory_installed = [] {
        QAccessible::installFactory(card_accessible);
        return true;
    }();
    (void)factory_installed;
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    model_ = std::move(model);
    take_model();
}

PaintedCard::~PaintedCard() = default;

bool PaintedCard::set_model(CardModel model) {
    if (model == model_) return false;
    model_ = std::move(model);
    take_model();
    return true;
}

void PaintedCard::take_model() {
    const int focused_before = focused_;
    index_actions();
    layout_ = Layout{};
    hfw_[0] = hfw_[1] = {-1, 0};
    if (pressed_ >= action_count()) pressed_ = -1;
    hovered_ = -1;
    focused_ = -1;
    set_focused(std::min(focused_before, action_count() - 1));
    if (focused_ < 0 || !action(focused_).enabled) set_focused(next_enabled(-1, 1));
    // A card with something to press takes the keyboard by Tab; a tap leaves the focus where
    // it was, as the kit's buttons do.
    setFocusPolicy(next_enabled(-1, 1) >= 0 ? Qt::TabFocus : Qt::NoFocus);
    updateGeometry();
    update();
}

void PaintedCard::index_actions() {
    actions_.clear();
    for (std::size_t r = 0; r < model_.rows.size(); ++r) {
        const std::vector<CardItem>& items = model_.rows[r].items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind == CardItem::Kind::Button)
                actions_.emplace_back(static_cast<int>(r), static_cast<int>(i));
        }
    }
}

const CardButton& PaintedCard::action(int index) const {
    const auto [r, i] = actions_.at(static_cast<std::size_t>(index));
    return model_.rows[static_cast<std::size_t>(r)].items[static_cast<std::size_t>(i)].button;
}

int PaintedCard::action_index(const QString& id) const {
    for (int i = 0; i < action_count(); ++i) {
        if (action(i).id == id) return i;
    }
    return -1;
}

QRect PaintedCard::action_rect(int index) const {
    if (index < 0 || index >= action_count()) return {};
    const auto [r, i] = actions_[static_cast<std::size_t>(index)];
    return layout_for(width()).rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)].rect;
}

int PaintedCard::action_at(const QPoint& pos) const {
    for (int i = 0; i < action_count(); ++i) {
        if (action_rect(i).contains(pos)) return i;
    }
    return -1;
}

bool PaintedCard::trigger(int index) {
    if (index < 0 || index >= action_count() || !action(index).enabled || !isEnabled())
        return false;
    // The handler may give the card a new model (or take it away): the id is copied first.
    const QString id = action(index).id;
    Q_EMIT action_triggered(id);
    return true;
}

void PaintedCard::cancel_press() {
    if (pressed_ < 0) return;
    pressed_ = -1;
    pressed_inside_ = false;
    update();
}

QStringList PaintedCard::texts() const {
    QStringList out;
    for (const CardRow& row : model_.rows) {
        for (const CardItem& item : row.items) {
            if (item.kind == CardItem::Kind::Chip) out << item.chip.text;
            if (item.kind == CardItem::Kind::Button) out << item.button.text;
            for (const CardText& t : item.texts) out << t.text;
        }
    }
    return out;
}

std::vector<CardText> PaintedCard::texts_named(const QString& name) const {
    std::vector<CardText> out;
    for (const CardRow& row : model_.rows) {
        for (const CardItem& item : row.items) {
            for (const CardText& t : item.texts) {
                if (t.name == name) out.push_back(t);
            }
        }
    }
    return out;
}

// --- Layout ---

PaintedCard::Layout PaintedCard::compute(int width) const {
    const BoxStyle box = UiTheme::make().panel(UiFactory::panel_variant(model_.panel));
    const int m = std::max(0, box.margin);
    const int mv = box.margin_v >= 0 ? box.margin_v : m;
    const int inner = std::max(0, width - 2 * m);
    Layout out;
    out.width = width;
    int y = mv;
    for (std::size_t r = 0; r < model_.rows.size(); ++r) {
        const CardRow& row = model_.rows[r];
        const std::vector<int> widths = row_widths(row, inner);
        int height = 0;
        for (std::size_t i = 0; i < row.items.size(); ++i)
            height = std::max(height, item_height(row.items[i], widths[i]));
        std::vector<PlacedItem> placed(row.items.size());
        int x = m;
        for (std::size_t i = 0; i < row.items.size(); ++i) {
            const CardItem& item = row.items[i];
            PlacedItem& at = placed[i];
            const int w = widths[i];
            switch (item.kind) {
                case CardItem::Kind::Chip: {
                    const QSize s = chip_size(item.chip);
                    at.rect = QRect(x + (w - s.width()) / 2, y + (height - s.height()) / 2,
                                    s.width(), s.height());
                    const QFont& font = UiTheme::font(CHIP_TEXT_SIZE, false);
                    at.caption = text_cache().glyphs(font, TextCache::font_key(font),
                                                     item.chip.text, -1, Qt::AlignLeft);
                    break;
                }
                case CardItem::Kind::Button: {
                    const int h = button_size(item.button).height();
                    const int bw = item.button.square ? BUTTON_MIN_HEIGHT : w;
                    at.rect = QRect(x + (w - bw) / 2, y + (height - h) / 2, bw, h);
                    at.caption = button_caption(item.button, at.rect);
                    break;
                }
                case CardItem::Kind::Texts: {
                    at.rect = QRect(x, y, w, height);
                    std::vector<int> natural;
                    for (const CardText& t : item.texts)
                        natural.push_back(line_height(t, w, nullptr));
                    const int gaps = item.line_spacing * static_cast<int>(natural.size() - 1);
                    const std::vector<int> heights = share_height(natural, height - gaps);
                    int ly = y;
                    for (std::size_t k = 0; k < item.texts.size(); ++k) {
                        PlacedLine line;
                        line_height(item.texts[k], w, &line.glyphs);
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
        out.rows.push_back(std::move(placed));
        y += height;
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
    const int h = compute(width).height;
    hfw_[hfw_next_] = {width, h};
    hfw_next_ = (hfw_next_ + 1) % 2;
    return h;
}

QSize PaintedCard::sizeHint() const {
    const BoxStyle box = UiTheme::make().panel(UiFactory::panel_variant(model_.panel));
    int natural = 0;
    for (const CardRow& row : model_.rows) {
        int w = row.items.size() > 1 ? row.spacing * static_cast<int>(row.items.size() - 1) : 0;
        for (const CardItem& item : row.items) w += item_natural_width(item);
        natural = std::max(natural, w);
    }
    const int width = natural + 2 * std::max(0, box.margin);
    return QSize(width, heightForWidth(width));
}

QSize PaintedCard::minimumSizeHint() const {
    return QSize(0, 0);
}

// --- Painting ---

void PaintedCard::paint_button(QPainter& painter, int index, const CardItem& item,
                               const PlacedItem& at) {
    const CardButton& b = item.button;
    const ButtonLook& look = button_look(b);
    const ButtonState* state = &look.normal;
    if (!b.enabled || !isEnabled())
        state = &look.disabled;
    else if (pressed_ == index && pressed_inside_)
        state = &look.pressed;
    else if (hovered_ == index && pressed_ < 0)
        state = &look.hover;
    else if (hasFocus() && focused_ == index)
        state = &look.focus;
    paint_stamped_box(painter, at.rect, state->box);
    if (b.text.isEmpty()) return;
    const QRect inner = b.square ? at.rect : at.rect.adjusted(look.margin_h, 0, -look.margin_h, 0);
    const QSizeF size = at.caption.size();
    painter.setFont(button_font(b));
    painter.setPen(state->text);
    painter.drawStaticText(QPointF(inner.left() + (inner.width() - size.width()) / 2.0,
                                   inner.top() + (inner.height() - size.height()) / 2.0),
                           at.caption);
}

void PaintedCard::paintEvent(QPaintEvent*) {
    const Layout& layout = layout_for(width());
    QPainter painter(this);
    paint_stamped_box(painter, rect(),
                      UiTheme::make().panel(UiFactory::panel_variant(model_.panel)));
    int action = 0;
    for (std::size_t r = 0; r < model_.rows.size(); ++r) {
        const std::vector<CardItem>& items = model_.rows[r].items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const CardItem& item = items[i];
            const PlacedItem& at = layout.rows[r][i];
            switch (item.kind) {
                case CardItem::Kind::Chip: {
                    const BoxStyle box = chip_box(item.chip);
                    paint_stamped_box(painter, at.rect, box);
                    const QSizeF size = at.caption.size();
                    painter.setFont(UiTheme::font(CHIP_TEXT_SIZE, false));
                    painter.setPen(item.chip.filled ? UiTheme::contrast_text(item.chip.tint)
                                                    : item.chip.tint);
                    painter.drawStaticText(
                        QPointF(at.rect.left() + (at.rect.width() - size.width()) / 2.0,
                                at.rect.top() + (at.rect.height() - size.height()) / 2.0),
                        at.caption);
                    break;
                }
                case CardItem::Kind::Button:
                    paint_button(painter, action++, item, at);
                    break;
                case CardItem::Kind::Texts: {
                    painter.save();
                    painter.setClipRect(at.rect);
                    for (std::size_t k = 0; k < item.texts.size(); ++k) {
                        const CardText& t = item.texts[k];
                        const PlacedLine& line = at.lines[k];
                        painter.setFont(text_font(t));
                        painter.setPen(text_color(t));
                        const double h = line.glyphs.size().height();
                        painter.drawStaticText(
                            QPointF(line.rect.left(),
                                    line.rect.top() + (line.rect.height() - h) / 2.0),
                            line.glyphs);
                    }
                    painter.restore();
                    break;
                }
                case CardItem::Kind::Bar: {
                    const Theme& theme = UiTheme::make();
                    BoxStyle track = theme.progress.track;
                    track.radius = item.bar_height / 2;
                    BoxStyle fill = theme.progress.fill;
                    fill.bg = item.fill;
                    fill.radius = item.bar_height / 2;
                    paint_stamped_box(painter, at.rect, track);
                    const int w = static_cast<int>(std::lround(at.rect.width() * item.ratio));
                    if (w > 0)
                        paint_stamped_box(
                            painter, QRect(at.rect.topLeft(), QSize(w, at.rect.height())), fill);
                    break;
                }
                case CardItem::Kind::Stretch:
                    break;
            }
        }
    }
}

// --- Pointer ---

void PaintedCard::mousePressEvent(QMouseEvent* event) {
    const int index =
        event->button() == Qt::LeftButton ? action_at(event->position().toPoint()) : -1;
    if (index < 0 || !action(index).enabled) {
        // Not ours: the press goes on to whatever holds the card.
        event->ignore();
        return;
    }
    pressed_ = index;
    pressed_inside_ = true;
    event->accept();
    update();
}

void PaintedCard::mouseDoubleClickEvent(QMouseEvent* event) {
    // A quick second tap is a second press, as on the kit's buttons.
    mousePressEvent(event);
}

void PaintedCard::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (pressed_ >= 0) {
        const bool inside = action_rect(pressed_).contains(pos);
        if (inside != pressed_inside_) {
            pressed_inside_ = inside;
            update();
        }
        event->accept();
        return;
    }
    const int over = action_at(pos);
    const int hovered = over >= 0 && action(over).enabled ? over : -1;
    if (hovered != hovered_) {
        hovered_ = hovered;
        update();
    }
    event->ignore();
}

void PaintedCard::mouseReleaseEvent(QMouseEvent* event) {
    if (pressed_ < 0 || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = pressed_;
    const bool inside = action_rect(index).contains(event->position().toPoint());
    pressed_ = -1;
    pressed_inside_ = false;
    event->accept();
    update();
    if (inside) trigger(index);
}

void PaintedCard::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (hovered_ >= 0) {
        hovered_ = -1;
        update();
    }
}

// --- Keyboard ---

int PaintedCard::next_enabled(int from, int step) const {
    for (int i = from + step; i >= 0 && i < action_count(); i += step) {
        if (action(i).enabled) return i;
    }
    return -1;
}

void PaintedCard::set_focused(int index) {
    if (index == focused_) return;
    focused_ = index;
    update();
    if (index >= 0 && hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent moved(this, QAccessible::Focus);
        moved.setChild(index);
        QAccessible::updateAccessibility(&moved);
    }
}

void PaintedCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            if (const int i = next_enabled(focused_, -1); i >= 0) set_focused(i);
            event->accept();
            return;
        case Qt::Key_Right:
        case Qt::Key_Down:
            if (const int i = next_enabled(focused_, 1); i >= 0) set_focused(i);
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (!event->isAutoRepeat()) trigger(focused_);
            event->accept();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void PaintedCard::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Tab comes in at the first button, Shift+Tab at the last.
    if (event->reason() == Qt::BacktabFocusReason)
        set_focused(next_enabled(action_count(), -1));
    else if (event->reason() == Qt::TabFocusReason)
        set_focused(next_enabled(-1, 1));
    update();
}

void PaintedCard::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

bool PaintedCard::focusNextPrevChild(bool next) {
    // Tab walks the card's own buttons before it leaves the card.
    if (hasFocus()) {
        if (const int i = next_enabled(focused_, next ? 1 : -1); i >= 0) {
            set_focused(i);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void PaintedCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

}  // namespace dvl::ui
