#pragma once

// The window every interface benchmark times its screens in: the application's own window at a
// phone's size, with screens opened through it as the game opens them. A timed step runs what
// the event loop would run after it (the layouts' queued shows, zero-delay single shots, layout
// requests, widgets freed later), then checks that the screen is really on show at the
// window's size, and only then paints the whole window into an image. A screen that did not
// come up fails the benchmark rather than timing a backdrop.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QRegion>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <utility>

#include "app/app_window.h"
#include "app/scene_registry.h"
#include "ui/kit/base_screen.h"
#include "ui/kit/touch_scroll_container.h"

namespace dvl::bench {

inline constexpr int PHONE_W = 412;
inline constexpr int PHONE_H = 915;

// Counts the events Qt delivers while it is installed on the application.
class EventCounter final : public QObject {
  public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Delivers what is queued, and what that queues in turn, until a round delivers nothing: the
// rest of the current event as the event loop would run it. Outside an event loop Qt frees
// what was handed to deleteLater only when asked, so that is asked for too.
inline void settle() {
    EventCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    for (int round = 0; round < 32; ++round) {
        counter.count = 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (counter.count == 0) break;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
}

// The application's window with the game's screens plus the benchmark's own, visible to Qt (so
// screens are shown and laid out as on a phone) but never put on a screen, so each step paints
// once, into the image.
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
        settle();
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
        settle();
        state.ResumeTiming();
    }

    // The event loop's rest of the event, the check, the paint of the whole window.
    bool settle_and_paint(benchmark::State& state) {
        settle();
        if (!check(state)) return false;
        paint();
        return true;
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

    // Paints the whole window into the image, as the window's repaint would.
    void paint() {
        QPainter painter(&image_);
        window_.render(&painter);
    }

    // Paints only `area` of `widget` (with what lies under it), as a repaint of one view does.
    void paint(QWidget* widget, const QRect& area) {
        const QRect in_window(widget->mapTo(&window_, area.topLeft()), area.size());
        QPainter painter(&image_);
        window_.render(&painter, in_window.topLeft(), QRegion(in_window));
    }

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
    QImage image_{PHONE_W, PHONE_H, QImage::Format_ARGB32_Premultiplied};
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
