/*
 * Reads wall time from the system clock and uptime from the steady clock, which changing the
 * device's time does not move.
 */
#include "game/time_source.h"

#include <chrono>

namespace dvl {

TimeSource TimeSource::system() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return TimeSource{
        [] { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); },
        [] { return duration_cast<milliseconds>(steady_clock::now() - start).count(); }};
}

}  // namespace dvl
