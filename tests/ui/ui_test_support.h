#pragma once

// A window of phone size, a router that replaces whole screens by path, and a configurable
// screen built on BaseScreen: what the kit's interaction tests drive.

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QTemporaryDir>

#include "app/qt_platform.h"
#include "game/game_state.h"
#include "services/game.h"
#include "ui/kit/base_screen.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/painted_card.h"
#include "ui/kit/scene_router.h"
#include "ui/kit/touch_scroll_container.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui::test {

constexpr int PHONE_W = 412;
constexpr int PHONE_H = 915;

// A screen whose looks and page the test decides, counting what the base calls.
class ProbeScreen : public BaseScreen {
  public:
    ProbeScreen(dvl::Game& game, QString path, QString nav = {})
        : BaseScreen(game, path), nav_(std::move(nav)) {}

    QString get_nav_id() const override { return nav_; }
    QString get_screen_title() const override { return "Проба"; }
    QString get_screen_subtitle() const override { return subtitle; }
    bool has_header() const override { return header; }
    bool has_back_button() const override { return back; }
    void build_content(QVBoxLayout* content) override {
        ++builds;
        if (rebuild_inside_build) rebuild();
        for (int i = 0; i < rows; ++i) {
            KitButton* b = UiFactory::button(QString("Строка %1").arg(i), "secondary", 80);
            b->setObjectName(QString("row%1").arg(i));
            QObject::connect(b, &QPushButton::clicked, b, [this, i] {
                clicked.push_back(i);
                if (rebuild_on_click) rebuild();
            });
            content->addWidget(b);
        }
    }
    void refresh() override {
        ++refreshes;
        if (refresh_sink) ++*refresh_sink;
    }

    QString nav_;
    QString subtitle;
    bool header = true;
    bool back = false;
    bool rebuild_inside_build = false;
    bool rebuild_on_click = false;
    int rows = 3;
    int builds = 0;
    int refreshes = 0;
    // Also counts refreshes that a test cannot read from a screen already destroyed.
    int* refresh_sink = nullptr;
    std::vector<int> clicked;
};

class TestRouter : public SceneRouter {
  public:
    using Factory = std::function<BaseScreen*(dvl::Game&, const QString&)>;

    explicit TestRouter(dvl::Game& game) : game_(game) {
        window.resize(PHONE_W, PHONE_H);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        UiFactory::set_router(this);
    }
    ~TestRouter() override {
        delete current_.data();
        UiFactory::set_router(nullptr);
    }

    // Every path of the game opens a ProbeScreen unless the test registers its own factory.
    void add_default_scenes() {
        for (const NavItem& item : UiFactory::NAV_ITEMS) {
            const QString id = item.id;
            scenes[item.screen] = [id](dvl::Game& g, const QString& p) {
                return new ProbeScreen(g, p, id);
            };
        }
        scenes[UiFactory::SETTINGS_SCENE] = [](dvl::Game& g, const QString& p) {
            auto* s = new ProbeScreen(g, p);
            s->back = true;
            return s;
        };
    }

    QWidget* current_screen() const override { return current_; }
    QString current_path() const override { return path_; }
    dvl::Game& game() override { return game_; }
    bool replace_scene(const QString& path) override {
        auto it = scenes.find(path);
        if (it == scenes.end()) {
            qWarning("[SceneRouter] Unknown scene: %s", qPrintable(path));
            return false;
        }
        if (QWidget* old = current_) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        BaseScreen* screen = it->second(game_, path);
        current_ = screen;
        path_ = path;
        ++builds;
        window.layout()->addWidget(screen);
        if (!window.isVisible()) window.show();
        screen->show();
        return true;
    }

    template <class T = ProbeScreen>
    T* screen() const {
        return dynamic_cast<T*>(current_.data());
    }

    QWidget window;
    std::map<QString, Factory> scenes;
    int builds = 0;

  private:
    dvl::Game& game_;
    QPointer<QWidget> current_;
    QString path_;
};

// Pointer helpers in the coordinates of the test window, routed as real input would be.
inline QPoint in_window(const QWidget* w, QPoint local) {
    return w->mapTo(w->window(), local);
}
inline QPoint centre_of(const QWidget* w) {
    return in_window(w, w->rect().center());
}
// The centre of a painted card's action, in window coordinates.
inline QPoint centre_of(const PaintedCard* card, int action) {
    return in_window(card, card->action_rect(action).center());
}

inline void press_at(QWidget& window, QPoint p) {
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, p);
}
inline void move_to(QWidget& window, QPoint p) {
    QTest::mouseMove(window.windowHandle(), p);
}
inline void release_at(QWidget& window, QPoint p) {
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, p);
}
inline void tap(QWidget& window, QPoint p) {
    press_at(window, p);
    release_at(window, p);
}
// Presses at `from`, moves in `steps` equal steps by `delta`, and lifts there.
inline void drag(QWidget& window, QPoint from, QPoint delta, int steps = 4) {
    press_at(window, from);
    for (int i = 1; i <= steps; ++i) move_to(window, from + delta * i / steps);
    release_at(window, from + delta);
}

// Runs what was queued for the end of the current event.
inline void end_frame() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The colour a kit label paints its text in.
inline QColor label_color(QLabel* l) {
    return static_cast<KitLabel*>(l)->color();
}

// A fresh game with its router for every test function: a test class derives from it as well
// as from QObject, and calls start() from init() and stop() from cleanup().
struct KitGame {
    // Declared so that the router goes first, then the game, then its device and files.
    std::unique_ptr<QTemporaryDir> data_dir;
    std::unique_ptr<dvl::app::QtPlatform> device;
    std::unique_ptr<dvl::Game> game;
    std::unique_ptr<TestRouter> router;

    // A game of the simulation alone: no save files, no adverts.
    void start() {
        router.reset();
        game = std::make_unique<dvl::Game>();
        router = std::make_unique<TestRouter>(*game);
    }
    // The application's game on Qt's device: saves in a fresh directory (kept across
    // restart_on_device()), adverts on their timed stubs, timers on the event loop.
    void start_on_device() {
        // A router still open would unregister itself after the new one registered.
        router.reset();
        game.reset();
        if (!data_dir) data_dir = std::make_unique<QTemporaryDir>();
        device = std::make_unique<dvl::app::QtPlatform>(data_dir->path().toStdString());
        game = std::make_unique<dvl::Game>(device->platform());
        router = std::make_unique<TestRouter>(*game);
    }
    // Closes the game as quitting would and opens it again on the same data directory.
    void restart_on_device() {
        router.reset();
        game.reset();
        device.reset();
        start_on_device();
    }
    void stop() {
        router.reset();
        game.reset();
        device.reset();
        data_dir.reset();
    }
    // Through the player's own operation, as the settings screen does it.
    void set_theme(const std::string& theme) {
        dvl::SettingsRecord s = game->state().data().settings;
        s.theme = theme;
        game->state().set_settings(s);
    }
};

}  // namespace dvl::ui::test
