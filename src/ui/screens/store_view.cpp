#include "ui/screens/store_view.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>

#include "services/game.h"

namespace dvl::ui {

StoreView::StoreView(dvl::Game& game, QWidget* parent) : QWidget(parent), game_(game) {
    setMinimumHeight(320);
}

StoreView::~StoreView() = default;

void StoreView::advance(double seconds) {
    time_ += seconds;
    update();
}

bool StoreView::animating() const {
    return frame_timer_ != 0;
}

void StoreView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
}
void StoreView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
}
void StoreView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
}
void StoreView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
}
void StoreView::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
}
bool StoreView::event(QEvent* event) {
    return QWidget::event(event);
}
void StoreView::timerEvent(QTimerEvent* event) {
    QWidget::timerEvent(event);
}

}  // namespace dvl::ui
