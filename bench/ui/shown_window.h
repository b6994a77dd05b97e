#pragma once

// The window every interface benchmark times its screens in: the application's own window at a
// phone's size, with screens opened through it as the game opens them. A timed step runs what
// the event loop would run after it (the layouts' queued shows, zero-delay single shots, layout
// requests, widgets freed later), then checks that the screen is really on show at the
// window's size, and only then paints the whole window once, through the window's own backing
// store, as the event loop's update request would. A screen that did not come up fails the
// benchmark rather than timing a backdrop.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <utility>

#include "app/app_window.h"
#include "app/scene_registry.h"
#include "ui/kit/base_screen.h"
#include "ui/kit/settle.h"
#include "ui/kit/touch_scroll_container.h"

namespace dvl::bench {

inline constexpr int PHONE_W = 412;
inline constexpr int PHONE_H = 915;

// Whether one widget, while this lives, receives a paint of the whole of it.
class PaintCounter final : public QObject {
  public:
    explicit PaintCounter(QWidget* watched) : watched_(watched) {
        watched_->installEventFilter(this);
    }
    ~PaintCounter() override { watched_->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    bool whole = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(event)->region().contains(watched_->rect()))
            whole = true;
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* watched_;
};

// The application's window with the game's screens plus the benchmark's own, visible to Qt (so
// screens are shown, laid out and painted into its backing store as on a phone) but never put
// on a screen.
class ShownWindow {
  public:
    // A screen that builds nothing, to open between two timed openings of the same screen so
    // that freeing the previous one is not part of the time.
    static constexpr const char* BLANK = "bench/blank";

    explicit ShownWindow(dvl::Game& game,
                         app::SceneRegistry registry = app::SceneRegistry::standard())
        : window_(game, with_blank(std::move(registry))) {
        window_.setAttribute(Qt::WA_DontShowOnScreen);
        window_.resize(PHONE_W, PHONE_H);
        window_.show();
        ui::settle();
    }

    app::AppWindow& window() { return window_; }
    QWidget* screen() const { return window_.current_screen(); }

    // Opens the screen, lets the event loop's work run, checks it and paints the window.
    bool open(benchmark::State& state, const QString& path) {
        if (!window_.replace_scene(path)) {
            state.SkipWithError(("no screen for " + path).toStdString().c_str());
            return false;
        }
        return settle_and_paint(state);
    }

    // Opens the blank screen and frees the previous one, outside the timed part.
    void clear(benchmark::State& state) {
        state.PauseTiming();
        window_.replace_scene(BLANK);
        ui::settle();
        state.ResumeTiming();
    }

    // The event loop's rest of the event, the check, the paint of the whole window.
    bool settle_and_paint(benchmark::State& state) {
        // The window's own update requests are held back: its paint is left to paint().
        ui::settle(&window_);
        if (!check(state)) return false;
        PaintCounter painted(screen());
        paint();
        if (painted.whole) return true;
        state.SkipWithError("the window's paint did not cover the screen");
        return false;
    }

    // Whether the current screen is the one shown: the window at the phone's size, the screen
    // visible over the whole window and, on a kit screen, its page visible inside its scroll
    // area with something on it. Fails the benchmark with the reason otherwise.
    bool check(benchmark::State& state) const {
        const char* why = fault();
        if (why == nullptr) return true;
        state.SkipWithError(why);
        return false;
    }

    // Paints the whole window once, through its backing store, as the application's update
    // request does. The update requests the step posted were held back by settle(), so nothing
    // is painted twice. Every part of the window is marked as changed first (the window's
    // repaint() alone would paint nothing: the backdrop covers it and is opaque), so a step that
    // forgets to mark what it changed does not look cheap, and a refresh costs at most the
    // paint of a new screen.
    void paint() {
        for (QObject* child : window_.children()) {
            if (auto* part = qobject_cast<QWidget*>(child); part != nullptr && part->isVisible())
                part->update();
        }
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window_, &request);
    }

    // Paints only `area` of `widget` (with what lies under it) through the window's backing
    // store, as a repaint of one view does.
    void paint(QWidget* widget, const QRect& area) { widget->repaint(area); }

  private:
    static app::SceneRegistry with_blank(app::SceneRegistry registry) {
        registry.add(
            BLANK, [](dvl::Game&, const QString&) -> QWidget* { return new QWidget; },
            "an empty screen");
        return registry;
    }

    const char* fault() const {
        if (!window_.isVisible()) return "the window is not shown";
        if (window_.size() != QSize(PHONE_W, PHONE_H)) return "the window is not 412 x 915";
        const QWidget* shown = screen();
        if (shown == nullptr || !shown->isVisible()) return "the screen is not shown";
        const QRect area(shown->mapTo(&window_, QPoint(0, 0)), shown->size());
        if (area != window_.rect()) return "the screen does not fill the window";
        const auto* kit = qobject_cast<const ui::BaseScreen*>(shown);
        if (kit == nullptr) return nullptr;
        const ui::TouchScrollContainer* scroll = kit->scroll_area();
        if (scroll == nullptr || !scroll->isVisible()) return "the screen's scroll area is hidden";
        const QWidget* page = scroll->widget();
        if (page == nullptr || !page->isVisible()) return "the screen's page is not shown";
        if (page->visibleRegion().isEmpty()) return "nothing of the page is in view";
        if (page->width() != scroll->viewport()->width())
            return "the page is not laid out to the scroll area's width";
        for (const QObject* child : page->children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            if (w != nullptr && w->isVisible()) return nullptr;
        }
        return "the page shows nothing";
    }

    app::AppWindow window_;
};

// The benchmark program's start: the offscreen platform unless one is named, the application,
// the benchmarks. Windows made by the benchmarks are gone before the application is.
inline int run_benchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says for every window it shows that it keeps no size hints.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.startsWith("This plugin does not support")) previous(type, context, text);
        });
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace dvl::bench
