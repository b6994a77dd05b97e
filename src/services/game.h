#pragma once

#include <cstdint>
#include <memory>

#include "platform/log.h"
#include "platform/platform.h"
#include "platform/system_clock.h"
#include "services/ad_manager.h"
#include "services/services.h"

namespace dvl {

class SaveManager;
class SoundCues;

// One running game: the state and the services around it, created in the order in which they
// depend on each other (GameState first, then economy, inventory, suppliers, staff,
// competitors, and with a platform the save files, the adverts and the sounds) and destroyed in
// reverse.
// The services find each other through the hub, which fills up as they are created; tools,
// tests and the interface all start a game this way.
class Game {
  public:
    // Logs nowhere; the machine's clock.
    Game();
    explicit Game(Log& log);
    // The simulation alone, on that clock (a new game without a seed takes its seed from it).
    Game(Log& log, const Clock& clock);
    Game(Log& log, const Clock&& clock) = delete;
    // The whole application's set, on the platform's clock: the simulation, then the save files
    // in the platform's data directory, the adverts (through the platform's SDK, or on timed
    // stubs without one) and the sounds of the game's moments on the platform's sound.
    explicit Game(Platform& platform, AdSettings ad_settings = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    GameState& state() { return *state_; }
    const GameState& state() const { return *state_; }
    EconomyManager& economy() { return *economy_; }
    InventoryManager& inventory() { return *inventory_; }
    SupplierManager& suppliers() { return *suppliers_; }
    StaffManager& staff() { return *staff_; }
    CompetitorAI& competitors() { return *competitors_; }
    Services& services() { return services_; }
    Log& log() { return *services_.log; }
    // Only a game made with a platform has these (the sound cues only with a platform that names
    // a sound of its own); nullptr otherwise.
    SaveManager* save() { return save_.get(); }
    AdManager* ads() { return ads_.get(); }
    SoundCues* sound_cues() { return sound_cues_.get(); }

  private:
    NullLog null_log_;
    SystemClock system_clock_;
    Services services_;
    std::unique_ptr<GameState> state_;
    std::unique_ptr<EconomyManager> economy_;
    std::unique_ptr<InventoryManager> inventory_;
    std::unique_ptr<SupplierManager> suppliers_;
    std::unique_ptr<StaffManager> staff_;
    std::unique_ptr<CompetitorAI> competitors_;
    std::unique_ptr<SaveManager> save_;
    std::unique_ptr<AdManager> ads_;
    std::unique_ptr<SoundCues> sound_cues_;
};

}  // namespace dvl
