/*
 * Turns the game state, the economy's report and the tech catalog into plain models for the
 * research screen. The project description comes first: the summary and each tech card take it as
 * an argument, so they agree on what the lab is doing. Nothing here changes the state.
 */
#include "ui/screens/research_models.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "content/catalog.h"
#include "content/records.h"
#include "game/game_state.h"
#include "services/economy_manager.h"

namespace dvl::ui {

namespace {

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// A branch missing from BRANCH_ORDER gets the list's size as its rank and so sorts after the known
// ones.
std::size_t branch_rank(const std::string& branch) {
    const auto& order = Catalog::BRANCH_ORDER;
    const auto it = std::find(order.begin(), order.end(), branch);
    return static_cast<std::size_t>(it - order.begin());
}

}  // namespace

// Merges two sources: the front of the queue gives the id and the days left, and the economy's
// report only fills what is still empty or zero.
ResearchStateModel describe_research_state(const GameState& state, const EconomyManager& economy) {
    ResearchStateModel out;
    const std::vector<ResearchProject>& queue = state.data().research_queue;
    if (!queue.empty()) {
        out.active = true;
        out.id = queue.front().id;
        out.days_left = std::max(0, queue.front().days_left);
    }
    const ResearchProgress report = economy.research_progress();
    if (report.active) {
        out.active = true;
        if (out.id.empty()) out.id = report.id;
        if (out.days_left <= 0) out.days_left = std::max(0, report.days_left);
    }
    out.progress = clamp01(report.progress);
    // Without reported progress it is estimated from the days: a four-day tech with three left
    // gives 1 − 3/4 = 0.25. An unknown tech counts as one day, and the clamp keeps the result
    // within 0 to 1.
    if (out.active && out.progress <= 0.0) {
        const TechData* tech = Catalog::tech(out.id);
        const int days = tech ? std::max(1, tech->days) : 1;
        out.progress = clamp01(1.0 - static_cast<double>(out.days_left) / days);
    }
    return out;
}

ResearchSummaryModel describe_research_summary(const GameState& state,
                                               const ResearchStateModel& project) {
    ResearchSummaryModel out;
    out.day = state.data().day;
    out.money = state.data().money;
    out.total = static_cast<int>(Catalog::techs().size());
    // Counting over the catalog keeps researched from exceeding total; 3 of 8 is 37.5 and shows as
    // 38%.
    for (const TechData& tech : Catalog::techs())
        if (state.has_tech(tech.id)) ++out.researched;
    out.percent =
        out.total == 0
            ? 0
            : std::clamp(static_cast<int>(std::lround(100.0 * out.researched / out.total)), 0, 100);
    out.project = project;
    if (project.active) {
        if (const TechData* tech = Catalog::tech(project.id)) out.project_title = tech->title;
    }
    return out;
}

std::vector<const TechData*> visible_techs(const std::string& branch) {
    std::vector<const TechData*> out;
    if (branch.empty()) {
        for (const TechData& tech : Catalog::techs()) out.push_back(&tech);
    } else {
        out = Catalog::techs_in_branch(branch);
    }
    std::stable_sort(out.begin(), out.end(), [](const TechData* a, const TechData* b) {
        // The tuples only refer to the ranks computed here, which live until the comparison ends.
        return std::forward_as_tuple(branch_rank(a->branch), a->tier, a->title) <
               std::forward_as_tuple(branch_rank(b->branch), b->tier, b->title);
    });
    return out;
}

TechCardModel describe_tech(const GameState& state, const TechData& tech,
                            const ResearchStateModel& project) {
    TechCardModel out;
    out.id = tech.id;
    out.title = tech.title;
    out.icon = tech.icon;
    out.color = tech.color;
    out.description = tech.description;
    out.effect = tech.effect_text();
    out.tier = tech.tier;
    out.days = tech.days;
    out.cost = tech.cost;
    out.affordable = state.can_afford(tech.cost);
    for (const std::string& id : tech.requires_) {
        const TechData* required = Catalog::tech(id);
        // An unknown requirement is listed by its id rather than dropped.
        out.requires_titles.push_back(required ? required->title : id);
    }
    out.requirements_met = state.tech_requirements_met(tech.id);
    // The order decides: a researched or running tech is never shown as locked, whatever its
    // requirements say.
    if (state.has_tech(tech.id)) {
        out.state = TechCardModel::State::RESEARCHED;
    } else if (state.research_in_progress(tech.id)) {
        out.state = TechCardModel::State::RUNNING;
        out.days_left = std::max(0, state.research_days_left(tech.id));
        out.progress = clamp01(1.0 - static_cast<double>(out.days_left) / std::max(1, tech.days));
    } else if (!out.requirements_met) {
        out.state = TechCardModel::State::LOCKED;
    } else {
        out.state = TechCardModel::State::AVAILABLE;
        // A busy lab leaves the card AVAILABLE and adds what is running and for how long.
        if (project.active) {
            out.lab_busy = true;
            if (const TechData* running = Catalog::tech(project.id))
                out.busy_title = running->title;
            out.busy_days_left = project.days_left;
        }
    }
    return out;
}

}  // namespace dvl::ui
