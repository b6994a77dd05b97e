/*
 * Draws the store floor as a picture with shelves, goods, a checkout and strolling customers, and
 * turns taps on it into signals. Each paint lays the shelves and slots out from the game state and
 * hashes what the still picture shows; only a changed hash redraws that picture, itself built on a
 * separately kept floor. Customers and tap flashes go on top every frame, moved on by the frame
 * timer. Taps are matched against the rectangles of the last paint, so layout has to come before
 * any hit test.
 */
#include "ui/screens/store_view.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QTouchEvent>
#include <algorithm>
#include <cmath>

#include "content/catalog.h"
#include "game/game_state.h"
#include "services/game.h"
#include "ui/kit/text.h"
#include "ui/kit/ui_theme.h"
#include "ui/screens/frame_pacing.h"

namespace dvl::ui {

namespace {

constexpr double MIN_DRAW_SIZE = 80.0;
// Together these shape a slot: slot_rect takes the gaps out of the card's width before dividing
// it, and stops a tall card from stretching its slots beyond the maximum.
constexpr double SLOT_GAP = 4.0;
constexpr double SLOT_MAX_H = 54.0;
constexpr int LABEL_LETTERS = 4;

// Replaces the colour's own alpha and does not multiply it, so a translucent input loses its old
// opacity.
QColor alpha(QColor c, double a) {
    c.setAlphaF(static_cast<float>(a));
    return c;
}

}  // namespace

// The palette as this frame draws it: looked up once per paint, so a change of theme shows
// at the next frame.
struct StoreView::Colors {
    QColor bg, bg_alt, surface, surface_alt, line, text, text_muted, primary, accent, info, danger;

    Colors() {
        const UiTheme::Palette& pal = UiTheme::palette();
        // A name the palette lacks comes out magenta, which stands out on screen where a default
        // colour might pass unnoticed.
        auto c = [&pal](const QString& key) { return pal.value(key, QColor(255, 0, 255)); };
        // Static, so the key strings are made once and not at every paint.
        static const QString K_BG = QStringLiteral("bg"), K_BG_ALT = QStringLiteral("bg_alt"),
                             K_SURFACE = QStringLiteral("surface"),
                             K_SURFACE_ALT = QStringLiteral("surface_alt"),
                             K_LINE = QStringLiteral("line"), K_TEXT = QStringLiteral("text"),
                             K_MUTED = QStringLiteral("text_muted"),
                             K_PRIMARY = QStringLiteral("primary"),
                             K_ACCENT = QStringLiteral("accent"), K_INFO = QStringLiteral("info"),
                             K_DANGER = QStringLiteral("danger");
        bg = c(K_BG);
        bg_alt = c(K_BG_ALT);
        surface = c(K_SURFACE);
        surface_alt = c(K_SURFACE_ALT);
        line = c(K_LINE);
        text = c(K_TEXT);
        text_muted = c(K_MUTED);
        primary = c(K_PRIMARY);
        accent = c(K_ACCENT);
        info = c(K_INFO);
        danger = c(K_DANGER);
    }
};

namespace {

// The floor as it shows between the shelves: its panel over the view's ground.
QColor floor_colour(const QColor& surface_alt, const QColor& bg_alt) {
    return UiTheme::over(alpha(surface_alt, 0.62), bg_alt);
}

// A box with a border of `width` pixels lying inside it, as a styled box draws one.
void box(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border, double width,
         double radius) {
    p.setBrush(fill);
    if (width > 0.0 && border.alpha() > 0) {
        p.setPen(QPen(border, width));
        // A pen is centred on its path, so the path moves in by half the border to keep the stroke
        // inside the box. A border of 2 and a radius of 10 give an inset of 1 and a radius of 9.
        const double h = width / 2.0;
        p.drawRoundedRect(r.adjusted(h, h, -h, -h), std::max(0.0, radius - h),
                          std::max(0.0, radius - h));
    } else {
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(r, radius, radius);
    }
}

void disc(QPainter& p, QPointF centre, double radius, const QColor& fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
}

// Text with its baseline at `baseline`, left-aligned at `left` and cut off at `width`.
void text_left(QPainter& p, double left, double baseline, double width, const QString& text) {
    const QFontMetricsF fm(p.font());
    p.drawText(QRectF(left, baseline - fm.ascent(), std::max(0.0, width), fm.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// Text with its baseline at `baseline`, centred between `left` and `left + width`; a text
// wider than that stays whole and overhangs both sides equally.
void text_centred(QPainter& p, double left, double baseline, double width, const QString& text) {
    const QFontMetricsF fm(p.font());
    p.drawText(QRectF(left, baseline - fm.ascent(), std::max(0.0, width), fm.height()),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
}

// Ends the text at `left + width`; a text wider than that stays whole and overhangs to the left.
void text_right(QPainter& p, double left, double baseline, double width, const QString& text) {
    const QFontMetricsF fm(p.font());
    p.drawText(QRectF(left, baseline - fm.ascent(), std::max(0.0, width), fm.height()),
               Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
}

}  // namespace

StoreView::StoreView(dvl::Game& game, QWidget* parent)
    : QWidget(parent), game_(game), frames_(this, [this](double seconds) { advance(seconds); }) {
    setMinimumHeight(MIN_HEIGHT);
    fit_height();
    changed_ = game_.state().state_changed.connect([this] { fit_height(); });
    loaded_ = game_.state().game_loaded.connect([this] { fit_height(); });
    // With a fixed vertical policy the layout takes the height from sizeHint, which answers the
    // minimum height. That is how fit_height sets the real height of the view.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Eight shelves of up to eight slots: the lists never grow during a frame.
    slot_areas_.reserve(64);
    shelf_areas_.reserve(16);
    flashes_.reserve(8);
    // The look shared by tiers the catalog does not know. Its invalid colour makes draw_shelf fall
    // back to the primary one, and the width of -1 marks the title as not yet fitted.
    unknown_tier_ = TierLook{QStringLiteral("Полка"), QColor(), {}, -1.0};
}

StoreView::~StoreView() = default;

QSize StoreView::sizeHint() const {
    return {412, minimumHeight()};
}

void StoreView::fit_height() {
    const int h = height_for(game_.state().shelf_count());
    if (h != minimumHeight()) setMinimumHeight(h);
}

// The least height at which card_rect can still give every row CARD_MIN_H. Shelves stand two to a
// row, so 5 shelves need 3 rows and 2 gaps. Rounded up, so that no fraction is taken from the
// cards.
int StoreView::height_for(int shelves) {
    const int rows = (std::max(0, shelves) + 1) / 2;
    const double needed =
        PAD + rows * CARD_MIN_H + GAP * std::max(0, rows - 1) + AISLE_H + CHECKOUT_H;
    return std::max(MIN_HEIGHT, static_cast<int>(std::ceil(needed)));
}

// Places a card in a grid of two columns, filled left to right and then down: index 3 is the right
// card of the second row. Counting at least one shelf keeps the row count, a divisor below, above
// zero. In a view lower than height_for asks, the cards keep their minimum height and reach into
// the aisle.
QRectF StoreView::card_rect(QSizeF size, int shelves, int index) {
    const int rows = (std::max(1, shelves) + 1) / 2;
    const double card_w = (size.width() - 2 * PAD - GAP) / 2;
    // The cards share what the aisle and the checkout zone leave, between their clamps.
    const double card_h =
        std::clamp((size.height() - CHECKOUT_H - AISLE_H - PAD - GAP * (rows - 1)) / rows,
                   CARD_MIN_H, CARD_MAX_H);
    return {PAD + (index % 2) * (card_w + GAP), PAD + (index / 2) * (card_h + GAP), card_w, card_h};
}

// Shares the card's inner width among its slots after taking out the gaps. An inner width of 160
// with 4 slots gives (160 - 12) / 4 = 37 each, and slot 2 starts 82 from the inner left edge. The
// height lost is the header, 3 above the slots and 5 below them.
QRectF StoreView::slot_rect(const QRectF& card, int slots, int slot) {
    const QRectF inner(card.left() + 5, card.top() + HEADER_H + 3, card.width() - 10,
                       card.height() - HEADER_H - 8);
    const double slot_w = (inner.width() - SLOT_GAP * (slots - 1)) / std::max(1, slots);
    const double slot_h = std::min(inner.height(), SLOT_MAX_H);
    return {inner.left() + slot * (slot_w + SLOT_GAP), inner.top(), slot_w, slot_h};
}

QRectF StoreView::entrance_rect(QSizeF size) {
    // In the checkout zone, left of the counter and level with it: the customers come in
    // there and stroll the aisle above.
    return {12, size.height() - CHECKOUT_H + 2, 54, 46};
}

// Runs from 43% to 96% of the width, starting 2 below the top of the checkout zone and ending 6
// above its bottom.
QRectF StoreView::counter_rect(QSizeF size) {
    return {0.43 * size.width(), size.height() - CHECKOUT_H + 2, 0.53 * size.width(),
            CHECKOUT_H - 8};
}

QRectF StoreView::cashier_rect(QSizeF size) {
    const QRectF counter = counter_rect(size);
    const double x = counter.right() - 22;
    // The body (radius 11, 12 above the counter's top) and the head (radius 6, 25 above it).
    return QRectF(QPointF(x - 11, counter.top() - 31), QPointF(x + 11, counter.top() - 1));
}

// The area customer_pos can ever reach, widened by the 4.2 radius of a customer's disc. The shares
// of the width, the 14 and the 6 all repeat that function's numbers, and the radius repeats
// paintEvent's.
QRectF StoreView::walk_rect(QSizeF size) {
    const double r = 4.2;
    const double y = size.height() - CHECKOUT_H - 14.0;
    return QRectF(QPointF(0.16 * size.width() - r, y - 6.0 - r),
                  QPointF(0.84 * size.width() + r, y + 6.0 + r));
}

// Steps down a pixel at a time until the label fits or LABEL_MIN_PX is reached. At that floor the
// label may still be too wide, which is why draw_slot clips it. The font asked for here has to
// match the one draw_slot sets.
int StoreView::label_px(const QString& label, double width) {
    int px = LABEL_PX;
    while (px > LABEL_MIN_PX &&
           QFontMetricsF(UiTheme::font(px, true)).horizontalAdvance(label) > width) {
        --px;
    }
    return px;
}

// Keeps a short label of up to four letters and otherwise takes the first four letters of the
// title, not of the label. A title shorter than that is used whole.
QString StoreView::slot_label(const dvl::ProductData& product) {
    const QString label = qs(product.short_label);
    // Letters, not bytes or UTF-16 units: the labels are Cyrillic.
    if (label.toUcs4().size() <= LABEL_LETTERS) return label;
    const QList<uint> title = qs(product.title).toUcs4();
    const auto* begin = reinterpret_cast<const char32_t*>(title.constData());
    return QString::fromUcs4(begin, std::min<qsizetype>(title.size(), LABEL_LETTERS));
}

// Follows the day in a cycle of four: day 4 gives 3 customers, day 5 gives 4 and day 7 gives 6.
// For day -1 the remainder -1 becomes 3, which gives 6.
int StoreView::customer_count(int day) {
    // The day is never negative in a game; a remainder of a negative one still gives 3 to 6.
    return 3 + ((day % 4) + 4) % 4;
}

// Computed from the time alone, so no customer has a stored position. The index changes both speed
// and starting phase, which keeps them from walking in step. At time 0 customer 0 has phase 0 and
// stands at 0.16 + 0.34 = half the width; the 2.1 lets the sideways and up-and-down swings drift
// apart.
QPointF StoreView::customer_pos(int index, double time, QSizeF size) {
    const double phase = time * (0.35 + 0.08 * index) + 1.7 * index;
    return {size.width() * (0.16 + 0.68 * (0.5 + 0.5 * std::sin(phase))),
            size.height() - CHECKOUT_H - 14.0 + 6.0 * std::sin(2.1 * phase)};
}

// Called by the frame timer with the seconds passed. Flashes age here and are dropped once no life
// is left, so paintEvent can count on a positive life for those this leaves behind.
void StoreView::advance(double seconds) {
    time_ += seconds;
    for (Flash& f : flashes_) f.life -= seconds;
    flashes_.erase(std::remove_if(flashes_.begin(), flashes_.end(),
                                  [](const Flash& f) { return !(f.life > 0.0); }),
                   flashes_.end());
    update();
}

bool StoreView::animating() const {
    return frames_.running();
}

void StoreView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The view covers itself whole, so what lies behind it need not be painted every frame;
    // too small to draw, it leaves the page's background showing instead.
    setAttribute(Qt::WA_OpaquePaintEvent, width() >= MIN_DRAW_SIZE && height() >= MIN_DRAW_SIZE);
}

// --- Taps ---

void StoreView::press_at(QPointF pos) {
    pressed_ = true;
    press_pos_ = pos;
}

// Ends the press whatever the outcome, so one press gives at most one tap. A release TAP_SLOP or
// further from the press counts as a drag. True means that it was a tap, even if it hit neither a
// slot nor a shelf.
bool StoreView::release_at(QPointF pos) {
    if (!pressed_) return false;
    pressed_ = false;
    if (QLineF(press_pos_, pos).length() >= TAP_SLOP) return false;
    tap(pos);
    return true;
}

// Slots are tried first because they lie inside the shelf cards, whose rectangles would otherwise
// take every tap. An empty slot is reported too, with an empty product id.
void StoreView::tap(QPointF pos) {
    for (const SlotArea& a : slot_areas_) {
        if (!a.rect.contains(pos)) continue;
        flashes_.push_back(Flash{pos, FLASH_LIFE});
        update();
        // Copied: a receiver may change the game and so the areas before the next draw.
        const SlotArea hit = a;
        Q_EMIT slot_pressed(hit.shelf, hit.slot, hit.product_id);
        // Leaving at once matters as well: the receiver may have caused a new layout, after which
        // the loop's iterators are no longer valid.
        return;
    }
    for (std::size_t i = 0; i < shelf_areas_.size(); ++i) {
        if (shelf_areas_[i].contains(pos)) {
            Q_EMIT shelf_pressed(static_cast<int>(i));
            return;
        }
    }
}

void StoreView::mousePressEvent(QMouseEvent* event) {
    // Only noted: the press goes on to the page, whose scrolling decides whether this becomes
    // a drag.
    if (event->button() == Qt::LeftButton) press_at(event->position());
    event->ignore();
}

void StoreView::mouseReleaseEvent(QMouseEvent* event) {
    // Only a tap is kept here. A release after a drag, or of another button, goes on to the
    // parent.
    if (event->button() == Qt::LeftButton && release_at(event->position())) {
        event->accept();
        return;
    }
    event->ignore();
}

bool StoreView::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            auto* touch = static_cast<QTouchEvent*>(event);
            if (event->type() == QEvent::TouchCancel) {
                // A cancelled touch forgets its press, so a later release cannot be taken for a
                // tap.
                pressed_ = false;
            } else if (!touch->points().isEmpty()) {
                // Only the first finger counts. Accepting the touch also keeps Qt from making
                // mouse events out of it, which would report the same tap a second time.
                const QPointF pos = touch->points().first().position();
                if (event->type() == QEvent::TouchBegin) press_at(pos);
                if (event->type() == QEvent::TouchEnd) release_at(pos);
            }
            // Taken, so the rest of this touch comes here too; the page's scrolling sees
            // every touch before this view does.
            event->accept();
            return true;
        }
        default:
            return QWidget::event(event);
    }
}

// --- Drawing ---

const StoreView::ProductLook* StoreView::product_look(const std::string& product_id) {
    const ProductData* product = Catalog::product(product_id);
    if (!product) return nullptr;
    auto it = product_looks_.find(product);
    if (it == product_looks_.end()) {
        it = product_looks_
                 .emplace(product, ProductLook{qs(product->id), slot_label(*product),
                                               UiTheme::category_color(qs(product->category))})
                 .first;
    }
    return &it->second;
}

// The reference is writable because draw_shelf stores the shortened title and its width in the
// entry.
StoreView::TierLook& StoreView::tier_look(const std::string& tier) {
    const ShelfData* shelf = Catalog::shelf(tier);
    if (!shelf) return unknown_tier_;
    auto it = tier_looks_.find(shelf);
    if (it == tier_looks_.end()) {
        const QColor color(qs(shelf->color));
        it = tier_looks_.emplace(shelf, TierLook{qs(shelf->title), color, {}, -1.0}).first;
    }
    return it->second;
}

const QString& StoreView::count_text(int count) {
    auto it = count_texts_.find(count);
    if (it == count_texts_.end()) {
        // Clearing comes before the insertion, so the reference returned is never to an entry just
        // removed. A later call may clear the texts, so use the result at once and do not keep it.
        if (count_texts_.size() > 512) count_texts_.clear();
        it = count_texts_.emplace(count, QStringLiteral("%1 шт").arg(count)).first;
    }
    return it->second;
}

const QString& StoreView::fill_text(int filled, int slots) {
    // Both numbers packed into one key: 3 of 5 becomes 3 * 1024 + 5 = 3077. Two pairs cannot meet
    // as long as a shelf has fewer than 1024 slots.
    const int key = filled * 1024 + slots;
    auto it = fill_texts_.find(key);
    if (it == fill_texts_.end()) {
        if (fill_texts_.size() > 512) fill_texts_.clear();
        it = fill_texts_.emplace(key, QStringLiteral("%1/%2").arg(filled).arg(slots)).first;
    }
    return it->second;
}

namespace {

// FNV-1a, 64 bits: the key of the still picture.
struct KeyHash {
    uint64_t h = 14695981039346656037ull;
    void bytes(const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void add(int64_t v) { bytes(&v, sizeof v); }
    void add(const std::string& s) {
        // The length goes in first, so "ab" then "c" hashes differently from "a" then "bc".
        add(static_cast<int64_t>(s.size()));
        bytes(s.data(), s.size());
    }
};

}  // namespace

// Fills the tap areas and hashes the still picture's content in one pass. It only appends, so
// paintEvent empties both lists beforehand. Whatever draw_layer comes to show has to be added to
// the key here, or a change of it would leave the old picture standing.
uint64_t StoreView::lay_out() {
    const double w = width();
    const double h = height();
    const qreal dpr = devicePixelRatioF();
    KeyHash key;
    key.add(width());
    key.add(height());
    // In thousandths, so a scale of 1.25 goes in as 1250.
    key.add(static_cast<int64_t>(std::lround(dpr * 1000)));
    // Each mode's palette is one table kept for the whole run.
    key.add(static_cast<int64_t>(reinterpret_cast<intptr_t>(&UiTheme::palette())));

    const dvl::GameState& state = game_.state();
    const int shelves = state.shelf_count();
    key.add(shelves);
    if (shelves <= 0) return key.h;

    const QSizeF size(w, h);
    // Static, so that the reference below has a lasting string to bind to when a slot has no
    // entry.
    static const std::string EMPTY;
    for (int i = 0; i < shelves; ++i) {
        const QRectF card = card_rect(size, shelves, i);
        shelf_areas_.push_back(card);
        const dvl::ShelfState& shelf = state.data().shelves[static_cast<std::size_t>(i)];
        const int n = std::max(0, state.shelf_slot_count(i));
        key.add(shelf.tier);
        key.add(n);

        for (int s = 0; s < n; ++s) {
            // A shelf's list may be shorter than its slot count; the slots beyond its end count as
            // empty.
            const std::string& product = s < static_cast<int>(shelf.slots.size())
                                             ? shelf.slots[static_cast<std::size_t>(s)]
                                             : EMPTY;
            const ProductLook* look = product.empty() ? nullptr : product_look(product);
            // An unknown product keeps its raw id, so a tap on its blank slot still names it.
            QString id = look ? look->id : product.empty() ? QString() : qs(product);
            // Added shelf by shelf in slot order. draw_shelf relies on this, taking each shelf's
            // slots as one unbroken run.
            slot_areas_.push_back(SlotArea{i, s, slot_rect(card, n, s), std::move(id)});
            key.add(product);
            // Stock and expiry are drawn only for products the catalog knows, so for others they
            // need not cause a redraw.
            if (look) {
                key.add(state.stock_count(product));
                key.add(state.days_until_expiry(product));
            }
        }
    }
    return key.h;
}

void StoreView::paintEvent(QPaintEvent*) {
    // Laid out anew by every draw, so a tap always meets what the player sees.
    slot_areas_.clear();
    shelf_areas_.clear();
    // Returning with both lists empty also means that a view too small to draw answers no taps.
    if (width() < MIN_DRAW_SIZE || height() < MIN_DRAW_SIZE) return;

    const Colors c;
    const uint64_t key = lay_out();
    if (layer_.isNull() || key != layer_key_) {
        draw_layer(c);
        layer_key_ = key;
        ++layer_draws_;
    }

    QPainter p(this);
    // Copies the picture's pixels without blending, and is switched back before the translucent
    // discs, which do need blending.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), layer_);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing);

    const dvl::GameState& state = game_.state();
    // Customers are left out of the stored picture and its key, since they move at every frame and
    // would force a redraw each time.
    if (state.shelf_count() > 0 && !state.data().settings.reduced_motion) {
        const int customers = customer_count(state.data().day);
        const QSizeF size(width(), height());
        const QColor body = alpha(c.info, 0.55);
        const QColor centre = alpha(c.bg, 0.8);
        for (int i = 0; i < customers; ++i) {
            const QPointF at = customer_pos(i, time_, size);
            disc(p, at, 4.2, body);
            disc(p, at, 2.0, centre);
        }
    }

    for (const Flash& f : flashes_) {
        // Falls from 1 to 0 as the flash ages, so the disc grows while it fades: halfway through
        // it has a radius of 13 and an alpha of 0.05.
        const double left = f.life / FLASH_LIFE;
        disc(p, f.pos, 26.0 * (1.0 - left), alpha(c.primary, 0.1 * left));
    }
}

// The key here holds only size, scale and palette. A sale or a new shelf therefore redraws the
// layer but reuses this floor.
const QImage& StoreView::floor_image(const Colors& c) {
    const double w = width();
    const double h = height();
    const qreal dpr = devicePixelRatioF();
    KeyHash key;
    key.add(width());
    key.add(height());
    key.add(static_cast<int64_t>(std::lround(dpr * 1000)));
    key.add(static_cast<int64_t>(reinterpret_cast<intptr_t>(&UiTheme::palette())));
    if (!floor_.isNull() && key.h == floor_key_) return floor_;
    floor_key_ = key.h;
    // Rounded up to whole device pixels: 411 wide at a scale of 1.25 is 513.75 and becomes 514.
    // With the pixel ratio set below, the drawing can go on in the view's own units.
    floor_ =
        QImage(QSize(static_cast<int>(std::ceil(w * dpr)), static_cast<int>(std::ceil(h * dpr))),
               QImage::Format_ARGB32_Premultiplied);
    floor_.setDevicePixelRatio(dpr);

    QPainter p(&floor_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A new QImage holds undefined pixels, so this opaque ground comes before the translucent
    // panel and lines.
    p.fillRect(QRectF(0, 0, w, h), c.bg_alt);
    box(p, QRectF(2, 2, w - 4, h - 4), alpha(c.surface_alt, 0.62), {}, 0, 16);

    // The floor's tiles.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(c.line, 0.12), 1.0));
    for (int k = 1; k <= 5; ++k) p.drawLine(QPointF(k * w / 6, 0), QPointF(k * w / 6, h));
    p.setPen(QPen(alpha(c.line, 0.1), 1.0));
    for (int k = 1; k <= 4; ++k) p.drawLine(QPointF(0, k * h / 5), QPointF(w, k * h / 5));

    // The entrance, bottom left beside the counter.
    const QRectF door = entrance_rect(QSizeF(w, h));
    box(p, door, alpha(c.primary, 0.1), alpha(c.primary, 0.45), 2, 10);
    p.setFont(UiTheme::font(10, false));
    p.setPen(alpha(c.primary, 0.8));
    text_centred(p, door.left(), door.bottom() - 4, door.width(), QStringLiteral("ВХОД"));
    return floor_;
}

// Draws a rounded box by stamping a ready image, so boxes alike in size and colours are rendered
// once and then copied. Position and size are rounded to whole units, which lets slots that differ
// by a fraction share a stamp.
void StoreView::stamp_box(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border,
                          int border_width, int radius) {
    const QRect at(
        QPoint(static_cast<int>(std::lround(r.left())), static_cast<int>(std::lround(r.top()))),
        QPoint(static_cast<int>(std::lround(r.right())) - 1,
               static_cast<int>(std::lround(r.bottom())) - 1));
    if (at.isEmpty()) return;
    const void* palette = &UiTheme::palette();
    const qreal dpr = p.device()->devicePixelRatioF();
    // Stamps of another palette are of no more use. The limit keeps sizes left over from resizing
    // from piling up.
    if (palette != stamps_palette_ || stamps_.size() > 48) {
        stamps_.clear();
        stamps_palette_ = palette;
    }
    const QRgb f = fill.rgba();
    const QRgb b = border.rgba();
    const Stamp* found = nullptr;
    for (const Stamp& s : stamps_) {
        if (s.size == at.size() && s.fill == f && s.border == b && s.border_width == border_width &&
            s.radius == radius && s.image.devicePixelRatio() == dpr) {
            found = &s;
            break;
        }
    }
    if (!found) {
        Stamp s{at.size(),    f,      b,
                border_width, radius, QImage(at.size() * dpr, QImage::Format_ARGB32_Premultiplied)};
        s.image.setDevicePixelRatio(dpr);
        // The corners outside the rounding have to be transparent, and a new image is not cleared
        // by itself.
        s.image.fill(Qt::transparent);
        QPainter sp(&s.image);
        sp.setRenderHint(QPainter::Antialiasing);
        box(sp, QRectF(QPointF(0, 0), QSizeF(at.size())), fill, border, border_width, radius);
        // The painter has to finish before the image it draws on is moved into the list.
        sp.end();
        stamps_.push_back(std::move(s));
        // Taken after the insertion, which may move the stamps already in the list.
        found = &stamps_.back();
    }
    p.drawImage(at.topLeft(), found->image);
}

void StoreView::draw_layer(const Colors& c) {
    const double w = width();
    const double h = height();
    const qreal dpr = devicePixelRatioF();
    const QImage& floor = floor_image(c);
    // The image is reused while its size and scale stay the same; copying the floor in Source mode
    // then wipes the previous picture.
    if (layer_.size() != floor.size() || layer_.devicePixelRatio() != dpr) {
        layer_ = QImage(floor.size(), QImage::Format_ARGB32_Premultiplied);
        layer_.setDevicePixelRatio(dpr);
    }

    QPainter p(&layer_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), floor);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // With no shelves there is just this line of text on the floor, without the counter or its
    // cashier.
    if (shelf_areas_.empty()) {
        p.setFont(UiTheme::font(16, false));
        p.setPen(c.text_muted);
        text_centred(p, 0, h / 2, w, QStringLiteral("Полок пока нет"));
        return;
    }

    // Handed on by reference from shelf to shelf, so the slots are walked once in the order
    // lay_out stored them.
    std::size_t next_slot = 0;
    for (std::size_t i = 0; i < shelf_areas_.size(); ++i) {
        draw_shelf(p, c, static_cast<int>(i), shelf_areas_[i], next_slot);
    }

    // The checkout counter along the bottom right, with its cashier.
    const QRectF counter = counter_rect(QSizeF(w, h));
    stamp_box(p, counter, c.surface, alpha(c.accent, 0.55), 1, 9);
    const QRectF till(counter.left() + 8, counter.top() + 8, 34, 26);
    p.fillRect(till, alpha(c.bg, 0.9));
    p.setFont(UiTheme::font(14, false));
    p.setPen(c.accent);
    text_centred(p, till.left(), counter.top() + 26, till.width(), QStringLiteral("₽"));
    // The 52 before the text and 14 of margin after it.
    const double label_w = counter.width() - 66;
    p.setFont(UiTheme::font(13, true));
    p.setPen(c.text);
    text_left(p, counter.left() + 52, counter.top() + 25, label_w, QStringLiteral("КАССА"));
    p.setFont(UiTheme::font(10, false));
    p.setPen(c.primary);
    text_left(p, counter.left() + 52, counter.top() + 40, label_w, QStringLiteral("Открыта"));
    const double cashier_x = counter.right() - 22;
    disc(p, QPointF(cashier_x, counter.top() - 12), 11, alpha(c.primary, 0.65));
    // The head is the page's own colour; on the light floor it would all but vanish.
    disc(p, QPointF(cashier_x, counter.top() - 25), 6,
         alpha(UiTheme::legible_on(c.bg, floor_colour(c.surface_alt, c.bg_alt)), 0.95));
}

void StoreView::draw_shelf(QPainter& p, const Colors& c, int index, const QRectF& card,
                           std::size_t& next_slot) {
    const dvl::GameState& state = game_.state();
    const dvl::ShelfState& shelf = state.data().shelves[static_cast<std::size_t>(index)];
    TierLook& tier = tier_look(shelf.tier);
    const QColor tint = tier.color.isValid() ? tier.color : c.primary;

    stamp_box(p, card, c.surface_alt, alpha(c.line, 0.9), 1, 10);
    p.fillRect(QRectF(card.left() + 1, card.top() + 1, card.width() - 2, HEADER_H - 2),
               alpha(tint, 0.1));

    // Takes the slots of this shelf and leaves next_slot at the next shelf's first one. A shelf
    // without slots gives an empty run and shows "0/0".
    const std::size_t first = next_slot;
    while (next_slot < slot_areas_.size() && slot_areas_[next_slot].shelf == index) ++next_slot;
    int filled = 0;
    for (std::size_t s = first; s < next_slot; ++s) {
        // A product the catalog does not know still counts as filled, because lay_out gave its
        // slot the raw id.
        if (!slot_areas_[s].product_id.isEmpty()) ++filled;
    }
    p.setFont(UiTheme::font(11, true));
    p.setPen(UiTheme::legible_on(tint, UiTheme::over(alpha(tint, 0.1), c.surface_alt)));
    const double title_w = card.width() - 46;
    // Shortening is repeated only when the card's width changes. Shelves of one tier share the
    // result, which works because all cards of a draw are equally wide.
    if (tier.fitted_width != title_w) {
        tier.fitted = QFontMetricsF(p.font()).elidedText(tier.title, Qt::ElideRight, title_w);
        tier.fitted_width = title_w;
    }
    text_left(p, card.left() + 8, card.top() + 18, title_w, tier.fitted);
    p.setFont(UiTheme::font(10, false));
    p.setPen(c.text_muted);
    text_right(p, card.right() - 40, card.top() + 18, 34,
               fill_text(filled, static_cast<int>(next_slot - first)));

    static const std::string EMPTY;
    // Reads the id from the game state, as the state's lookups in draw_slot take a std::string
    // while the areas hold a QString.
    auto product_in = [&](std::size_t s) -> const std::string& {
        const int slot = slot_areas_[s].slot;
        return slot < static_cast<int>(shelf.slots.size())
                   ? shelf.slots[static_cast<std::size_t>(slot)]
                   : EMPTY;
    };
    // One size for the labels of a shelf: the largest at which every one of them fits.
    int label = LABEL_PX;
    for (std::size_t s = first; s < next_slot; ++s) {
        const std::string& product = product_in(s);
        if (const ProductLook* look = product.empty() ? nullptr : product_look(product))
            label = std::min(label, label_px(look->label, slot_areas_[s].rect.width() - 2));
    }
    for (std::size_t s = first; s < next_slot; ++s) {
        const std::string& product = product_in(s);
        draw_slot(p, c, slot_areas_[s].rect, product,
                  product.empty() ? nullptr : product_look(product), label);
    }
}

void StoreView::draw_slot(QPainter& p, const Colors& c, const QRectF& r,
                          const std::string& product_id, const ProductLook* look, int label_size) {
    if (product_id.empty()) {
        stamp_box(p, r, alpha(QColor(0, 0, 0), 0.12), alpha(c.line, 0.8), 1, 7);
        p.setFont(UiTheme::font(20, false));
        p.setPen(alpha(c.text_muted, 0.8));
        text_centred(p, r.left(), r.center().y() + 5, r.width(), QStringLiteral("+"));
        return;
    }
    // A product the catalog does not know leaves its slot blank.
    if (!look) return;

    // The catalog's pale colours, drawn as text and outline, are darkened on the light floor.
    stamp_box(p, r, alpha(look->tint, 0.18),
              alpha(UiTheme::legible_on(look->tint, c.surface_alt), 0.55), 1, 7);
    const dvl::GameState& state = game_.state();
    const int stock = state.stock_count(product_id);
    // Decides where the label goes as well as whether the stock is shown, so the two uses below
    // have to agree.
    const bool two_lines = r.height() >= TWO_LINE_SLOT_H;
    // A label wider than a narrow slot is written smaller, and never past the slot's edges, so
    // the labels of neighbouring slots never run together.
    p.setFont(UiTheme::font(label_size, true));
    p.setPen(
        UiTheme::legible_on(look->tint, UiTheme::over(alpha(look->tint, 0.18), c.surface_alt)));
    // The clip is for the label alone; restoring takes it off again before the stock line and the
    // expiry dot.
    p.save();
    p.setClipRect(r);
    // A slot too short for two lines keeps the label, centred in it.
    text_centred(p, r.left() + 2, two_lines ? r.top() + 18 : r.center().y() + 4, r.width() - 4,
                 look->label);
    p.restore();
    if (two_lines) {
        p.setFont(UiTheme::font(9, false));
        // Eight or more in stock shows in the primary colour, one to seven in the accent, none in
        // faded grey.
        p.setPen(stock >= 8 ? c.primary : stock >= 1 ? c.accent : alpha(c.text_muted, 0.8));
        text_centred(p, r.left() + 2, r.bottom() - 6, r.width() - 4, count_text(stock));
    }
    const int days = state.days_until_expiry(product_id);
    // The dot marks goods with 0, 1 or 2 days left. A negative answer draws none.
    if (days >= 0 && days <= 2) {
        disc(p, QPointF(r.right() - 6, r.top() + 6), 3.2, alpha(c.danger, 0.9));
    }
}

}  // namespace dvl::ui
