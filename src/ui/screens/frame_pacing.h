#pragma once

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

}  // namespace dvl::ui
