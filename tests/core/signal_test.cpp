/*
 * Checks the signal and slot mechanism, in which connect returns a Connection that owns the slot
 * and drops it when destroyed. The tests cover call order, handing over or giving up that
 * ownership, and slots that connect, disconnect or emit again while an emission is running. Slots
 * write to a log or a counter, so both the calls and their order are visible.
 */
#include "core/signal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dvl {
namespace {

TEST(Signal, SlotsRunInConnectionOrderUntilDisconnected) {
    Signal<int> s;
    std::vector<std::string> log;
    auto a = s.connect([&](int v) { log.push_back("a" + std::to_string(v)); });
    {
        // The connection dies with this block, so the second emission reaches only the first slot.
        auto b = s.connect([&](int v) { log.push_back("b" + std::to_string(v)); });
        s.emit(1);
    }
    s.emit(2);
    a.disconnect();
    s.emit(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_EQ(s.slot_count(), 0U);
}

TEST(Signal, ReleasedSlotsStayAndMovedConnectionsKeepOwnership) {
    Signal<> s;
    int calls = 0;
    // Without release the temporary connection would drop its slot at the end of this statement.
    s.connect([&] { ++calls; }).release();
    Connection moved;
    {
        auto c = s.connect([&] { calls += 10; });
        moved = std::move(c);
    }
    s.emit();
    EXPECT_EQ(calls, 11);
    // The overwritten connection gives up its slot, so the next emission adds 1, not 11.
    moved = Connection();
    s.emit();
    EXPECT_EQ(calls, 12);
}

TEST(Signal, ChangesDuringEmission) {
    Signal<> s;
    std::vector<int> log;
    std::optional<Connection> second;
    std::optional<Connection> late;
    auto first = s.connect([&] {
        log.push_back(1);
        second.reset();  // disconnecting a later slot skips it at once
        // A slot added during an emission waits for the next one, hence the log 1, then 1 and 3.
        // The check keeps it from being connected twice.
        if (!late) late.emplace(s.connect([&] { log.push_back(3); }));
    });
    second.emplace(s.connect([&] { log.push_back(2); }));
    s.emit();
    s.emit();
    EXPECT_EQ(log, (std::vector<int>{1, 1, 3}));
}

TEST(Signal, NestedEmissionThatDisconnectsLeavesTheOuterWalkWhole) {
    Signal<int> s;
    std::vector<std::string> log;
    std::optional<Connection> middle;
    auto first = s.connect([&](int depth) {
        log.push_back("first" + std::to_string(depth));
        // Only the outer call emits again; without this check the slot would recurse without end.
        if (depth == 0) {
            middle.reset();
            s.emit(1);
        }
    });
    middle.emplace(s.connect([&](int depth) { log.push_back("middle" + std::to_string(depth)); }));
    auto last = s.connect([&](int depth) { log.push_back("last" + std::to_string(depth)); });
    EXPECT_TRUE(s.has_slots());
    s.emit(0);
    // The inner emission runs to its end before the outer walk goes on to the last slot; the
    // middle one is gone for both.
    EXPECT_EQ(log, (std::vector<std::string>{"first0", "first1", "last1", "last0"}));
    first.disconnect();
    last.disconnect();
    EXPECT_FALSE(s.has_slots());
}

TEST(Signal, ConnectionOutlivingSignalIsHarmless) {
    Connection c;
    {
        Signal<> s;
        c = s.connect([] {});
    }
    // The signal is already destroyed, so the connection must notice that and not reach into it.
    EXPECT_FALSE(c.connected());
    c.disconnect();
}

}  // namespace
}  // namespace dvl
