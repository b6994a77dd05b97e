/*
 * Runs what surrounds the shop floor: promotions, the demand campaign, branches, research effects
 * and events. Purchases follow one path: checks or an offer decide whether they are allowed, spend
 * takes the money, and then the result is recorded and announced. Effects of researched
 * technologies are summed once into a cache that get_effect and get_category_demand_bonus read.
 * Events enter through add_event, count down in expire_events and end in a bounded history; while
 * active, their kind sets the demand bonus and the buying premium.
 */
#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "content/catalog.h"
#include "core/bounds.h"
#include "core/round.h"
#include "core/same_id.h"
#include "game/core_access.h"
#include "game/game_state.h"

namespace dvl {

namespace {

// A branch earns 80% of its base at reputation 0 and 130% at reputation 100.
constexpr double BRANCH_REPUTATION_BASE = 0.8;
// At reputation 50 the factor is 0.8 + 50 / 200 = 1.05.
constexpr double BRANCH_REPUTATION_SCALE = 200.0;

// Compared with the kind of active events as exact text, so event data must use the same spelling.
constexpr std::string_view FESTIVAL_KIND = "festival";
constexpr std::string_view PRICE_SPIKE_KIND = "price_spike";

}  // namespace

// --- Promotions and campaign ---

bool GameState::is_promo_active(std::string_view product_id) const {
    const auto it = promos.find(product_id);
    return it != promos.end() && it->second.days > 0;
}

int GameState::promo_days(std::string_view product_id) const {
    const auto it = promos.find(product_id);
    return it == promos.end() ? 0 : it->second.days;
}

// The test for a running promotion comes first, so a second call neither pays again nor resets the
// days. Nothing is stored until the payment has gone through.
ActionResult GameState::start_promo(std::string_view product_id) {
    if (is_promo_active(product_id)) return ActionResult::failure("Акция уже идёт");
    if (!is_product_unlocked(product_id)) return ActionResult::failure("Товар не открыт");
    if (!can_afford(Econ::PROMO_COST)) return ActionResult::failure("Не хватает денег");
    if (!spend(CORE, Econ::PROMO_COST, "promo")) return ActionResult::failure("Не хватает денег");
    // A plain insert would keep an earlier record that has no days left. The multiplier is stored
    // as a discount: 0.8 becomes 0.2, which get_sale_price turns back into 80% of the price.
    promos.insert_or_assign(std::string(product_id),
                            PromoRecord{Econ::PROMO_DAYS, 1.0 - Econ::PROMO_PRICE_MULT});
    state_changed.emit();
    return ActionResult::success(fmt::format("Акция запущена на {} дня", Econ::PROMO_DAYS));
}

// The refusal rules live here, and start_campaign takes its answer and reason from them.
CampaignOffer GameState::campaign_offer() const {
    const int left = std::max(0, campaign_days);
    if (left > 0) return {false, Econ::CAMPAIGN_COST, left, "Кампания уже идёт"};
    if (!can_afford(Econ::CAMPAIGN_COST))
        return {false, Econ::CAMPAIGN_COST, 0, "Не хватает денег"};
    return {true, Econ::CAMPAIGN_COST, 0, ""};
}

ActionResult GameState::start_campaign() {
    if (const CampaignOffer offer = campaign_offer(); !offer.ok)
        return ActionResult::failure(offer.reason);
    if (!spend(CORE, Econ::CAMPAIGN_COST, "campaign"))
        return ActionResult::failure("Не хватает денег");
    // Days and boost are set together, since campaign_multiplier uses the boost only while days
    // remain. A boost of 0.1 gives a multiplier of 1.1.
    campaign_days = Econ::CAMPAIGN_DAYS;
    campaign_boost = Econ::CAMPAIGN_DEMAND_BOOST;
    state_changed.emit();
    // The percentage is fixed text, so a change to CAMPAIGN_DEMAND_BOOST has to be repeated here.
    return ActionResult::success("Кампания запущена: +10% спроса");
}

double GameState::campaign_multiplier() const {
    return campaign_days > 0 ? 1.0 + campaign_boost : 1.0;
}

// --- Branches ---

int GameState::branch_count() const {
    // The first store is not in branches, hence the 1: two records mean three stores.
    return 1 + static_cast<int>(branches.size());
}

// The first branch costs the base, the third the base times the growth squared.
double GameState::next_branch_cost() const {
    return round_to(Econ::BRANCH_BASE_COST *
                        std::pow(Econ::BRANCH_COST_GROWTH, static_cast<double>(branches.size())),
                    1);
}

// A refusal for level or money still carries the price so that it can be shown. A network at full
// size has no next price and answers 0.
BranchOffer GameState::branch_offer() const {
    if (level < Econ::BRANCH_UNLOCK_LEVEL) {
        return {false, next_branch_cost(),
                fmt::format("Нужен уровень {}", Econ::BRANCH_UNLOCK_LEVEL)};
    }
    if (branches.size() >= static_cast<std::size_t>(Econ::BRANCH_MAX_EXTRA)) {
        return {false, 0.0, "Сеть уже максимального размера"};
    }
    const double cost = next_branch_cost();
    if (!can_afford(cost)) {
        return {false, cost, fmt::format("Не хватает {}", Econ::format_money(cost - money))};
    }
    return {true, cost, ""};
}

ActionResult GameState::open_branch() {
    // The price is fixed by the offer before the new record goes in, because next_branch_cost
    // rises with branches.size().
    const BranchOffer offer = branch_offer();
    if (!offer.ok) {
        return ActionResult::failure(offer.reason.empty() ? "Филиал недоступен" : offer.reason);
    }
    if (!spend(CORE, offer.cost, "branch"))
        return ActionResult::failure("Не удалось оплатить филиал");
    // Read before push_back: the first branch has index 0, takes the first name and gets id 1. The
    // modulo starts the names again if the branches outnumber them.
    const std::size_t index = branches.size();
    const std::string name(Econ::BRANCH_NAMES[index % Econ::BRANCH_NAMES.size()]);
    branches.push_back(BranchRecord{static_cast<int>(index) + 1, name, day});
    add_reputation(CORE, 1.0, "branch");
    notify(CORE, fmt::format("Открыт филиал: {}", name), "good");
    state_changed.emit();
    return ActionResult::success(fmt::format("Филиал открыт. Теперь точек: {}", branch_count()));
}

// Level raises the base of each branch and reputation scales it: at reputation 50, two branches
// earn 2.1 times the base of one.
double GameState::branch_daily_revenue() const {
    if (branches.empty()) return 0.0;
    const double per_branch = Econ::BRANCH_BASE_REVENUE + Econ::BRANCH_REVENUE_PER_LEVEL * level;
    const double standing = BRANCH_REPUTATION_BASE + reputation / BRANCH_REPUTATION_SCALE;
    return round_to(per_branch * standing * static_cast<double>(branches.size()), 1);
}

double GameState::branch_daily_cost() const {
    return round_to(Econ::BRANCH_DAILY_COST * static_cast<double>(branches.size()), 1);
}

// --- Technologies and research ---

bool GameState::has_tech(std::string_view tech_id) const {
    return std::find(researched.begin(), researched.end(), tech_id) != researched.end();
}

namespace {

// Adds a term to the sum of its key, keeping the keys in the order first met.
void add_term(std::vector<std::pair<std::string, double>>& sums, std::string_view key,
              double value) {
    for (auto& [name, sum] : sums) {
        if (name == key) {
            sum += value;
            return;
        }
    }
    // Adding to 0.0 matches a sum that started from zero and turns a negative zero into a plain
    // one.
    sums.emplace_back(std::string(key), 0.0 + value);
}

// Whether two researched lists are the same, read on every lookup of an effect.
bool same_ids(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Order counts as well as content, because the sums are added in that order and floating-point
    // totals can depend on it.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_id(a[i], b[i])) return false;
    }
    return true;
}

}  // namespace

// The cache keeps a copy of the researched list and is rebuilt when the live list differs, so code
// that changes researched has nothing to reset. It is rewritten inside a const method, so
// concurrent calls would need a lock. The returned reference shows the new sums after a rebuild;
// it is not a snapshot.
const GameState::TechEffects& GameState::tech_effects() const {
    TechEffects& cache = tech_effects_;
    if (cache.valid && same_ids(cache.researched, researched)) return cache;
    cache.valid = true;
    cache.researched = researched;
    // Without emptying both lists, a rebuild would add the technologies on top of the old totals.
    cache.sums.clear();
    cache.category_demand.clear();
    // Each key's terms are added in research order, as a walk of the list for that key would.
    for (const std::string& id : researched) {
        const TechData* tech = Catalog::tech(id);
        if (!tech) continue;
        for (const auto& [key, value] : tech->effects.items()) {
            // Only numbers add up: unlock_category holds a category and category_demand a map.
            if (value.is_number()) {
                // Two technologies with 0.1 and 0.2 under one key give a single sum of 0.3.
                add_term(cache.sums, key, value.get<double>());
            } else if (key == "category_demand" && value.is_object()) {
                for (const auto& [category, share] : value.items()) {
                    if (share.is_number())
                        add_term(cache.category_demand, category, share.get<double>());
                }
            }
        }
    }
    return cache;
}

// The fallback is for a key that no researched technology mentions; terms that add up to zero
// answer zero.
double GameState::TechEffects::effect(std::string_view key, double fallback) const {
    for (const auto& [name, sum] : sums) {
        if (same_id(name, key)) return sum;
    }
    return fallback;
}

double GameState::TechEffects::category_bonus(std::string_view category_id) const {
    for (const auto& [category, sum] : category_demand) {
        if (same_id(category, category_id)) return sum;
    }
    return 0.0;
}

double GameState::get_effect(std::string_view key, double fallback) const {
    return tech_effects().effect(key, fallback);
}

double GameState::get_category_demand_bonus(std::string_view category_id) const {
    return tech_effects().category_bonus(category_id);
}

bool GameState::research_in_progress(std::string_view tech_id) const {
    return std::any_of(research_queue.begin(), research_queue.end(),
                       [&](const ResearchProject& r) { return r.id == tech_id; });
}

// The -1 keeps a technology that is not in the queue apart from a project with 0 days left.
int GameState::research_days_left(std::string_view tech_id) const {
    const auto it = std::find_if(research_queue.begin(), research_queue.end(),
                                 [&](const ResearchProject& r) { return r.id == tech_id; });
    return it == research_queue.end() ? -1 : it->days_left;
}

// Answers whether research may begin now; money is not part of the test.
bool GameState::is_tech_available(std::string_view tech_id) const {
    const TechData* tech = Catalog::tech(tech_id);
    if (!tech || has_tech(tech_id) || research_in_progress(tech_id)) return false;
    if (research_queue.size() >= static_cast<std::size_t>(Econ::RESEARCH_MAX_QUEUE)) return false;
    return tech_requirements_met(tech_id);
}

bool GameState::tech_requirements_met(std::string_view tech_id) const {
    const TechData* tech = Catalog::tech(tech_id);
    if (!tech) return false;
    // A technology without requirements passes, since all_of is true for an empty list.
    return std::all_of(tech->requires_.begin(), tech->requires_.end(),
                       [&](const std::string& required) { return has_tech(required); });
}

// --- Events ---

void GameState::add_event(const CoreKey&, const EventEntry& record) {
    ActiveEvent event;
    // Assigning through the base reference fills the EventEntry part; days_left is set below.
    static_cast<EventEntry&>(event) = record;
    // Kept within the range a save reads back; an event without a positive duration still
    // runs to the next morning, as one of a day does.
    event.duration = bounded_count(record.duration);
    // A duration of 0 gives 1 day left, so the next expire_events call ends the event; a duration
    // of 3 ends on the third call.
    event.days_left = std::clamp(event.duration, 1, static_cast<int>(COUNT_LIMIT));
    // Stored before the signal, so a listener can already find the event. The signal carries the
    // local copy, which stays valid even if a listener changes active_events.
    active_events.push_back(event);
    // The day cycle announces the state change once the morning is set up.
    event_started.emit(event);
    notify(CORE, fmt::format("Событие: {}", event.title.empty() ? "—" : event.title),
           event.danger ? "bad" : "good");
}

bool GameState::has_event_id(std::string_view event_id) const {
    return std::any_of(active_events.begin(), active_events.end(),
                       [&](const ActiveEvent& e) { return e.id == event_id; });
}

bool GameState::has_event_kind(std::string_view kind) const {
    return std::any_of(active_events.begin(), active_events.end(),
                       [&](const ActiveEvent& e) { return e.kind == kind; });
}

const ActiveEvent* GameState::get_event_by_kind(std::string_view kind) const {
    // The first match wins. The pointer leads into active_events and may go stale once an event is
    // added or ends.
    const auto it = std::find_if(active_events.begin(), active_events.end(),
                                 [&](const ActiveEvent& e) { return e.kind == kind; });
    return it == active_events.end() ? nullptr : &*it;
}

ActiveEvent* GameState::get_event_by_kind(const CoreKey&, std::string_view kind) {
    // Reuses the search of the const overload; the cast only gives back the write access this
    // non-const method already has.
    return const_cast<ActiveEvent*>(std::as_const(*this).get_event_by_kind(kind));
}

bool GameState::remove_event(const CoreKey&, std::string_view event_id) {
    const auto it = std::find_if(active_events.begin(), active_events.end(),
                                 [&](const ActiveEvent& e) { return e.id == event_id; });
    if (it == active_events.end()) return false;
    // Copied because the erase destroys the entry while the signal still needs the id. event_id
    // itself may be a view of that entry, so it is not used afterwards.
    const std::string id = it->id;
    event_history.push_back(EventHistoryEntry{day, id, it->title, nlohmann::json::object()});
    active_events.erase(it);
    _trim_event_history();
    event_finished.emit(id);
    state_changed.emit();
    return true;
}

// The history keeps the last EVENT_HISTORY_MAX ended events.
void GameState::_trim_event_history() {
    // Signed, so a short history gives a negative excess and not a huge unsigned one. With 2
    // records too many, the 2 at the front, the oldest, are dropped.
    const auto excess = static_cast<std::ptrdiff_t>(event_history.size()) - Econ::EVENT_HISTORY_MAX;
    if (excess > 0) event_history.erase(event_history.begin(), event_history.begin() + excess);
}

// Surviving events are packed to the front in their order, and ended ones move to a separate list.
// Days left of 1, 3 and 0 leave one event with 2 days and return 2.
int GameState::expire_events(const CoreKey&) {
    std::vector<ActiveEvent> ended;
    auto kept = active_events.begin();
    for (auto it = active_events.begin(); it != active_events.end(); ++it) {
        // Never below zero, whatever the record was given: nothing to overflow.
        it->days_left = it->days_left > 1 ? it->days_left - 1 : 0;
        if (it->days_left > 0) {
            // Keeps an event from being moved onto itself while none before it has ended.
            if (kept != it) *kept = std::move(*it);
            ++kept;
        } else {
            ended.push_back(std::move(*it));
        }
    }
    active_events.erase(kept, active_events.end());
    for (const ActiveEvent& e : ended) {
        event_history.push_back(EventHistoryEntry{day, e.id, e.title, nlohmann::json::object()});
    }
    _trim_event_history();
    // Signals wait until the active list and the history are both settled. The loop walks the
    // local list, so a listener may change active_events.
    for (const ActiveEvent& e : ended) {
        event_finished.emit(e.id);
        state_changed.emit();
    }
    return static_cast<int>(ended.size());
}

double GameState::event_demand_bonus() const {
    // Festivals do not stack: two active ones give the same bonus as one.
    return has_event_kind(FESTIVAL_KIND) ? FESTIVAL_DEMAND_BONUS : 0.0;
}

double GameState::event_buy_premium() const {
    // Added to 1.0 in supplier_buy_price: a value of 0.2 makes purchases 20% dearer, and through
    // get_buy_price it also lifts the floor in set_price.
    return has_event_kind(PRICE_SPIKE_KIND) ? Econ::EVENT_PRICE_SPIKE_BUY_MULT : 0.0;
}

}  // namespace dvl
