// Running the rest of the current event as the event loop would: what the tools and the
// benchmarks rely on before they picture or time a window.

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "ui/kit/settle.h"

using dvl::ui::settle;

namespace {

// Counts the update requests one window receives.
class UpdateWatch final : public QObject {
  public:
    int requests = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) ++requests;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

class SettleTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // A widget added to a shown layout is shown only by a queued call, and its size comes from
    // a posted layout request: both have happened once settled.
    void shows_and_lays_out_what_a_layout_queued() {
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto* column = new QVBoxLayout(&window);
        window.resize(300, 400);
        window.show();
        settle();
        auto* added = new QWidget;
        added->setMinimumHeight(120);
        column->addWidget(added);
        QVERIFY(!added->isVisible());
        settle();
        QVERIFY(added->isVisible());
        QCOMPARE(added->width(), window.width() - column->contentsMargins().left() -
                                     column->contentsMargins().right());
        QVERIFY(added->height() >= 120);
    }

    // Zero-delay single shots that queue more of themselves, end-of-frame work kept outside Qt
    // that defers more of its own, and widgets handed to deleteLater: all done in one call.
    void runs_chains_of_queued_work_to_the_end() {
        int shots = 0;
        std::function<void()> next = [&] {
            if (++shots < 6) QTimer::singleShot(0, next);
        };
        QTimer::singleShot(0, next);
        int frames_left = 4;
        int frames_run = 0;
        const auto end_of_frame = [&] {
            if (frames_left == 0) return false;
            --frames_left;
            ++frames_run;
            return true;
        };
        QPointer<QObject> doomed = new QObject;
        doomed->deleteLater();
        settle(nullptr, end_of_frame);
        QCOMPARE(shots, 6);
        QCOMPARE(frames_run, 4);
        QVERIFY(doomed.isNull());
    }

    // A held window's update requests are swallowed (its paint is the caller's); other
    // windows' are delivered.
    void holds_back_only_the_named_window_s_updates() {
        QWidget held, other;
        for (QWidget* w : {&held, &other}) {
            w->setAttribute(Qt::WA_DontShowOnScreen);
            w->resize(100, 100);
            w->show();
        }
        settle();
        UpdateWatch held_watch, other_watch;
        held.installEventFilter(&held_watch);
        other.installEventFilter(&other_watch);
        held.update();
        other.update();
        settle(&held);
        QCOMPARE(held_watch.requests, 0);
        QVERIFY(other_watch.requests > 0);
    }

    // Work that never ends (a view that posts something every round) is cut off.
    void stops_after_its_rounds() {
        int rounds = 0;
        settle(
            nullptr, [&] { return ++rounds > 0; }, 5);
        QCOMPARE(rounds, 5);
    }
};

QTEST_MAIN(SettleTest)
#include "settle_test.moc"
