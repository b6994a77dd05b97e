/*
 * Keeps the shop's staff: draws job candidates, hires, fires, trains and rests employees, and
 * turns their skill and fatigue into the factors used elsewhere in the game. The employees, the
 * money and the random generator live in GameState, while the candidates live here and are redrawn
 * after a hire, a dismissal, a new game or a load. A paid action checks its conditions, spends,
 * and only then changes the record, so a refused payment leaves the staff as they were. The
 * actions finish by notifying the player and announcing the change through staff_changed and then
 * state_changed. The factors are worked out afresh on each call, so nothing has to be invalidated
 * when a record changes.
 */
#include "services/staff_manager.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "content/catalog.h"
#include "core/bounds.h"
#include "core/round.h"
#include "game/core_access.h"
#include "game/game_state.h"

namespace dvl {

namespace {

// Salary of a role the catalog does not know.
// No candidate asks for less than this per day.
constexpr double MIN_CANDIDATE_SALARY = 20.0;
// The highest skill a newcomer can be drawn with; the draw is also clamped to
// Econ::STAFF_MAX_SKILL, so this may be raised without breaking that limit.
constexpr int CANDIDATE_MAX_SKILL = 3;
// A candidate's salary is the role's rate for the skill, haggled by up to 8% either way.
constexpr double SALARY_SPREAD_LOW = 0.92;
constexpr double SALARY_SPREAD_HIGH = 1.08;
// Role shares among candidates: half sellers, then loaders up to 78%, the rest managers.
constexpr double SELLER_SHARE = 0.5;
// A cumulative bound, not a share: a draw from 0.5 up to 0.78 gives a loader, which is 28% of
// candidates, and leaves 22% for managers.
constexpr double LOADER_SHARE_END = 0.78;

// Added to the service factor per skill point of a seller, before fatigue scales it.
constexpr double SELLER_SKILL_SERVICE = 0.035;
// With no other effect, 1.0 - 0.15 lands exactly on SERVICE_MIN, so changing one of the two calls
// for a look at the other.
constexpr double NO_SELLER_PENALTY = 0.15;
constexpr double SERVICE_MIN = 0.85;
constexpr double SERVICE_MAX = 1.8;
// Per skill point of all loaders together: ten points give 0.2 and reach LOADER_MAX, and points
// beyond that add nothing.
constexpr double LOADER_SKILL_BONUS = 0.02;
constexpr double LOADER_MAX = 1.2;
constexpr double MANAGER_REDUCTION_MAX = 0.4;
// Even a fully exhausted employee keeps this share of the effect.
constexpr double MIN_EFFICIENCY = 0.7;
constexpr double MAX_FATIGUE = 100.0;

// Brings a stored fatigue into 0..100. The negated comparison catches negative values as well as
// NaN, since a comparison with NaN is false.
double clean_fatigue(double fatigue) {
    // A NaN from a damaged record must not spread into the day's factors.
    if (!(fatigue >= 0.0)) return 0.0;
    return std::min(fatigue, MAX_FATIGUE);
}

// Gives an unknown role a general word, so that a message does not show empty brackets.
std::string role_title_or_default(std::string_view role) {
    const std::string_view title = Econ::role_title(role);
    return std::string(title.empty() ? std::string_view("Сотрудник") : title);
}

std::string name_or_default(const std::string& name) {
    return name.empty() ? std::string("Сотрудник") : name;
}

// The divisor is at least 1, so an empty staff gives 0 instead of a division by zero.
double mean_fatigue(const std::vector<EmployeeRecord>& staff) {
    double sum = 0.0;
    for (const EmployeeRecord& e : staff) sum += clean_fatigue(e.fatigue);
    return round_to(sum / static_cast<double>(std::max<std::size_t>(1, staff.size())), 1);
}

}  // namespace

// The cast picks the EmployeeRecord overload; without it the call would choose this same function
// and recurse without end.
void to_json(nlohmann::json& j, const CandidateRecord& c) {
    to_json(j, static_cast<const EmployeeRecord&>(c));
}

void to_json(nlohmann::json& j, const StaffEffects& e) {
    j = {{"count", e.count},
         {"max", e.max},
         {"can_hire", e.can_hire},
         {"payroll", e.payroll},
         {"service_factor", e.service_factor},
         {"loader_factor", e.loader_factor},
         {"manager_loss_reduction", e.manager_loss_reduction},
         {"avg_fatigue", e.avg_fatigue},
         {"sellers", e.sellers},
         {"loaders", e.loaders},
         {"managers", e.managers},
         {"need_rest", e.need_rest}};
}

void to_json(nlohmann::json& j, const StaffDaySummary& s) {
    j = {{"tired", s.tired},
         {"count", s.count},
         {"avg_fatigue", s.avg_fatigue},
         {"payroll", s.payroll}};
}

// The listeners go in before the first draw. Both signals force a redraw, because candidates drawn
// for the previous game carry its day and came from its generator.
StaffManager::StaffManager(Services& s) : services_(s) {
    GameState& g = *services_.state;
    new_game_connection_ = g.new_game_started.connect([this] { refresh_candidates(true); });
    loaded_connection_ = g.game_loaded.connect([this] { refresh_candidates(true); });
    refresh_candidates(true);
}

// Not const: with an empty list it draws, which advances the game's random generator and emits
// staff_changed.
std::vector<CandidateRecord> StaffManager::get_candidates() {
    refresh_candidates(false);
    return candidates_;
}

void StaffManager::refresh_candidates(bool force) {
    if (!force && !candidates_.empty()) return;
    _draw_candidates();
}

// Builds a full set of candidates from the game's own generator. Each one takes its draws in a
// fixed order: role, skill, salary spread, name. Reordering them would give different candidates
// for the same generator state. Names are not compared, so two candidates may share one.
void StaffManager::_draw_candidates() {
    GameState& g = *services_.state;
    std::vector<CandidateRecord> drawn;
    for (int position = 1; position <= CANDIDATE_COUNT; ++position) {
        const double r = g.data(CORE).rng.randf();
        const std::string_view role = r < SELLER_SHARE       ? Econ::ROLE_SELLER
                                      : r < LOADER_SHARE_END ? Econ::ROLE_LOADER
                                                             : Econ::ROLE_MANAGER;
        const int skill = static_cast<int>(std::clamp<int64_t>(
            g.data(CORE).rng.randi_range(1, CANDIDATE_MAX_SKILL), 1, Econ::STAFF_MAX_SKILL));
        const EmployeeData* data = Catalog::role(role);
        // A role missing from the catalog still gets a salary, from the general base.
        const double base = data ? data->base_salary : Econ::BASE_SALARY;
        const double spread =
            SALARY_SPREAD_LOW + (SALARY_SPREAD_HIGH - SALARY_SPREAD_LOW) * g.data(CORE).rng.randf();
        // Skill 1 earns the bare base, as the growth term is multiplied by skill - 1. With a base
        // of 100, a skill 1 candidate asks between 92 and 108, and the floor is applied last.
        const double salary = std::max(
            MIN_CANDIDATE_SALARY,
            round_to(base * (1.0 + Econ::SALARY_GROWTH_PER_SKILL * (skill - 1)) * spread, 1));

        CandidateRecord c;
        // The id is only the position, so after a redraw the same id names another person.
        c.id = fmt::format("cand_{}", position);
        c.name = Catalog::random_staff_name(g.data(CORE).rng);
        c.role = std::string(role);
        c.skill = skill;
        c.salary = salary;
        c.fatigue = 0.0;
        c.days_worked = 0;
        c.hired_day = g.data(CORE).day;
        drawn.push_back(std::move(c));
    }
    // The finished set is swapped in before the signal, so listeners never see a half-drawn list.
    // Only staff_changed is emitted here, as the staff themselves have not changed.
    candidates_ = std::move(drawn);
    staff_changed.emit();
}

// Moves a candidate onto the staff for one day's salary paid at once. The checks run from the
// staff limit to the candidate and then the money, and the first that fails words the refusal.
ActionResult StaffManager::hire(std::string_view candidate_id) {
    GameState& g = *services_.state;
    if (static_cast<int>(g.data(CORE).staff.size()) >= Econ::STAFF_MAX) {
        return ActionResult::failure(
            fmt::format("Больше {} сотрудников нанять нельзя", Econ::STAFF_MAX));
    }
    const auto it = std::find_if(candidates_.begin(), candidates_.end(),
                                 [&](const CandidateRecord& c) { return c.id == candidate_id; });
    if (it == candidates_.end()) return ActionResult::failure("Такого кандидата уже нет");
    // A copy: listeners of the payment below may redraw the candidates.
    EmployeeRecord hired = *it;
    // The candidate's plain salary; the salary_mult effect that payroll() applies plays no part
    // here.
    const double pay = hired.salary;
    if (!g.can_afford(pay)) {
        return ActionResult::failure(fmt::format("Не хватает {} на первый день",
                                                 Econ::format_money(pay - g.data(CORE).money)));
    }
    // Nothing has been changed yet, so leaving here keeps the staff and the id counter as they
    // were.
    if (!g.spend(CORE, pay, "staff"))
        return ActionResult::failure("Не удалось оплатить первый день");

    // The position id is replaced by one from a counter that only goes up here, so a dismissal
    // does not free an id for the next hire.
    hired.id = fmt::format("emp_{}", g.data(CORE).next_employee_id);
    ++g.data(CORE).next_employee_id;
    hired.fatigue = 0.0;
    hired.days_worked = 0;
    // Until now this held the day the candidate was drawn, which may be earlier than the hire.
    hired.hired_day = g.data(CORE).day;
    g.data(CORE).staff.push_back(hired);

    // Must follow push_back: the redraw emits staff_changed, and its listeners should already find
    // the new employee. It also takes the hired person off the list.
    refresh_candidates(true);
    g.notify(CORE, fmt::format("Нанят {} ({})", hired.name, role_title_or_default(hired.role)),
             "good");
    _announce_staff();
    return ActionResult::success(
        fmt::format("Нанят {}, первый день — {}", hired.name, Econ::format_money(pay)));
}

// Dismissal costs nothing and, like a hire, brings a new set of candidates.
ActionResult StaffManager::fire(std::string_view employee_id) {
    GameState& g = *services_.state;
    const auto it = std::find_if(g.data(CORE).staff.begin(), g.data(CORE).staff.end(),
                                 [&](const EmployeeRecord& e) { return e.id == employee_id; });
    if (it == g.data(CORE).staff.end()) return ActionResult::failure("Сотрудник не найден");
    // Copied out first, because the erase below invalidates the iterator and the message still
    // needs the name.
    const std::string name = name_or_default(it->name);
    g.data(CORE).staff.erase(it);

    refresh_candidates(true);
    g.notify(CORE, fmt::format("{} уволен", name), "info");
    _announce_staff();
    return ActionResult::success("Сотрудник уволен");
}

// Raises the skill by one and the salary with it. The price depends on the skill before training.
ActionResult StaffManager::train(std::string_view employee_id) {
    GameState& g = *services_.state;
    EmployeeRecord* e = _employee(employee_id);
    if (!e) return ActionResult::failure("Сотрудник не найден");
    if (e->skill >= Econ::STAFF_MAX_SKILL) {
        return ActionResult::failure("У сотрудника максимальный навык");
    }
    const double cost = train_cost(e->skill);
    if (!g.can_afford(cost)) {
        return ActionResult::failure(fmt::format("Не хватает {} на обучение",
                                                 Econ::format_money(cost - g.data(CORE).money)));
    }
    if (!g.spend(CORE, cost, "training"))
        return ActionResult::failure("Не удалось оплатить обучение");

    // The payment's listeners run in between and may touch the staff vector, so the pointer
    // from before the payment is not trusted.
    e = _employee(employee_id);
    if (!e) return ActionResult::failure("Сотрудник не найден");
    e->skill += 1;
    // Growth compounds on the present salary, haggling included, and is not recomputed from the
    // role's base. If the growth were 0.1, a salary of 100 would become 110 and then 121.
    e->salary = round_to(e->salary * (1.0 + Econ::SALARY_GROWTH_PER_SKILL), 1);
    // Copied before the notification, whose listeners might change the staff and leave the pointer
    // dangling.
    const int skill = e->skill;
    const double salary = e->salary;
    g.notify(CORE, fmt::format("{} обучен: навык {}", name_or_default(e->name), skill), "good");
    _announce_staff();
    return ActionResult::success(
        fmt::format("Навык {}. Новая зарплата {}", skill, Econ::format_money(salary)));
}

// Clears an employee's fatigue for the fixed REST_COST, however tired they are.
ActionResult StaffManager::rest(std::string_view employee_id) {
    GameState& g = *services_.state;
    EmployeeRecord* e = _employee(employee_id);
    if (!e) return ActionResult::failure("Сотрудник не найден");
    // Refused before the payment, so nobody pays for a rest that changes nothing; a NaN fatigue is
    // refused here too.
    if (!(e->fatigue > 0.0)) return ActionResult::failure("Сотрудник и так отдохнул");
    if (!g.can_afford(REST_COST)) {
        return ActionResult::failure(fmt::format(
            "Не хватает {} на отдых", Econ::format_money(REST_COST - g.data(CORE).money)));
    }
    if (!g.spend(CORE, REST_COST, "rest"))
        return ActionResult::failure("Не удалось оплатить отдых");

    // Looked up again for the same reason as in train(): the payment may have moved the records.
    e = _employee(employee_id);
    if (!e) return ActionResult::failure("Сотрудник не найден");
    e->fatigue = 0.0;
    e->days_worked = 0;
    g.notify(CORE, fmt::format("{} отдохнул", name_or_default(e->name)), "good");
    _announce_staff();
    return ActionResult::success("Усталость сброшена");
}

// The effect is added to 1, so salaries of 200 with a salary_mult of -0.1 come to 180. An empty
// staff gives 0.
double StaffManager::payroll() const {
    const GameState& g = *services_.state;
    double sum = 0.0;
    for (const EmployeeRecord& e : g.data().staff) sum += e.salary;
    return round_to(sum * (1.0 + g.get_effect("salary_mult")), 2);
}

// Each point of fatigue above the threshold takes off one percent: 20 points over leaves 0.8, and
// from 30 points over the floor of 0.7 holds.
double StaffManager::efficiency(double fatigue) {
    const double f = clean_fatigue(fatigue);
    if (f <= Econ::STAFF_FATIGUE_EFFICIENCY) return 1.0;
    return std::clamp(1.0 - (f - Econ::STAFF_FATIGUE_EFFICIENCY) / 100.0, MIN_EFFICIENCY, 1.0);
}

// Linear in the current skill: going from 2 to 3 costs the base plus twice the per-skill part.
double StaffManager::train_cost(int skill) {
    return Econ::STAFF_TRAIN_COST_BASE + Econ::STAFF_TRAIN_COST_PER_SKILL * skill;
}

// Sums the sellers' contributions on top of 1.0. One rested seller of skill 3 gives 1 + 0.035 * 3
// = 1.105. The effect is added before the clamp, so it cannot push the result outside the limits.
double StaffManager::service_factor() const {
    const GameState& g = *services_.state;
    double factor = 1.0;
    bool any_seller = false;
    for (const EmployeeRecord& e : g.data().staff) {
        if (e.role != Econ::ROLE_SELLER) continue;
        any_seller = true;
        factor += SELLER_SKILL_SERVICE * e.skill * efficiency(e.fatigue);
    }
    if (!any_seller) factor -= NO_SELLER_PENALTY;
    factor += g.get_effect("service_mult");
    return std::clamp(factor, SERVICE_MIN, SERVICE_MAX);
}

// Works on skill alone: unlike sellers, loaders and managers lose nothing to fatigue.
double StaffManager::loader_factor() const {
    return std::clamp(1.0 + LOADER_SKILL_BONUS * total_skill(Econ::ROLE_LOADER), 1.0, LOADER_MAX);
}

double StaffManager::manager_loss_reduction() const {
    return std::clamp(Econ::MANAGER_LOSS_REDUCTION * total_skill(Econ::ROLE_MANAGER), 0.0,
                      MANAGER_REDUCTION_MAX);
}

// Ages the staff by one day. Fatigue grows first, so the tired count and the average describe the
// staff after the day's work.
StaffDaySummary StaffManager::update_daily(const CoreKey&) {
    GameState& g = *services_.state;
    StaffDaySummary summary;
    for (EmployeeRecord& e : g.data(CORE).staff) {
        // Cleaned before the addition, so a damaged value restarts from 0 and the stored record is
        // repaired.
        e.fatigue = std::min(MAX_FATIGUE, clean_fatigue(e.fatigue) + Econ::STAFF_FATIGUE_PER_DAY);
        // Added in 64 bits, so the sum cannot overflow before bounded_count takes it.
        e.days_worked = bounded_count(int64_t{e.days_worked} + 1);
        if (e.fatigue > Econ::STAFF_FATIGUE_EFFICIENCY) ++summary.tired;
    }
    summary.count = static_cast<int>(g.data(CORE).staff.size());
    summary.avg_fatigue = mean_fatigue(g.data(CORE).staff);
    summary.payroll = payroll();
    _announce_staff();
    return summary;
}

int StaffManager::total_skill(std::string_view role) const {
    int sum = 0;
    for (const EmployeeRecord& e : services_.state->data(CORE).staff) {
        if (e.role == role) sum += e.skill;
    }
    return sum;
}

int StaffManager::role_count(std::string_view role) const {
    const auto& staff = services_.state->data(CORE).staff;
    return static_cast<int>(std::count_if(staff.begin(), staff.end(),
                                          [&](const EmployeeRecord& e) { return e.role == role; }));
}

// A snapshot put together from the same methods the rest of the code calls, so the screen and the
// simulation agree.
StaffEffects StaffManager::staff_effects() const {
    const auto& staff = services_.state->data(CORE).staff;
    StaffEffects fx;
    fx.count = static_cast<int>(staff.size());
    fx.max = Econ::STAFF_MAX;
    fx.can_hire = fx.count < fx.max;
    fx.payroll = payroll();
    fx.service_factor = service_factor();
    fx.loader_factor = loader_factor();
    fx.manager_loss_reduction = manager_loss_reduction();
    fx.avg_fatigue = mean_fatigue(staff);
    fx.sellers = role_count(Econ::ROLE_SELLER);
    fx.loaders = role_count(Econ::ROLE_LOADER);
    fx.managers = role_count(Econ::ROLE_MANAGER);
    fx.need_rest = static_cast<int>(std::count_if(staff.begin(), staff.end(), [](const auto& e) {
        return clean_fatigue(e.fatigue) > Econ::STAFF_FATIGUE_EFFICIENCY;
    }));
    return fx;
}

// Points into the staff vector, so it is good only until the vector grows or shrinks; null when
// nobody has this id.
EmployeeRecord* StaffManager::_employee(std::string_view employee_id) {
    auto& staff = services_.state->data(CORE).staff;
    const auto it = std::find_if(staff.begin(), staff.end(),
                                 [&](const EmployeeRecord& e) { return e.id == employee_id; });
    return it == staff.end() ? nullptr : &*it;
}

// Call it after the records are final: both signals run listeners that may read the staff.
// Listeners of staff_changed hear of it first.
void StaffManager::_announce_staff() {
    staff_changed.emit();
    services_.state->state_changed.emit();
}

}  // namespace dvl
