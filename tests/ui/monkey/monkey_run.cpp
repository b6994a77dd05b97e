#include "monkey_run.h"

#include <fmt/format.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "app/app_window.h"
#include "app/qt_platform.h"
#include "app/save_keeper.h"
#include "app/scene_registry.h"
#include "core/signal.h"
#include "game/game_state.h"
#include "platform/sound.h"
#include "services/game.h"
#include "services/save_manager.h"
#include "support/state_checks.h"
#include "ui/kit/painted_card.h"
#include "ui/kit/sheet.h"
#include "ui/kit/touch_scroll_container.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui/kit/ui_theme.h"
#include "ui/screens/store_view.h"

namespace dvl::monkey {

namespace {

// The first warning of the run; Qt's message handler has no context to hand it back through.
std::optional<Fault>* g_warning = nullptr;
int g_event = -1;
bool g_verbose = false;

void on_message(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        // The game's log lines: worth seeing when a run is followed, noise otherwise.
        if (g_verbose) std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    std::fprintf(stderr, "monkey: Qt %s at event %d: %s\n",
                 type == QtWarningMsg ? "warning" : "critical or fatal message", g_event,
                 qPrintable(text));
    if (type == QtFatalMsg) std::abort();
    if (g_warning && !*g_warning) *g_warning = Fault{"warning", text.toStdString(), g_event};
}

// The cues the game asks for, counted: every moment's way to the sound runs, and nothing plays.
class CountedSound final : public Sound {
  public:
    void play(SoundCue) override { ++heard; }
    long heard = 0;
};

double ms_since(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

bool shown(const QWidget* w) {
    return w != nullptr && w->isVisible();
}

// A place the monkey can tap: a widget, and the part of it to aim at (a painted action's box).
struct Target {
    QPointer<QWidget> widget;
    QRect rect;
};

class Run {
  public:
    Run(TimedApplication& app, const RunOptions& options) : app_(app), options_(options) {
        touch_ = QTest::createTouchDevice();
    }
    ~Run() {
        stop_app();
        delete touch_;
    }

    std::optional<Fault> play(const std::vector<Event>& events) {
        g_warning = &fault_;
        start_app();
        for (int index : options_.keep) {
            if (index < 0 || index >= static_cast<int>(events.size())) continue;
            g_event = index;
            const Event& e = events[static_cast<std::size_t>(index)];
            if (options_.verbose)
                std::fprintf(stderr, "monkey: #%d %s on %s\n", index, describe(e).c_str(),
                             qPrintable(window_ ? window_->current_path() : QString()));
            longest_frame_ = 0.0;
            longest_what_.clear();
            app_.reset_longest();
            apply(e);
            if (options_.verbose)
                std::fprintf(stderr, "monkey:   now on %s\n",
                             qPrintable(window_ ? window_->current_path() : QString()));
            note_where();
            if (!fault_) check_frame(e);
            if (!fault_) check_game();
            if (fault_) {
                fault_->event = index;
                break;
            }
        }
        // The application closed at the end too: its last save must load like any other, and the
        // way out may warn as well (a deleted object still connected, a timer on a dead target).
        if (!fault_) {
            g_event = static_cast<int>(events.size());
            stop_app();
            check_save_on_disk();
        }
        g_warning = nullptr;
        return fault_;
    }

  private:
    // --- The application, as its main makes it ---

    void start_app() {
        device_ = std::make_unique<app::QtPlatform>(dir_.path().toStdString());
        // The game's moments ask for their cues as in the application, the taps and refusals
        // included; playing them is the sound's own tests' business (a build machine has no
        // output, and the one line it would log is no fault of the game).
        const Platform& real = device_->platform();
        platform_ = std::make_unique<Platform>(Platform{real.clock, real.scheduler, real.log,
                                                        real.data_dir, real.debug_build,
                                                        real.ad_sdk, real.files,
                                                        real.save_in_background, cues_});
        game_ = std::make_unique<Game>(*platform_);
        window_ = std::make_unique<app::AppWindow>(*game_, app::SceneRegistry::standard());
        window_->resize(size_);
        keeper_ = std::make_unique<app::SaveKeeper>(*game_, *window_);
        GameState& state = game_->state();
        in_play_ = false;
        loaded_ = state.game_loaded.connect([this] {
            in_play_ = true;
            just_loaded_ = true;
        });
        started_ = state.new_game_started.connect([this] {
            in_play_ = true;
            new_game_ = true;
        });
        // The player may write the game in memory over the save before choosing one (the
        // settings ask first): then that is what the disk must hold.
        if (SaveManager* save = game_->save()) {
            saved_ = save->saved_successfully.connect([this] {
                if (!in_play_) last_played_ = game_->state().data();
            });
        }
        window_->replace_scene(app::START_SCENE);
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get()))
            fail("invariant", "the window never showed");
        settle();
        before_ = state.data();
    }

    void stop_app() {
        if (!window_) return;
        if (in_play_) last_played_ = game_->state().data();
        window_->close();
        // A save the player asked for a moment ago may still be on the writer's thread: its
        // answer must reach the bookkeeping above before the listeners go.
        if (SaveManager* save = game_->save()) save->flush();
        loaded_ = {};
        started_ = {};
        saved_ = {};
        keeper_.reset();
        window_.reset();
        settle();
        game_.reset();
        platform_.reset();
        device_.reset();
        settle();
    }

    // The save the application left behind must load into a fresh game, and hold the day and
    // the money the player had when the window closed.
    void check_save_on_disk() {
        app::QtPlatform device(dir_.path().toStdString());
        Game probe(device.platform());
        SaveManager* save = probe.save();
        if (!save || !std::filesystem::exists(save->save_path())) {
            last_played_.reset();
            return;
        }
        const nlohmann::json record = SaveManager::read_json_file(save->save_path());
        if (record.empty() || !save->load_data(record)) {
            fail("invariant", "the save the application left on the disk does not load");
            return;
        }
        const GameData& loaded = probe.state().data();
        if (last_played_ && (loaded.day != last_played_->day ||
                             std::abs(loaded.money - last_played_->money) > 0.005)) {
            fail("invariant",
                 fmt::format("the save on the disk holds day {} and {:.2f} money, the "
                             "player closed the game on day {} with {:.2f}",
                             loaded.day, loaded.money, last_played_->day, last_played_->money));
        }
    }

    // Runs what is queued: deferred deletes, the end-of-frame calls, then the paints.
    static void settle() {
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // One input and the frame it causes: delivered, settled and painted, and timed as one.
    template <class Input>
    void frame(const char* what, Input&& input) {
        QElapsedTimer t;
        t.start();
        input();
        settle();
        const double ms = ms_since(t);
        if (options_.verbose && ms > options_.frame_limit_ms / 5)
            std::fprintf(stderr, "monkey:   a %s took %.1f ms\n", what, ms);
        if (ms > longest_frame_) {
            longest_frame_ = ms;
            longest_what_ = what;
        }
    }

    QWindow* handle() const { return window_->windowHandle(); }
    QSize window_size() const { return window_->size(); }
    QPoint point_in_window(uint32_t a, uint32_t b) const {
        const QSize s = window_size();
        return {static_cast<int>(a % static_cast<uint32_t>(std::max(1, s.width()))),
                static_cast<int>(b % static_cast<uint32_t>(std::max(1, s.height())))};
    }

    // --- Where a finger can land ---

    // The layer that takes the pointer: the last sheet or tutorial shown over the screen (over
    // a sheet, the one shown over that), else the screen.
    QWidget* top_layer() const {
        QWidget* top = window_->current_screen();
        if (!top) return window_.get();
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (QObject* o : top->children()) {
                auto* w = qobject_cast<QWidget*>(o);
                const bool layer =
                    qobject_cast<ui::Sheet*>(o) || qobject_cast<ui::TutorialOverlay*>(o);
                if (layer && shown(w)) {
                    top = w;
                    deeper = true;
                }
            }
        }
        return top;
    }

    std::vector<Target> targets() const {
        std::vector<Target> found;
        QWidget* layer = top_layer();
        for (QWidget* w : layer->findChildren<QWidget*>()) {
            if (!shown(w)) continue;
            if (auto* card = qobject_cast<ui::PaintedCard*>(w)) {
                for (int i = 0; i < card->action_count(); ++i)
                    found.push_back({card, card->action_rect(i)});
            } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                       qobject_cast<ui::StoreView*>(w) || w->objectName() == "SplashArt") {
                found.push_back({w, w->rect()});
            }
        }
        return found;
    }

    // Scrolls the page the target stands on until it is in view, as a player would first.
    static void bring_into_view(const Target& t) {
        for (QWidget* p = t.widget->parentWidget(); p != nullptr; p = p->parentWidget()) {
            if (auto* scroll = qobject_cast<ui::TouchScrollContainer*>(p)) {
                if (!scroll->widget()) return;
                const QPoint at = t.widget->mapTo(scroll->widget(), t.rect.center());
                scroll->ensureVisible(at.x(), at.y(), 10, 120);
                return;
            }
        }
    }

    void tap_at(QPoint at) {
        if (options_.verbose) {
            QWidget* under = window_->childAt(at);
            std::fprintf(stderr, "monkey:   tap at %d,%d on a %s\n", at.x(), at.y(),
                         under ? under->metaObject()->className() : "window");
        }
        frame("press", [&] { QTest::mousePress(handle(), Qt::LeftButton, {}, at); });
        frame("release", [&] { QTest::mouseRelease(handle(), Qt::LeftButton, {}, at); });
    }

    // --- The events ---

    void apply(const Event& e) {
        switch (e.kind) {
            case Kind::TAP_TARGET:
                return tap_target(e);
            case Kind::TAP_POINT:
                return tap_at(point_in_window(e.a, e.b));
            case Kind::DRAG:
                return drag(e);
            case Kind::WHEEL:
                return wheel(e);
            case Kind::BACK:
                return frame("back", [&] {
                    QTest::keyClick(handle(), e.a % 5 == 0 ? Qt::Key_Back : Qt::Key_Escape);
                });
            case Kind::KEY:
                return key(e);
            case Kind::TYPE:
                return type(e);
            case Kind::WAIT: {
                static constexpr int PAUSES[] = {0, 16, 50, 120, 300};
                return QTest::qWait(PAUSES[e.a % std::size(PAUSES)]);
            }
            case Kind::LONG_WAIT:
                return QTest::qWait(1500 + static_cast<int>(e.a % 2000));
            case Kind::THEME:
                return theme();
            case Kind::RESIZE: {
                size_ = {AppWindowMin::W + static_cast<int>(e.a % (1200 - AppWindowMin::W + 1)),
                         AppWindowMin::H + static_cast<int>(e.b % (1600 - AppWindowMin::H + 1))};
                return frame("resize", [&] { window_->resize(size_); });
            }
            case Kind::RESTART:
                stop_app();
                check_save_on_disk();
                if (!fault_) start_app();
                return;
        }
    }

    struct AppWindowMin {
        static constexpr int W = app::AppWindow::MIN_WIDTH;
        static constexpr int H = app::AppWindow::MIN_HEIGHT;
    };

    void tap_target(const Event& e) {
        const std::vector<Target> all = targets();
        if (all.empty()) return tap_at(point_in_window(e.b, e.c));
        const Target t = all[e.a % all.size()];
        bring_into_view(t);
        settle();
        if (!t.widget || !shown(t.widget)) return;
        // Mostly the middle, as a finger aims; now and then anywhere on the target.
        QPoint local = t.rect.center();
        if (e.b % 4 == 0 && t.rect.width() > 0 && t.rect.height() > 0) {
            local = t.rect.topLeft() + QPoint(static_cast<int>(e.c % t.rect.width()),
                                              static_cast<int>((e.c >> 16) % t.rect.height()));
        }
        tap_at(t.widget->mapTo(window_.get(), local));
    }

    void drag(const Event& e) {
        const QPoint from = point_in_window(e.a, e.b);
        const int dy = static_cast<int>(e.c % 1201) - 600;
        const int dx = static_cast<int>((e.c >> 12) % 61) - 30;
        const int steps = 2 + static_cast<int>((e.c >> 20) % 7);
        // A finger stays on the screen: the drag ends at its edge.
        const QRect inside(QPoint(0, 0), window_size() - QSize(1, 1));
        const QPoint to(std::clamp(from.x() + dx, inside.left(), inside.right()),
                        std::clamp(from.y() + dy, inside.top(), inside.bottom()));
        const QPoint delta = to - from;
        if (e.a % 2 == 0) {
            QWidget* w = window_.get();
            frame("touch press", [&] { QTest::touchEvent(w, touch_).press(0, from, w); });
            for (int i = 1; i <= steps; ++i)
                frame("touch move",
                      [&] { QTest::touchEvent(w, touch_).move(0, from + delta * i / steps, w); });
            frame("touch release",
                  [&] { QTest::touchEvent(w, touch_).release(0, from + delta, w); });
            return;
        }
        frame("press", [&] { QTest::mousePress(handle(), Qt::LeftButton, {}, from); });
        for (int i = 1; i <= steps; ++i)
            frame("move", [&] { QTest::mouseMove(handle(), from + delta * i / steps); });
        frame("release", [&] { QTest::mouseRelease(handle(), Qt::LeftButton, {}, from + delta); });
    }

    void wheel(const Event& e) {
        const QPoint at = point_in_window(e.a, e.b);
        const int notches = static_cast<int>(e.c % 7) - 3;
        QWidget* under = window_->childAt(at);
        if (!under) under = window_.get();
        const QPoint local = under->mapFrom(window_.get(), at);
        frame("wheel", [&] {
            QWheelEvent wheel(local, window_->mapToGlobal(at), QPoint(),
                              QPoint(0, (notches == 0 ? 1 : notches) * 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(under, &wheel);
        });
    }

    void key(const Event& e) {
        static constexpr Qt::Key KEYS[] = {
            Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Space,    Qt::Key_Up,
            Qt::Key_Down, Qt::Key_Left,    Qt::Key_Right,  Qt::Key_PageDown, Qt::Key_Home};
        const Qt::Key k = KEYS[e.a % std::size(KEYS)];
        frame("key", [&] { QTest::keyClick(handle(), k); });
    }

    void type(const Event& e) {
        static const QString LETTERS =
            QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя ABCxyz0123456789-_.,!?№%😀");
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!field) return;
        QString text;
        const int length = static_cast<int>(e.a % 40);
        uint32_t r = e.b;
        for (int i = 0; i < length; ++i) {
            r = r * 1664525U + 1013904223U;
            text += LETTERS.at(static_cast<int>((r >> 8) % static_cast<uint32_t>(LETTERS.size())));
        }
        frame("type", [&] {
            if (e.c % 3 == 0) QTest::keyClick(handle(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, text);
            if (e.c % 2 == 0) QTest::keyClick(handle(), Qt::Key_Return);
        });
    }

    // The other theme, as the settings choose it: stored with the interface settings, and the
    // screen on show built again in the new palette.
    void theme() {
        GameState& state = game_->state();
        SettingsRecord settings = state.data().settings;
        settings.theme =
            settings.theme == ui::UiTheme::LIGHT ? ui::UiTheme::DARK : ui::UiTheme::LIGHT;
        const QString path = window_->current_path();
        // The splash is over before a player can reach the settings.
        if (path == app::START_SCENE) return;
        frame("theme", [&] {
            state.set_settings(settings);
            if (SaveManager* save = game_->save()) save->save_ui_settings();
            if (!path.isEmpty()) window_->replace_scene(path);
        });
    }

    // What the run reached, for its summary: the screens, and the layers over them.
    void note_where() {
        if (!window_ || !window_->current_screen()) return;
        QString where = window_->current_path();
        QWidget* layer = top_layer();
        if (layer != window_->current_screen()) {
            const QString name = layer->objectName();
            where += " + " + (name.isEmpty() || name == "ModalLayer"
                                  ? QString(layer->metaObject()->className())
                                  : name);
            // A confirmation or a dialog says what it is in its heading.
            if (name == "ModalLayer" || name.isEmpty()) {
                for (QLabel* l : layer->findChildren<QLabel*>()) {
                    if (shown(l) && !l->text().isEmpty()) {
                        where += " «" + l->text().left(24) + "»";
                        break;
                    }
                }
            }
        }
        ++reached_[where.toStdString()];
        if (longest_frame_ > slowest_) {
            slowest_ = longest_frame_;
            slowest_what_ = longest_what_ + " on " + where.toStdString();
        }
    }

  public:
    void print_summary() const {
        std::string list;
        for (const auto& [where, count] : reached_)
            list += fmt::format("\n    {} ×{}", where, count);
        std::printf(
            "monkey: reached %zu screens and layers; slowest frame %.1f ms (%s); %ld sound cues "
            "asked for:%s\n",
            reached_.size(), slowest_, slowest_what_.c_str(), cues_.heard, list.c_str());
        std::fflush(stdout);
    }

  private:
    // --- The checks ---

    void fail(const char* kind, std::string detail) {
        if (!fault_) fault_ = Fault{kind, std::move(detail), g_event};
    }

    void check_frame(const Event& e) {
        if (e.kind == Kind::RESTART) return;
        const std::vector<int>& forgiven = options_.forgiven;
        if (std::find(forgiven.begin(), forgiven.end(), g_event) != forgiven.end()) return;
        const double limit = options_.frame_limit_ms;
        if (longest_frame_ > limit) {
            fail("frame",
                 fmt::format("a {} took {:.1f} ms (limit {:.0f}) on {}", longest_what_,
                             longest_frame_, limit, window_->current_path().toStdString()));
        } else if (app_.longest_ms() > limit) {
            fail("frame", fmt::format("dispatching {} took {:.1f} ms (limit {:.0f}) on {}",
                                      app_.longest_what(), app_.longest_ms(), limit,
                                      window_->current_path().toStdString()));
        }
    }

    void check_game() {
        if (!game_) return;
        const GameData& now = game_->state().data();
        if (!std::isfinite(now.money)) fail("invariant", fmt::format("money is {}", now.money));
        for (const auto& [id, batches] : now.stock) {
            for (const StockBatch& batch : batches) {
                if (batch.qty < 0)
                    fail("invariant", fmt::format("stock of {} is {}", id, batch.qty));
            }
        }
        const std::string bad = test::non_finite_change(before_, now);
        if (!bad.empty()) fail("invariant", "a number that is not finite at " + bad);
        if (in_play_) {
            // A new game starts over; only the player starts one, from the menu or the reset.
            if (!new_game_ && last_day_ && now.day < *last_day_) {
                fail("invariant",
                     fmt::format("the day went back from {} to {}{}", *last_day_, now.day,
                                 just_loaded_ ? " when the saved game was continued" : ""));
            }
            last_day_ = now.day;
        }
        new_game_ = false;
        just_loaded_ = false;
        before_ = now;
    }

    TimedApplication& app_;
    RunOptions options_;
    QTemporaryDir dir_;
    QPointingDevice* touch_ = nullptr;
    QSize size_{412, 915};

    std::unique_ptr<app::QtPlatform> device_;
    CountedSound cues_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<app::AppWindow> window_;
    std::unique_ptr<app::SaveKeeper> keeper_;
    Connection loaded_;
    Connection started_;
    Connection saved_;

    bool in_play_ = false;
    bool new_game_ = false;
    bool just_loaded_ = false;
    std::optional<int> last_day_;
    std::optional<GameData> last_played_;
    GameData before_;

    double longest_frame_ = 0.0;
    std::string longest_what_;
    std::map<std::string, int> reached_;
    double slowest_ = 0.0;
    std::string slowest_what_;
    std::optional<Fault> fault_;
};

}  // namespace

TimedApplication::TimedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TimedApplication::notify(QObject* receiver, QEvent* event) {
    if (depth_ > 0) {
        ++depth_;
        const bool done = QApplication::notify(receiver, event);
        --depth_;
        return done;
    }
    ++depth_;
    QElapsedTimer t;
    t.start();
    const QEvent::Type type = event->type();
    // The receiver may be gone afterwards (a deferred delete): its class is read now.
    const char* what = receiver->metaObject()->className();
    const bool done = QApplication::notify(receiver, event);
    const double ms = ms_since(t);
    --depth_;
    if (ms > longest_ms_) {
        longest_ms_ = ms;
        longest_what_ = fmt::format("event {} to a {}", static_cast<int>(type), what);
    }
    return done;
}

void TimedApplication::reset_longest() {
    longest_ms_ = 0.0;
    longest_what_.clear();
}

std::optional<Fault> run_monkey(TimedApplication& app, const std::vector<Event>& events,
                                const RunOptions& options) {
    g_verbose = options.verbose;
    qInstallMessageHandler(on_message);
    std::optional<Fault> fault;
    {
        Run run(app, options);
        fault = run.play(events);
        if (options.summary) run.print_summary();
    }
    qInstallMessageHandler(nullptr);
    return fault;
}

}  // namespace dvl::monkey
