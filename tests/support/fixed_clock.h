#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/clock.h"

namespace dvl::test {

// A clock that always reads the same, so that a new game without a seed is reproducible.
class FixedClock final : public Clock {
  public:
    FixedClock(int64_t unix_ms, int64_t uptime_ms) : unix_ms_(unix_ms), uptime_ms_(uptime_ms) {}
    double unix_time() const override { return static_cast<double>(unix_ms_) / 1000.0; }
    int64_t ticks_msec() const override { return uptime_ms_; }

  private:
    int64_t unix_ms_;
    int64_t uptime_ms_;
};

// A fixed clock that lives for the whole test run, so that a state built on it may keep it.
inline const Clock& fixed_clock(int64_t unix_ms = 1'700'000'000'000, int64_t uptime_ms = 1234) {
    static std::mutex guard;
    static std::deque<FixedClock> clocks;
    const std::lock_guard<std::mutex> lock(guard);
    return clocks.emplace_back(unix_ms, uptime_ms);
}

}  // namespace dvl::test
