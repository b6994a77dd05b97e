#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace dvl::ui {

// The game's own icon, drawn in code: a corner shop with a turquoise striped awning on an
// orange tile. The same picture at every size; its shapes are few and broad so that it still
// reads at 48 pixels.
void paint_app_icon(QPainter& painter, const QRectF& rect);
// The icon `side` logical pixels square at that pixel ratio, drawn once per size and kept for
// the run.
const QPixmap& app_icon_pixmap(int side, qreal dpr);
// The window's icon, at the sizes a title bar and a task bar show (16 to 128 pixels).
QIcon app_icon();

}  // namespace dvl::ui
