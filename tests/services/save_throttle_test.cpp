#include "services/save_throttle.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/manual.h"

namespace dvl {
namespace {

// A value that changes and the values the saves wrote, with the times they went out.
struct Throttled {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    int value = 0;
    std::vector<int> written;
    std::vector<int64_t> at;
    SaveThrottle throttle{clock, scheduler, [this] {
                              written.push_back(value);
                              at.push_back(clock.ticks_msec());
                          }};

    void change(int v) {
        value = v;
        throttle.changed();
    }
};

TEST(SaveThrottle, AtMostOneWriteASecondAndTheLastChangeIsWritten) {
    Throttled t;
    // The first change of a quiet second goes out at the end of its frame, with what the
    // same frame changed after it.
    t.change(1);
    t.change(2);
    EXPECT_TRUE(t.written.empty());
    t.scheduler.run_deferred();
    EXPECT_EQ(t.written, std::vector<int>{2});

    // A burst within the second waits for its end and is written once, as it ended.
    for (int v = 3; v <= 9; ++v) {
        t.scheduler.advance(0.1);
        t.change(v);
        t.scheduler.run_deferred();
    }
    EXPECT_EQ(t.written, std::vector<int>{2});
    t.scheduler.advance(0.3);
    EXPECT_EQ(t.written, (std::vector<int>{2, 9}));
    EXPECT_EQ(t.at, (std::vector<int64_t>{0, 1000}));
    EXPECT_FALSE(t.throttle.pending());

    // Nothing changed since: nothing more is written.
    t.scheduler.advance(5.0);
    EXPECT_EQ(t.written.size(), 2U);

    // A change long after the last write is written at once again.
    t.change(10);
    t.scheduler.run_deferred();
    EXPECT_EQ(t.written, (std::vector<int>{2, 9, 10}));
    EXPECT_EQ(t.at.back(), 6000);
}

TEST(SaveThrottle, ASaveMadeOtherwiseCoversTheChangesAndStartsTheSecondAgain) {
    Throttled t;
    t.change(1);
    t.scheduler.run_deferred();
    t.scheduler.advance(0.5);
    t.change(2);
    t.scheduler.run_deferred();
    // The evening's save, say, went out now with the change in it.
    t.throttle.written();
    EXPECT_FALSE(t.throttle.pending());
    EXPECT_TRUE(t.throttle.too_soon());
    t.scheduler.advance(0.6);
    EXPECT_EQ(t.written, std::vector<int>{1});

    // A second after the throttle's own write, but not after that save: the change waits.
    t.change(3);
    t.scheduler.run_deferred();
    t.scheduler.advance(0.3);
    EXPECT_EQ(t.written, std::vector<int>{1});
    t.scheduler.advance(0.1);
    EXPECT_EQ(t.written, (std::vector<int>{1, 3}));
    EXPECT_EQ(t.at.back(), 1500);
}

TEST(SaveThrottle, ForgottenChangesAreNotWritten) {
    Throttled t;
    t.change(1);
    t.throttle.forget();
    EXPECT_FALSE(t.throttle.pending());
    t.scheduler.run_deferred();
    t.scheduler.advance(3.0);
    EXPECT_TRUE(t.written.empty());
}

}  // namespace
}  // namespace dvl
