/*
 * Sets up a new game from fixed starting values and the catalog, and carries out the basic changes
 * to money, reputation, experience, advert counters and settings. The methods write straight into
 * the inherited GameData members and then emit signals, so listeners read the new values.
 * Experience is the path with side effects: a watched advert leads to add_xp, which may raise the
 * level and with it money and reputation. A CoreKey argument is never read; it only limits at
 * compile time who can call.
 */
#include "game/game_state.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "content/catalog.h"
#include "core/bounds.h"
#include "core/round.h"
#include "game/core_access.h"

namespace dvl {

namespace {

// Amounts this close to zero change nothing and announce nothing.
constexpr double NEGLIGIBLE = 0.00001;
// Cash within this much of the price still pays it, so float dust never refuses a purchase.
constexpr double AFFORD_SLACK = 0.0001;

constexpr std::string_view FIRST_EMPLOYEE_NAME = "Анна Смирнова";
constexpr double FIRST_EMPLOYEE_SALARY = 30.0;
constexpr int FIRST_EMPLOYEE_SKILL = 2;

struct StartShelf {
    std::string_view tier;
    std::vector<std::string_view> products;
};

struct StartStock {
    std::string_view product_id;
    int qty;
};

// Built once, on the first call, and shared from then on; the views inside point at string
// literals, which live as long as the program.
const std::vector<StartShelf>& start_shelves() {
    static const std::vector<StartShelf> shelves = {
        {"basic", {"milk", "bread", "apples"}},
        {"basic", {"chips", "water", "juice"}},
        {"basic", {"potatoes"}},
    };
    return shelves;
}

// The same seven products that start_shelves puts out, so each starting slot has goods behind it.
// The size has to follow the list: a larger number would add entries with an empty id and no
// units.
constexpr std::array<StartStock, 7> START_STOCK = {{{"milk", 20},
                                                    {"bread", 24},
                                                    {"apples", 18},
                                                    {"chips", 14},
                                                    {"water", 22},
                                                    {"juice", 14},
                                                    {"potatoes", 22}}};

// Wall-clock milliseconds, whole; a clock out of range (or not a number) reads as 0.
int64_t unix_ms(const Clock& clock) {
    // Checked before the cast because converting a double outside the range of int64_t is
    // undefined; 9.0e18 lies just under that type's maximum of about 9.22e18. A clock reading of
    // 12.3456 s gives 12345.
    const double ms = std::floor(clock.unix_time() * 1000.0);
    return std::isfinite(ms) && std::fabs(ms) < 9.0e18 ? static_cast<int64_t>(ms) : 0;
}

}  // namespace

// Nothing can be connected to the signals yet, so the announcements of this first game reach no
// listener; a screen has to read data() when it opens.
GameState::GameState(const Clock& clock) : clock_(&clock) {
    // A state without shelves is no game yet; one must exist before any screen opens.
    if (shelves.empty()) new_game(0);
}

void GameState::new_game(int64_t seed) {
    // The seed actually used is stored, even when it came from the clock, so the same random
    // sequence can be started again from it.
    rng_seed = seed != 0 ? seed : (unix_ms(*clock_) ^ clock_->ticks_msec());
    rng.seed(static_cast<uint64_t>(rng_seed));

    // This also runs over a game already played, so the member initialisers of GameData do not
    // help here: a new field that must start afresh needs its own reset in this method.
    money = Econ::START_MONEY;
    day = Econ::START_DAY;
    level = Econ::START_LEVEL;
    xp = Econ::START_XP;
    reputation = Econ::START_REPUTATION;
    phase = Phase::MORNING;
    store_name = std::string(STORE_NAME);
    inflation = 0.0;
    campaign_days = 0;
    campaign_boost = 0.0;
    player_market_share = Econ::START_MARKET_SHARE;
    last_interstitial_day = NEVER_USED_DAY;
    ads_watched_total = 0;
    next_order_id = 1;
    // Number 1 is taken by emp_1, hired below.
    next_employee_id = 2;
    return_scene = std::string(DEFAULT_SCENE);
    branches.clear();
    promos.clear();
    rewarded_usage.clear();
    day_report.reset();

    shelves.clear();
    for (const StartShelf& s : start_shelves()) shelves.push_back(_make_shelf(s.tier, s.products));

    prices.clear();
    // Covers the whole catalog, not just the starting goods, so a product unlocked later already
    // has a price.
    for (const ProductData& p : Catalog::products()) prices[p.id] = round_to(p.base_price, 1);

    stock.clear();
    for (const StartStock& s : START_STOCK) {
        const ProductData* p = Catalog::product(s.product_id);
        // A starting product that the catalog lacks gets no batch, and the others go on.
        if (!p) continue;
        // The expiry day counts from the first day: a shelf life of 5 gives START_DAY + 5.
        stock[p->id].push_back(StockBatch{s.qty, Econ::START_DAY + p->shelf_life,
                                          round_to(p->base_cost * Econ::PURCHASE_PRICE_MULT, 1)});
    }

    staff.clear();
    staff.push_back(EmployeeRecord{"emp_1", std::string(FIRST_EMPLOYEE_NAME),
                                   std::string(Econ::ROLE_SELLER), FIRST_EMPLOYEE_SKILL,
                                   FIRST_EMPLOYEE_SALARY, 0.0, 0, Econ::START_DAY});

    supplier_contracts.clear();
    for (std::string_view id : Econ::START_SUPPLIERS) supplier_contracts[std::string(id)] = true;
    orders.clear();
    researched.clear();
    research_queue.clear();

    competitors.clear();
    // Created before the loop, which adds each competitor's share to it, and moved into the
    // history afterwards.
    MarketSnapshot opening{Econ::START_DAY, Econ::START_MARKET_SHARE, {}, nlohmann::json::object()};
    for (const CompetitorEntry& entry : Catalog::competitors()) {
        CompetitorRecord record;
        // Copies only the catalog's part of the record; the members that CompetitorRecord adds
        // keep their defaults.
        static_cast<CompetitorEntry&>(record) = entry;
        opening.shares[entry.id] = entry.share;
        competitors.insert_or_assign(entry.id, std::move(record));
    }
    active_events.clear();
    event_history.clear();

    market_history.clear();
    market_history.push_back(std::move(opening));

    stats = StatsTotals{};

    // A new game keeps the player's look and preferences but shows the tutorial again.
    settings = clean_settings(settings);
    settings.tutorial_seen = false;

    // Comes after the last field is set, so no listener sees a mixture of the old game and the new
    // one.
    _announce_full_state();
    new_game_started.emit();
    notify(CORE, "Добро пожаловать в «Дворлавка»!", "good");
}

void GameState::_announce_full_state() {
    state_changed.emit();
    money_changed.emit(money);
    reputation_changed.emit(reputation);
    level_changed.emit(level);
    day_changed.emit(day);
    phase_changed.emit(phase);
}

bool GameState::can_afford(double amount) const {
    // With 99.99995 in hand a price of 100 is met, with 99.9998 it is not.
    return money + AFFORD_SLACK >= amount;
}

void GameState::add_money(const CoreKey&, double amount, [[maybe_unused]] std::string_view reason) {
    if (std::fabs(amount) <= NEGLIGIBLE) return;
    money = bounded_amount(money + amount);
    money_changed.emit(money);
    state_changed.emit();
}

bool GameState::spend(const CoreKey&, double amount, [[maybe_unused]] std::string_view reason) {
    // A negative amount becomes 0, so spending can never add money; NaN becomes 0 too, because
    // std::max keeps its first argument when the comparison fails.
    amount = std::max(0.0, amount);
    // A price of 0 skips the check, so something free still succeeds while the balance is below
    // zero, where can_afford(0) would refuse.
    if (amount > 0.0 && !can_afford(amount)) {
        notify(CORE, fmt::format("Недостаточно денег: нужно {}", Econ::format_money(amount)),
               "bad");
        return false;
    }
    money = bounded_amount(money - amount);
    money_changed.emit(money);
    state_changed.emit();
    return true;
}

void GameState::add_reputation(const CoreKey&, double delta,
                               [[maybe_unused]] std::string_view reason) {
    if (std::fabs(delta) <= NEGLIGIBLE) return;
    // Anything beyond the scale is lost: 98 plus 5 gives 100, and a later loss of 5 leads to 95.
    reputation = std::clamp(reputation + delta, 0.0, 100.0);
    reputation_changed.emit(reputation);
    state_changed.emit();
}

void GameState::add_xp(const CoreKey&, double amount) {
    // Written as a negation so that NaN is turned away along with zero and negative amounts.
    if (!(amount > 0.0)) return;
    xp = bounded_amount(xp + amount);
    const int reached = Econ::level_for_xp(xp);
    if (reached <= level) return;
    // Goes up one level at a time because each premium depends on the level just reached: from 3
    // to 5 pays the premiums of 4 and 5, with a notification for each.
    while (level < reached) {
        ++level;
        const double premium = Econ::LEVELUP_MONEY_BASE + Econ::LEVELUP_MONEY_PER_LEVEL * level;
        money = bounded_amount(money + premium);
        reputation = std::min(100.0, reputation + Econ::LEVELUP_REPUTATION);
        notify(CORE, fmt::format("Уровень {}! Премия {}", level, Econ::format_money(premium)),
               "good");
    }
    // Sent once after the loop, so a jump of several levels announces only the final values.
    level_changed.emit(level);
    money_changed.emit(money);
    reputation_changed.emit(reputation);
    state_changed.emit();
}

void GameState::notify(const CoreKey&, const std::string& text, const std::string& tone) {
    notification.emit(text, tone);
}

void GameState::add_ad_watched(const CoreKey&) {
    // Widened to 64 bits before adding, so a counter already at the int maximum does not overflow
    // before bounded_count limits it.
    ads_watched_total = bounded_count(int64_t{ads_watched_total} + 1);
    stats.ads_watched = bounded_count(int64_t{stats.ads_watched} + 1);
    add_xp(CORE, Econ::XP_PER_REWARDED_AD);
}

bool GameState::reward_used_today(std::string_view reason) const {
    const auto it = rewarded_usage.find(reason);
    return (it == rewarded_usage.end() ? NEVER_USED_DAY : it->second) == day;
}

void GameState::mark_reward_used(const CoreKey&, std::string_view reason) {
    // Overwrites the earlier day, so a reason has one entry and nothing needs clearing overnight:
    // marked on day 4, it counts as used on day 4 and is free again on day 5.
    rewarded_usage.insert_or_assign(reward_reason(reason), day);
    state_changed.emit();
}

void GameState::mark_interstitial_shown(const CoreKey&) {
    last_interstitial_day = day;
    state_changed.emit();
}

void GameState::set_settings(const SettingsRecord& value) {
    // Cleaned before the comparison, so an unknown theme given while "dark" is set, with the rest
    // unchanged, announces nothing.
    const SettingsRecord cleaned = clean_settings(value);
    if (cleaned == settings) return;
    settings = cleaned;
    state_changed.emit();
}

// Emits no signal, so the path has to be read at the moment it is needed.
void GameState::set_return_scene(std::string_view path) {
    if (path == return_scene) return;
    return_scene = std::string(path);
}

}  // namespace dvl
