#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace dvl {

// A pending callback of a scheduler. Owning the handle owns the wait: cancel() or destroying the
// handle makes sure the callback never runs, so an object that keeps the handles of its own
// timers cannot be called back after it is gone. A default handle holds nothing.
class TimerHandle {
  public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<bool> armed) : armed_(std::move(armed)) {}
    ~TimerHandle() { cancel(); }
    TimerHandle(TimerHandle&& other) noexcept : armed_(std::move(other.armed_)) {}
    TimerHandle& operator=(TimerHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            armed_ = std::move(other.armed_);
        }
        return *this;
    }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;

    void cancel() {
        if (armed_) *armed_ = false;
        armed_.reset();
    }
    // Whether the callback is still to run.
    bool pending() const { return armed_ && *armed_; }

  private:
    std::shared_ptr<bool> armed_;
};

// Work that must not run inside the current call: at the end of the frame, or after a delay.
// Every callback runs on the one main thread, never from inside the call that scheduled it.
// defer and after are for the main thread and answer a handle; the callback runs only while
// its handle is kept and not cancelled.
class Scheduler {
  public:
    virtual ~Scheduler() = default;
    // Runs the callback once the current frame's event has been handled completely.
    [[nodiscard]] virtual TimerHandle defer(std::function<void()> callback) = 0;
    // Runs the callback once, when the given number of seconds has passed.
    [[nodiscard]] virtual TimerHandle after(double seconds, std::function<void()> callback) = 0;
    // The way back to the main thread for work done on another one: safe to call from any
    // thread, and the callback runs on the main thread at the end of a frame soon after. There
    // is no handle, so the callback runs in any case and must itself find out whether what it
    // touches is still there. The scheduler must outlive every thread that posts to it.
    virtual void post_from_any_thread(std::function<void()> callback) = 0;

  protected:
    // For implementations: a flag shared with the handle, and the callback wrapped so that it
    // runs only while the flag stands (and clears it when it runs).
    struct Armed {
        std::shared_ptr<bool> flag;
        std::function<void()> callback;
    };
    static Armed arm(std::function<void()> callback) {
        auto flag = std::make_shared<bool>(true);
        return {flag, [flag, callback = std::move(callback)] {
                    if (!*flag) return;
                    *flag = false;
                    callback();
                }};
    }
};

}  // namespace dvl
