#include "ui/screens/storefront_art.h"

#include <QPaintEvent>

namespace dvl::ui {

StorefrontArt::StorefrontArt(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(MIN_HEIGHT);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

StorefrontArt::~StorefrontArt() = default;

void StorefrontArt::advance(double seconds) {
    pulse_ += 0.7 * seconds;
    update();
}

bool StorefrontArt::animating() const {
    return frame_timer_ != 0;
}

void StorefrontArt::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
}
void StorefrontArt::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
}
void StorefrontArt::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
}
void StorefrontArt::timerEvent(QTimerEvent* event) {
    QWidget::timerEvent(event);
}

}  // namespace dvl::ui
