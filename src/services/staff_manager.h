#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/econ.h"
#include "core/signal.h"
#include "game/action_result.h"
#include "game/records.h"
#include "services/services.h"

namespace dvl {

struct CoreKey;

// A job candidate: an employee record that is not on the staff yet. Ids are "cand_1" to
// "cand_3" by position, and the hired day is the day the candidates were drawn.
struct CandidateRecord : EmployeeRecord {};

// What the staff add up to, for the staff screen.
struct StaffEffects {
    int count = 0;
    int max = Econ::STAFF_MAX;
    bool can_hire = true;
    double payroll = 0.0;
    double service_factor = 1.0;
    double loader_factor = 1.0;
    double manager_loss_reduction = 0.0;
    double avg_fatigue = 0.0;
    int sellers = 0;
    int loaders = 0;
    int managers = 0;
    // Employees whose fatigue is above the efficiency threshold.
    int need_rest = 0;

    bool operator==(const StaffEffects&) const = default;
};

// The staff's day: fatigue has grown and one more day is worked.
struct StaffDaySummary {
    // Employees now tired beyond the efficiency threshold.
    int tired = 0;
    int count = 0;
    double avg_fatigue = 0.0;
    double payroll = 0.0;

    bool operator==(const StaffDaySummary&) const = default;
};

void to_json(nlohmann::json& j, const CandidateRecord& c);
void to_json(nlohmann::json& j, const StaffEffects& e);
void to_json(nlohmann::json& j, const StaffDaySummary& s);

// The store's employees: candidates to hire, hiring, dismissal, training and rest, the daily
// payroll and fatigue, and the factors the day's simulation takes from the staff. The
// employees live in GameState::staff; this service keeps only the current candidates.
class StaffManager {
  public:
    static constexpr int CANDIDATE_COUNT = 3;
    static constexpr double REST_COST = 15.0;

    // Draws the first candidates at once, and again whenever a new game starts or a game is
    // loaded.
    explicit StaffManager(Services& s);

    // After every change of staff or candidates; staff changes then announce
    // GameState::state_changed as well.
    Signal<> staff_changed;

    // Copies; the candidates are drawn first when there are none.
    std::vector<CandidateRecord> get_candidates();
    // Draws three new candidates; without force only when there are none.
    void refresh_candidates(bool force = false);

    ActionResult hire(std::string_view candidate_id);
    ActionResult fire(std::string_view employee_id);
    ActionResult train(std::string_view employee_id);
    ActionResult rest(std::string_view employee_id);

    // Salaries per day, with the salary effect of technologies.
    double payroll() const;
    // Demand factor of the sellers, 0.85..1.8.
    double service_factor() const;
    // Demand factor of the loaders, 1.0..1.2.
    double loader_factor() const;
    // Share of spoilage and fridge losses the managers prevent, 0..0.4.
    double manager_loss_reduction() const;
    // One simulated day: fatigue grows, days worked count up.
    StaffDaySummary update_daily(const CoreKey&);
    int total_skill(std::string_view role) const;
    int role_count(std::string_view role) const;
    StaffEffects staff_effects() const;

    // What a fatigue level leaves of a seller's work: 1.0 up to the threshold, down to 0.7.
    static double efficiency(double fatigue);
    // What training an employee of this skill costs.
    static double train_cost(int skill);

  private:
    void _draw_candidates();
    EmployeeRecord* _employee(std::string_view employee_id);
    void _announce_staff();

    Services& services_;
    std::vector<CandidateRecord> candidates_;
    Connection new_game_connection_;
    Connection loaded_connection_;
};

}  // namespace dvl
