#pragma once

#include <functional>

namespace dvl {

// Work that must not run inside the current call: at the end of the frame, or after a delay.
// Everything runs on the one main thread; callbacks never run from inside defer or after.
class Scheduler {
  public:
    virtual ~Scheduler() = default;
    // Runs the callback once the current frame's event has been handled completely.
    virtual void defer(std::function<void()> callback) = 0;
    // Runs the callback once, when the given number of seconds has passed.
    virtual void after(double seconds, std::function<void()> callback) = 0;
};

}  // namespace dvl
