/*
 * Drives a real StaffManager over a game seeded with 7 and checks hiring, firing, training, rest,
 * the daily update and the factors that staff bring. A test usually edits the game data directly,
 * calls the service, then compares the returned message, the data and the recorded signals.
 * Candidates are drawn from the game's own generator, whose state is part of the compared data, so
 * an unexpected draw counts as a changed game. Refusals are held against a snapshot of the whole
 * game and must emit no signal.
 */
#include "services/staff_manager.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/round.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/log.h"

namespace dvl {
namespace {

using test::fixed_clock;

// The name is fixed so that expected toasts can be written out in full; days_worked and hired_day
// keep the record's defaults.
EmployeeRecord employee(std::string id, std::string role, int skill, double fatigue = 0.0,
                        double salary = 40.0) {
    EmployeeRecord e;
    e.id = std::move(id);
    e.name = "Пётр Орлов";
    e.role = std::move(role);
    e.skill = skill;
    e.salary = salary;
    e.fatigue = fatigue;
    return e;
}

std::vector<std::string> ids_of(const std::vector<CandidateRecord>& list) {
    std::vector<std::string> ids;
    for (const auto& c : list) ids.push_back(c.id);
    return ids;
}

// A seeded new game (one seller, "Анна Смирнова", skill 2, salary 30) with its staff service,
// and the staff, state and notification signals written down in emission order.
class StaffTest : public ::testing::Test {
  protected:
    StaffTest() : g(fixed_clock()) {
        // The game starts before the service and the listeners exist, so the recorded signal list
        // is still empty when a test begins.
        g.new_game(7);
        services.state = &g;
        services.log = &log;
        staff = std::make_unique<StaffManager>(services);
        heard.push_back(staff->staff_changed.connect([this] { signals.push_back("staff"); }));
        heard.push_back(g.state_changed.connect([this] { signals.push_back("state"); }));
        heard.push_back(
            g.notification.connect([this](const std::string& text, const std::string& tone) {
                signals.push_back(fmt::format("{}: {}", tone, text));
            }));
    }

    // What a refusal must leave as it was.
    // The whole game, the generator included, and the service's own candidates.
    struct Snapshot {
        GameData game;
        std::vector<CandidateRecord> candidates;
    };
    Snapshot snapshot() { return {g.data(), staff->get_candidates()}; }
    // Candidate ids are slot names that repeat after a redraw, so equal ids alone prove little; a
    // redraw is caught by the generator state inside the game data. The signal list must be empty
    // too, so a test that has already made a successful call has to clear it first.
    void expect_unchanged(const Snapshot& before) {
        const Snapshot after = snapshot();
        EXPECT_EQ(after.game, before.game);
        EXPECT_EQ(ids_of(after.candidates), ids_of(before.candidates));
        EXPECT_TRUE(signals.empty());
    }

    GameState g;
    MemoryLog log;
    Services services;
    std::unique_ptr<StaffManager> staff;
    std::vector<std::string> signals;
    // Declared last and therefore destroyed first, before the signal list its lambdas write to and
    // before the objects they are connected to.
    std::vector<Connection> heard;
};

TEST_F(StaffTest, CandidatesAreDrawnFromTheGameGeneratorInAFixedOrder) {
    // Replay the draws by hand from the same seed: role, skill, salary spread, name.
    Rng replay;
    // Starting from the bare seed also shows that new_game spends no draws: the end state could
    // not match below if it did.
    replay.seed(7);
    const std::vector<CandidateRecord> drawn = staff->get_candidates();
    ASSERT_EQ(drawn.size(), 3U);
    for (int i = 0; i < 3; ++i) {
        const CandidateRecord& c = drawn[static_cast<std::size_t>(i)];
        SCOPED_TRACE(c.id);
        const double r = replay.randf();
        // One uniform draw picks the role: 50% seller, 28% loader, 22% manager.
        const std::string role = r < 0.5 ? "seller" : r < 0.78 ? "loader" : "manager";
        const int skill = static_cast<int>(replay.randi_range(1, 3));
        const double spread = 0.92 + 0.16 * replay.randf();
        // Skill adds 12% of the base salary per level above the first, so skill 3 gives 1.24 times
        // the base; the spread then moves it by up to 8% either way, and 20 is the floor.
        const double salary = std::max(
            20.0,
            round_to(Catalog::role(role)->base_salary * (1.0 + 0.12 * (skill - 1)) * spread, 1));
        EXPECT_EQ(c.id, fmt::format("cand_{}", i + 1));
        EXPECT_EQ(c.role, role);
        EXPECT_EQ(c.skill, skill);
        EXPECT_DOUBLE_EQ(c.salary, salary);
        // This expectation also makes the name draw. It has to stay after the salary draw and
        // inside the loop, or the next candidate's role would be replayed from the wrong position.
        EXPECT_EQ(c.name, Catalog::random_staff_name(replay));
        EXPECT_EQ(c.fatigue, 0.0);
        EXPECT_EQ(c.days_worked, 0);
        EXPECT_EQ(c.hired_day, 1);
    }
    EXPECT_EQ(g.data(CORE).rng.state(), replay.state()) << "no other draws";
    EXPECT_EQ(ids_of(staff->get_candidates()), ids_of(drawn));
    EXPECT_EQ(staff->get_candidates()[0].name, drawn[0].name) << "asking again draws nothing";
}

TEST_F(StaffTest, ANewOrLoadedGameBringsNewCandidates) {
    const std::vector<CandidateRecord> first = staff->get_candidates();
    // The day is changed before the signal because new candidates are stamped with the current day
    // as hired_day.
    g.data(CORE).day = 9;
    // Emitting the signal by hand leaves the generator where it stood, so the new candidates come
    // from later draws than the first three.
    g.game_loaded.emit();
    EXPECT_EQ(signals, (std::vector<std::string>{"staff"}));
    const std::vector<CandidateRecord> loaded = staff->get_candidates();
    EXPECT_EQ(loaded[2].hired_day, 9);
    // A single name may come up again by chance, so the three are compared joined together.
    EXPECT_NE(loaded[0].name + loaded[1].name + loaded[2].name,
              first[0].name + first[1].name + first[2].name);

    // A new game of the same seed offers the same people as at the start.
    g.new_game(7);
    const std::vector<CandidateRecord> again = staff->get_candidates();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(again[i].name, first[i].name);
        EXPECT_EQ(again[i].role, first[i].role);
        EXPECT_EQ(again[i].salary, first[i].salary);
    }

    // A destroyed service no longer listens.
    staff.reset();
    // A service that still listened would redraw its candidates on the signal, and the generator
    // state would move.
    const uint64_t before = g.data(CORE).rng.state();
    g.game_loaded.emit();
    EXPECT_EQ(g.data(CORE).rng.state(), before);
}

TEST_F(StaffTest, HiringPaysTheFirstDayAndDrawsNewCandidates) {
    // Copied before the call, since hiring replaces the whole candidate list.
    const CandidateRecord pick = staff->get_candidates()[1];
    const double money = g.data(CORE).money;
    const ActionResult r = staff->hire("cand_2");

    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, fmt::format("Нанят {}, первый день — {}", pick.name,
                                     Econ::format_money(pick.salary)));
    EXPECT_DOUBLE_EQ(g.data(CORE).money, money - pick.salary);
    ASSERT_EQ(g.data(CORE).staff.size(), 2U);
    // The hired record is the candidate's in every compared field but the id, which comes from
    // next_employee_id: 2 here, after the starting seller, and 3 afterwards.
    EmployeeRecord expected = pick;
    expected.id = "emp_2";
    EXPECT_EQ(g.data(CORE).staff[1], expected);
    EXPECT_EQ(g.data(CORE).next_employee_id, 3);

    const std::string title(Econ::role_title(pick.role));
    // The leading "state" goes with the payment; firing, which moves no money, has the same
    // sequence without it.
    EXPECT_EQ(signals, (std::vector<std::string>{
                           "state", "staff", fmt::format("good: Нанят {} ({})", pick.name, title),
                           "staff", "state"}));
    const std::vector<CandidateRecord> next = staff->get_candidates();
    EXPECT_EQ(ids_of(next), (std::vector<std::string>{"cand_1", "cand_2", "cand_3"}));
    // Name or salary may match by chance, so the slot counts as not redrawn only when both are the
    // same.
    EXPECT_FALSE(next[1].name == pick.name && next[1].salary == pick.salary) << "redrawn";
    EXPECT_DOUBLE_EQ(staff->payroll(), 30.0 + pick.salary);
}

TEST_F(StaffTest, HiringRefusalsComeInOrderAndChangeNothing) {
    // Five is less than any candidate's salary, as the floor is 20, so the money check would fail
    // in both of the next two blocks.
    g.data(CORE).money = 5.0;
    const double salary = staff->get_candidates()[0].salary;
    {
        SCOPED_TRACE("money short");
        const Snapshot before = snapshot();
        const ActionResult r = staff->hire("cand_1");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message,
                  fmt::format("Не хватает {} на первый день", Econ::format_money(salary - 5.0)));
        expect_unchanged(before);
    }
    {
        SCOPED_TRACE("unknown candidate before the money check");
        const Snapshot before = snapshot();
        EXPECT_EQ(staff->hire("cand_4").message, "Такого кандидата уже нет");
        // An existing employee's id is no candidate id and gets the same answer as an unknown one.
        EXPECT_EQ(staff->hire("emp_1").message, "Такого кандидата уже нет");
        expect_unchanged(before);
    }
    {
        SCOPED_TRACE("full staff before anything else");
        // Seven loaders join the starting seller, which fills the eight places.
        for (int i = 2; i <= 8; ++i)
            g.data(CORE).staff.push_back(employee(fmt::format("emp_{}", i), "loader", 1));
        // This id is unknown and the money is still short, yet the full staff is what gets
        // reported.
        EXPECT_EQ(staff->hire("cand_9").message, "Больше 8 сотрудников нанять нельзя");
        g.data(CORE).money = 1000.0;
        // Staff and money were edited since the last snapshot, so a new one is needed. Now the
        // candidate exists and is affordable, and the limit alone can refuse.
        const Snapshot rich = snapshot();
        const ActionResult ninth = staff->hire("cand_1");
        EXPECT_FALSE(ninth.ok);
        EXPECT_EQ(ninth.message, "Больше 8 сотрудников нанять нельзя");
        expect_unchanged(rich);
    }
}

TEST_F(StaffTest, FiringRemovesEvenTheLastEmployee) {
    const Snapshot before = snapshot();
    EXPECT_EQ(staff->fire("emp_9").message, "Сотрудник не найден");
    expect_unchanged(before);

    const std::string first_candidate = staff->get_candidates()[0].name;
    const double money = g.data(CORE).money;
    const ActionResult r = staff->fire("emp_1");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Сотрудник уволен");
    EXPECT_TRUE(g.data(CORE).staff.empty());
    EXPECT_EQ(g.data(CORE).money, money) << "dismissal costs nothing";
    EXPECT_EQ(signals,
              (std::vector<std::string>{"staff", "info: Анна Смирнова уволен", "staff", "state"}));
    // The generator is compared instead of the names, because a redraw could offer the same name
    // again. The earlier snapshot still serves, since the refused call changed nothing.
    EXPECT_NE(g.data().rng, before.game.rng) << "new candidates were drawn";
}

TEST_F(StaffTest, TrainingCostsByCurrentSkillAndRaisesTheSalary) {
    struct Case {
        int skill;
        double salary;
        double cost;
        double new_salary;
    };
    // Costs fit 90 plus 55 per current skill level: skill 2 gives 90 + 110 = 200. The salary rises
    // by 12% and is rounded to a tenth, so 36 becomes 40.32 and then 40.3.
    const std::vector<Case> cases = {
        {1, 30.0, 145.0, 33.6}, {4, 50.0, 310.0, 56.0}, {2, 36.0, 200.0, 40.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        g.data(CORE).money = 1000.0;
        g.data(CORE).staff = {employee("emp_5", "loader", c.skill, 40.0, c.salary)};
        signals.clear();
        const ActionResult r = staff->train("emp_5");
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_DOUBLE_EQ(g.data(CORE).money, 1000.0 - c.cost);
        EXPECT_EQ(g.data(CORE).staff[0].skill, c.skill + 1);
        EXPECT_DOUBLE_EQ(g.data(CORE).staff[0].salary, c.new_salary);
        EXPECT_EQ(r.message, fmt::format("Навык {}. Новая зарплата {}", c.skill + 1,
                                         Econ::format_money(c.new_salary)));
        EXPECT_EQ(signals.back(), "state");
        // Counted from the end, so that signals sent before the toast, such as those of the
        // payment, are left open.
        EXPECT_EQ(signals[signals.size() - 3],
                  fmt::format("good: Пётр Орлов обучен: навык {}", c.skill + 1));
    }
}

TEST_F(StaffTest, TrainingRefusals) {
    // The starting seller emp_1 is replaced here and so is no longer found. The second employee
    // cannot afford training either, but the skill limit is reported first. The third would pay 90
    // + 3 × 55 = 255 and has 100, hence 155 short.
    g.data(CORE).staff = {employee("emp_2", "seller", 5), employee("emp_3", "seller", 3)};
    g.data(CORE).money = 100.0;
    const Snapshot before = snapshot();
    EXPECT_EQ(staff->train("emp_1").message, "Сотрудник не найден");
    EXPECT_EQ(staff->train("emp_2").message, "У сотрудника максимальный навык");
    EXPECT_EQ(staff->train("emp_3").message, "Не хватает 155 ₽ на обучение");
    expect_unchanged(before);
}

TEST_F(StaffTest, RestClearsFatigueForAFixedPrice) {
    g.data(CORE).money = 10.0;
    // Rest has to clear both the fatigue and the days worked, so both start above zero.
    g.data(CORE).staff[0].fatigue = 50.0;
    g.data(CORE).staff[0].days_worked = 6;
    {
        const Snapshot before = snapshot();
        EXPECT_EQ(staff->rest("emp_1").message, "Не хватает 5 ₽ на отдых");
        EXPECT_EQ(staff->rest("nobody").message, "Сотрудник не найден");
        expect_unchanged(before);
    }
    g.data(CORE).money = 100.0;
    const ActionResult r = staff->rest("emp_1");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Усталость сброшена");
    EXPECT_DOUBLE_EQ(g.data(CORE).money, 100.0 - StaffManager::REST_COST);
    EXPECT_EQ(g.data(CORE).staff[0].fatigue, 0.0);
    EXPECT_EQ(g.data(CORE).staff[0].days_worked, 0);
    EXPECT_EQ(signals[signals.size() - 3], "good: Анна Смирнова отдохнул");

    signals.clear();
    const Snapshot rested = snapshot();
    // With 85 left the money would suffice; zero fatigue is the reason for the refusal.
    EXPECT_EQ(staff->rest("emp_1").message, "Сотрудник и так отдохнул");
    expect_unchanged(rested);
}

TEST_F(StaffTest, DailyUpdateTiresEveryoneUpToAHundred) {
    g.data(CORE).staff = {employee("emp_1", "seller", 2, 60.0, 30.0),
                          employee("emp_2", "loader", 1, 95.0, 30.55),
                          employee("emp_3", "manager", 3, 0.0, 55.0)};
    // A day adds 11 fatigue to each employee and stops at 100, so 95 ends at 100 and not at 106.
    const StaffDaySummary day = staff->update_daily(CORE);
    EXPECT_EQ(g.data(CORE).staff[0].fatigue, 71.0);
    EXPECT_EQ(g.data(CORE).staff[1].fatigue, 100.0);
    EXPECT_EQ(g.data(CORE).staff[2].fatigue, 11.0);
    EXPECT_EQ(g.data(CORE).staff[2].days_worked, 1);
    // The average is 182 / 3, rounded to 60.7, and the payroll is 30 + 30.55 + 55. The 2 matches
    // the two employees who end the day at 71 and 100, the 3 the headcount.
    EXPECT_EQ(day, (StaffDaySummary{2, 3, 60.7, 115.55}));
    EXPECT_EQ(signals, (std::vector<std::string>{"staff", "state"}));

    g.data(CORE).staff = {};
    // With nobody employed the average must come out as 0 instead of dividing by zero.
    EXPECT_EQ(staff->update_daily(CORE), (StaffDaySummary{0, 0, 0.0, 0.0}));
}

TEST_F(StaffTest, ASellerSlowsDownFromTheSeventhDayWithoutRest) {
    for (int i = 0; i < 6; ++i) staff->update_daily(CORE);
    // Six days bring the seller to 66 fatigue, which costs nothing yet: 1 + 0.035 × skill 2 =
    // 1.07. The seventh brings 77, past 70, and the efficiency loses 0.01 for each point above
    // that.
    EXPECT_DOUBLE_EQ(staff->service_factor(), 1.07);
    staff->update_daily(CORE);
    EXPECT_EQ(g.data(CORE).staff[0].fatigue, 77.0);
    EXPECT_DOUBLE_EQ(StaffManager::efficiency(g.data(CORE).staff[0].fatigue), 0.93);
    EXPECT_DOUBLE_EQ(staff->service_factor(), 1.0 + 0.035 * 2 * 0.93);
}

TEST_F(StaffTest, StaffFactors) {
    struct Case {
        std::string name;
        std::vector<EmployeeRecord> staff;
        std::vector<std::string> researched;
        double service;
        double loader;
        double manager;
    };
    // Without a seller the service factor is 0.85, and training adds 0.1. Sellers add 0.035 per
    // skill point times efficiency, so skill 5 at 100 fatigue gives 1 + 0.175 × 0.7 = 1.1225.
    // Managers cut losses by 0.04 per skill point whatever their fatigue, up to 0.4: twelve points
    // would make 0.48. Eight master sellers would reach 2.4 before research and are held at 1.8.
    const std::vector<Case> cases = {
        {"new game seller", {employee("a", "seller", 2)}, {}, 1.07, 1.0, 0.0},
        {"nobody", {}, {}, 0.85, 1.0, 0.0},
        {"no seller but training", {}, {"training"}, 0.95, 1.0, 0.0},
        {"exhausted master seller", {employee("a", "seller", 5, 100.0)}, {}, 1.1225, 1.0, 0.0},
        {"tired seller at 88",
         {employee("a", "seller", 1, 88.0)},
         {},
         1.0 + 0.035 * 0.82,
         1.0,
         0.0},
        {"tired loaders work as usual",
         {employee("a", "loader", 5, 100.0), employee("b", "loader", 4),
          employee("c", "loader", 3)},
         {},
         0.85,
         1.2,
         0.0},
        {"managers",
         {employee("a", "manager", 3, 90.0), employee("b", "seller", 1)},
         {},
         1.035,
         1.0,
         0.12},
        {"managers capped",
         {employee("a", "manager", 5), employee("b", "manager", 5), employee("c", "manager", 2)},
         {},
         0.85,
         1.0,
         0.4},
        {"service capped",
         std::vector<EmployeeRecord>(8, employee("s", "seller", 5)),
         {"training", "self_checkout"},
         1.8,
         1.0,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Staff and research are both replaced in each round, so nothing carries over from the
        // previous case.
        g.data(CORE).staff = c.staff;
        g.data(CORE).researched = c.researched;
        EXPECT_NEAR(staff->service_factor(), c.service, 1e-12);
        EXPECT_NEAR(staff->loader_factor(), c.loader, 1e-12);
        EXPECT_NEAR(staff->manager_loss_reduction(), c.manager, 1e-12);
    }
}

TEST_F(StaffTest, StaffEffectsSummarise) {
    g.data(CORE).staff = {employee("a", "seller", 2, 75.0, 30.0),
                          employee("b", "seller", 1, 10.0, 36.05),
                          employee("c", "manager", 2, 71.0, 55.0)};
    // Average fatigue is (75 + 10 + 71) / 3 = 52. The employees at 75 and 71 need rest, the one at
    // 10 does not, and a manager of skill 2 gives 2 × 0.04 = 0.08.
    const StaffEffects fx = staff->staff_effects();
    EXPECT_EQ(fx.count, 3);
    EXPECT_EQ(fx.max, 8);
    EXPECT_TRUE(fx.can_hire);
    EXPECT_DOUBLE_EQ(fx.payroll, 121.05);
    EXPECT_DOUBLE_EQ(fx.avg_fatigue, 52.0);
    EXPECT_EQ(fx.sellers, 2);
    EXPECT_EQ(fx.loaders, 0);
    EXPECT_EQ(fx.managers, 1);
    EXPECT_EQ(fx.need_rest, 2);
    EXPECT_DOUBLE_EQ(fx.manager_loss_reduction, 0.08);
    EXPECT_EQ(staff->total_skill("seller"), 3);

    const nlohmann::json j = fx;
    EXPECT_EQ(j.at("service_factor"), fx.service_factor);
    EXPECT_EQ(j.at("need_rest"), 2);
}

}  // namespace
}  // namespace dvl
