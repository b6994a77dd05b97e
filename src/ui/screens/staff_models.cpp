/*
 * Turns staff records and the staff service's totals into plain display values: texts, icons,
 * clamped numbers and palette keys. Employees and candidates pass through one shared reader, which
 * settles the role first because the title, icon and default salary are looked up by it. Nothing
 * here keeps state or writes to the game, so the same game data gives equal models, and the screen
 * can compare them to decide what to redraw.
 */
#include "ui/screens/staff_models.h"

#include <algorithm>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/game_state.h"
#include "services/staff_manager.h"

namespace dvl::ui {

namespace {

std::string role_icon(const std::string& role) {
    const EmployeeData* data = Catalog::role(role);
    return data ? data->icon : std::string("●");
}

std::string role_title(const std::string& role) {
    // The looked-up text is only a view, so it is copied into a string before it leaves; an empty
    // view means the role has no title and gets the general word.
    const std::string_view title = Econ::role_title(role);
    return title.empty() ? std::string("Сотрудник") : std::string(title);
}

// The Econ text wins, the catalogue's is second, and a role unknown to both gives an empty string,
// for which the candidate card leaves its description row out.
std::string role_description(const std::string& role) {
    const std::string_view text = Econ::role_description(role);
    if (!text.empty()) return std::string(text);
    const EmployeeData* data = Catalog::role(role);
    return data ? data->description : std::string();
}

// The fields both kinds of record share, read with their defaults and limits.
template <class Model>
void read_person(Model& m, const EmployeeRecord& r, const char* fallback_name) {
    m.id = r.id;
    m.role = r.role.empty() ? std::string(Econ::ROLE_SELLER) : r.role;
    m.name = r.name.empty() ? std::string(fallback_name) : r.name;
    m.title = role_title(m.role);
    m.icon = role_icon(m.role);
    // Clamped before the salary below is worked out, so a record with skill 0 is both shown and
    // priced as skill 1.
    m.skill = std::clamp(r.skill, 1, Econ::STAFF_MAX_SKILL);
    // Zero or a negative salary counts as missing: the catalogue prices the role by skill, and a
    // role it lacks gets BASE_SALARY.
    if (r.salary > 0.0) {
        m.salary = r.salary;
    } else {
        const EmployeeData* data = Catalog::role(m.role);
        m.salary = data ? data->salary_for_skill(m.skill) : Econ::BASE_SALARY;
    }
}

}  // namespace

StaffSummaryModel describe_summary(const StaffManager& staff) {
    const StaffEffects e = staff.staff_effects();
    return {e.payroll, e.service_factor, e.loader_factor, e.manager_loss_reduction};
}

std::vector<RoleHintModel> describe_roles(const StaffManager& staff) {
    const StaffSummaryModel summary = describe_summary(staff);
    std::vector<RoleHintModel> out;
    for (std::string_view id : Econ::ROLES) {
        RoleHintModel m;
        m.role = std::string(id);
        m.title = role_title(m.role);
        m.icon = role_icon(m.role);
        m.description = role_description(m.role);
        m.count = staff.role_count(id);
        if (id == Econ::ROLE_SELLER)
            m.effect = summary.service_factor;
        else if (id == Econ::ROLE_LOADER)
            m.effect = summary.loader_factor;
        else
            m.effect = summary.loss_reduction;
        out.push_back(std::move(m));
    }
    return out;
}

TeamModel describe_team(const GameState& state, const StaffManager& staff) {
    return {static_cast<int>(state.data().staff.size()), staff.staff_effects().max};
}

EmployeeModel describe_employee(const EmployeeRecord& r) {
    EmployeeModel m;
    read_person(m, r, "Сотрудник");
    m.fatigue = std::clamp(r.fatigue, 0.0, 100.0);
    m.days_worked = std::max(0, r.days_worked);
    m.train_cost = StaffManager::train_cost(std::max(1, m.skill));
    return m;
}

std::vector<EmployeeModel> describe_employees(const GameState& state) {
    std::vector<EmployeeModel> out;
    // Record order is kept, since the screen finds the tapped employee by place in this list.
    for (const EmployeeRecord& r : state.data().staff) out.push_back(describe_employee(r));
    return out;
}

std::vector<CandidateModel> describe_candidates(const std::vector<CandidateRecord>& candidates,
                                                const TeamModel& team) {
    std::vector<CandidateModel> out;
    for (const CandidateRecord& c : candidates) {
        CandidateModel m;
        read_person(m, c, "Кандидат");
        m.description = role_description(m.role);
        // The team's size is part of each candidate's value, so a hire or a dismissal makes the
        // models differ and the hire buttons are redrawn.
        m.count = team.count;
        m.max = team.max;
        out.push_back(std::move(m));
    }
    return out;
}

std::string role_color_key(const std::string& role) {
    if (role == Econ::ROLE_SELLER) return "primary";
    if (role == Econ::ROLE_LOADER) return "info";
    if (role == Econ::ROLE_MANAGER) return "accent";
    return "text_dim";
}

std::string skill_color_key(int skill) {
    if (skill >= 4) return "primary";
    if (skill == 3) return "info";
    return "accent";
}

std::string fatigue_tone(double fatigue) {
    if (fatigue >= Econ::STAFF_FATIGUE_EFFICIENCY) return "bad";
    if (fatigue >= 40.0) return "warn";
    return "good";
}

std::string skill_dots(int skill) {
    // Out-of-range skills still give a full row of dots: -1 draws all empty, one above the maximum
    // all filled.
    const int filled = std::clamp(skill, 0, Econ::STAFF_MAX_SKILL);
    std::string out;
    for (int i = 0; i < Econ::STAFF_MAX_SKILL; ++i) out += i < filled ? "●" : "○";
    return out;
}

}  // namespace dvl::ui
