/*
 * Ties the save service to game and application events. The game's two start signals lead to
 * follow(), which turns on saving of changes, while window events, application state changes and
 * quitting lead to save_now().
 */
#include "app/save_keeper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include "game/game_state.h"
#include "services/game.h"
#include "services/save_manager.h"

namespace dvl::app {

SaveKeeper::SaveKeeper(Game& game, QWidget& window) : game_(game), window_(&window) {
    GameState& state = game_.state();
    loaded_ = state.game_loaded.connect([this] { follow(); });
    started_ = state.new_game_started.connect([this] { follow(); });
    window.installEventFilter(this);
    // The cast gives null under a plain QCoreApplication, which has no application state;
    // aboutToQuit below needs only the base class.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state != Qt::ApplicationActive) save_now();
                });
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { save_now(); });
    }
}

bool SaveKeeper::eventFilter(QObject* watched, QEvent* event) {
    // window_ turns null once the window is destroyed, so nothing matches after that.
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::Hide:
            case QEvent::Close:
                save_now();
                break;
            case QEvent::WindowStateChange:
                // This event also comes for maximising and restoring, so the new state is checked.
                if (window_->isMinimized()) save_now();
                break;
            default:
                break;
        }
    }
    // The base returns false, so the window still handles the event itself.
    return QObject::eventFilter(watched, event);
}

void SaveKeeper::follow() {
    // Every time: a deleted save stops the following, and the next game in play starts it again.
    if (SaveManager* save = game_.save()) save->follow_changes();
}

void SaveKeeper::save_now() {
    if (SaveManager* save = game_.save()) save->save_now();
}

}  // namespace dvl::app
