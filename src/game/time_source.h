#pragma once

#include <cstdint>
#include <functional>

namespace dvl {

// The clock readings a new game mixes into its seed. Injected so that a test or a replay can
// fix them; the application hands in the device clock.
struct TimeSource {
    // Wall-clock milliseconds since the Unix epoch.
    std::function<int64_t()> unix_ms;
    // Milliseconds since the application started.
    std::function<int64_t()> uptime_ms;

    // The system clock, with the start taken on the first call.
    static TimeSource system();
};

}  // namespace dvl
