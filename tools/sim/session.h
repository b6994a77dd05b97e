#pragma once

#include <cstdint>
#include <memory>

#include "platform/log.h"
#include "services/game.h"

namespace dvl::sim {

// The running game a console script talks to: the state and every simulation service, made
// and owned by dvl::Game. The operation tables reach the service they call through get<T>().
class Session {
  public:
    // Starts a game of that seed at once, so a script may act before its first new_game.
    Session(Log& log, int64_t seed);

    // A new game of that seed; 0 takes one from the clock, as the game itself does.
    void new_game(int64_t seed);

    Game& game() { return game_; }
    GameState& state() { return game_.state(); }

    // The object an operation runs on: the session itself for the static rules, else one of
    // the services.
    template <class T>
    T& get();

  private:
    Game game_;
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

}  // namespace dvl::sim
