#include "ui/kit/app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <map>
#include <utility>

namespace dvl::ui {

namespace {

// The icon keeps its colours in both themes: it is the game's mark, not a piece of a screen.
const QColor ORANGE_TOP("#FF9C45");
const QColor ORANGE_BOTTOM("#E8640C");
const QColor TURQUOISE("#2FE3D3");
const QColor TURQUOISE_DEEP("#0B8F86");
const QColor CREAM("#FFF3E2");
const QColor WHITE("#FFFFFF");
const QColor WINDOW_GLASS("#C9F7F2");
const QColor INK("#3A1C06");

}  // namespace

void paint_app_icon(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Drawn on a 512-unit square.
    const double k = std::min(rect.width(), rect.height()) / 512.0;
    painter.translate(rect.center() - QPointF(256 * k, 256 * k));
    painter.scale(k, k);

    QLinearGradient tile(0, 0, 0, 512);
    tile.setColorAt(0, ORANGE_TOP);
    tile.setColorAt(1, ORANGE_BOTTOM);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(0, 0, 512, 512), 116, 116);

    // A soft shadow under the shop grounds it on the tile.
    painter.setBrush(QColor(INK.red(), INK.green(), INK.blue(), 60));
    painter.drawRoundedRect(QRectF(88, 414, 336, 22), 11, 11);

    // The shop's front.
    painter.setBrush(CREAM);
    painter.drawRoundedRect(QRectF(108, 222, 296, 200), 18, 18);

    // The awning: five stripes, turquoise and cream, each ending in a scallop; its top corners
    // are rounded.
    const QRectF awning(84, 132, 344, 92);
    const double stripe = awning.width() / 5.0;
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    outline.addRoundedRect(QRectF(awning.left(), awning.top(), awning.width(), 72), 22, 22);
    outline.addRect(QRectF(awning.left(), awning.top() + 40, awning.width(), awning.height() - 40));
    painter.setClipPath(outline.simplified());
    for (int i = 0; i < 5; ++i) {
        const double left = awning.left() + i * stripe;
        painter.setBrush(i % 2 == 0 ? TURQUOISE : WHITE);
        painter.drawRect(QRectF(left, awning.top(), stripe, awning.height() - 20));
        painter.drawEllipse(QRectF(left, awning.bottom() - 40, stripe, 40));
    }
    painter.setClipping(false);
    // The sign board over the awning.
    painter.setBrush(TURQUOISE_DEEP);
    painter.drawRoundedRect(QRectF(132, 86, 248, 58), 20, 20);
    painter.setBrush(CREAM);
    for (int i = 0; i < 3; ++i) painter.drawEllipse(QPointF(206 + i * 50, 115), 12, 12);

    // Two shop windows and the door between them.
    painter.setBrush(WINDOW_GLASS);
    painter.drawRoundedRect(QRectF(136, 268, 78, 74), 12, 12);
    painter.drawRoundedRect(QRectF(298, 268, 78, 74), 12, 12);
    painter.setBrush(TURQUOISE_DEEP);
    painter.drawRoundedRect(QRectF(222, 262, 68, 160), 14, 14);
    painter.setBrush(ORANGE_TOP);
    painter.drawEllipse(QPointF(274, 346), 8, 8);
    painter.restore();
}

const QPixmap& app_icon_pixmap(int side, qreal dpr) {
    static std::map<std::pair<int, int>, QPixmap> cache;
    const int pixels = std::max(1, static_cast<int>(std::lround(side * dpr)));
    const auto key = std::pair{side, pixels};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paint_app_icon(painter, QRectF(0, 0, pixels, pixels));
    }
    pixmap.setDevicePixelRatio(dpr);
    return cache.emplace(key, std::move(pixmap)).first->second;
}

QIcon app_icon() {
    // The sizes a window's title bar and task bar show. A larger one would be drawn before the
    // first frame for nothing: drawing the 512-pixel icon costs more than the rest of the splash.
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128}) icon.addPixmap(app_icon_pixmap(side, 1.0));
    return icon;
}

}  // namespace dvl::ui
