#pragma once

// What the staff screen shows, as values read from the game alone. A block of the screen is
// built again (or a card given a new picture) only when its value differs from the shown one.

#include <string>
#include <vector>

namespace dvl {
class GameState;
class StaffManager;
struct CandidateRecord;
struct EmployeeRecord;
}  // namespace dvl

namespace dvl::ui {

// What the staff add up to: the four figures of the summary.
struct StaffSummaryModel {
    double payroll = 0.0;
    double service_factor = 1.0;
    double loader_factor = 1.0;
    double loss_reduction = 0.0;  // 0..1

    bool operator==(const StaffSummaryModel&) const = default;
};

// One line of the role hints.
struct RoleHintModel {
    std::string role, title, icon, description;
    int count = 0;
    // The figure the role moves: the service or unloading factor, or the loss reduction.
    double effect = 0.0;

    bool operator==(const RoleHintModel&) const = default;
};

// An employee as the screen reads the record: missing names and salaries filled in, skill and
// fatigue held to their ranges.
struct EmployeeModel {
    std::string id, name, role, title, icon;
    int skill = 1;
    double salary = 0.0;
    double fatigue = 0.0;
    int days_worked = 0;
    // What the next training costs, as the staff service charges it.
    double train_cost = 0.0;

    bool operator==(const EmployeeModel&) const = default;
};

struct CandidateModel {
    std::string id, name, role, title, icon, description;
    int skill = 1;
    double salary = 0.0;
    // The team it would join: its size and the limit.
    int count = 0;
    int max = 0;

    bool operator==(const CandidateModel&) const = default;
};

// The team's head: its size against the limit.
struct TeamModel {
    int count = 0;
    int max = 0;

    bool operator==(const TeamModel&) const = default;
};

StaffSummaryModel describe_summary(const dvl::StaffManager& staff);
std::vector<RoleHintModel> describe_roles(const dvl::StaffManager& staff);
TeamModel describe_team(const dvl::GameState& state, const dvl::StaffManager& staff);
EmployeeModel describe_employee(const dvl::EmployeeRecord& record);
std::vector<EmployeeModel> describe_employees(const dvl::GameState& state);
std::vector<CandidateModel> describe_candidates(const std::vector<dvl::CandidateRecord>& candidates,
                                                const TeamModel& team);

// The palette key of a role's colour, and the colours a skill and a fatigue are drawn in: a
// palette key for the skill, a tone ("good", "warn", "bad") for the fatigue.
std::string role_color_key(const std::string& role);
std::string skill_color_key(int skill);
std::string fatigue_tone(double fatigue);
// The skill as filled and empty dots out of the highest skill: "●●●○○".
std::string skill_dots(int skill);

}  // namespace dvl::ui
