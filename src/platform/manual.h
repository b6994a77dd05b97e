#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/scheduler.h"

namespace dvl {

// A clock that only moves when told to: for tests and the headless console.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(double unix_start = 1'800'000'000.0) : unix_(unix_start) {}
    double unix_time() const override { return unix_; }
    int64_t ticks_msec() const override { return static_cast<int64_t>(elapsed_ * 1000.0); }
    void advance(double seconds) {
        if (seconds > 0.0) {
            unix_ += seconds;
            elapsed_ += seconds;
        }
    }

  private:
    double unix_;
    double elapsed_ = 0.0;
};

// A scheduler driven by hand. run_deferred() plays the end of a frame; advance() moves its clock
// and fires the timers that came due, earliest first, in the order they were set on a tie.
// Callbacks posted from other threads wait for the next end of a frame, after what was
// deferred before it began.
class ManualScheduler final : public Scheduler {
  public:
    explicit ManualScheduler(ManualClock& clock) : clock_(clock) {}

    TimerHandle defer(std::function<void()> callback) override {
        Armed armed = arm(std::move(callback));
        deferred_.push_back(std::move(armed.callback));
        return TimerHandle(std::move(armed.flag));
    }
    TimerHandle after(double seconds, std::function<void()> callback) override {
        Armed armed = arm(std::move(callback));
        timers_.push_back(
            {now_ + (seconds > 0.0 ? seconds : 0.0), next_seq_++, std::move(armed.callback)});
        return TimerHandle(std::move(armed.flag));
    }
    void post_from_any_thread(std::function<void()> callback) override {
        {
            const std::lock_guard lock(posted_mutex_);
            posted_.push_back(std::move(callback));
        }
        posted_changed_.notify_all();
    }

    // Runs what was deferred or posted, and what those calls defer or post in turn, until
    // nothing is left. Returns how many callbacks ran.
    int run_deferred() {
        int ran = 0;
        for (;;) {
            auto batch = std::move(deferred_);
            deferred_.clear();
            {
                const std::lock_guard lock(posted_mutex_);
                for (auto& callback : posted_) batch.push_back(std::move(callback));
                posted_.clear();
            }
            if (batch.empty()) return ran;
            for (auto& callback : batch) {
                callback();
                ++ran;
            }
        }
    }

    // Waits until another thread has posted a callback that has not run yet; false when the
    // timeout passed first. For tests that wait for a worker's answer.
    bool wait_for_posted(std::chrono::milliseconds timeout) {
        std::unique_lock lock(posted_mutex_);
        return posted_changed_.wait_for(lock, timeout, [this] { return !posted_.empty(); });
    }

    // Moves time on and fires every timer due by then; the end of the frame runs after each.
    // Returns how many timers fired.
    int advance(double seconds) {
        double target = now_ + (seconds > 0.0 ? seconds : 0.0);
        int fired = 0;
        for (;;) {
            auto due = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->at <= target && (due == timers_.end() || it->at < due->at ||
                                         (it->at == due->at && it->seq < due->seq))) {
                    due = it;
                }
            }
            if (due == timers_.end()) break;
            Timer timer = std::move(*due);
            timers_.erase(due);
            clock_.advance(timer.at - now_);
            now_ = timer.at;
            timer.callback();
            ++fired;
            run_deferred();
        }
        clock_.advance(target - now_);
        now_ = target;
        return fired;
    }

    std::size_t pending_deferred() const { return deferred_.size(); }
    std::size_t pending_posted() const {
        const std::lock_guard lock(posted_mutex_);
        return posted_.size();
    }
    std::size_t pending_timers() const { return timers_.size(); }

  private:
    struct Timer {
        double at;
        uint64_t seq;
        std::function<void()> callback;
    };
    ManualClock& clock_;
    double now_ = 0.0;
    uint64_t next_seq_ = 0;
    std::vector<std::function<void()>> deferred_;
    std::vector<Timer> timers_;
    mutable std::mutex posted_mutex_;
    std::condition_variable posted_changed_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace dvl
