#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <filesystem>
#include <functional>
#include <string_view>

#include "app/qt_sound.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "platform/scheduler.h"

namespace dvl::app {

// The device clock: the system's Unix time to the millisecond, and a monotonic count of
// milliseconds since this clock was made (the application's start).
class QtClock final : public Clock {
  public:
    QtClock();
    double unix_time() const override;
    int64_t ticks_msec() const override;

  private:
    QElapsedTimer since_start_;
};

// The core's deferred work on Qt's event loop. The end of the frame is a queued call: it runs
// once the event being handled now (and everything queued before it) is done. Timers are
// one-shot and run whatever the game is doing, paused or not. Everything is tied to this
// object, so nothing fires once the scheduler is gone, and to the handle, so a cancelled or
// dropped handle never fires. Another thread's callbacks reach the main thread as queued calls.
class QtScheduler final : public Scheduler {
  public:
    QtScheduler() = default;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    [[nodiscard]] TimerHandle defer(std::function<void()> callback) override;
    [[nodiscard]] TimerHandle after(double seconds, std::function<void()> callback) override;
    void post_from_any_thread(std::function<void()> callback) override;

  private:
    QObject context_;
};

// The core's log lines through Qt's message handler: info as qInfo, warnings as qWarning.
class QtLog final : public Log {
  public:
    void info(std::string_view line) override;
    void warn(std::string_view line) override;
};

// The application's private data directory (AppDataLocation of the application and
// organisation names set on the QCoreApplication), made when missing; a directory under the
// system's temporary location when the system names none.
std::filesystem::path app_data_dir();

// Whether this is a debug build: decided by the build type when the application is compiled.
bool debug_build();

// The one set of device services the application runs the game on; the objects it refers to
// live as long as this.
class QtPlatform {
  public:
    // Whether the game's cues reach the machine's audio output. The application plays them;
    // tests and tools keep quiet unless they ask, so that a test run makes no noise.
    enum class Sounds { SILENT, DEVICE };

    // data_dir empty: app_data_dir().
    explicit QtPlatform(std::filesystem::path data_dir = {}, Sounds sounds = Sounds::SILENT);
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    Platform& platform() { return platform_; }
    QtClock& clock() { return clock_; }
    QtScheduler& scheduler() { return scheduler_; }
    QtSound& sound() { return sound_; }

  private:
    QtClock clock_;
    QtScheduler scheduler_;
    QtLog log_;
    QtSound sound_{log_};
    Platform platform_;
};

}  // namespace dvl::app
