/*
 * Picks the player's current goal from the game data through a chain of early returns, keeping no
 * state of its own. Each test relies on those above it having failed, so moving one changes the
 * ladder.
 */
#include "game/goals.h"

#include "core/econ.h"

namespace dvl {

Goal current_goal(const GameData& d) {
    const double shelves = static_cast<double>(d.shelves.size());
    const double staff = static_cast<double>(d.staff.size());
    const double branches = static_cast<double>(d.branches.size());
    if (d.level < 2 && d.money < 1500.0)
        return {1, "Первая прибыль", d.money, 1500.0, "money", "Шаг 1 из 7"};
    if (shelves < 4) return {2, "Расширить зал", shelves, 4.0, "count", "Шаг 2 из 7"};
    if (staff < 2) return {3, "Собрать команду", staff, 2.0, "count", "Шаг 3 из 7"};
    if (d.level < 4)
        return {4, "Дорасти до уровня 4", d.xp, Econ::xp_for_level(4), "xp", "Шаг 4 из 7"};
    if (branches < 1) return {5, "Первый филиал", branches, 1.0, "count", "Шаг 5 из 7"};
    // At least one branch exists by now, so progress starts from 1.
    if (branches < Econ::BRANCH_MAX_EXTRA) {
        return {6,     "Сеть магазинов", branches, double(Econ::BRANCH_MAX_EXTRA),
                "count", "Шаг 6 из 7"};
    }
    // The share is a fraction but is shown as a percentage: 0.12 reads as 12 of 30.
    if (d.player_market_share < 0.3) {
        return {7,         "Лидер района", d.player_market_share * 100.0, 30.0,
                "percent", "Шаг 7 из 7"};
    }
    if (d.level < Econ::MAX_LEVEL) {
        return {8, "Своя империя", d.xp, Econ::xp_for_level(Econ::MAX_LEVEL), "xp", "Финал"};
    }
    return {GOAL_RUNGS, "Империя построена", 1.0, 1.0, "count", "Готово"};
}

}  // namespace dvl
