#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/signal.h"
#include "platform/log.h"
#include "platform/manual.h"
#include "platform/platform.h"
#include "services/game.h"

namespace dvl::sim {

// The directory the session's save files live in: one the script names, created when missing
// and always kept; or, when none is named, a fresh temporary directory that goes away with
// this object together with everything written into it.
class DataDir {
  public:
    // Throws std::runtime_error when the directory cannot be made.
    explicit DataDir(const std::filesystem::path& wanted);
    ~DataDir();
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Whether this object made the directory and removes it.
    bool temporary() const { return temporary_; }

  private:
    std::filesystem::path path_;
    bool temporary_ = false;
};

// The running game a console script talks to, with a device of its own: a clock and a
// scheduler that move only when the script says so, the log, the data directory, no
// advertising SDK (adverts run on their timed stubs), saves written within the call that asks
// for them (so every answer is whether the save is on the disk) and a release build. dvl::Game
// makes and owns the state and every service, the save files and the adverts included. The
// operation tables reach the service they call through get<T>().
//
// Nothing deferred to the end of the frame runs by itself: the script's "flush" runs it, and
// "advance" runs it after each timer that comes due.
class Session {
  public:
    // Starts a game of that seed at once, so a script may act before its first new_game.
    // An empty data_dir makes a temporary one. Throws std::runtime_error when the data
    // directory cannot be made.
    Session(Log& log, int64_t seed, const std::filesystem::path& data_dir = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A new game of that seed on the same device; 0 takes one from the clock, as the game
    // itself does.
    void new_game(int64_t seed);

    Game& game() { return game_; }
    GameState& state() { return game_.state(); }
    SaveManager& save() { return *game_.save(); }
    AdManager& ads() { return *game_.ads(); }
    ManualClock& clock() { return clock_; }
    ManualScheduler& scheduler() { return scheduler_; }
    Log& log() { return platform_.log; }
    const std::filesystem::path& data_dir() const { return dir_.path(); }

    // --- Adverts that finish later ---
    // A number for the next advert request the script makes, from 1.
    int64_t next_request() { return ++requests_; }
    // Notes how an advert request ended; the answer to the command during which it ended
    // carries it.
    void record_finished(nlohmann::json outcome) { finished_.push_back(std::move(outcome)); }
    // The request the running interstitial was asked for by; its end is noted with it.
    int64_t& interstitial_request() { return interstitial_request_; }
    // The outcomes noted since the last call, oldest first.
    std::vector<nlohmann::json> take_finished();

    // The object an operation runs on: the session itself for the static rules, else one of
    // the services.
    template <class T>
    T& get();

  private:
    DataDir dir_;
    ManualClock clock_;
    ManualScheduler scheduler_{clock_};
    Platform platform_;
    int64_t requests_ = 0;
    int64_t interstitial_request_ = 0;
    std::vector<nlohmann::json> finished_;
    Game game_;
    // Declared after the game, so it lets go of the ad service's signal first.
    Connection interstitial_done_connection_;
};

template <>
inline Session& Session::get<Session>() {
    return *this;
}
template <>
inline GameState& Session::get<GameState>() {
    return game_.state();
}
template <>
inline EconomyManager& Session::get<EconomyManager>() {
    return game_.economy();
}
template <>
inline InventoryManager& Session::get<InventoryManager>() {
    return game_.inventory();
}
template <>
inline SupplierManager& Session::get<SupplierManager>() {
    return game_.suppliers();
}
template <>
inline StaffManager& Session::get<StaffManager>() {
    return game_.staff();
}
template <>
inline CompetitorAI& Session::get<CompetitorAI>() {
    return game_.competitors();
}
template <>
inline SaveManager& Session::get<SaveManager>() {
    return *game_.save();
}
template <>
inline AdManager& Session::get<AdManager>() {
    return *game_.ads();
}

}  // namespace dvl::sim
