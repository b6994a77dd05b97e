#pragma once

#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace dvl {

// The machine's own clock: wall time, and milliseconds since this object was made.
class SystemClock final : public Clock {
  public:
    double unix_time() const override {
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count();
    }
    int64_t ticks_msec() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace dvl
