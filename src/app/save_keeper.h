#pragma once

#include <QObject>
#include <QPointer>

#include "core/signal.h"

class QWidget;

namespace dvl {
class Game;
}

namespace dvl::app {

// Keeps the game on the disk while the application comes and goes. From the moment a game is
// in play (loaded, or started anew, after the keeper was made) every change is saved within a
// second (SaveManager::follow_changes); before that the game in memory is the blank one the
// state starts with, which must never replace the player's save (the main menu changes the
// settings before the player has chosen a game). The same holds after the save is deleted (the
// reset of progress), until the next game is in play. What is still waiting for its second is
// written at once when the application goes to the background (suspended, hidden or inactive,
// as a phone sends it away), when its window is hidden, minimised or closed, and when it quits.
class SaveKeeper final : public QObject {
  public:
    // The game must outlive the keeper; the window is watched while it lives.
    SaveKeeper(Game& game, QWidget& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void save_now();

    void follow();

    Game& game_;
    QPointer<QWidget> window_;
    Connection loaded_;
    Connection started_;
};

}  // namespace dvl::app
