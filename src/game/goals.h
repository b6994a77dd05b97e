#pragma once

#include <string>

#include "game/game_data.h"

namespace dvl {

// The ladder of goals the store card leads the player up. A goal is not stored: the first rung
// whose condition holds is the goal, so a goal passed comes back when its condition holds again
// (a level-1 store whose money falls below 1 500 ₽ works for its first profit once more).
struct Goal {
    // The rung, from 1 (the first profit) to GOAL_RUNGS (the empire built, nothing left to do).
    int rung = 1;
    std::string title;
    double current = 0.0;
    double target = 1.0;
    // "money", "count", "xp" or "percent": how the card reads current and target.
    std::string kind;
    std::string steps;
};

inline constexpr int GOAL_RUNGS = 9;

Goal current_goal(const GameData& data);

}  // namespace dvl
