#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace dvl {
class Game;
}

namespace dvl::app {

// Where the application opens: the splash, which gives way to the main menu.
inline const QString START_SCENE = QStringLiteral("scenes/splash");

// Builds a fresh, unattached screen for its path on the running game.
using SceneFactory = std::function<QWidget*(Game& game, const QString& path)>;

// The screens by path: one factory per path, each building a new instance every time, so a
// switch always shows a screen built from scratch.
class SceneRegistry {
  public:
    // The game's screens.
    static SceneRegistry standard();

    // Adds a path, or replaces the factory of one already known. `about` says in a few words
    // what the screen is, for the tools that list the screens.
    void add(const QString& path, SceneFactory factory, const QString& about = {});
    bool contains(const QString& path) const;
    // In the order they were added.
    QStringList paths() const;
    QString about(const QString& path) const;
    // A new screen for the path, owned by the caller; for an unknown path nothing, with a
    // warning in the log.
    QWidget* build(const QString& path, Game& game) const;

  private:
    struct Entry {
        QString path;
        SceneFactory factory;
        QString about;
    };
    const Entry* find(const QString& path) const;

    std::vector<Entry> entries_;
};

}  // namespace dvl::app
