// Idle CPU of the game's own window: the process's CPU time over the wall time while the window
// sits untouched for 10 s, in the states a player leaves it in, against a bare Qt window shown
// the same way. It needs a display (a virtual one will do):
//
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/release/bench/dvl_idle_bench
//
// The counter `cpu_pct` is the share of one core. Our goal: under 1 % with a sheet or the day
// report open, with the window hidden or in the background, and with reduced motion.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <ctime>
#include <functional>
#include <memory>

#include "app/app_window.h"
#include "app/qt_platform.h"
#include "app/scene_registry.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "ui/screens/day_report.h"
#include "ui/screens/store_screen.h"

namespace {

constexpr int PHONE_W = 412;
constexpr int PHONE_H = 915;
constexpr int MEASURE_MS = 10000;
// Long enough for the first frames, the queued layouts and the fade of anything opening.
constexpr int SETTLE_MS = 1000;

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs the event loop for `ms`, as the application's own loop would run it.
void run_loop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Settles, then measures the loop for 10 s and reports the CPU share.
void measure(benchmark::State& state) {
    run_loop(SETTLE_MS);
    for (auto _ : state) {
        QElapsedTimer wall;
        const double cpu0 = process_cpu_seconds();
        wall.start();
        run_loop(MEASURE_MS);
        const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        const double cpu = process_cpu_seconds() - cpu0;
        state.SetIterationTime(seconds);
        state.counters["cpu_pct"] = 100.0 * cpu / seconds;
    }
}

// The game on the device, in a fresh data directory, on the store with the tutorial seen.
struct RealGame {
    QTemporaryDir dir;
    dvl::app::QtPlatform device{dir.path().toStdString()};
    dvl::Game game{device.platform()};
    std::unique_ptr<dvl::app::AppWindow> window;

    explicit RealGame(bool reduced_motion = false) {
        game.state().new_game(20240611);
        dvl::SettingsRecord s = game.state().data().settings;
        s.tutorial_seen = true;
        s.reduced_motion = reduced_motion;
        game.state().set_settings(s);
        window = std::make_unique<dvl::app::AppWindow>(game, dvl::app::SceneRegistry::standard());
        window->resize(PHONE_W, PHONE_H);
        window->replace_scene("scenes/store");
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }
    ~RealGame() {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    dvl::ui::StoreScreen* store() const {
        return qobject_cast<dvl::ui::StoreScreen*>(window->current_screen());
    }
};

void BM_IdleBareWindow(benchmark::State& state) {
    QWidget window;
    window.resize(PHONE_W, PHONE_H);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    measure(state);
}

void BM_IdleStore(benchmark::State& state) {
    RealGame g;
    measure(state);
    state.counters["view_moving"] = g.store()->store_view()->animating() ? 1 : 0;
}

void BM_IdleStoreProductCard(benchmark::State& state) {
    RealGame g;
    const dvl::GameState& s = g.game.state();
    g.store()->open_product(QString::fromStdString(s.shelf_product_at(0, 0)), 0, 0);
    measure(state);
    state.counters["view_moving"] = g.store()->store_view()->animating() ? 1 : 0;
}

void BM_IdleStoreReport(benchmark::State& state) {
    RealGame g;
    g.game.economy().simulate_day();
    g.store()->report_flow()->show_report();
    measure(state);
    state.counters["view_moving"] = g.store()->store_view()->animating() ? 1 : 0;
}

void BM_IdleStoreHidden(benchmark::State& state) {
    RealGame g;
    g.window->hide();
    measure(state);
}

// Another window of ours takes the focus, as when the player works elsewhere.
void BM_IdleStoreInactive(benchmark::State& state) {
    RealGame g;
    // The game's window in front first, as a window manager would put it, then another.
    g.window->activateWindow();
    (void)QTest::qWaitForWindowActive(g.window.get());
    QWidget other;
    other.resize(200, 200);
    other.show();
    other.activateWindow();
    (void)QTest::qWaitForWindowActive(&other);
    measure(state);
    // What the window system made of it: a display without a window manager may give the
    // focus to no window at all.
    state.counters["other_active"] = other.isActiveWindow() ? 1 : 0;
    state.counters["window_active"] = g.window->isActiveWindow() ? 1 : 0;
    state.counters["view_moving"] = g.store()->store_view()->animating() ? 1 : 0;
}

void BM_IdleStoreReducedMotion(benchmark::State& state) {
    RealGame g(/*reduced_motion=*/true);
    measure(state);
    state.counters["view_moving"] = g.store()->store_view()->animating() ? 1 : 0;
}

}  // namespace

#define IDLE(fn) BENCHMARK(fn)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond)
IDLE(BM_IdleBareWindow);
IDLE(BM_IdleStore);
IDLE(BM_IdleStoreProductCard);
IDLE(BM_IdleStoreReport);
IDLE(BM_IdleStoreHidden);
IDLE(BM_IdleStoreInactive);
IDLE(BM_IdleStoreReducedMotion);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
