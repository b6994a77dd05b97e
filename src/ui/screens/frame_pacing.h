#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QScreen>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/kit/motion_gate.h"

namespace dvl::ui {

// The drawn views step once per frame of the display they are on: its refresh rate when the
// system tells it, 60 Hz otherwise.
inline int frame_interval_ms(const QWidget* widget) {
    const QScreen* screen = widget ? widget->screen() : nullptr;
    double hz = screen ? screen->refreshRate() : 0.0;
    if (!std::isfinite(hz) || hz < 20.0 || hz > 500.0) hz = 60.0;
    return std::max(1, static_cast<int>(std::lround(1000.0 / hz)));
}

// The seconds since the last frame, restarting the clock. A stall (a breakpoint, the app in
// the background) counts as a tenth of a second at most, so nothing jumps when it resumes.
inline double frame_step(QElapsedTimer& clock) {
    if (!clock.isValid()) {
        clock.start();
        return 0.0;
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    clock.restart();
    return std::clamp(seconds, 0.0, 0.1);
}

// The frame timer of a drawn view. It ticks only while the view may move: shown, not covered
// by a sheet, its window in front and motion not reduced; it follows the view's own show,
// hide and activation events and the kit's motion gate. Each tick hands the seconds since the
// last one to `on_frame`.
class FrameTicker : public QObject {
  public:
    FrameTicker(QWidget* owner, std::function<void(double)> on_frame)
        : owner_(owner), on_frame_(std::move(on_frame)) {
        owner->installEventFilter(this);
        QObject::connect(&MotionGate::instance(), &MotionGate::changed, this, [this] { sync(); });
    }

    bool running() const { return timer_.isActive(); }
    // Starts or stops the timer as the view's state now says.
    void sync() {
        if (MotionGate::instance().may_move(owner_, inactive_)) {
            if (timer_.isActive()) return;
            timer_.start(frame_interval_ms(owner_), Qt::PreciseTimer, this);
            clock_.start();
        } else {
            timer_.stop();
            clock_.invalidate();
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != owner_) return false;
        switch (event->type()) {
            case QEvent::Show:
                // A window shown anew counts as in front until it hears otherwise.
                inactive_ = false;
                sync();
                break;
            case QEvent::Hide:
                sync();
                break;
            case QEvent::WindowActivate:
                inactive_ = false;
                sync();
                break;
            case QEvent::WindowDeactivate:
                inactive_ = true;
                sync();
                break;
            default:
                break;
        }
        return false;
    }
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != timer_.timerId()) {
            QObject::timerEvent(event);
            return;
        }
        on_frame_(frame_step(clock_));
    }

  private:
    QWidget* owner_;
    std::function<void(double)> on_frame_;
    QBasicTimer timer_;
    QElapsedTimer clock_;
    bool inactive_ = false;
};

}  // namespace dvl::ui
