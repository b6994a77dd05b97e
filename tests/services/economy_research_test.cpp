/*
 * Checks how the economy manager takes a research project from start_research to completion.
 * Starting validates the request, takes the money and queues the project; simulate_day then counts
 * it down and unlocks it when no days are left. Tests set cash, queue and finished technologies
 * directly in the state, then compare snapshots, progress values and the ordered lines of a signal
 * log. They call process_research directly where only the countdown matters, and simulate_day
 * where its place within the day does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy_test_support.h"
#include "game/core_access.h"

namespace dvl::test {
namespace {

// Every refusal names its reason and leaves the state, cash included, as it was.
TEST(EconomyResearch, RefusalsComeInOrderAndChangeNothing) {
    struct Case {
        const char* tech;
        std::vector<std::string> researched;
        std::vector<ResearchProject> queue;
        double money;
        const char* message;
    };
    // The rows follow the order of the checks: unknown, already researched, already queued,
    // laboratory busy, prerequisite missing, cash short. The last row shows the price: flyers cost
    // 500, so with 100 in cash 400 is missing. A busy project that the catalog does not know is
    // described by a general word.
    const std::vector<Case> cases = {
        {"teleport", {}, {}, 5000.0, "Технология не найдена"},
        {"flyers", {"flyers"}, {}, 5000.0, "Технология уже изучена"},
        {"flyers", {}, {{"flyers", 1}}, 5000.0, "Технология уже в работе"},
        {"fridge", {}, {{"warehouse", 2}}, 5000.0, "Лаборатория занята: «Мини-склад»"},
        {"fridge", {}, {{"retired_tech", 2}}, 5000.0, "Лаборатория занята: «исследование»"},
        // The missing prerequisite is named even when cash is short too.
        {"loyalty", {}, {}, 10.0, "Сначала нужно изучить «Листовки у подъезда»"},
        {"tax_opt", {"flyers"}, {}, 5000.0, "Сначала нужно изучить «Контроль потерь»"},
        {"flyers", {}, {}, 100.0, "Не хватает 400 ₽ на исследование"},
    };
    for (const Case& c : cases) {
        EconomyGame t;
        t.g().data(CORE).researched = c.researched;
        t.g().data(CORE).research_queue = c.queue;
        t.g().data(CORE).money = c.money;
        const GameData before = snapshot(t.g());
        // Created after the state is prepared, so it holds only what start_research sends.
        SignalLog log(t.g());
        const ActionResult r = t.eco().start_research(c.tech);
        EXPECT_FALSE(r.ok) << c.tech;
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(snapshot(t.g()), before) << c.message;
        EXPECT_TRUE(log.take().empty()) << c.message;
    }
}

TEST(EconomyResearch, StartPaysQueuesAndAnnounces) {
    EconomyGame t;
    t.g().data(CORE).money = 5000.0;
    SignalLog log(t.g());
    const ActionResult r = t.eco().start_research("fresh_zone");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.message, "«Свежая зона» будет готово через 2 дн.");
    // The project costs 1100, taken in full at the start: 5000 - 1100 = 3900.
    EXPECT_DOUBLE_EQ(t.g().data(CORE).money, 3900.0);
    EXPECT_EQ(t.g().data(CORE).research_queue, (std::vector<ResearchProject>{{"fresh_zone", 2}}));
    const std::vector<std::string> lines = log.take();
    ASSERT_FALSE(lines.empty());
    // Only the last line is fixed; other signals may come before the announcement.
    EXPECT_EQ(lines.back(), "notify info Исследование «Свежая зона» начато");
}

// A two-day project started on day 4 is half done on the morning of day 5 and finishes in that
// day's simulation.
TEST(EconomyResearch, TwoDayProjectProgressesAndFinishesOnItsLastDay) {
    EconomyGame t;
    for (int i = 0; i < 3; ++i) t.play_day();
    ASSERT_EQ(t.g().data(CORE).day, 4);
    // Set after the three played days, whose sales and costs would otherwise change the sum.
    t.g().data(CORE).money = 5000.0;
    ASSERT_TRUE(t.eco().start_research("warehouse").ok);

    ResearchProgress p = t.eco().research_progress();
    EXPECT_TRUE(p.active);
    EXPECT_EQ(p.id, "warehouse");
    EXPECT_EQ(p.title, "Мини-склад");
    EXPECT_EQ(p.days_left, 2);
    EXPECT_EQ(p.days_total, 2);
    // Progress counts finished days: none of 2 at the start, then 1 of 2 after the first played
    // day, which gives 0.5.
    EXPECT_EQ(p.progress, 0.0);

    t.play_day();
    p = t.eco().research_progress();
    EXPECT_DOUBLE_EQ(p.progress, 0.5);
    // Despite its name, this field holds the same fraction from 0 to 1 and not a value up to 100.
    EXPECT_DOUBLE_EQ(p.percent, 0.5);
    EXPECT_EQ(p.queue.size(), 1u);

    std::vector<std::string> completed;
    Connection c =
        t.eco().research_completed.connect([&](const std::string& id) { completed.push_back(id); });
    // Completion happens inside the simulation, so the technology is available before next_day is
    // called.
    t.eco().simulate_day();
    EXPECT_EQ(completed, (std::vector<std::string>{"warehouse"}));
    EXPECT_TRUE(t.g().has_tech("warehouse"));
    EXPECT_FALSE(t.eco().research_progress().active);
}

// A one-day project finishes before the sales, so its demand effect already counts today.
TEST(EconomyResearch, OneDayProjectActsOnTheSameDaysSales) {
    EconomyGame with;
    EconomyGame without;
    // With milk as the only product on the shelves, the first entry of per_product is milk in both
    // games.
    with.only_shelf({"milk"});
    without.only_shelf({"milk"});
    ASSERT_TRUE(with.eco().start_research("flyers").ok);
    const auto boosted = with.eco().simulate_day();
    const auto plain = without.eco().simulate_day();
    // Both reports must exist before they are read through the optionals.
    ASSERT_TRUE(boosted && plain);
    EXPECT_NEAR(boosted->per_product[0].demand, plain->per_product[0].demand * 1.05, 0.011);
}

TEST(EconomyResearch, OpeningACategoryAnnouncesBoth) {
    EconomyGame t;
    ASSERT_TRUE(t.eco().start_research("household_shelf").ok);
    SignalLog log(t.g());
    // One call is enough because this project takes a single day. The order is fixed: first the
    // finished research, then the opened category, and the state signal last, when both changes
    // are in place.
    EXPECT_EQ(t.eco().process_research(CORE), (std::vector<std::string>{"household_shelf"}));
    const std::vector<std::string> lines = log.take();
    const std::vector<std::string> expected = {
        "notify good Исследование готово: «Полка бытовой химии»",
        "notify good Открыта категория: Бытовая химия", "state"};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(t.g().is_category_unlocked("household"));
}

// Odd queue entries from an old save: an unknown technology still counts down and finishes
// under its id; nothing finished means nothing is announced.
TEST(EconomyResearch, QueueEntriesOutsideTheCatalogStillFinish) {
    EconomyGame t;
    t.g().data(CORE).research_queue = {{"retired_tech", 3}};
    ResearchProgress p = t.eco().research_progress();
    EXPECT_EQ(p.title, "retired_tech");
    // The catalog has no duration for this id, so the 3 days left serve as the total and progress
    // starts at 0.
    EXPECT_EQ(p.days_total, 3);
    EXPECT_EQ(p.progress, 0.0);

    SignalLog log(t.g());
    // The entry goes from 3 days to 2, so the call returns no ids and sends no signals.
    EXPECT_TRUE(t.eco().process_research(CORE).empty());
    EXPECT_TRUE(log.take().empty());
    // Jumps to the last day, so that the next call finishes the project.
    t.g().data(CORE).research_queue[0].days_left = 1;
    EXPECT_EQ(t.eco().process_research(CORE), (std::vector<std::string>{"retired_tech"}));
    EXPECT_EQ(log.take().front(), "notify good Исследование готово: «retired_tech»");
    EXPECT_TRUE(t.g().data(CORE).research_queue.empty());

    // With an empty queue every key is still present, holding false, zero or an empty value and
    // never null.
    EXPECT_EQ(nlohmann::json(t.eco().research_progress()),
              (nlohmann::json{{"active", false},
                              {"id", ""},
                              {"title", ""},
                              {"days_left", 0},
                              {"days_total", 0},
                              {"progress", 0.0},
                              {"percent", 0.0},
                              {"queue", nlohmann::json::array()}}));
}

}  // namespace
}  // namespace dvl::test
