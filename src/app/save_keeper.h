#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace dvl {
class Game;
}

namespace dvl::app {

// Keeps the game on the disk while the application comes and goes. Every change is saved
// within a second (SaveManager::follow_changes); what is still waiting for its second is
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

    Game& game_;
    QPointer<QWidget> window_;
};

}  // namespace dvl::app
