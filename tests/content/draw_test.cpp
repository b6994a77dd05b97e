/*
 * Checks how a roll between 0 and 1 becomes a random event, with each event's chance acting as its
 * weight. event_for_roll is tested first with fixed rolls, then random_event is shown to be that
 * same function fed by one randf() call, and a long run confirms the resulting frequencies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/rng.h"

namespace dvl {
namespace {

TEST(EventDraw, WeightsAddUpToTheTableTotal) {
    double total = 0.0;
    for (const EventEntry& e : Catalog::events()) total += e.chance;
    EXPECT_NEAR(total, 0.62, 1e-12);
}

TEST(EventDraw, RollsSelectEventsByWeightInCatalogOrder) {
    // Dividing by the total turns a point on the weight scale into a roll. The running sums put
    // the edges at 0.12, 0.24, 0.36, 0.44 and 0.54, so 0.1199 still falls to the first event and
    // 0.1201 to the second. NaN compares false with everything and ends on the last event.
    const double total = 0.62;
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "inspection"},
        {0.0599 / total, "inspection"},
        {0.1199 / total, "inspection"},
        {0.1201 / total, "price_spike"},
        {0.2399 / total, "price_spike"},
        {0.2401 / total, "festival"},
        {0.3599 / total, "festival"},
        {0.3601 / total, "fridge_break"},
        {0.4399 / total, "fridge_break"},
        {0.4401 / total, "theft"},
        {0.5399 / total, "theft"},
        {0.5401 / total, "supplier_delay"},
        // The largest value randf() can return.
        {4294967295.0 / 4294967296.0, "supplier_delay"},
        {std::nextafter(1.0, 0.0), "supplier_delay"},
        // Out of range: the walk still ends on an event.
        {1.0, "supplier_delay"},
        {1.5, "supplier_delay"},
        {-0.3, "inspection"},
        {std::numeric_limits<double>::quiet_NaN(), "supplier_delay"},
    };
    for (const auto& [roll, id] : cases) {
        EXPECT_EQ(Catalog::event_for_roll(roll).id, id) << roll;
    }
}

TEST(EventDraw, RandomEventUsesExactlyOneRoll) {
    for (uint64_t seed = 0; seed < 50; ++seed) {
        Rng drawn(seed);
        Rng twin(seed);
        const EventEntry e = Catalog::random_event(drawn);
        EXPECT_EQ(e.id, Catalog::event_for_roll(twin.randf()).id) << seed;
        EXPECT_EQ(drawn.state(), twin.state()) << seed;
    }
}

TEST(EventDraw, DrawnEventIsACopy) {
    Rng rng(7);
    EventEntry e = Catalog::random_event(rng);
    const std::string id = e.id;
    e.title = "Изменено";
    e.duration = 40;
    EXPECT_NE(Catalog::event(id).title, "Изменено");
    EXPECT_NE(Catalog::event(id).duration, 40);
}

// The fixed seed makes the run repeatable. Theft has weight 0.1, so about 10000 of the 62000
// draws, or 0.161, should be its share.
TEST(EventDraw, LongRunFollowsTheWeights) {
    Rng rng(2024);
    std::map<std::string, int> counts;
    const int draws = 62000;
    for (int i = 0; i < draws; ++i) ++counts[Catalog::random_event(rng).id];
    for (const EventEntry& e : Catalog::events()) {
        EXPECT_NEAR(counts[e.id] / static_cast<double>(draws), e.chance / 0.62, 0.01) << e.id;
    }
}

}  // namespace
}  // namespace dvl
