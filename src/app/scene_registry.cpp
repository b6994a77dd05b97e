/*
 * Maps scene paths to factories that build the game's screens. standard() fills a registry through
 * add(), and build() looks a path up and runs its factory on the game it is given. Every lookup by
 * path goes through find() or the same linear scan in add(), which keeps each path in the list
 * once. Nothing built is kept here, so the registry holds no screens, only the recipes for them.
 */
#include "app/scene_registry.h"

#include <QDebug>
#include <QWidget>
#include <utility>

#include "ui/screens/competitors_screen.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/research_screen.h"
#include "ui/screens/settings_screen.h"
#include "ui/screens/splash_screen.h"
#include "ui/screens/staff_screen.h"
#include "ui/screens/stats_screen.h"
#include "ui/screens/store_screen.h"
#include "ui/screens/suppliers_screen.h"

namespace dvl::app {

// The order of these calls is the order paths() reports, and does not decide where the application
// opens. Each factory leaves the new widget without a parent, so whoever calls build() has to take
// it over.
SceneRegistry SceneRegistry::standard() {
    SceneRegistry registry;
    registry.add(
        "scenes/settings",
        [](Game& game, const QString& path) -> QWidget* {
            return new ui::SettingsScreen(game, path);
        },
        "the settings: theme, sound and motion, saving, the tutorial, advertising, parents, "
        "about and privacy, the reset");
    registry.add(
        "scenes/store",
        [](Game& game, const QString& path) -> QWidget* { return new ui::StoreScreen(game, path); },
        "the store: shelves, goal, events, the day and its report");
    registry.add(
        "scenes/staff",
        [](Game& game, const QString& path) -> QWidget* { return new ui::StaffScreen(game, path); },
        "the staff: what they contribute, the employees, the candidates to hire");
    registry.add(
        "scenes/research",
        [](Game& game, const QString& path) -> QWidget* {
            return new ui::ResearchScreen(game, path);
        },
        "the laboratory: researched share, the running project, the branch filter, technologies");
    registry.add(
        "scenes/suppliers",
        [](Game& game, const QString& path) -> QWidget* {
            return new ui::SuppliersScreen(game, path);
        },
        "the suppliers: contracts, the order form with its quote, orders in transit");
    registry.add(
        "scenes/stats",
        [](Game& game, const QString& path) -> QWidget* { return new ui::StatsScreen(game, path); },
        "the books: key figures, revenue and profit of the last 30 days, the last ten days");
    registry.add(
        "scenes/competitors",
        [](Game& game, const QString& path) -> QWidget* {
            return new ui::CompetitorsScreen(game, path);
        },
        "the market: shares and pressure, the rival chains, the share chart, the campaign");
    // START_SCENE names this same path, so the two strings must change together. The splash takes
    // neither the game nor its path.
    registry.add(
        "scenes/splash", [](Game&, const QString&) -> QWidget* { return new ui::SplashScreen; },
        "the splash the game opens on: the icon, the title, three seconds or a tap");
    registry.add(
        "scenes/main_menu",
        [](Game& game, const QString& path) -> QWidget* {
            return new ui::MainMenuScreen(game, path);
        },
        "the main menu: the saved game or a first one, the goal, continue or a new game");
    return registry;
}

// A known path is overwritten in its place, so its position in paths() stays. The description is
// replaced too, even by the default empty one: adding "scenes/store" again without it keeps the
// entry second in the standard list but clears its text.
void SceneRegistry::add(const QString& path, SceneFactory factory, const QString& about) {
    for (Entry& entry : entries_) {
        if (entry.path == path) {
            entry.factory = std::move(factory);
            entry.about = about;
            return;
        }
    }
    entries_.push_back({path, std::move(factory), about});
}

bool SceneRegistry::contains(const QString& path) const {
    return find(path) != nullptr;
}

QStringList SceneRegistry::paths() const {
    QStringList paths;
    for (const Entry& entry : entries_) paths << entry.path;
    return paths;
}

// An unknown path and a screen added without a description both give an empty string; contains()
// tells them apart.
QString SceneRegistry::about(const QString& path) const {
    const Entry* entry = find(path);
    return entry ? entry->about : QString();
}

QWidget* SceneRegistry::build(const QString& path, Game& game) const {
    const Entry* entry = find(path);
    if (entry == nullptr) {
        qWarning().noquote() << "[SceneRegistry] no screen is registered for" << path;
        return nullptr;
    }
    // The factory gets the path as well, so one factory can serve several paths. It must hold a
    // callable, since calling an empty std::function throws.
    return entry->factory(game, path);
}

// The pointer leads into entries_, and a later add() may move the entries, so use it at once and
// don't store it.
const SceneRegistry::Entry* SceneRegistry::find(const QString& path) const {
    for (const Entry& entry : entries_) {
        if (entry.path == path) return &entry;
    }
    return nullptr;
}

}  // namespace dvl::app
