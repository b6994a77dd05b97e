#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/records.h"
#include "core/econ.h"
#include "core/rng.h"
#include "core/signal.h"
#include "game/action_result.h"
#include "game/day_report.h"
#include "game/game_data.h"
#include "game/ordered_map.h"
#include "game/records.h"
#include "platform/clock.h"

namespace dvl {

// The cheapest contracted source for an order of one product.
struct SupplierPrice {
    std::string supplier_id;
    double unit = 0.0;
    double total = 0.0;
};

// Whether the next branch can be opened now, and for how much.
struct BranchOffer {
    bool ok = false;
    double cost = 0.0;
    std::string reason;
};

// Whether the advertising campaign can be started now, what it costs, and how many days the
// running one has left (0 when none runs).
struct CampaignOffer {
    bool ok = false;
    double cost = 0.0;
    int days_left = 0;
    std::string reason;
};

struct CoreKey;

// The one mutable game: every fact of the running store (GameData) and the game's random
// generator, with the signals that announce its changes.
//
// Two faces. The interface reads the data as const through data() and changes it only through
// the player's operations here and in the services, which check everything before they change
// anything, so a refusal leaves the state as it was. The core (the services, the save files,
// the tests) also writes the fields and runs the day's steps; those take a CoreKey, which only
// code that includes game/core_access.h can make.
class GameState : private GameData {
  public:
    using GameData::DEFAULT_SCENE;
    using GameData::NEVER_USED_DAY;
    using GameData::STORE_NAME;

    // What nearest_expiry_day answers for a product without stock.
    static constexpr int NO_EXPIRY_DAY = 999999;
    // Extra demand while a festival runs.
    static constexpr double FESTIVAL_DEMAND_BONUS = 0.3;

    // Starts a new game at once, with a seed from the clock, which must outlive the state.
    explicit GameState(const Clock& clock);
    explicit GameState(const Clock&& clock) = delete;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // --- Signals ---
    Signal<> state_changed;
    Signal<double> money_changed;
    Signal<int> day_changed;
    Signal<int> level_changed;
    Signal<double> reputation_changed;
    Signal<Phase> phase_changed;
    // Text and tone: "good", "bad" or "info".
    Signal<std::string, std::string> notification;
    Signal<ActiveEvent> event_started;
    Signal<std::string> event_finished;
    Signal<> game_loaded;
    Signal<> new_game_started;

    // The whole game as the interface reads it.
    const GameData& data() const { return *this; }
    // The same for the core to change; whoever changes it emits the matching signals.
    GameData& data(const CoreKey&) { return *this; }
    const Clock& clock() const { return *clock_; }

    // --- New game, what the player can pay, settings ---

    // Replaces the whole state by a new game; seed 0 takes one from the clock.
    void new_game(int64_t seed = 0);
    bool can_afford(double amount) const;
    bool reward_used_today(std::string_view reason) const;
    // The player's interface settings, cleaned (any theme but "light" is "dark").
    void set_settings(const SettingsRecord& settings);
    // Where "back" leads from the screens built on top of the current one.
    void set_return_scene(std::string_view path);

    // --- The core's own: money, reputation, experience, notifications, adverts ---

    // No check: the day's results may take the balance below zero.
    void add_money(const CoreKey&, double amount, std::string_view reason = "");
    // False, and nothing paid, when the money does not reach.
    [[nodiscard]] bool spend(const CoreKey&, double amount, std::string_view reason = "");
    void add_reputation(const CoreKey&, double delta, std::string_view reason = "");
    void add_xp(const CoreKey&, double amount);
    void notify(const CoreKey&, const std::string& text, const std::string& tone = "info");
    void add_ad_watched(const CoreKey&);
    void mark_reward_used(const CoreKey&, std::string_view reason);
    void mark_interstitial_shown(const CoreKey&);

    // --- Prices ---

    double get_price(std::string_view product_id) const;
    double get_sale_price(std::string_view product_id) const;
    // True when the value had to be clamped into the bounds.
    bool set_price(std::string_view product_id, double value);
    std::pair<double, double> price_bounds(std::string_view product_id) const;
    double supplier_buy_price(std::string_view product_id, std::string_view supplier_id) const;
    // The same for a catalog product and a supplier already looked up (nullptr: one the
    // catalog lacks).
    double supplier_buy_price(const ProductData& product, const SupplierData* supplier) const;
    // An empty supplier means the best contracted one.
    double get_buy_price(std::string_view product_id, std::string_view supplier_id = "") const;
    std::string best_supplier_for(std::string_view product_id) const;
    // The same for a catalog product; the view lasts while the contracts stay as they are.
    std::string_view best_supplier_id_for(const ProductData& product) const;
    SupplierPrice best_supplier_for_order(std::string_view product_id, int quantity) const;
    int get_shelf_life(std::string_view product_id, double supplier_quality = 1.0) const;
    // The same for a catalog product, with the technologies' shelf_life_mult already read.
    static int shelf_life(const ProductData& product, double supplier_quality,
                          double shelf_life_mult);

    // --- What the player may stock ---

    bool is_product_unlocked(std::string_view product_id) const;
    // The same for a product already found in the catalog.
    bool is_product_unlocked(const ProductData& product) const;
    bool is_category_unlocked(std::string_view category_id) const;
    // Category display order, then title.
    std::vector<const ProductData*> unlocked_products() const;

    // --- Shelves and slots ---

    int shelf_count() const;
    ShelfState get_shelf(int index) const;
    int shelf_slot_count(int index) const;
    std::vector<std::string> shelf_slots(int index) const;
    std::string shelf_product_at(int index, int slot) const;
    // (shelf, slot) of the product, or (-1, -1).
    std::pair<int, int> find_product_slot(std::string_view product_id) const;
    ActionResult assign_product(int shelf, int slot, std::string_view product_id);
    bool remove_from_slot(int shelf, int slot);
    ActionResult buy_shelf(std::string_view tier);
    // What the next place on the shelf costs, as buy_extra_slot charges it; 0 for a shelf
    // that does not exist or has no room for another place.
    double extra_slot_cost(int shelf) const;
    ActionResult buy_extra_slot(int shelf);
    // Share of all slots that hold a product, 0..1.
    double shelf_capacity_score() const;

    // --- Stock (read only; the inventory service keeps the batches) ---

    int stock_count(std::string_view product_id) const;
    // The units of one product's batches, as stock_count counts them.
    static int units_in(const std::vector<StockBatch>& batches);
    double stock_value(std::string_view product_id) const;
    int total_stock_units() const;
    double total_stock_value() const;
    int nearest_expiry_day(std::string_view product_id) const;
    int days_until_expiry(std::string_view product_id) const;
    std::vector<std::string> expiring_soon(int days = 2) const;

    // --- Promotions and campaign ---

    bool is_promo_active(std::string_view product_id) const;
    int promo_days(std::string_view product_id) const;
    ActionResult start_promo(std::string_view product_id);
    CampaignOffer campaign_offer() const;
    ActionResult start_campaign();
    double campaign_multiplier() const;

    // --- Branches ---

    // Points of sale, the main store included.
    int branch_count() const;
    double next_branch_cost() const;
    BranchOffer branch_offer() const;
    ActionResult open_branch();
    double branch_daily_revenue() const;
    double branch_daily_cost() const;

    // --- Technologies and research ---

    bool has_tech(std::string_view tech_id) const;
    double get_effect(std::string_view key, double fallback = 0.0) const;
    double get_category_demand_bonus(std::string_view category_id) const;
    bool research_in_progress(std::string_view tech_id) const;
    int research_days_left(std::string_view tech_id) const;
    bool is_tech_available(std::string_view tech_id) const;
    // Every technology it requires is researched (false for one the catalog lacks).
    bool tech_requirements_met(std::string_view tech_id) const;

    // --- Events ---

    void add_event(const CoreKey&, const EventEntry& record);
    bool has_event_id(std::string_view event_id) const;
    bool has_event_kind(std::string_view kind) const;
    // The running event of that kind; nullptr without one.
    const ActiveEvent* get_event_by_kind(std::string_view kind) const;
    // The live record, which the events service may change.
    ActiveEvent* get_event_by_kind(const CoreKey&, std::string_view kind);
    bool remove_event(const CoreKey&, std::string_view event_id);
    // The morning's countdown: every running event has a day less, and those whose last day
    // has passed end as remove_event ends one, in the order they ran. One pass, however many
    // events run. Answers how many ended.
    int expire_events(const CoreKey&);
    double event_demand_bonus() const;
    double event_buy_premium() const;

    // The researched technologies' effects summed up, in the order they were researched, and
    // worked out again only when the researched list is no longer the one they were made from.
    struct TechEffects {
        bool valid = false;
        std::vector<std::string> researched;
        // Every numeric effect key with its sum.
        std::vector<std::pair<std::string, double>> sums;
        // Category id to the sum of its demand bonuses.
        std::vector<std::pair<std::string, double>> category_demand;

        // As get_effect and get_category_demand_bonus answer.
        double effect(std::string_view key, double fallback = 0.0) const;
        double category_bonus(std::string_view category_id) const;
    };
    // For a caller that reads several effects at once: the list is checked once.
    const TechEffects& tech_effects() const;

  private:
    void _announce_full_state();
    // Slots of a tier; SHELF_SLOT_COUNT for a tier not in the catalog.
    static int _tier_slots(std::string_view tier);
    // A shelf of the tier with no extra slots, the products in its first slots.
    static ShelfState _make_shelf(std::string_view tier,
                                  const std::vector<std::string_view>& products = {});
    ShelfState* _shelf_at(int index);
    const ShelfState* _shelf_at(int index) const;
    void _trim_event_history();

    const Clock* clock_;
    mutable TechEffects tech_effects_;
};

}  // namespace dvl
