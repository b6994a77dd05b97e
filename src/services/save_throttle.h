#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/scheduler.h"

namespace dvl {

// Spaces the saves that follow the game's changes. The first change after a quiet second is
// written at the end of its frame; changes that come within a second of the last write wait
// for the end of that second and go out together. The disk thus sees at most one save a
// second, and the last change is never more than a second from being written.
class SaveThrottle {
  public:
    static constexpr int64_t INTERVAL_MSEC = 1000;

    // `write` makes the save. The clock and the scheduler must outlive the throttle.
    SaveThrottle(const Clock& clock, Scheduler& scheduler, std::function<void()> write);
    SaveThrottle(const SaveThrottle&) = delete;
    SaveThrottle& operator=(const SaveThrottle&) = delete;

    // The game changed: a save is due.
    void changed();
    // A save went out by other means (the evening's, one asked for): it holds every change so
    // far, and the next one waits a second from now.
    void written();
    // The game on the disk is the game in play (it was just read from there): nothing is due.
    void forget();
    // A change waits to be written.
    bool pending() const { return dirty_; }
    // A save now would come within a second of the last one.
    bool too_soon() const;

  private:
    void _arm();
    void _fire();

    const Clock& clock_;
    Scheduler& scheduler_;
    std::function<void()> write_;
    bool dirty_ = false;
    bool wrote_ = false;
    int64_t last_write_ = 0;
    TimerHandle timer_;
};

}  // namespace dvl
