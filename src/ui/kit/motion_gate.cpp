#include "ui/kit/motion_gate.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ui/kit/sheet.h"

namespace dvl::ui {

MotionGate::MotionGate() {
    // Only a change counts: a window system that never tells (a virtual display without a
    // window manager) leaves the views moving.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(
            app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { set_background(state != Qt::ApplicationActive); });
    }
}

MotionGate& MotionGate::instance() {
    static MotionGate* gate = new MotionGate;
    return *gate;
}

void MotionGate::set_reduced_motion(bool on) {
    if (on == reduced_motion_) return;
    reduced_motion_ = on;
    Q_EMIT changed();
}

void MotionGate::set_background(bool on) {
    if (on == background_) return;
    background_ = on;
    Q_EMIT changed();
}

void MotionGate::sheets_changed() {
    if (queued_) return;
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
        queued_ = false;
        Q_EMIT changed();
    });
}

bool MotionGate::may_move(const QWidget* view, bool window_inactive) const {
    if (!view || !view->isVisible() || reduced_motion_ || background_ || window_inactive)
        return false;
    // Another window of ours in front counts as this one being behind it, even where the window
    // system never said this one was active (a display without a window manager).
    const QWindow* focus = QGuiApplication::focusWindow();
    const QWidget* window = view->window();
    if (focus && window && window->windowHandle() && focus != window->windowHandle()) return false;
    return !Sheet::covers_widget(view);
}

}  // namespace dvl::ui
