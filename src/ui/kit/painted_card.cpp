/*
 * Draws a whole card of texts, chips, bars and buttons in a single widget and does the hover,
 * press, focus and key handling of its buttons itself. A new model passes through take_model,
 * which rebuilds the flat list of buttons and drops the old layout. Painting and hit testing both
 * read the layout for the current width, so a button is hit where it is drawn. Pointer and
 * keyboard refer to a button by its index in that list, and both end in trigger, which emits the
 * button's id.
 */
#include "ui/kit/painted_card.h"

#include <QAccessible>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/kit/kit_widgets.h"
#include "ui/kit/painted_card_accessible.h"
#include "ui/kit/painted_card_metrics.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

using namespace card_metrics;

// --- PaintedCard ---

PaintedCard::PaintedCard(CardModel model, QWidget* parent) : QWidget(parent) {
    // The static's initializer runs once, at the first card, so the accessible factory is in place
    // before a screen reader can ask about any card.
    static const bool factory_installed = [] {
        QAccessible::installFactory(painted_card_accessible);
        return true;
    }();
    (void)factory_installed;
    setAttribute(Qt::WA_Hover);
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not
    // follow the hover.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Goes straight to take_model: set_model would return early for a model equal to the default
    // one and leave the focus policy and indexes unset.
    model_ = std::move(model);
    take_model();
}

PaintedCard::~PaintedCard() = default;

// False means the model was equal and nothing was touched, so layout, hover, press and focus all
// survive a repeated push of the same content.
bool PaintedCard::set_model(CardModel model) {
    if (model == model_) return false;
    model_ = std::move(model);
    take_model();
    return true;
}

// Brings all state derived from the model in line with it. index_actions has to run before the
// press and focus steps, which count and look up buttons through the new list.
void PaintedCard::take_model() {
    const int focused_before = focused_;
    measure_model();
    index_actions();
    // paintEvent indexes the layout by the model's rows and items, so a layout made for the old
    // model must not outlive it.
    layout_ = Layout{};
    for (auto& kept : hfw_) kept = {-1, 0};
    hint_ = QSize();
    if (pressed_ >= action_count()) pressed_ = -1;
    hovered_ = -1;
    // Reset first, so that set_focused sees a change and announces the button even when its index
    // stays the same. With index 3 focused and two buttons left, min(3, 1) tries index 1; if that
    // one is disabled, the first enabled button is taken, or -1 when there is none.
    focused_ = -1;
    set_focused(std::min(focused_before, action_count() - 1));
    if (focused_ < 0 || !action(focused_).enabled) set_focused(next_enabled(-1, 1));
    // A card with something to press takes the keyboard by Tab; a tap leaves the focus where
    // it was, as the kit's buttons do.
    setFocusPolicy(next_enabled(-1, 1) >= 0 ? Qt::TabFocus : Qt::NoFocus);
    updateGeometry();
    update();
}

// Numbers the buttons row by row, disabled ones included. A row of texts and a button followed by
// a row of two buttons gives (0,1), (1,0), (1,1) as indexes 0, 1, 2.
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

// The index must be valid, as at() throws otherwise; callers check the range first. The reference
// points into model_ and does not survive a new model.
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

// An index out of range gives an empty rectangle, which contains no point, so hit tests on it
// simply fail.
QRect PaintedCard::action_rect(int index) const {
    if (index < 0 || index >= action_count()) return {};
    const auto [r, i] = actions_[static_cast<std::size_t>(index)];
    return layout_for(width()).rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)].rect;
}

// Disabled buttons are found too; the callers decide what a hit on one means.
int PaintedCard::action_at(const QPoint& pos) const {
    for (int i = 0; i < action_count(); ++i) {
        if (action_rect(i).contains(pos)) return i;
    }
    return -1;
}

// Refuses -1 as well, so the key handler can pass focused_ unchecked.
bool PaintedCard::trigger(int index) {
    if (index < 0 || index >= action_count() || !action(index).enabled || !isEnabled())
        return false;
    // The handler may give the card a new model (or take it away): the id is copied first.
    const QString id = action(index).id;
    Q_EMIT action_triggered(id);
    return true;
}

// Ends a press without triggering; the release that follows finds no press and is ignored.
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

// Returns copies, so the result stays valid after the card gets another model.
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

// --- Painting ---

void PaintedCard::paint_button(QPainter& painter, int index, const CardItem& item,
                               const PlacedItem& at) {
    const CardButton& b = item.button;
    const ButtonLook& look = button_look(b);
    // The first match wins: disabled, pressed, hover, focus, normal. A held button whose pointer
    // has slid off shows focus or normal, because hover needs pressed_ to be -1.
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
    paint_stamped_box(painter, rect(), panel_box());
    // Counts every button in the order index_actions does; skipping one here would paint the later
    // buttons with another's state.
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
                    // The clip belongs to this item alone; without the restore it would cut off
                    // the items painted after it.
                    painter.save();
                    painter.setClipRect(at.rect);
                    for (std::size_t k = 0; k < item.texts.size(); ++k) {
                        const CardText& t = item.texts[k];
                        const PlacedLine& line = at.lines[k];
                        painter.setFont(text_font(t));
                        painter.setPen(text_color(t));
                        const QSizeF size = line.glyphs.size();
                        // Glyphs 80 wide in a line of 120 leave 40: right-aligned text moves by
                        // 40, centred by 20. Glyphs wider than the line leave 0 and start at its
                        // left edge.
                        const double room = std::max(0.0, line.rect.width() - size.width());
                        double x = line.rect.left();
                        if (t.align & Qt::AlignRight)
                            x += room;
                        else if (t.align & Qt::AlignHCenter)
                            x += room / 2.0;
                        painter.drawStaticText(
                            QPointF(x,
                                    line.rect.top() + (line.rect.height() - size.height()) / 2.0),
                            line.glyphs);
                    }
                    painter.restore();
                    break;
                }
                case CardItem::Kind::Bar: {
                    const Theme& theme = UiTheme::make();
                    // Copies, since the radius and colour are changed for this bar and the theme's
                    // own boxes are shared.
                    BoxStyle track = theme.progress.track;
                    track.radius = item.bar_height / 2;
                    BoxStyle fill = theme.progress.fill;
                    fill.bg = item.fill;
                    fill.radius = item.bar_height / 2;
                    paint_stamped_box(painter, at.rect, track);
                    // A ratio of 0.25 on a 200 pixel track fills 50 pixels; a share that rounds to
                    // 0 paints no fill.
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
    // The press is only recorded here; the action waits for a release over the same button.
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
    // During a press only the held button is tracked, so sliding off and back on toggles its
    // pressed look and no other button lights up.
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
    // Cleared before trigger, whose handler may replace the model or start other work; the card
    // must no longer count as pressed by then.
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
    // The start itself is not tested, so -1 with step 1 finds the first enabled button and
    // action_count() with step -1 the last. With only 0 and 2 enabled, 0 steps to 2, and 2 steps
    // to -1: there is no wrapping.
    for (int i = from + step; i >= 0 && i < action_count(); i += step) {
        if (action(i).enabled) return i;
    }
    return -1;
}

void PaintedCard::set_focused(int index) {
    if (index == focused_) return;
    focused_ = index;
    update();
    // A screen reader is told only while the card holds the keyboard focus; the child number it
    // gets is the button's index.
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
            // At either end the focus stays put, and the key is still accepted, so arrows never
            // leave the card.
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
            // A held key repeats, but only its first press triggers.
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
    // The focus look depends on hasFocus(), so a repaint is due even when focused_ did not change.
    update();
}

// focused_ is kept, so focus returning for a reason other than Tab lands on the same button.
void PaintedCard::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

bool PaintedCard::focusNextPrevChild(bool next) {
    // Tab walks the card's own buttons before it leaves the card.
    if (hasFocus()) {
        // True tells Qt the step was handled inside the card. Past the last enabled button, or
        // before the first with Shift+Tab, the base class moves on to another widget.
        if (const int i = next_enabled(focused_, next ? 1 : -1); i >= 0) {
            set_focused(i);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void PaintedCard::changeEvent(QEvent* event) {
    // The card's own enabled state decides every button's look along with the button's flag, so it
    // changes the picture without a new model.
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

}  // namespace dvl::ui
