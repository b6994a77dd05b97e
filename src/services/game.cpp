#include "services/game.h"

#include <utility>

#include "game/game_state.h"
#include "services/competitor_ai.h"
#include "services/economy_manager.h"
#include "services/inventory_manager.h"
#include "services/save_manager.h"
#include "services/sound_cues.h"
#include "services/staff_manager.h"
#include "services/supplier_manager.h"

namespace dvl {

Game::Game() : Game(null_log_) {}

Game::Game(Log& log) : Game(log, system_clock_) {}

Game::Game(Log& log, const Clock& clock) {
    // Each service may subscribe to the ones created before it, never to later ones, so the
    // order here is the order of dependence.
    services_.log = &log;
    state_ = std::make_unique<GameState>(clock);
    services_.state = state_.get();
    economy_ = std::make_unique<EconomyManager>(services_);
    services_.economy = economy_.get();
    inventory_ = std::make_unique<InventoryManager>(services_);
    services_.inventory = inventory_.get();
    suppliers_ = std::make_unique<SupplierManager>(services_);
    services_.suppliers = suppliers_.get();
    staff_ = std::make_unique<StaffManager>(services_);
    services_.staff = staff_.get();
    competitors_ = std::make_unique<CompetitorAI>(services_);
    services_.competitors = competitors_.get();
}

Game::Game(Platform& platform, AdSettings ad_settings) : Game(platform.log, platform.clock) {
    // The save service reads the interface settings file at once, so the theme and the tutorial
    // flag are known before the first screen.
    save_ = std::make_unique<SaveManager>(*state_, platform);
    ads_ = std::make_unique<AdManager>(*state_, platform, std::move(ad_settings));
    // A device without sounds is asked for none: a tool's frames stay what they were.
    if (&platform.sound != &silent_sound())
        sound_cues_ =
            std::make_unique<SoundCues>(*state_, *economy_, platform.scheduler, platform.sound);
}

// Members go in reverse order of declaration: the services before the state their
// connections point into.
Game::~Game() = default;

}  // namespace dvl
