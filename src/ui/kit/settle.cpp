/*
 * Drains Qt's pending events in bounded rounds, with a counting event filter on the application
 * telling when a round has found nothing left to do.
 */
#include "ui/kit/settle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace dvl::ui {

namespace {

// Counts the events Qt delivers while it is installed on the application; holds back one
// window's update requests.
class EventCounter final : public QObject {
  public:
    explicit EventCounter(const QWidget* held) : held_(held) {}
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        ++count;
        // The held request has already been counted, so a round that swallowed one is followed by
        // another while rounds remain.
        if (held_ != nullptr && watched == held_ && event->type() == QEvent::UpdateRequest)
            return true;
        return QObject::eventFilter(watched, event);
    }

  private:
    const QWidget* held_;
};

}  // namespace

void settle(const QWidget* held, const std::function<bool()>& also, int max_rounds) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    EventCounter counter(held);
    app->installEventFilter(&counter);
    for (int round = 0; round < max_rounds; ++round) {
        counter.count = 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Runs after Qt's own events; when it did something another round follows, as that work
        // may have posted new events.
        const bool ran_more = also && also();
        if (counter.count == 0 && !ran_more) break;
    }
    app->removeEventFilter(&counter);
}

}  // namespace dvl::ui
