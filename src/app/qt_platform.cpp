#include "app/qt_platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QStandardPaths>
#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace dvl::app {

QtClock::QtClock() {
    since_start_.start();
}

double QtClock::unix_time() const {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

int64_t QtClock::ticks_msec() const {
    return since_start_.elapsed();
}

TimerHandle QtScheduler::defer(std::function<void()> callback) {
    Armed armed = arm(std::move(callback));
    // A zero-delay single shot is a queued call in Qt 6: it waits until control is back in
    // the event loop, after the current event.
    QTimer::singleShot(0, &context_, std::move(armed.callback));
    return TimerHandle(std::move(armed.flag));
}

TimerHandle QtScheduler::after(double seconds, std::function<void()> callback) {
    Armed armed = arm(std::move(callback));
    // Negative, NaN and absurd delays are clamped; Qt counts in whole milliseconds, and a
    // fraction is rounded up so a timer never fires early.
    double ms = std::isfinite(seconds) ? std::ceil(std::max(0.0, seconds) * 1000.0) : 0.0;
    ms = std::min(ms, static_cast<double>(std::numeric_limits<int>::max()));
    QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, &context_,
                       std::move(armed.callback));
    return TimerHandle(std::move(armed.flag));
}

void QtScheduler::post_from_any_thread(std::function<void()> callback) {
    // A queued call to an object of the main thread is Qt's own thread-safe way there: the
    // event joins the main loop's queue and the callback runs in the main thread's turn.
    QMetaObject::invokeMethod(&context_, std::move(callback), Qt::QueuedConnection);
}

void QtLog::info(std::string_view line) {
    qInfo().noquote() << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

void QtLog::warn(std::string_view line) {
    qWarning().noquote() << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

bool debug_build() {
    return DVL_DEBUG_BUILD != 0;
}

std::filesystem::path app_data_dir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) {
        // Never the working directory: saves there would land wherever the game was started.
        dir = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                  .filePath(QCoreApplication::applicationName());
        qWarning().noquote() << "[App] the system names no data directory; saving to" << dir;
    }
    if (!QDir().mkpath(dir)) {
        // The save service reports each failed write; the game itself goes on.
        qWarning().noquote() << "[App] cannot make the data directory" << dir;
    }
    return std::filesystem::path(QFile::encodeName(dir).toStdString());
}

QtPlatform::QtPlatform(std::filesystem::path data_dir, Sounds sounds)
    : platform_{clock_,
                scheduler_,
                log_,
                data_dir.empty() ? app_data_dir() : std::move(data_dir),
                debug_build(),
                /*ad_sdk=*/nullptr,
                posix_file_store(),
                /*save_in_background=*/true,
                sounds == Sounds::DEVICE ? static_cast<Sound&>(sound_) : silent_sound()} {}

}  // namespace dvl::app
