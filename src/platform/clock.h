#pragma once

#include <cstdint>

namespace dvl {

// The device clock.
class Clock {
  public:
    virtual ~Clock() = default;
    // Unix time in seconds, with the fraction.
    virtual double unix_time() const = 0;
    // Milliseconds since the application started.
    virtual int64_t ticks_msec() const = 0;
};

}  // namespace dvl
