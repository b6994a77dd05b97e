#pragma once

// What the research screen shows, as values worked out from the game alone: the summary of the
// laboratory and one card per technology. A card is given a new picture only when its value
// differs from the one it shows.

#include <string>
#include <vector>

namespace dvl {
class GameState;
class EconomyManager;
struct TechData;
}  // namespace dvl

namespace dvl::ui {

// The project the laboratory works on, merged from the queue and the service's own report.
struct ResearchStateModel {
    bool active = false;
    std::string id;
    int days_left = 0;
    double progress = 0.0;  // 0..1

    bool operator==(const ResearchStateModel&) const = default;
};

struct ResearchSummaryModel {
    int day = 1;
    double money = 0.0;
    int researched = 0;  // of the catalog's technologies
    int total = 0;
    int percent = 0;
    ResearchStateModel project;
    // The running technology's title; empty when the catalog lacks it.
    std::string project_title;

    bool operator==(const ResearchSummaryModel&) const = default;
};

struct TechCardModel {
    enum class State { RESEARCHED, RUNNING, LOCKED, AVAILABLE };

    std::string id, title, icon, color, description, effect;
    int tier = 1;
    int days = 1;
    double cost = 0.0;
    bool affordable = true;
    // The titles of the required technologies (the id for one the catalog lacks), and whether
    // they are all researched.
    std::vector<std::string> requires_titles;
    bool requirements_met = true;
    State state = State::AVAILABLE;
    // Running: its days left (at least 0) and the share done.
    int days_left = 0;
    double progress = 0.0;
    // Available while another project runs: the laboratory is busy with that one.
    bool lab_busy = false;
    std::string busy_title;  // empty when the catalog lacks the running technology
    int busy_days_left = 0;

    bool operator==(const TechCardModel&) const = default;
};

// The laboratory's project as the screen shows it.
ResearchStateModel describe_research_state(const dvl::GameState& state,
                                           const dvl::EconomyManager& economy);
ResearchSummaryModel describe_research_summary(const dvl::GameState& state,
                                               const ResearchStateModel& project);
// The technologies of a branch (every one for an empty branch), by branch rank, tier and title.
std::vector<const dvl::TechData*> visible_techs(const std::string& branch);
TechCardModel describe_tech(const dvl::GameState& state, const dvl::TechData& tech,
                            const ResearchStateModel& project);

}  // namespace dvl::ui
