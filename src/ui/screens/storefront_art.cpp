#include "ui/screens/storefront_art.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>
#include <array>
#include <cmath>
#include <numbers>

#include "ui/kit/ui_theme.h"
#include "ui/screens/frame_pacing.h"

namespace dvl::ui {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double MIN_DRAW_SIZE = 40.0;
// The small captions (the tagline, the sale tag) stay readable on the smallest art.
constexpr int MIN_TEXT_PX = 8;

QColor alpha(QColor c, double a) {
    c.setAlphaF(static_cast<float>(a));
    return c;
}

// A box with its border inside it, as a styled box draws one.
void box(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border, double width,
         double radius) {
    p.setBrush(fill);
    if (width > 0.0) {
        p.setPen(QPen(border, width));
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

// The palette's colours for one drawing of the art.
struct ArtColors {
    QColor primary, accent, bg, bg_alt, line, on_primary, on_accent, surface_alt, info, danger,
        text;
    ArtColors() {
        const UiTheme::Palette& pal = UiTheme::palette();
        auto c = [&pal](const char* key) {
            return pal.value(QLatin1String(key), QColor(255, 0, 255));
        };
        primary = c("primary");
        accent = c("accent");
        bg = c("bg");
        bg_alt = c("bg_alt");
        line = c("line");
        on_primary = c("on_primary");
        on_accent = c("on_accent");
        surface_alt = c("surface_alt");
        info = c("info");
        danger = c("danger");
        text = c("text");
    }
};

// A soft shadow around a box, `size` pixels wide, fading out from `color`: rings of two
// pixels, each lighter than the one inside it.
void shadow(QPainter& p, const QRectF& r, double radius, double size, const QColor& color) {
    p.setBrush(Qt::NoBrush);
    const double base = color.alphaF();
    for (double d = 0.0; d < size; d += 2.0) {
        const double fade = 1.0 - (d + 1.0) / size;
        p.setPen(QPen(alpha(color, base * fade * fade), 2.0));
        const double grow = d + 1.0;
        p.drawRoundedRect(r.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
}

// Text with its baseline at `baseline` in a field of `width` from `left`, whole even when
// wider than that.
void text_at(QPainter& p, double left, double baseline, double width, Qt::Alignment align,
             const QString& text) {
    const QFontMetricsF fm(p.font());
    p.drawText(QRectF(left, baseline - fm.ascent(), std::max(0.0, width), fm.height()),
               align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
}

// The shop's name as the sign spells it, in capitals.
const QString& shop_name() {
    static const QString name = QStringLiteral("Дворлавка").toUpper();
    return name;
}

// Font sizes and corner radii given as a share of the height are whole pixels.
int whole(double v) {
    return std::max(1, static_cast<int>(v));
}

}  // namespace

StorefrontArt::StorefrontArt(QWidget* parent)
    : QWidget(parent), frames_(this, [this](double seconds) { advance(seconds); }) {
    setMinimumHeight(MIN_HEIGHT);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

StorefrontArt::~StorefrontArt() = default;

void StorefrontArt::advance(double seconds) {
    pulse_ = std::fmod(pulse_ + PULSE_SPEED * seconds, TWO_PI);
    if (pulse_ < 0.0) pulse_ += TWO_PI;
    update();
}

bool StorefrontArt::animating() const {
    return frames_.running();
}

int StorefrontArt::name_size(double room, double height) {
    // A tall, narrow art would make the name wider than its sign: it shrinks to fit between
    // the bolts. Worked out again only when the size changes.
    const QSize key(static_cast<int>(room), static_cast<int>(height));
    if (key == name_key_ && name_px_ > 0) return name_px_;
    int px = whole(0.068 * height);
    while (px > MIN_TEXT_PX &&
           QFontMetricsF(UiTheme::font(px, true)).horizontalAdvance(shop_name()) > room) {
        --px;
    }
    name_key_ = key;
    name_px_ = px;
    return px;
}

namespace {

// A picture of `area` (in the art's pixels) drawn by `paint` in the art's coordinates.
template <class Paint>
QImage picture(QRectF& area, qreal dpr, Paint paint) {
    area = QRectF(QPointF(std::floor(area.left()), std::floor(area.top())),
                  QPointF(std::ceil(area.right()), std::ceil(area.bottom())));
    QImage image((area.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(-area.topLeft());
    paint(p);
    return image;
}

}  // namespace

void StorefrontArt::draw_below(QPainter& p) {
    const ArtColors k;
    const double W = width();
    const double H = height();
    const double radius = whole(0.035 * H);
    // Ground: the street, the pavement slab and its markings.
    p.fillRect(QRectF(0, 0.84 * H, W, 0.16 * H), alpha(k.bg_alt, 0.85));
    p.fillRect(QRectF(0.08 * W, 0.8 * H, 0.84 * W, 0.1 * H), k.bg_alt);
    p.setPen(QPen(alpha(k.line, 0.45), 1.5));
    for (int i = 0; i < 6; ++i) {
        const double x = 0.13 * W + i * 0.12 * W;
        p.drawLine(QPointF(x, 0.84 * H), QPointF(x + 0.05 * W, 0.84 * H));
    }

    // The building.
    const QRectF building(0.11 * W, 0.24 * H, 0.78 * W, 0.59 * H);
    shadow(p, building, radius, 12, QColor::fromRgbF(0, 0, 0, 0.3f));
    box(p, building, k.surface_alt, k.line, 2, radius);
}

void StorefrontArt::draw_above(QPainter& p) {
    const ArtColors k;
    const double W = width();
    const double H = height();
    const double radius = whole(0.035 * H);
    // The sign with the shop's name, glowing with the pulse.
    const QRectF sign(0.2 * W, 0.17 * H, 0.6 * W, 0.13 * H);
    box(p, sign, k.primary, {}, 0, radius);
    p.setFont(UiTheme::font(name_size(sign.width() - 2 * (0.025 * W + 0.024 * H), H), true));
    p.setPen(k.on_primary);
    text_at(p, sign.left(), sign.top() + 0.083 * H, sign.width(), Qt::AlignHCenter, shop_name());
    const QColor bolt = alpha(k.on_primary, 0.7);
    disc(p, QPointF(sign.left() + 0.025 * W, sign.center().y()), 0.012 * H, bolt);
    disc(p, QPointF(sign.right() - 0.025 * W, sign.center().y()), 0.012 * H, bolt);

    // The striped awning with its scalloped edge.
    const QRectF awning(0.14 * W, 0.34 * H, 0.72 * W, 0.1 * H);
    const double stripe = awning.width() / 8;
    const QColor dark = UiTheme::darkened(k.primary, 0.28);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 8; ++i) {
        const double x0 = awning.left() + i * stripe;
        const double x1 = x0 + stripe + 0.5;
        const std::array<QPointF, 5> shape{
            QPointF(x0, awning.top()), QPointF(x1, awning.top()), QPointF(x1, awning.bottom()),
            QPointF((x0 + x1) / 2, awning.bottom() + 0.035 * H), QPointF(x0, awning.bottom())};
        p.setBrush(i % 2 == 0 ? k.primary : dark);
        p.drawPolygon(shape.data(), static_cast<int>(shape.size()));
    }

    // The shop window with its glare.
    const QRectF window(0.17 * W, 0.47 * H, 0.45 * W, 0.29 * H);
    box(p, window, alpha(k.bg, 0.92), alpha(k.primary, 0.55), 2, whole(0.016 * H));
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 3.0));
    p.drawLine(QPointF(window.left() + 0.06 * W, window.top() + 0.02 * H),
               QPointF(window.left() + 0.02 * W, window.bottom() - 0.02 * H));

    // Two shelves of goods behind the glass.
    // Seen through the glass, which is the page's own colour: on the light palette the pale
    // lilac is darkened like the catalog's colours.
    static const QColor LILAC("#C7A0FF");
    const QColor glass_colour = UiTheme::over(alpha(k.bg, 0.92), k.surface_alt);
    std::array<QColor, 5> goods{k.primary, k.accent, k.info, k.danger, LILAC};
    for (QColor& good : goods) good = UiTheme::legible_on(good, glass_colour);
    const std::array<double, 2> shelf_y{window.top() + 0.1 * H, window.top() + 0.19 * H};
    const std::array<double, 2> goods_h{0.036 * H, 0.03 * H};
    for (std::size_t row = 0; row < shelf_y.size(); ++row) {
        p.setPen(QPen(alpha(k.line, 0.8), 2.0));
        p.drawLine(QPointF(window.left() + 0.03 * W, shelf_y[row]),
                   QPointF(window.right() - 0.03 * W, shelf_y[row]));
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 5; ++k) {
            p.setBrush(alpha(goods[static_cast<std::size_t>(k)], 0.92));
            const double bottom = shelf_y[row] - 2;
            p.drawRoundedRect(QRectF(window.left() + 0.045 * W + k * 0.078 * W,
                                     bottom - goods_h[row], 0.035 * W, goods_h[row]),
                              3, 3);
        }
    }

    // Open all hours.
    p.setFont(UiTheme::font(whole(0.035 * H), true));
    p.setPen(alpha(k.accent, 0.95));
    text_at(p, window.left() + 0.04 * W, window.bottom() - 0.025 * H, 0.1 * W, Qt::AlignLeft,
            QStringLiteral("24"));

    // The door, its glass and handle.
    const QRectF door(0.67 * W, 0.47 * H, 0.15 * W, 0.36 * H);
    box(p, door, alpha(k.bg, 0.95), k.line, 2, whole(0.018 * H));
    const QRectF glass(door.left() + 0.018 * W, door.top() + 0.025 * H, door.width() - 0.036 * W,
                       0.17 * H);
    box(p, glass, alpha(k.primary, 0.1), alpha(k.primary, 0.35), 1, 6);
    disc(p, QPointF(door.right() - 0.022 * W, door.center().y() + 0.035 * H), 0.009 * H, k.accent);

    // Light falling from the window onto the pavement.
    disc(p, QPointF(window.center().x(), window.bottom() + 0.02 * H), 0.1 * H,
         alpha(k.accent, 0.06));

    // The tagline under the sign.
    const QRectF pill(0.31 * W, 0.315 * H, 0.38 * W, 0.043 * H);
    box(p, pill, alpha(k.bg, 0.82), alpha(k.primary, 0.55), 1, 20);
    p.setFont(UiTheme::font(std::max(MIN_TEXT_PX, whole(0.025 * H)), false));
    p.setPen(alpha(k.text, 0.88));
    static const QString TAGLINE = QStringLiteral("продукты • 24 часа");
    text_at(p, pill.left(), pill.top() + 0.029 * H, pill.width(), Qt::AlignHCenter, TAGLINE);

    // A potted plant by the window.
    box(p, QRectF(0.14 * W, 0.76 * H, 0.05 * W, 0.065 * H), alpha(k.primary, 0.22),
        alpha(k.primary, 0.45), 1, 6);
    disc(p, QPointF(0.165 * W, 0.74 * H), 0.032 * H, alpha(k.primary, 0.55));
    disc(p, QPointF(0.155 * W, 0.735 * H), 0.02 * H, alpha(k.primary, 0.35));
    disc(p, QPointF(0.18 * W, 0.735 * H), 0.018 * H, alpha(k.primary, 0.3));

    // A sale tag hanging by the door.
    box(p, sale_tag(W, H), k.accent, {}, 0, 7);
    disc(p, QPointF(0.825 * W, 0.4425 * H), 0.006 * H, alpha(k.on_accent, 0.8));
    p.setFont(sale_font(H));
    p.setPen(k.on_accent);
    text_at(p, 0.835 * W, 0.452 * H, 0.055 * W, Qt::AlignLeft, sale_text());
}

const QString& StorefrontArt::sale_text() {
    static const QString text = QStringLiteral("−20%");
    return text;
}

const QFont& StorefrontArt::sale_font(double height) {
    return UiTheme::font(std::max(MIN_TEXT_PX, whole(0.018 * height)), true);
}

QRectF StorefrontArt::sale_tag(double width, double height) {
    // On a small art the caption keeps its smallest readable size, wider than the tag's share
    // of the width: the tag then grows to the right to hold it, with the same room after it
    // as at full size.
    const double text_w = QFontMetricsF(sale_font(height)).horizontalAdvance(sale_text());
    const double right = std::max(0.9 * width, 0.835 * width + text_w + 0.01 * width);
    return QRectF(0.81 * width, 0.42 * height, right - 0.81 * width, 0.045 * height);
}

void StorefrontArt::make_layers() {
    const double W = width();
    const double H = height();
    const qreal dpr = devicePixelRatioF();
    const void* palette = &UiTheme::palette();
    if (layers_size_ == size() && layers_dpr_ == dpr && layers_palette_ == palette) return;
    layers_size_ = size();
    layers_dpr_ = dpr;
    layers_palette_ = palette;
    const QColor primary = UiTheme::color("primary");

    // The glow's two discs and the sign's halo at full strength: the pulse sets how much of
    // them shows.
    auto disc_layer = [&](Layer& layer, QPointF centre, double r) {
        layer.at = QRectF(centre - QPointF(r, r), centre + QPointF(r, r)).adjusted(-1, -1, 1, 1);
        layer.image = picture(layer.at, dpr, [&](QPainter& p) { disc(p, centre, r, primary); });
    };
    disc_layer(glow_outer_, QPointF(0.5 * W, 0.36 * H), 0.46 * H);
    disc_layer(glow_inner_, QPointF(0.5 * W, 0.36 * H), 0.27 * H);
    const QRectF sign(0.2 * W, 0.17 * H, 0.6 * W, 0.13 * H);
    sign_glow_.at = sign.adjusted(-17, -17, 17, 17);
    sign_glow_.image = picture(
        sign_glow_.at, dpr, [&](QPainter& p) { shadow(p, sign, whole(0.035 * H), 16, primary); });

    // The ground and the building (with its shadow) lie below the halo; the rest above it.
    below_.at = QRectF(0, 0.24 * H - 13, W, H - (0.24 * H - 13));
    below_.image = picture(below_.at, dpr, [&](QPainter& p) { draw_below(p); });
    // From the sign down to the light pool, and from the plant's leaves to the sale tag.
    const double left = std::min(0.11 * W, 0.165 * W - 0.032 * H) - 1;
    const double right = std::max(0.9 * W, sale_tag(W, H).right()) + 2;
    above_.at = QRectF(left, 0.17 * H - 1, right - left, 0.74 * H + 2);
    above_.image = picture(above_.at, dpr, [&](QPainter& p) { draw_above(p); });
}

void StorefrontArt::paintEvent(QPaintEvent*) {
    const double W = width();
    const double H = height();
    if (W < MIN_DRAW_SIZE || H < MIN_DRAW_SIZE) return;
    make_layers();

    const double s = std::sin(pulse_);
    const double g = 0.1 + 0.035 * s;
    QPainter p(this);
    auto put = [&p](const Layer& layer, double opacity) {
        p.setOpacity(opacity);
        p.drawImage(layer.at.topLeft(), layer.image);
    };
    // The glow only shows around the building, which covers the middle of it whole: only the
    // parts around it are laid down.
    const double r = whole(0.035 * H);
    const QRectF building(0.11 * W, 0.24 * H, 0.78 * W, 0.59 * H);
    const QRectF hole(
        QPointF(std::ceil(building.left() + 1), std::ceil(building.top() + r + 1)),
        QPointF(std::floor(building.right() - 1), std::floor(building.bottom() - r - 1)));
    auto put_around = [&p, &hole](const Layer& layer, double opacity) {
        p.setOpacity(opacity);
        const QRectF a = layer.at;
        const qreal dpr = layer.image.devicePixelRatio();
        const std::array<QRectF, 4> parts{
            QRectF(QPointF(a.left(), a.top()), QPointF(a.right(), hole.top())),
            QRectF(QPointF(a.left(), hole.bottom()), QPointF(a.right(), a.bottom())),
            QRectF(QPointF(a.left(), hole.top()), QPointF(hole.left(), hole.bottom())),
            QRectF(QPointF(hole.right(), hole.top()), QPointF(a.right(), hole.bottom()))};
        for (const QRectF& part : parts) {
            const QRectF target = part.intersected(a);
            if (target.width() <= 0 || target.height() <= 0) continue;
            const QRectF source((target.topLeft() - a.topLeft()) * dpr, target.size() * dpr);
            p.drawImage(target.topLeft(), layer.image, source);
        }
    };
    put_around(glow_outer_, g);
    put_around(glow_inner_, 0.55 * g);
    put(below_, 1.0);
    put(sign_glow_, 0.3 + 0.1 * s);
    put(above_, 1.0);
}

}  // namespace dvl::ui
