#include "services/save_throttle.h"

#include <algorithm>
#include <utility>

namespace dvl {

SaveThrottle::SaveThrottle(const Clock& clock, Scheduler& scheduler, std::function<void()> write)
    : clock_(clock), scheduler_(scheduler), write_(std::move(write)) {}

void SaveThrottle::changed() {
    dirty_ = true;
    _arm();
}

void SaveThrottle::written() {
    dirty_ = false;
    wrote_ = true;
    last_write_ = clock_.ticks_msec();
}

void SaveThrottle::forget() {
    dirty_ = false;
    timer_.cancel();
}

bool SaveThrottle::too_soon() const {
    return wrote_ && clock_.ticks_msec() - last_write_ < INTERVAL_MSEC;
}

void SaveThrottle::_arm() {
    if (timer_.pending()) return;
    const int64_t wait =
        wrote_ ? std::max<int64_t>(0, last_write_ + INTERVAL_MSEC - clock_.ticks_msec()) : 0;
    // Even without a wait the save goes at the end of the frame: an action's changes arrive
    // one by one, and the save should hold all of them.
    if (wait == 0) {
        timer_ = scheduler_.defer([this] { _fire(); });
    } else {
        timer_ = scheduler_.after(static_cast<double>(wait) / 1000.0, [this] { _fire(); });
    }
}

void SaveThrottle::_fire() {
    if (!dirty_) return;
    // Another save may have gone out while this one waited.
    if (too_soon()) {
        _arm();
        return;
    }
    written();
    write_();
}

}  // namespace dvl
