#include "ui/kit/touch_scroll_container.h"

#include <QApplication>
#include <QInputDevice>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTouchEvent>
#include <cmath>
#include <utility>
#include <vector>

#include "ui/kit/painted_card.h"
#include "ui/kit/ui_theme.h"

namespace dvl::ui {

namespace {

// Sees pointer events before any widget and hands them to the scroll area that tracks them.
// Qt offers an event to the application's filters once for every widget it passes through on
// its way up, so the handlers are written to be safe when the same event comes again.
class TouchScrollFilter : public QObject {
  public:
    static TouchScrollFilter& instance() {
        static auto* filter = [] {
            auto* f = new TouchScrollFilter;
            qApp->installEventFilter(f);
            return f;
        }();
        return *filter;
    }

    void forget(TouchScrollContainer* area) {
        if (active_ == area) active_ = nullptr;
    }

    void add_layer(QWidget* layer, TouchScrollContainer* area) {
        std::erase_if(layers_, [](const Layer& l) { return !l.layer || !l.area; });
        layers_.push_back({layer, area});
    }

    // The area a layer over it hands its drags to, when the widget is inside such a layer;
    // with it the layer itself.
    static std::pair<TouchScrollContainer*, QWidget*> layer_area(QWidget* target) {
        for (QWidget* w = target; w; w = w->parentWidget()) {
            for (const Layer& l : instance().layers_) {
                if (l.layer == w && l.area) return {l.area, w};
            }
        }
        return {nullptr, nullptr};
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() != Qt::LeftButton || !watched->isWidgetType()) return false;
                if (active_ && active_->is_tracking()) return false;
                TouchScrollContainer* area = innermost(static_cast<QWidget*>(watched));
                if (area &&
                    area->pointer_press(e->globalPosition(), static_cast<QWidget*>(watched)))
                    return true;
                if (area && area->is_tracking()) active_ = area;
                return false;
            }
            case QEvent::MouseMove: {
                if (!active_ || !active_->is_tracking()) return false;
                auto* e = static_cast<QMouseEvent*>(event);
                return active_->pointer_move(e->globalPosition());
            }
            case QEvent::MouseButtonRelease: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() != Qt::LeftButton || !active_ || !active_->is_tracking())
                    return false;
                TouchScrollContainer* area = active_;
                const bool consumed = area->pointer_release();
                if (!area->is_tracking()) active_ = nullptr;
                return consumed;
            }
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                return touch(watched, static_cast<QTouchEvent*>(event));
            default:
                return false;
        }
    }

  private:
    // Touches reach the filter only where a widget takes touch events; elsewhere Qt turns them
    // into emulated mouse events, which the mouse path above handles.
    bool touch(QObject* watched, QTouchEvent* e) {
        if (e->points().isEmpty() || !watched->isWidgetType()) return false;
        const QPointF global = e->points().first().globalPosition();
        if (e->type() == QEvent::TouchBegin) {
            if (active_ && active_->is_tracking()) return false;
            TouchScrollContainer* area = innermost(static_cast<QWidget*>(watched));
            if (!area || !area->touch_mode()) return false;
            area->pointer_press(global, static_cast<QWidget*>(watched));
            if (area->is_tracking()) active_ = area;
            return false;
        }
        if (!active_ || !active_->is_tracking() || !active_->touch_mode()) return false;
        if (e->type() == QEvent::TouchUpdate) {
            active_->pointer_move(global);
            return true;
        }
        TouchScrollContainer* area = active_;
        const bool consumed = area->pointer_release();
        active_ = nullptr;
        return consumed;
    }

    // The scroll area nearest above the widget under the pointer: an inner area beats the one
    // it is nested in, and a layer that holds the pointer itself shields the areas beneath,
    // unless it hands its drags to an area (scroll_from).
    static TouchScrollContainer* innermost(QWidget* target) {
        for (QWidget* w = target; w; w = w->parentWidget()) {
            if (auto* area = qobject_cast<TouchScrollContainer*>(w)) return area;
        }
        return layer_area(target).first;
    }

    struct Layer {
        QPointer<QWidget> layer;
        QPointer<TouchScrollContainer> area;
    };
    QPointer<TouchScrollContainer> active_;
    std::vector<Layer> layers_;
};

bool has_touchscreen() {
    for (const QInputDevice* device : QInputDevice::devices()) {
        if (device->type() == QInputDevice::DeviceType::TouchScreen) return true;
    }
    return false;
}

}  // namespace

TouchScrollContainer::TouchScrollContainer(QWidget* parent)
    : QScrollArea(parent), touch_mode_(has_touchscreen()) {
    setObjectName("TouchScroll");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QString());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0, 0));
    setPalette(pal);
    QStyle* style = UiTheme::make().style.get();
    verticalScrollBar()->setStyle(style);
    horizontalScrollBar()->setStyle(style);
    TouchScrollFilter::instance();
}

TouchScrollContainer::~TouchScrollContainer() {
    TouchScrollFilter::instance().forget(this);
}

void TouchScrollContainer::scroll_from(QWidget* layer) {
    if (layer) TouchScrollFilter::instance().add_layer(layer, this);
}

bool TouchScrollContainer::pointer_press(const QPointF& global, QWidget* target) {
    if (tracking_) return false;
    const auto [handed_to, layer] = TouchScrollFilter::layer_area(target);
    // A press on a layer handed to this area counts as one on the area, wherever it lies.
    const bool on_layer = handed_to == this && layer->isVisible();
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    if (!isVisible() || !(on_layer || area.contains(global.toPoint()))) return false;
    // The buttons looked for are this area's own, or the layer's.
    const QWidget* top = on_layer ? layer->parentWidget() : this;
    tracking_ = true;
    dragging_ = false;
    press_pos_ = global;
    last_pos_ = global;
    pressed_button_ = nullptr;
    pressed_card_ = nullptr;
    for (QWidget* w = target; w && w != top; w = w->parentWidget()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isVisible()) {
            pressed_button_ = b;
            break;
        }
        if (auto* card = qobject_cast<PaintedCard*>(w); card && card->isVisible()) {
            pressed_card_ = card;
            break;
        }
    }
    button_was_disabled_ = pressed_button_ && !pressed_button_->isEnabled();
    return false;
}

bool TouchScrollContainer::pointer_move(const QPointF& global) {
    if (!tracking_) return false;
    if (!dragging_) {
        const QPointF d = global - press_pos_;
        if (std::hypot(d.x(), d.y()) < DRAG_THRESHOLD) {
            last_pos_ = global;
            return false;
        }
        dragging_ = true;
        if (pressed_button_ && !button_was_disabled_) pressed_button_->setEnabled(false);
        if (pressed_card_) pressed_card_->cancel_press();
    }
    QScrollBar* bar = verticalScrollBar();
    const int max_offset = std::max(0, bar->maximum());
    const double delta = global.y() - last_pos_.y();
    last_pos_ = global;
    const double target = std::clamp(bar->value() - delta, 0.0, double(max_offset));
    bar->setValue(static_cast<int>(target));
    return true;
}

bool TouchScrollContainer::pointer_release() {
    if (!tracking_) return false;
    tracking_ = false;
    if (!dragging_) return false;
    end_drag();
    return true;
}

void TouchScrollContainer::end_drag() {
    dragging_ = false;
    if (pressed_button_ && !button_was_disabled_) pressed_button_->setEnabled(true);
    pressed_button_ = nullptr;
    pressed_card_ = nullptr;
}

bool TouchScrollContainer::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

}  // namespace dvl::ui
