#pragma once

// The core's own way into the game: the fields of GameData for writing, and the steps of a day
// that only the services run (deliveries, expiry, the market's move, paying and announcing).
// Screens read `GameState::data()` and act through the player's operations; the interface's
// targets are built with DVL_INTERFACE, so that reaching in from there does not compile.
#ifdef DVL_INTERFACE
#error "The interface reads GameState::data() and acts through the player's operations only."
#endif

namespace dvl {

// The key that the core's own operations take. Only code that includes this header can make
// one; everything else sees the type but cannot name a value of it.
struct CoreKey {
    explicit constexpr CoreKey(int) {}
};

inline constexpr CoreKey CORE{0};

}  // namespace dvl
