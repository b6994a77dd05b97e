#pragma once

// The end of a cold start: once the window has painted its first frame (and that event, with
// the frame's flush to the screen, is done), the program prints the wall clock in nanoseconds
// and ends at once, so that a timer outside can take the time from its own start to the frame
// and an instruction count covers the start alone.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace dvl::bench {

class FirstFrame final : public QObject {
  public:
    // `part`, when given, is what the frame must show: the frame ends at its first paint (or
    // one of its children's) rather than at the first paint of anything in the window.
    explicit FirstFrame(QWidget& window, QWidget* part = nullptr)
        : QObject(&window), window_(window), part_(part) {}
    // Any widget's paint in the window: the frame is painted in one pass, and the window itself
    // gets no paint event when its screen covers it whole.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_ &&
            (part_ == nullptr || part_ == watched ||
             part_->isAncestorOf(static_cast<QWidget*>(watched)))) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::printf("%lld\n",
                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget& window_;
    QWidget* part_;
    bool seen_ = false;
};

inline void end_at_first_frame(QWidget& window, QWidget* part = nullptr) {
    QCoreApplication::instance()->installEventFilter(new FirstFrame(window, part));
}

}  // namespace dvl::bench
