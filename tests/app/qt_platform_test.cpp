// The Qt side of the device: the end of the frame, timers and their handles, the log through
// Qt's message handler, the clock and the data directory.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/game_start.h"
#include "app/qt_platform.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/save_manager.h"

using dvl::TimerHandle;
using dvl::app::QtScheduler;

namespace {

struct Captured {
    QtMsgType type;
    QString text;
};
std::vector<Captured>* captured = nullptr;

void capture(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (captured) captured->push_back({type, text});
}

// Runs the event loop until it has nothing left to do now (no waiting for timers).
void run_queued() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

}  // namespace

class QtPlatformTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Deferred work runs after the event that deferred it, in the order deferred, and work
    // deferred by deferred work waits for the next round rather than running inside it.
    void defer_runs_after_the_current_event() {
        QtScheduler scheduler;
        std::vector<std::string> log;
        std::vector<TimerHandle> handles;
        bool inside_event_done = false;
        QTimer::singleShot(0, [&] {
            handles.push_back(scheduler.defer([&] {
                log.push_back("first");
                handles.push_back(scheduler.defer([&] { log.push_back("nested"); }));
                log.push_back("first done");
            }));
            handles.push_back(scheduler.defer([&] { log.push_back("second"); }));
            log.push_back("event done");
            inside_event_done = true;
        });
        QVERIFY(log.empty());
        QTRY_VERIFY(inside_event_done);
        run_queued();
        const std::vector<std::string> want{"event done", "first", "first done", "second",
                                            "nested"};
        QCOMPARE(log, want);
        for (const auto& handle : handles) QVERIFY(!handle.pending());
    }

    // Another thread's work comes back as a queued call: it runs on the main thread, in the
    // event loop's turn, never inside the call that posted it.
    void a_callback_posted_from_another_thread_runs_on_the_main_thread() {
        QtScheduler scheduler;
        std::vector<std::thread::id> ran_on;
        std::thread worker([&] {
            for (int i = 0; i < 3; ++i) {
                scheduler.post_from_any_thread(
                    [&ran_on] { ran_on.push_back(std::this_thread::get_id()); });
            }
        });
        worker.join();
        QVERIFY(ran_on.empty());
        run_queued();
        QCOMPARE(ran_on, std::vector<std::thread::id>(3, std::this_thread::get_id()));
    }

    // A callback runs only while its handle is kept and not cancelled, for the end of the
    // frame and for timers alike; a scheduler that is gone fires nothing.
    void cancelled_dropped_or_orphaned_callbacks_never_run() {
        int ran = 0;
        {
            QtScheduler scheduler;
            TimerHandle cancelled = scheduler.defer([&] { ++ran; });
            cancelled.cancel();
            QVERIFY(!cancelled.pending());
            {
                TimerHandle dropped = scheduler.defer([&] { ++ran; });
            }
            TimerHandle timer = scheduler.after(0.01, [&] { ++ran; });
            timer.cancel();
            {
                TimerHandle dropped_timer = scheduler.after(0.0, [&] { ++ran; });
            }
            TimerHandle moved_over = scheduler.after(0.0, [&] { ++ran; });
            moved_over = scheduler.defer([&] { ran += 100; });
            run_queued();
            QTest::qWait(30);
            QCOMPARE(ran, 100);
        }
        QtScheduler* orphaned = new QtScheduler;
        TimerHandle kept = orphaned->after(0.0, [&] { ++ran; });
        TimerHandle kept_defer = orphaned->defer([&] { ++ran; });
        delete orphaned;
        QTest::qWait(20);
        QCOMPARE(ran, 100);
    }

    // One-shot timers fire once each, in the order of their delays, none before its time;
    // a delay of zero or less (or no number at all) fires at the next round of the loop.
    void timers_fire_once_in_order_of_their_delays() {
        QtScheduler scheduler;
        QElapsedTimer clock;
        clock.start();
        std::vector<std::pair<std::string, qint64>> fired;
        auto note = [&](std::string name) {
            return [&, name] { fired.emplace_back(name, clock.elapsed()); };
        };
        TimerHandle late = scheduler.after(0.06, note("late"));
        TimerHandle soon = scheduler.after(0.02, note("soon"));
        TimerHandle negative = scheduler.after(-5.0, note("negative"));
        TimerHandle nan = scheduler.after(std::nan(""), note("nan"));
        QVERIFY(fired.empty());
        QTRY_COMPARE(fired.size(), std::size_t{4});
        QTest::qWait(30);
        QCOMPARE(fired.size(), std::size_t{4});
        QCOMPARE(fired[0].first, std::string("negative"));
        QCOMPARE(fired[1].first, std::string("nan"));
        QCOMPARE(fired[2].first, std::string("soon"));
        QCOMPARE(fired[3].first, std::string("late"));
        QVERIFY(fired[2].second >= 20);
        QVERIFY(fired[3].second >= 60);
        QVERIFY(!late.pending());
    }

    // The core's lines reach Qt's message handler with their type, Cyrillic intact.
    void log_goes_through_the_message_handler() {
        std::vector<Captured> lines;
        captured = &lines;
        QtMessageHandler previous = qInstallMessageHandler(capture);
        dvl::app::QtLog log;
        log.info("[SaveManager] сохранено");
        log.warn("[AdManager] нет рекламы");
        qInstallMessageHandler(previous);
        captured = nullptr;
        QCOMPARE(lines.size(), std::size_t{2});
        QCOMPARE(lines[0].type, QtInfoMsg);
        QCOMPARE(lines[0].text, QString("[SaveManager] сохранено"));
        QCOMPARE(lines[1].type, QtWarningMsg);
        QCOMPARE(lines[1].text, QString("[AdManager] нет рекламы"));
    }

    void clock_tells_unix_time_and_time_since_start() {
        dvl::app::QtClock clock;
        const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        QVERIFY(std::abs(clock.unix_time() - now) < 1.0);
        const int64_t before = clock.ticks_msec();
        QVERIFY(before >= 0 && before < 1000);
        QTest::qWait(15);
        QVERIFY(clock.ticks_msec() >= before + 15);
    }

    // The data directory is the application's own and exists once asked for; the platform
    // hands it, the clock, the scheduler and the build type to the core.
    void platform_uses_the_application_data_directory() {
        QStandardPaths::setTestModeEnabled(true);
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir(expected).removeRecursively();
        dvl::app::QtPlatform device;
        const std::filesystem::path dir = device.platform().data_dir;
        QCOMPARE(QString::fromStdString(dir.string()), expected);
        QVERIFY(std::filesystem::is_directory(dir));
        QVERIFY(expected.contains("dvorlavka-test"));
        QCOMPARE(device.platform().debug_build, dvl::app::debug_build());
        QCOMPARE(&device.platform().scheduler, static_cast<dvl::Scheduler*>(&device.scheduler()));
        QDir(expected).removeRecursively();
    }

    // Starting again goes on with the saved game; with no save the new game stays.
    void a_start_resumes_the_saved_game() {
        QTemporaryDir dir;
        {
            dvl::app::QtPlatform device(dir.path().toStdString());
            dvl::Game game(device.platform());
            QVERIFY(!dvl::app::resume_saved_game(game));
            QCOMPARE(game.state().data().day, 1);
            game.state().new_game(77);
            QVERIFY(game.economy().simulate_day().has_value());
            game.economy().next_day();
            QVERIFY(game.save()->save_game());
        }
        dvl::app::QtPlatform device(dir.path().toStdString());
        dvl::Game game(device.platform());
        QVERIFY(dvl::app::resume_saved_game(game));
        QCOMPARE(game.state().data().day, 2);
        QCOMPARE(game.state().data().rng_seed, 77);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("dvorlavka-test");
    QCoreApplication::setApplicationName("qt_platform_test");
    QtPlatformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_platform_test.moc"
