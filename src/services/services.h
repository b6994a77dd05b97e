#pragma once

namespace dvl {

class GameState;
class EconomyManager;
class InventoryManager;
class SupplierManager;
class StaffManager;
class CompetitorAI;
class Log;

// The services of one running game, by reference to each other. The owner fills it in as it
// creates them, GameState first; a service may keep the hub and reach the others at call
// time, but at construction only GameState and the log are guaranteed to exist.
struct Services {
    GameState* state = nullptr;
    EconomyManager* economy = nullptr;
    InventoryManager* inventory = nullptr;
    SupplierManager* suppliers = nullptr;
    StaffManager* staff = nullptr;
    CompetitorAI* competitors = nullptr;
    Log* log = nullptr;
};

}  // namespace dvl
