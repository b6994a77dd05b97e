// The handles of deferred calls and timers: whoever keeps a handle owns the wait, so a callback
// never reaches an object that has let go of it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/manual.h"

namespace dvl {
namespace {

struct SchedulerTest : ::testing::Test {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    std::vector<int> ran;
};

TEST_F(SchedulerTest, KeptHandlesRunOnceAndThenAreNoLongerPending) {
    TimerHandle frame = scheduler.defer([this] { ran.push_back(1); });
    TimerHandle timer = scheduler.after(1.0, [this] { ran.push_back(2); });
    EXPECT_TRUE(frame.pending());
    EXPECT_TRUE(timer.pending());

    scheduler.run_deferred();
    EXPECT_FALSE(frame.pending());
    scheduler.advance(1.0);
    scheduler.advance(5.0);
    EXPECT_FALSE(timer.pending());
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(SchedulerTest, CancelledDroppedOrReplacedHandlesNeverRun) {
    TimerHandle cancelled = scheduler.after(1.0, [this] { ran.push_back(1); });
    cancelled.cancel();
    {
        TimerHandle dropped = scheduler.defer([this] { ran.push_back(2); });
    }
    TimerHandle replaced = scheduler.after(1.0, [this] { ran.push_back(3); });
    replaced = scheduler.after(1.0, [this] { ran.push_back(4); });
    TimerHandle moved = scheduler.defer([this] { ran.push_back(5); });
    std::optional<TimerHandle> holder(std::move(moved));

    scheduler.run_deferred();
    scheduler.advance(2.0);
    // The moved handle carries the wait with it; the emptied one cancels nothing.
    EXPECT_EQ(ran, (std::vector<int>{5, 4}));
    EXPECT_FALSE(cancelled.pending());
}

// The case the handles exist for: an object that keeps its timer goes away before it fires.
TEST_F(SchedulerTest, AnOwnerThatIsGoneIsNotCalledBack) {
    struct Owner {
        std::vector<int>* log;
        TimerHandle timer;
    };
    auto owner = std::make_unique<Owner>(Owner{&ran, {}});
    owner->timer = scheduler.after(1.4, [o = owner.get()] { o->log->push_back(1); });
    owner.reset();
    EXPECT_EQ(scheduler.advance(2.0), 1);
    EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace dvl
