// The way into the game at phone size, in the application's window: the splash and the main
// menu built, shown and painted (the menu without a save and with the save of the console
// script menu_day12.jsonl), and one frame of the splash's animation. Our goals: under 4 ms for
// a screen, under 2 ms for an animation frame.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "bench/ui/scripted_game.h"
#include "bench/ui/shown_window.h"
#include "platform/log.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "sim/console.h"
#include "sim/session.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/splash_screen.h"

using dvl::bench::ShownWindow;

namespace {

constexpr const char* SPLASH = "scenes/splash";
constexpr const char* MENU = "scenes/main_menu";

using dvl::bench::day12_game;

// Counts the paints a widget receives, to show what a frame really painted.
class PaintTally final : public QObject {
  public:
    explicit PaintTally(QWidget* watched) : watched_(watched) {
        watched_->installEventFilter(this);
    }
    ~PaintTally() override { watched_->removeEventFilter(this); }
    PaintTally(const PaintTally&) = delete;
    PaintTally& operator=(const PaintTally&) = delete;
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* watched_;
};

void BM_SplashScreen(benchmark::State& state) {
    dvl::bench::Day12Game& prepared = day12_game(false);
    ShownWindow shown(prepared.game());
    int widgets = 0;
    for (auto _ : state) {
        if (!shown.open(state, SPLASH)) break;
        widgets = static_cast<int>(shown.screen()->findChildren<QWidget*>().size());
        shown.clear(state);
    }
    state.counters["widgets"] = widgets;
}

// Arg 0: no save (the first game's menu); 1: the save of day 12.
void BM_MainMenu(benchmark::State& state) {
    dvl::bench::Day12Game& prepared = day12_game(state.range(0) != 0);
    if (!prepared.ready(state)) return;
    ShownWindow shown(prepared.game());
    int widgets = 0;
    for (auto _ : state) {
        if (!shown.open(state, MENU)) break;
        auto* menu = qobject_cast<dvl::ui::MainMenuScreen*>(shown.screen());
        if (menu == nullptr || menu->model().has_save != (state.range(0) != 0)) {
            state.SkipWithError("the menu does not show the prepared save");
            break;
        }
        widgets = static_cast<int>(shown.screen()->findChildren<QWidget*>().size());
        shown.clear(state);
    }
    state.counters["widgets"] = widgets;
}

// One frame of the splash, the moment moving on by 16 ms each time through the three seconds:
// the animation set to its moment, then the window painted. Arg 0: every part of the window
// marked as changed (the most a frame can cost); 1: only what the animation marked, as the
// event loop's update paints it; 2: the same during the fade-out of the whole screen.
void BM_SplashFrame(benchmark::State& state) {
    dvl::bench::Day12Game& prepared = day12_game(false);
    ShownWindow shown(prepared.game());
    if (!shown.open(state, SPLASH)) return;
    auto* splash = qobject_cast<dvl::ui::SplashScreen*>(shown.screen());
    if (splash == nullptr) {
        state.SkipWithError("the splash is not shown");
        return;
    }
    const int mode = static_cast<int>(state.range(0));
    const double start = mode == 2 ? dvl::ui::SplashScreen::SPLASH_SECONDS : 0.0;
    const double length = mode == 2 ? dvl::ui::SplashScreen::FADE_MS / 1000.0 - 0.02
                                    : dvl::ui::SplashScreen::SPLASH_SECONDS - 0.1;
    splash->freeze_at(start);
    if (!shown.settle_and_paint(state)) return;
    double t = 0.0;
    PaintTally art(splash->art());
    for (auto _ : state) {
        t += 0.016;
        if (t > length) t = 0.016;
        splash->freeze_at(start + t);
        if (mode == 0) {
            shown.paint();
        } else {
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(&shown.window(), &request);
        }
    }
    if (!shown.check(state)) return;
    // How many of the frames repainted the icon's square.
    state.counters["art_painted"] =
        benchmark::Counter(art.paints, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_SplashScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainMenu)->ArgName("saved")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplashFrame)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
