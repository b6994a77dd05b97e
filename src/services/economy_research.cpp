/*
 * Runs research from payment to completion: a technology is checked, paid for and queued, loses a
 * day per processing step, and ends up in the researched list. start_research makes its checks
 * before it takes money, process_research moves expired projects out of the queue, and
 * research_progress reports on the front project without changing anything. All three work on
 * research_queue in the game state.
 */
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "services/economy_manager.h"

namespace dvl {

namespace {

std::string tech_title_or_id(std::string_view tech_id) {
    const TechData* tech = Catalog::tech(tech_id);
    return tech && !tech->title.empty() ? tech->title : std::string(tech_id);
}

}  // namespace

void to_json(nlohmann::json& j, const ResearchProgress& p) {
    j = nlohmann::json{{"active", p.active},         {"id", p.id},
                       {"title", p.title},           {"days_left", p.days_left},
                       {"days_total", p.days_total}, {"progress", p.progress},
                       {"percent", p.percent},       {"queue", p.queue}};
}

ActionResult EconomyManager::start_research(std::string_view tech_id) {
    GameState& g = _state();
    const TechData* tech = Catalog::tech(tech_id);
    if (!tech) return ActionResult::failure("Технология не найдена");
    if (g.has_tech(tech->id)) return ActionResult::failure("Технология уже изучена");
    if (g.research_in_progress(tech->id)) return ActionResult::failure("Технология уже в работе");
    if (static_cast<int>(g.data(CORE).research_queue.size()) >= Econ::RESEARCH_MAX_QUEUE) {
        const std::string& running_id = g.data(CORE).research_queue.front().id;
        const TechData* running = Catalog::tech(running_id);
        const std::string running_title =
            running && !running->title.empty() ? running->title : "исследование";
        return ActionResult::failure(fmt::format("Лаборатория занята: «{}»", running_title));
    }
    for (const std::string& prerequisite : tech->requires_) {
        if (!g.has_tech(prerequisite)) {
            return ActionResult::failure(
                fmt::format("Сначала нужно изучить «{}»", tech_title_or_id(prerequisite)));
        }
    }
    if (!g.can_afford(tech->cost)) {
        return ActionResult::failure(fmt::format(
            "Не хватает {} на исследование", Econ::format_money(tech->cost - g.data(CORE).money)));
    }
    // The checks above only read the state, so a refusal there costs nothing, and a failed payment
    // returns before anything is queued.
    if (!g.spend(CORE, tech->cost, "research")) {
        return ActionResult::failure("Не удалось оплатить исследование");
    }
    // A technology listed with 0 days is queued with 1, the same floor research_progress puts
    // under days_total.
    const int days = std::max(1, tech->days);
    g.data(CORE).research_queue.push_back(ResearchProject{tech->id, days});
    g.state_changed.emit();
    g.notify(CORE, fmt::format("Исследование «{}» начато", tech->title), "info");
    return ActionResult::success(fmt::format("«{}» будет готово через {} дн.", tech->title, days));
}

ResearchProgress EconomyManager::research_progress() const {
    const GameState& g = _state();
    ResearchProgress p;
    if (g.data().research_queue.empty()) return p;
    const ResearchProject& project = g.data().research_queue.front();
    const TechData* tech = Catalog::tech(project.id);
    p.active = true;
    p.id = project.id;
    p.title = tech ? tech->title : project.id;
    p.days_left = std::max(0, project.days_left);
    p.days_total = std::max(1, tech ? tech->days : project.days_left);
    // With 4 days in total and 1 left this gives 0.75. The floor of 1 under days_total keeps the
    // division defined. Without a catalog entry the total equals the days left, so progress stays
    // 0 while days remain.
    p.progress = std::clamp(1.0 - static_cast<double>(p.days_left) / p.days_total, 0.0, 1.0);
    // percent carries the same 0 to 1 fraction as progress, not a number up to 100.
    p.percent = p.progress;
    p.queue = g.data().research_queue;
    return p;
}

std::vector<std::string> EconomyManager::process_research(const CoreKey&) {
    GameState& g = _state();
    std::vector<std::string> finished;
    // Every queued project loses a day, not just the front one, so several can finish together.
    // The search through finished keeps an id that is queued twice from being reported twice.
    for (ResearchProject& project : g.data(CORE).research_queue) {
        project.days_left -= 1;
        if (project.days_left <= 0 && !project.id.empty() &&
            std::find(finished.begin(), finished.end(), project.id) == finished.end()) {
            finished.push_back(project.id);
        }
    }
    if (finished.empty()) return finished;

    std::erase_if(g.data(CORE).research_queue,
                  [](const ResearchProject& project) { return project.days_left <= 0; });
    // finished holds copies of the ids, so neither the erase above nor a listener that changes the
    // queue disturbs this loop.
    for (const std::string& id : finished) {
        if (!g.has_tech(id)) g.data(CORE).researched.push_back(id);
        g.notify(CORE, fmt::format("Исследование готово: «{}»", tech_title_or_id(id)), "good");
        if (const TechData* tech = Catalog::tech(id)) {
            const std::string category = tech->unlock_category();
            if (!category.empty()) {
                g.notify(CORE,
                         fmt::format("Открыта категория: {}", Catalog::category_title(category)),
                         "good");
            }
        }
        // Emitted once the id is in researched, so a listener can already build on the new
        // technology.
        research_completed.emit(id);
    }
    g.state_changed.emit();
    return finished;
}

}  // namespace dvl
