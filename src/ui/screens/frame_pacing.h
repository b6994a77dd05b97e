#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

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

// The frame timer of a drawn view: started when the view is shown, stopped when it is hidden;
// each tick the view asks for the seconds since the last one.
class FrameTicker {
  public:
    void start(QWidget* owner) {
        if (timer_.isActive()) return;
        timer_.start(frame_interval_ms(owner), Qt::PreciseTimer, owner);
        clock_.start();
    }
    void stop() {
        timer_.stop();
        clock_.invalidate();
    }
    bool running() const { return timer_.isActive(); }
    bool is(int timer_id) const { return timer_id == timer_.timerId(); }
    double step() { return frame_step(clock_); }

  private:
    QBasicTimer timer_;
    QElapsedTimer clock_;
};

}  // namespace dvl::ui
