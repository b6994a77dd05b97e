/*
 * Splits a market between the player's store and rival chains, moves those shares a little each
 * day and turns the outcome into a loss of demand. Both daily entry points fill an empty chain map
 * first and then share one routine, which drifts the player toward a target, divides the remainder
 * by weight, forces the sum back toward 1, draws an action for each chain whose strategy has a
 * pool, and records a snapshot. Shares, history and the random generator belong to the game state;
 * the two vectors held here are scratch space. Signals go out last, after the shares and the
 * snapshot are written.
 */
#include "services/competitor_ai.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/core_access.h"
#include "game/game_state.h"
#include "platform/log.h"
#include "services/staff_manager.h"

namespace dvl {

namespace {

// Allocation stops once the sum is this close to 1.
constexpr double ALLOC_TOLERANCE = 0.0005;
// Clamping inside a round can swallow part of a step, so the rest needs another round; this cap
// ends the loop even if the sum never gets close enough.
constexpr int ALLOC_ROUNDS = 12;
// A value this close to a bound no longer takes part in the spreading.
constexpr double BOUND_EPS = 0.0001;
// A leftover no larger than this stays in the sum.
constexpr double RESIDUAL_EPS = 0.000001;
// Keeps a chain with no share in the split, and keeps the division by the weight sum away from
// zero.
constexpr double MIN_WEIGHT = 0.001;

constexpr double TARGET_BASE = 0.08;
constexpr double TARGET_REPUTATION = 0.16;
constexpr double TARGET_PRICE = 0.1;
constexpr double TARGET_SERVICE = 0.03;
constexpr double TARGET_PER_LEVEL = 0.01;
constexpr double TARGET_CAMPAIGN = 0.02;
constexpr double TARGET_PER_PROMO = 0.005;
constexpr double TARGET_AGGRESSION = 0.06;
constexpr double WEIGHT_AGGRESSION = 0.35;

// Parts of the demand loss. A player share of 0.2 leaves 0.8 to others and so adds 0.12 * 0.8 =
// 0.096 to the base.
constexpr double PRESSURE_PER_FREE_SHARE = 0.12;
constexpr double PRESSURE_DUMPING = 0.02;
constexpr double PRESSURE_MARKETING_WEEKEND = 0.01;
constexpr double PRESSURE_HIGH_PRICES = 0.02;
constexpr double HIGH_PRICE_INDEX = 1.1;

double clamp_share(double v) {
    return std::clamp(v, CompetitorAI::MIN_SHARE, CompetitorAI::MAX_SHARE);
}

}  // namespace

// The JSON library finds this by argument-dependent lookup, so it has to stay in the namespace of
// MarketTick.
void to_json(nlohmann::json& j, const MarketTick& t) {
    j = nlohmann::json{
        {"pressure", t.pressure}, {"player_share", t.player_share}, {"actions", t.actions}};
}

// The state pointer must be set by now, since it is used at once. The staff and log services are
// tested at each use and may be absent.
CompetitorAI::CompetitorAI(Services& s) : s_(s) {
    _ensure_competitors();
    new_game_connection_ = s_.state->new_game_started.connect([this] { _ensure_competitors(); });
    loaded_connection_ = s_.state->game_loaded.connect([this] { _ensure_competitors(); });
}

// --- Setup ---

void CompetitorAI::_ensure_competitors() {
    GameState& gs = *s_.state;
    // Only an empty map is filled, so chains that came with a save keep their shares and actions.
    if (!gs.data(CORE).competitors.empty()) return;
    for (const CompetitorEntry& entry : Catalog::competitors()) {
        if (entry.id.empty()) continue;
        CompetitorRecord record;
        // Copies just the catalog part of the record; what the record adds keeps its initial
        // values.
        static_cast<CompetitorEntry&>(record) = entry;
        gs.data(CORE).competitors.insert_or_assign(entry.id, std::move(record));
    }
    if (s_.log) {
        s_.log->info(fmt::format("[CompetitorAI] {} competitors set up from the catalog",
                                 gs.data(CORE).competitors.size()));
    }
}

std::vector<std::string> CompetitorAI::_sorted_ids() const {
    std::vector<std::string> ids;
    ids.reserve(s_.state->data(CORE).competitors.size());
    for (const auto& [id, record] : s_.state->data(CORE).competitors) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// --- Figures ---

double CompetitorAI::average_aggression() const {
    const auto& comps = s_.state->data(CORE).competitors;
    double sum = 0.0;
    for (const auto& [id, c] : comps) sum += std::clamp(c.aggression, 0.0, 1.0);
    // With no chains the divisor is 1 and the mean comes out as 0.
    return sum / static_cast<double>(std::max<std::size_t>(1, comps.size()));
}

double CompetitorAI::drift_speed() const {
    // An average aggression of 0.5 gives 0.06 + 0.09 * 0.5 = 0.105 of the way per day.
    return std::clamp(LERP_BASE + LERP_AGGRESSION * average_aggression(), LERP_BASE,
                      LERP_BASE + LERP_AGGRESSION);
}

double CompetitorAI::price_index() const {
    const GameState& gs = *s_.state;
    double sum = 0.0;
    int counted = 0;
    for (const ShelfState& shelf : gs.data().shelves) {
        for (const std::string& product_id : shelf.slots) {
            if (product_id.empty()) continue;
            const ProductData* p = Catalog::product(product_id);
            // Written as a negated comparison so that a NaN base price is skipped along with zero
            // and negative ones.
            if (!p || !(p->base_price > 0.0)) continue;
            sum += gs.get_sale_price(product_id) / p->base_price;
            ++counted;
        }
    }
    return counted == 0 ? 1.0 : sum / counted;
}

double CompetitorAI::_service_factor() const {
    // Without the staff service (a bare state in a tool) the service is taken as neutral.
    return s_.staff ? s_.staff->service_factor() : 1.0;
}

double CompetitorAI::player_target_share() const {
    return _player_target_share(price_index());
}

double CompetitorAI::_player_target_share(double prices) const {
    const GameState& gs = *s_.state;
    const double reputation_term = std::clamp(gs.data().reputation / 100.0, 0.0, 1.0);
    int promos_running = 0;
    for (const auto& [product_id, promo] : gs.data().promos) {
        // An entry in the promo map may not be running, so each one is asked about.
        if (gs.is_promo_active(product_id)) ++promos_running;
    }
    double target =
        TARGET_BASE + TARGET_REPUTATION * reputation_term + TARGET_PRICE * (1.0 - prices) +
        TARGET_SERVICE * (_service_factor() - 1.0) +
        TARGET_PER_LEVEL * std::max(0, gs.data().level - 1) +
        Econ::BRANCH_MARKET_SHARE_BONUS * static_cast<double>(gs.data().branches.size()) +
        (gs.data().campaign_days > 0 ? TARGET_CAMPAIGN : 0.0) + TARGET_PER_PROMO * promos_running -
        TARGET_AGGRESSION * average_aggression();
    return clamp_share(target);
}

std::span<const std::string_view> CompetitorAI::actions_for(std::string_view strategy) {
    for (const StrategyActions& pool : ACTION_POOL) {
        // The span points into a static constexpr table, so it stays valid after the return.
        if (pool.strategy == strategy) return pool.actions;
    }
    return {};
}

// Spreads the missing or surplus amount evenly over the values that can still move. For 0.58, 0.1,
// 0.1 the gap is 0.22: the first round gives 0.6, 0.173, 0.173, and the second shares the
// remaining 0.053 between the last two, ending at 0.6, 0.2, 0.2. A single value cannot get past
// MAX_SHARE, so its sum stays below 1.
std::vector<double> CompetitorAI::allocate_shares(std::vector<double> values) {
    if (values.empty()) return values;
    for (double& v : values) v = clamp_share(v);
    auto sum_of = [&values] {
        double sum = 0.0;
        for (double v : values) sum += v;
        return sum;
    };
    for (int round = 0; round < ALLOC_ROUNDS; ++round) {
        const double diff = 1.0 - sum_of();
        if (std::fabs(diff) < ALLOC_TOLERANCE) break;
        // Whether a value may move depends on that value alone, so the second walk still
        // finds the same ones: no list of them is needed.
        const auto can_move = [diff](double v) {
            return diff > 0.0 ? v < MAX_SHARE - BOUND_EPS : v > MIN_SHARE + BOUND_EPS;
        };
        const auto flexible = std::count_if(values.begin(), values.end(), can_move);
        // Every value sits at the bound it would have to cross; stopping here also avoids a
        // division by zero.
        if (flexible == 0) break;
        const double step = diff / static_cast<double>(flexible);
        for (double& v : values) {
            if (can_move(v)) v = clamp_share(v + step);
        }
    }
    const double residual = 1.0 - sum_of();
    if (std::fabs(residual) > RESIDUAL_EPS) {
        // max_element keeps the first of equal values, so the player wins a tie.
        auto largest = std::max_element(values.begin(), values.end());
        *largest = clamp_share(*largest + residual);
    }
    return values;
}

// --- Queries ---

double CompetitorAI::market_pressure() {
    _ensure_competitors();
    return _market_pressure(price_index());
}

double CompetitorAI::_market_pressure(double prices) const {
    const GameState& gs = *s_.state;
    double pressure =
        Econ::COMPETITION_BASE +
        PRESSURE_PER_FREE_SHARE * (1.0 - std::clamp(gs.data().player_market_share, 0.0, 1.0));
    const bool weekend = Econ::weekday_index(gs.data().day) >= 5;
    for (const auto& [id, c] : gs.data().competitors) {
        // These add up per chain: two dumping chains cost 0.04. The final clamp limits the total.
        if (c.strategy == "dumping") {
            pressure += PRESSURE_DUMPING;
        } else if (c.strategy == "marketing" && weekend) {
            pressure += PRESSURE_MARKETING_WEEKEND;
        }
    }
    if (prices > HIGH_PRICE_INDEX) pressure += PRESSURE_HIGH_PRICES;
    return std::clamp(pressure, PRESSURE_MIN, PRESSURE_MAX);
}

double CompetitorAI::player_share() const {
    return s_.state->data(CORE).player_market_share;
}

std::vector<CompetitorRecord> CompetitorAI::competitor_list() {
    _ensure_competitors();
    std::vector<CompetitorRecord> list;
    for (const std::string& id : _sorted_ids())
        list.push_back(*s_.state->data(CORE).competitors.find(id));
    return list;
}

double CompetitorAI::total_competitor_share() const {
    double sum = 0.0;
    for (const auto& [id, c] : s_.state->data(CORE).competitors) sum += c.share;
    return sum;
}

std::vector<MarketSnapshot> CompetitorAI::history() const {
    return s_.state->data(CORE).market_history;
}

std::string CompetitorAI::strategy_hint(const CompetitorRecord& competitor) const {
    if (competitor.strategy == "dumping")
        return "Демпингует: держите цену около базовой, иначе покупатели уйдут.";
    if (competitor.strategy == "expansion")
        return "Расширяется: следите за заполненностью полок и запасом товара.";
    if (competitor.strategy == "marketing")
        return "Вкладывается в рекламу: в выходные отвечайте акцией или кампанией.";
    return "Наблюдайте за долей рынка и реагируйте на акции конкурентов.";
}

// --- Actions ---

ActionResult CompetitorAI::run_campaign() {
    ActionResult result = s_.state->start_campaign();
    // A refused campaign changes nothing in the market, so listeners are told only on success.
    if (result.ok) market_updated.emit();
    return result;
}

MarketTick CompetitorAI::daily_tick(const CoreKey&) {
    _ensure_competitors();
    // The move changes no price, so the target and the pressure after it share one index.
    return _move(price_index(), true);
}

MarketTick CompetitorAI::market_move(const CoreKey&, double prices) {
    _ensure_competitors();
    return _move(prices, false);
}

// Order matters here: the speed and the player's target are read from the old state, the shares
// are written next, and pressure and snapshot are taken from the new ones.
MarketTick CompetitorAI::_move(double prices, bool word_actions) {
    GameState& gs = *s_.state;
    const double speed = drift_speed();
    // The chains in id order, held by their records: the move inserts none, so they stay put.
    std::vector<std::pair<std::string, CompetitorRecord>*>& chains = chains_;
    chains.clear();
    for (auto& entry : gs.data(CORE).competitors) chains.push_back(&entry);
    std::sort(chains.begin(), chains.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });

    // A stored share outside the bounds is pulled in before it drifts. From 0.2 toward 0.3 at
    // speed 0.1 the player reaches 0.21.
    const double old_player = clamp_share(gs.data(CORE).player_market_share);
    const double new_player =
        clamp_share(old_player + (_player_target_share(prices) - old_player) * speed);

    // The rest of the market splits by size, with the aggressive chains pulling harder.
    std::vector<double>& values = shares_;
    values.clear();
    values.push_back(new_player);
    double weight_sum = 0.0;
    for (const auto* chain : chains) {
        const CompetitorRecord& c = chain->second;
        // At a share of 0.2, a chain with aggression 1 weighs 0.27 and one with aggression 0
        // weighs 0.2.
        const double w = std::max(MIN_WEIGHT, c.share * (1.0 + WEIGHT_AGGRESSION * c.aggression));
        // The weights wait in the values' places until their sum is known.
        values.push_back(w);
        weight_sum += w;
    }
    for (std::size_t i = 0; i < chains.size(); ++i) {
        // Reads the weight before the drifted share overwrites it two lines below. Index 0 is the
        // player, hence the offset of one.
        const double target = (1.0 - new_player) * values[i + 1] / std::max(MIN_WEIGHT, weight_sum);
        const double current = clamp_share(chains[i]->second.share);
        values[i + 1] = current + (target - current) * speed;
    }
    // The drifted shares need not add up to 1, and evening them out may also shift the player's
    // value. Moving the vector in and back keeps its buffer for the next day.
    values = allocate_shares(std::move(values));

    MarketTick tick;
    gs.data(CORE).player_market_share = values[0];
    for (std::size_t i = 0; i < chains.size(); ++i) {
        CompetitorRecord& c = chains[i]->second;
        c.share = values[i + 1];
        const auto pool = actions_for(c.strategy);
        if (pool.empty()) continue;
        // Drawn in id order and whether or not the actions are worded, so both entry points
        // advance the generator equally. A strategy without a pool draws nothing.
        const int pick = gs.data(CORE).rng.randi_range(0, static_cast<int>(pool.size()) - 1);
        c.last_action = pool[static_cast<std::size_t>(pick)];
        c.last_action_day = gs.data(CORE).day;
        if (word_actions) {
            tick.actions.push_back(
                fmt::format("{}: {}", c.title.empty() ? c.id : c.title, c.last_action));
        }
    }
    tick.player_share = gs.data(CORE).player_market_share;
    // Depends on the player's share stored above, so it cannot be computed earlier.
    tick.pressure = _market_pressure(prices);
    _append_snapshot();

    market_updated.emit();
    gs.state_changed.emit();
    return tick;
}

void CompetitorAI::_append_snapshot() {
    GameState& gs = *s_.state;
    std::vector<MarketSnapshot>& history = gs.data(CORE).market_history;
    const auto cap = static_cast<std::size_t>(Econ::MARKET_HISTORY_DAYS);
    const auto& chains = gs.data(CORE).competitors;
    if (history.size() < cap) {
        MarketSnapshot snap;
        snap.day = gs.data(CORE).day;
        snap.player = gs.data(CORE).player_market_share;
        for (const auto& [id, c] : chains) snap.shares[id] = c.share;
        history.push_back(std::move(snap));
        return;
    }
    // A full history: the oldest snapshot leaves, and its room takes today's, so that the
    // shares of the same chains are written over their old places.
    std::rotate(history.begin(),
                history.begin() + static_cast<std::ptrdiff_t>(history.size() - cap + 1),
                history.end());
    // Also trims a history longer than the cap. With a cap of 3 and days 1 to 5, the rotation
    // gives 4, 5, 1, 2, 3 and the cut leaves 4, 5, 1; the record of day 1 is then rewritten as
    // today's.
    history.erase(history.begin() + static_cast<std::ptrdiff_t>(cap), history.end());
    MarketSnapshot& snap = history.back();
    snap.day = gs.data(CORE).day;
    snap.player = gs.data(CORE).player_market_share;
    for (const auto& [id, c] : chains) {
        const auto at = snap.shares.find(id);
        if (at != snap.shares.end()) {
            at->second = c.share;
        } else {
            snap.shares.emplace(id, c.share);
        }
    }
    // Every current chain has been written by now, so a different size can only mean leftover
    // names.
    if (snap.shares.size() != chains.size()) {
        // The old snapshot named a chain that is gone: today's names only today's chains.
        snap.shares.clear();
        for (const auto& [id, c] : chains) snap.shares[id] = c.share;
    }
    // The reused record may carry extra data from its old day, which must not pass for today's.
    if (!snap.extra.is_object() || !snap.extra.empty()) snap.extra = nlohmann::json::object();
}

}  // namespace dvl
