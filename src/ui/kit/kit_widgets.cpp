/*
 * Implements the kit's own painted widgets and the box drawing they share. Panels and buttons
 * paint boxes from cached stamps, while bars and fields draw them directly. Widgets take their
 * looks from theme data: buttons, toggles, fields and the backdrop keep a pointer to it, so that
 * data must outlive them, while panels and progress bars copy their boxes. Setters drop what they
 * make stale and ask for a repaint, and the paint handlers rebuild text or pixmaps when a stored
 * size or text no longer matches.
 */
#include "ui/kit/kit_widgets.h"

#include "services/game.h"
#include "services/sound_cues.h"
#include "ui/kit/base_screen.h"
#include "ui/kit/text_cache.h"

#include <QEnterEvent>
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <tuple>

namespace dvl::ui {

void clear_layout(QLayout* layout) {
    // takeAt() hands the item over, so it is deleted here; for a nested layout the item is the
    // layout itself, emptied first. Widgets vanish at once but are destroyed later from the event
    // loop, so one whose own signal led here can finish its handler. The layout passed in stays
    // usable.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout* nested = item->layout()) {
            clear_layout(nested);
        }
        delete item;
    }
}

void paint_box(QPainter& painter, const QRectF& rect, const BoxStyle& box) {
    const bool fill = box.bg.alpha() > 0;
    const bool line = box.border_width > 0 && box.border.alpha() > 0;
    if (!fill && !line) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, box.radius > 0);
    // A pen is centred on its path, so the path moves in by half the border to keep the line
    // inside the rectangle. With a border of 2 and a radius of 12 the box shrinks by 1 on each
    // side and the radius becomes 11. The radius is also capped at half the shorter side.
    const double inset = line ? box.border_width / 2.0 : 0.0;
    const QRectF r = rect.adjusted(inset, inset, -inset, -inset);
    const double radius =
        std::max(0.0, std::min<double>(box.radius - inset, std::min(r.width(), r.height()) / 2.0));
    painter.setPen(line ? QPen(box.border, box.border_width) : QPen(Qt::NoPen));
    painter.setBrush(fill ? QBrush(box.bg) : QBrush(Qt::NoBrush));
    if (radius > 0)
        painter.drawRoundedRect(r, radius, radius);
    else
        painter.drawRect(r);
    painter.restore();
}

// --- Rounded boxes, drawn once per look and size ---

namespace {

QPixmap box_stamp(const BoxStyle& box, const QSize& size, qreal dpr) {
    using Key = std::tuple<int, int, QRgb, QRgb, int, int, qreal>;
    static std::map<Key, QPixmap> stamps;
    // The key holds every input that paint_box() reads, plus size and pixel ratio. A new visual
    // field in BoxStyle has to join it, or boxes that differ in that field would share a stamp.
    const Key key{
        size.width(), size.height(), box.bg.rgba(), box.border.rgba(), box.border_width, box.radius,
        dpr};
    auto it = stamps.find(key);
    // Returned by value: a QPixmap copy shares its pixels, and the caller's copy survives a later
    // clear() of the map.
    if (it != stamps.end()) return it->second;
    // A new theme or window size brings a new set; the old ones are not coming back.
    if (stamps.size() >= 256) stamps.clear();
    QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint_box(p, QRectF(QPointF(0, 0), QSizeF(size)), box);
    p.end();
    return stamps.emplace(key, QPixmap::fromImage(std::move(image))).first->second;
}

}  // namespace

void paint_stamped_box(QPainter& painter, const QRect& rect, const BoxStyle& box) {
    const bool fill = box.bg.alpha() > 0;
    const bool line = box.border_width > 0 && box.border.alpha() > 0;
    if (rect.isEmpty() || (!fill && !line)) return;
    const qreal dpr = painter.device()->devicePixelRatioF();
    // Each corner tile is one pixel larger than the radius or border, whichever is greater, so the
    // stamp's middle row and column hold straight edge alone. A radius of 12 with a border of 1
    // gives c = 13 and a stamp of 27 by 27.
    const int c = std::max(box.radius, box.border_width) + 1;
    // A box too small for two corners and a middle pixel is stamped whole at its own size.
    if (rect.width() < 2 * c + 1 || rect.height() < 2 * c + 1) {
        painter.drawPixmap(rect.topLeft(), box_stamp(box, rect.size(), dpr));
        return;
    }
    const QPixmap stamp = box_stamp(box, QSize(2 * c + 1, 2 * c + 1), dpr);
    const int x0 = rect.left();
    const int y0 = rect.top();
    const int x1 = rect.right() + 1 - c;
    const int y1 = rect.bottom() + 1 - c;
    // The stretch left between the corners: a 300 by 48 box with c = 13 has mw = 274 and mh = 22.
    const int mw = x1 - x0 - c;
    const int mh = y1 - y0 - c;
    // Targets are in logical coordinates, but drawPixmap() reads its source rectangle in the
    // pixmap's own pixels, hence the factor.
    auto piece = [&](int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
        painter.drawPixmap(QRectF(x, y, w, h), stamp,
                           QRectF(sx * dpr, sy * dpr, sw * dpr, sh * dpr));
    };
    // Four corners are copied unscaled; then the one-pixel middle of each side is stretched along
    // its edge.
    piece(x0, y0, c, c, 0, 0, c, c);
    piece(x1, y0, c, c, c + 1, 0, c, c);
    piece(x0, y1, c, c, 0, c + 1, c, c);
    piece(x1, y1, c, c, c + 1, c + 1, c, c);
    piece(x0 + c, y0, mw, c, c, 0, 1, c);
    piece(x0 + c, y1, mw, c, c, c + 1, 1, c);
    piece(x0, y0 + c, c, mh, 0, c, c, 1);
    piece(x1, y0 + c, c, mh, c + 1, c, c, 1);
    // The centre is one flat colour, so it is filled instead of stretched; a box with a border
    // alone leaves it untouched.
    if (fill) painter.fillRect(QRect(x0 + c, y0 + c, mw, mh), box.bg);
}

// --- KitButton ---

KitButton::KitButton(const QString& text, const ButtonLook& look, QWidget* parent)
    : QPushButton(text, parent), look_(&look) {
    // Clicking or tabbing does not give the button focus, so it cannot take focus away from a text
    // field.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    // Connected before any screen's own handler, so the tap is heard before what it leads to.
    connect(this, &QPushButton::clicked, this, [this] { _sound_tap(); });
}

bool KitButton::is_main_variant(const QString& variant) {
    return variant == "PrimaryButton" || variant == "AccentButton" || variant == "DangerButton";
}

void KitButton::_sound_tap() {
    if (!is_main_variant(variant_)) return;
    // The sound belongs to the game of the screen the button stands on, a sheet's included.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        // The nearest screen among the ancestors decides and ends the search, even when its game
        // has no sound cues. A button on no screen stays silent.
        if (auto* screen = qobject_cast<BaseScreen*>(w)) {
            if (dvl::SoundCues* cues = screen->game().sound_cues())
                cues->player_cue(dvl::SoundCue::TAP);
            return;
        }
    }
}

void KitButton::set_look(const ButtonLook& look) {
    // The address is kept, not a copy, so the look must outlive the button.
    look_ = &look;
    // The margins come with the look, and so does the size the text asks for.
    hint_valid_ = false;
    glyphs_width_ = -1;
    updateGeometry();
    update();
}

void KitButton::set_min_font_size(int pixel_size) {
    // Zero, or anything below it, turns shrinking off. The size hints are left alone, as they are
    // measured at the full font size.
    min_font_size_ = std::max(0, pixel_size);
    glyphs_width_ = -1;
    update();
}

const ButtonState& KitButton::current_state() const {
    // The order is the priority: a disabled button ignores the pointer, and pressed wins over
    // hovered, which wins over focused.
    if (!isEnabled()) return look_->disabled;
    if (isDown()) return look_->pressed;
    if (underMouse()) return look_->hover;
    if (hasFocus()) return look_->focus;
    return look_->normal;
}

void KitButton::measure() const {
    // Catches a changed text; changes of font and look clear hint_valid_ themselves.
    if (hint_valid_ && hint_text_ == text()) return;
    const QFont f = font();
    font_key_ = TextCache::font_key(f);
    const QSize label = text_cache().size(f, font_key_, text(), -1, 0);
    const QSize dots = text_cache().size(f, font_key_, QStringLiteral("…"), -1, 0);
    const int h = label.height() + 2 * look_->margin_v;
    // The 2 spare pixels come off again in paintEvent(). A 100 px label with margins of 16 asks
    // for 134, which leaves 102 inside, so the text fits at the hinted width.
    hint_ = QSize(label.width() + 2 * look_->margin_h + 2, h);
    // The least width holds just an ellipsis, so a layout may squeeze the button far below its
    // text.
    min_hint_ = QSize(dots.width() + 2 * look_->margin_h, h);
    hint_text_ = text();
    hint_valid_ = true;
}

QSize KitButton::sizeHint() const {
    // A button with a layout of its own takes its size from that content, and paintEvent() then
    // draws no caption.
    if (layout()) return layout()->sizeHint().expandedTo(minimumSize());
    measure();
    return hint_.expandedTo(minimumSize());
}

QSize KitButton::minimumSizeHint() const {
    if (layout()) return layout()->minimumSize().expandedTo(minimumSize());
    measure();
    return min_hint_.expandedTo(minimumSize());
}

void KitButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        hint_valid_ = false;
        glyphs_width_ = -1;
    }
    QPushButton::changeEvent(event);
}

void KitButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ButtonState& state = current_state();
    paint_stamped_box(painter, rect(), state.box);
    if (layout() || text().isEmpty()) return;
    measure();
    const QRect inner = elide_ ? rect().adjusted(look_->margin_h, 0, -look_->margin_h, 0) : rect();
    // Colour is not part of the stored glyphs, so moving between hover and pressed reuses them.
    // They are rebuilt for a new width or text, and after a setter or font change has set the
    // width to -1.
    if (glyphs_width_ != inner.width() || glyphs_text_ != text()) {
        QFont f = font();
        QString key = font_key_;
        bool wide = elide_ && hint_.width() - 2 * look_->margin_h - 2 > inner.width();
        // Shrinks a pixel at a time to the first size that fits: from 18 with a minimum of 14 it
        // tries 17, 16, 15 and 14. If none fits, wide stays true and the text is elided at the
        // smallest size. A font set in points reports a pixel size of -1 and is not shrunk.
        if (wide && min_font_size_ > 0 && f.pixelSize() > min_font_size_) {
            for (int px = f.pixelSize() - 1; wide && px >= min_font_size_; --px) {
                f.setPixelSize(px);
                wide = QFontMetrics(f).horizontalAdvance(text()) + 2 > inner.width();
            }
            key = TextCache::font_key(f);
        }
        const QString shown =
            wide ? QFontMetrics(f).elidedText(text(), Qt::ElideRight, inner.width()) : text();
        glyphs_ = text_cache().glyphs(f, key, shown, -1, Qt::AlignLeft);
        glyphs_width_ = inner.width();
        glyphs_text_ = text();
        glyphs_font_ = f;
    }
    const QSizeF size = glyphs_.size();
    painter.setPen(state.text);
    // The font that was fitted, which may be smaller than the widget's own.
    painter.setFont(glyphs_font_);
    painter.drawStaticText(QPointF(inner.left() + (inner.width() - size.width()) / 2.0,
                                   inner.top() + (inner.height() - size.height()) / 2.0),
                           glyphs_);
}

void KitButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    // current_state() depends on the pointer, so entering and leaving both need a repaint.
    update();
}

void KitButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    update();
}

// --- KitPanel ---

KitPanel::KitPanel(const BoxStyle& box, QWidget* parent)
    : QFrame(parent), box_(box), body_(new QVBoxLayout(this)) {
    body_->setSpacing(0);
    // Sets the margins on body_, which therefore has to exist by now.
    set_box(box);
}

void KitPanel::set_box(const BoxStyle& box) {
    box_ = box;
    const int m = std::max(0, box.margin);
    // A negative margin_v means the same margin all round: 16 and -1 give 16 on every side, while
    // 16 and 8 give 16 at the sides and 8 above and below.
    const int v = box.margin_v >= 0 ? box.margin_v : m;
    body_->setContentsMargins(m, v, m, v);
    update();
}

void KitPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_stamped_box(painter, rect(), box_);
}

// --- KitProgress ---

KitProgress::KitProgress(double value, double max_value, const BoxStyle& track,
                         const BoxStyle& fill, QWidget* parent)
    : QProgressBar(parent), track_(track), fill_(fill) {
    setTextVisible(false);
    // The range comes before the first value, because QProgressBar ignores a value outside its
    // range.
    setRange(0, STEPS);
    set_progress(value, max_value);
}

void KitProgress::set_progress(double value, double max_value) {
    // The floor keeps the maximum above zero even when the caller passes zero or less; the value
    // is then clamped to 0.
    max_ = std::max(0.0001, max_value);
    value_ = std::clamp(value, 0.0, std::max(0.0, max_value));
    if (value_ > max_) value_ = max_;
    // The base class gets the ratio rounded to the nearest step, while paintEvent() uses the ratio
    // itself and so moves more finely.
    setValue(static_cast<int>(ratio() * STEPS + 0.5));
    update();
}

void KitProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF r(rect());
    paint_box(painter, r, track_);
    const double w = r.width() * ratio();
    // At zero nothing is drawn. A very short fill stays inside its width, as paint_box() caps the
    // radius: 4 px wide means a radius of 2 at most.
    if (w > 0.0) paint_box(painter, QRectF(r.x(), r.y(), w, r.height()), fill_);
}

// --- KitSeparator ---

KitSeparator::KitSeparator(Qt::Orientation orientation, const QColor& color, int width,
                           QWidget* parent)
    : QWidget(parent), orientation_(orientation), color_(color), width_(width) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KitSeparator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The line runs the full length and is centred across it: 1 px in a height of 9 lies at y = 4.
    if (orientation_ == Qt::Horizontal)
        painter.fillRect(QRect(0, (height() - width_) / 2, width(), width_), color_);
    else
        painter.fillRect(QRect((width() - width_) / 2, 0, width_, height()), color_);
}

// --- KitToggle ---

namespace {
constexpr int TRACK_W = 46;
constexpr int TRACK_H = 26;
}  // namespace

KitToggle::KitToggle(const QString& text, bool on, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(&theme) {
    setText(text);
    setCheckable(true);
    setChecked(on);
    setFocusPolicy(Qt::NoFocus);
    setFont(UiTheme::font(theme.toggle.size, false));
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize KitToggle::sizeHint() const {
    const QFontMetrics fm(font());
    // paintEvent() keeps TRACK_W + 12 for the switch, so the hint leaves the caption 4 px to spare
    // and it is not elided at that width.
    return QSize(fm.horizontalAdvance(text()) + TRACK_W + 16, std::max(48, fm.height() + 12));
}

QColor KitToggle::caption_color() const {
    // On wins over hovered, so a switched-on caption does not change under the pointer.
    if (isChecked()) return theme_->toggle.text_on;
    if (hovered_) return theme_->toggle.text_hover;
    return theme_->toggle.text;
}

void KitToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect caption = rect().adjusted(0, 0, -(TRACK_W + 12), 0);
    painter.setFont(font());
    painter.setPen(isEnabled() ? caption_color()
                               : theme_->qpalette.color(QPalette::PlaceholderText));
    painter.drawText(caption, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, caption.width()));
    const QRectF track(width() - TRACK_W - 2, (height() - TRACK_H) / 2.0, TRACK_W, TRACK_H);
    const QColor on = theme_->toggle.text_on;
    const QColor off = theme_->progress.track.bg;
    painter.setPen(QPen(theme_->qpalette.color(QPalette::Light), 1));
    painter.setBrush(isChecked() ? on : off);
    // Half a pixel inwards on each side, so the 1 px outline falls on whole pixels.
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), TRACK_H / 2.0, TRACK_H / 2.0);
    // The knob is 26 - 6 = 20 across with a gap of 3 all round. In a 200 px wide toggle the track
    // spans 152 to 198, so the knob starts at 155 when off and at 175 when on. QRectF's right() is
    // the true edge, so no +1 is needed.
    const double knob = TRACK_H - 6;
    const double x = isChecked() ? track.right() - 3 - knob : track.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? UiTheme::contrast_text(on) : theme_->toggle.text);
    painter.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
}

void KitToggle::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    QAbstractButton::enterEvent(event);
    update();
}

void KitToggle::leaveEvent(QEvent* event) {
    hovered_ = false;
    QAbstractButton::leaveEvent(event);
    update();
}

// --- KitLineEdit ---

KitLineEdit::KitLineEdit(const QString& text, const FieldLook& look, QWidget* parent)
    : QLineEdit(text, parent), look_(&look) {
    setFrame(false);
    const int m = std::max(0, look.normal.margin);
    setTextMargins(m, 0, m, 0);
    QPalette pal = palette();
    // A transparent base lets the box painted beneath the text show through.
    pal.setColor(QPalette::Base, QColor(0, 0, 0, 0));
    pal.setColor(QPalette::Text, look.text);
    pal.setColor(QPalette::PlaceholderText, look.placeholder);
    pal.setColor(QPalette::Highlight, look.caret);
    setPalette(pal);
    setFont(UiTheme::font(look.font_size, false));
    setMinimumHeight(48);
}

void KitLineEdit::paintEvent(QPaintEvent* event) {
    {
        // The inner scope ends this painter before the base class opens its own; two painters
        // cannot be active on one widget. The box goes first, so the text and caret land on top.
        QPainter painter(this);
        paint_box(painter, QRectF(rect()), hasFocus() ? look_->focus : look_->normal);
    }
    QLineEdit::paintEvent(event);
}

// --- Backdrop ---

Backdrop::Backdrop(const UiTheme::Palette& palette, QWidget* parent)
    : QWidget(parent), palette_(&palette) {
    setObjectName("Background");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not clear the area beforehand, so paintEvent() has to cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent) {
        // The filter lets the backdrop follow the parent's size without being in a layout.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
}

namespace {

// A radial gradient stretched over `box`: the tint at the centre, a third of its alpha at 0.55
// of the way out, nothing at the edge of the box's inscribed ellipse.
void paint_glow(QPainter& painter, const QRectF& box, const QColor& tint) {
    painter.save();
    // Drawing happens in a unit square mapped onto the box, which turns the round gradient into an
    // ellipse: a 700 by 660 box gets radii of 350 and 330.
    painter.translate(box.center());
    painter.scale(box.width() / 2.0, box.height() / 2.0);
    QRadialGradient g(QPointF(0, 0), 1.0);
    g.setColorAt(0.0, tint);
    g.setColorAt(0.55, UiTheme::with_alpha(tint, tint.alphaF() * 0.35));
    g.setColorAt(1.0, UiTheme::with_alpha(tint, 0.0));
    painter.fillRect(QRectF(-1, -1, 2, 2), g);
    painter.restore();
}

}  // namespace

void Backdrop::paint_layers(QPainter& painter, const QRectF& rect, const UiTheme::Palette& p) {
    const double w = rect.width();
    const double h = rect.height();
    const QColor bg = p.value("bg");
    QLinearGradient base(rect.topLeft(), rect.bottomLeft());
    base.setColorAt(0.0, p.value("bg_alt"));
    base.setColorAt(0.55, bg);
    base.setColorAt(1.0, bg);
    painter.fillRect(rect, base);
    painter.save();
    // The glows reach past the edges; the first spans 0.42 to 1.12 of the width and starts 0.20 of
    // the height above the top. The clip keeps them within rect.
    painter.setClipRect(rect);
    paint_glow(painter, QRectF(rect.x() + 0.42 * w, rect.y() - 0.20 * h, 0.70 * w, 0.66 * h),
               p.value("glow"));
    paint_glow(painter, QRectF(rect.x() - 0.30 * w, rect.y() + 0.58 * h, 0.85 * w, 0.57 * h),
               UiTheme::with_alpha(p.value("accent"), 0.1));
    painter.restore();
    // Painted after the glows, so it fades them into the background colour over the bottom 28
    // percent, reaching 0.72 opacity at the edge.
    const QRectF shade(rect.x(), rect.y() + 0.72 * h, w, 0.28 * h);
    QLinearGradient low(shade.topLeft(), shade.bottomLeft());
    low.setColorAt(0.0, UiTheme::with_alpha(bg, 0.0));
    low.setColorAt(1.0, UiTheme::with_alpha(bg, 0.72));
    painter.fillRect(shade, low);
}

bool Backdrop::event(QEvent* event) {
    // At this event parentWidget() is still the old parent, so its filter can be removed; by
    // ParentChange it is the new one, or null when detached.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    if (event->type() == QEvent::ParentChange && parentWidget()) {
        parentWidget()->installEventFilter(this);
        setGeometry(parentWidget()->rect());
        // Puts the backdrop beneath the new parent's other children, which would otherwise be
        // covered.
        lower();
    }
    return QWidget::event(event);
}

bool Backdrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is only observed; returning true would keep the parent from handling its own
    // resize.
    return false;
}

const QPixmap& Backdrop::layers(const UiTheme::Palette& palette, const QSize& size, qreal dpr) {
    // One entry per palette: a new size (a rotated or resized window) replaces it.
    static std::map<const UiTheme::Palette*, QPixmap> cache;
    const QSize px = (QSizeF(size) * dpr).toSize();
    // A first use inserts a null pixmap, whose size differs from any real one, so it is painted
    // below. The key is the palette's address: colours changed in place would not redraw an image
    // already cached. The returned reference stays valid in the map, but its content changes when
    // the same palette is asked for at another size.
    QPixmap& pixmap = cache[&palette];
    // Sizes are compared in device pixels: 400 by 800 at a ratio of 2 needs an 800 by 1600 image.
    if (pixmap.size() != px || pixmap.devicePixelRatio() != dpr) {
        // Opaque, so drawing it is a plain copy rather than a blend.
        QImage image(px, QImage::Format_RGB32);
        image.setDevicePixelRatio(dpr);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paint_layers(p, QRectF(QPointF(0, 0), QSizeF(size)), palette);
        p.end();
        pixmap = QPixmap::fromImage(std::move(image));
    }
    return pixmap;
}

void Backdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, layers(*palette_, size(), devicePixelRatioF()));
}

}  // namespace dvl::ui
