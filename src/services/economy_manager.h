#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/product_positions.h"
#include "content/records.h"
#include "core/signal.h"
#include "game/action_result.h"
#include "game/day_report.h"
#include "game/records.h"

namespace dvl {

struct CoreKey;

struct Services;
class GameState;

// Today's demand factors, for the store screen's explanation of the forecast.
struct DemandBreakdown {
    std::string season;
    std::string season_id;
    double season_mult = 1.0;
    std::string weekday;
    double weekday_mult = 1.0;
    int weekday_index = 0;
    double pressure = 0.0;
    double reputation = 0.0;
    double reputation_mult = 1.0;
    double event_bonus = 0.0;
    double campaign = 0.0;
    double service = 1.0;
    double loader = 1.0;
    double online = 0.0;
    int promo_count = 0;
};

// The running research project, or an inactive summary when the lab is idle.
struct ResearchProgress {
    bool active = false;
    std::string id;
    std::string title;
    int days_left = 0;
    int days_total = 0;
    double progress = 0.0;
    double percent = 0.0;
    std::vector<ResearchProject> queue;
};

// What the store sold in one day, before branches, costs and events are added.
struct SalesResult {
    double revenue = 0.0;
    double cogs = 0.0;
    int units_sold = 0;
    int customers = 1;
    double online_revenue = 0.0;
    std::vector<ProductLine> per_product;
};

void to_json(nlohmann::json& j, const DemandBreakdown& d);
void to_json(nlohmann::json& j, const ResearchProgress& p);
void to_json(nlohmann::json& j, const SalesResult& s);

// Runs the day loop: turns the morning's arrangement into one business day (deliveries,
// expiry, staff, competitors, research, sales, branches, costs, events, cash, experience),
// writes the report and the statistics, and opens the next morning. Also owns the demand
// model, the running costs, research and the random events with their rewards.
//
// Everything that must survive a restart lives in GameState, the last report included; the
// service only remembers the day it last announced and a one-day demand bonus, both forgotten
// whenever a new game starts or a game is loaded.
class EconomyManager {
  public:
    // The one-day demand bonus that the extra-day reward grants.
    static constexpr double EXTRA_BOOST_BONUS = 0.15;

    explicit EconomyManager(Services& s);
    EconomyManager(const EconomyManager&) = delete;
    EconomyManager& operator=(const EconomyManager&) = delete;

    // --- Signals ---
    Signal<int> day_started;
    Signal<DayReport> report_ready;
    Signal<std::string> research_completed;

    // --- Day cycle (economy_manager.cpp) ---

    // Runs today in MORNING and moves the game to REPORT; outside MORNING it logs a warning
    // and answers nothing, changing nothing.
    std::optional<DayReport> simulate_day();
    // Opens the next morning. Extra fields: `day` (the day after the call) and, on success,
    // `event` (the event that started this morning, or null).
    ActionResult next_day();
    // The report stored in the state: the last simulated day's, or the one a loaded game
    // brought; nothing before the first simulated day of a new game.
    std::optional<DayReport> current_report() const;
    // Announces the morning once per day, and only in MORNING.
    void begin_day(const CoreKey&);

    // --- Demand, sales and running costs (economy_sales.cpp) ---

    // 0 for a product not in the catalog.
    double demand_multiplier(std::string_view product_id) const;
    // Units a day, before the stock cap; 0 for a product not in the catalog.
    double daily_demand(std::string_view product_id) const;
    // Today's revenue if all demand were served, branches included.
    double forecast_revenue() const;
    double estimated_daily_costs() const;
    DemandBreakdown demand_breakdown() const;
    std::string price_advice(std::string_view product_id) const;

    double rent() const;
    double utilities() const;
    double tax(double revenue) const;
    // The fixed per-product, per-day factor 0.92..1.08 that keeps days from looking alike;
    // drawn from a hash, never from the game's generator, so forecasts cost nothing.
    double demand_variance(std::string_view product_id) const;

    // --- Research (economy_research.cpp) ---

    ActionResult start_research(std::string_view tech_id);
    ResearchProgress research_progress() const;
    // One day of progress; the ids finished today, in queue order.
    std::vector<std::string> process_research(const CoreKey&);

    // --- Events and rewards (economy_events.cpp) ---
  public:
    ActionResult apply_reward(std::string_view reason);
    ActionResult resolve_event(std::string_view action);
    // Today's extra demand bonus from the reward; added to each product's technology term.
    double extra_demand_bonus() const { return extra_demand_bonus_; }

  private:
    struct EventOutcome {
        double loss = 0.0;
        std::optional<ActiveEvent> main;
    };
    // The day's event effects, given today's expired units (after the sales).
    EventOutcome _process_events(int expired_units);
    // next_day: ticks the running events and may start one; returns the started event.
    std::optional<EventEntry> _tick_and_roll_events();
    // next_day: promotions count down and end.
    void _tick_promos();
    double extra_demand_bonus_ = 0.0;
    // --- End of events and rewards ---

  private:
    GameState& _state() const;
    void _reset();
    void _warn(std::string_view line) const;
    // The competition term is the pressure the market's move of the day left. The shelves
    // are read from the day's table.
    SalesResult _simulate_sales(double pressure);
    void _update_stats(const DayReport& report);
    void _notify_day_result(const DayReport& report);
    // The shelves' products: each known product once, in shelf order, with the index of the
    // shelf where it was met first. Kept inline for any catalog of up to MAX_SHELVED products.
    struct ShelvedProducts;
    ShelvedProducts _shelved_products() const;
    double _assortment_bonus() const;
    double _pressure() const;
    double _service_factor() const;
    double _loader_factor() const;
    // The factors of today's demand that are the same for every product, worked out once per
    // sales run or forecast rather than once per product. They stay apart rather than
    // pre-multiplied: the product is taken strictly left to right, as the plain formula reads,
    // since regrouping moves the last bits and can tip a half-unit demand to another unit.
    struct DayFactors {
        int day = 0;
        double day_parts = 1.0;
        double weekday = 1.0;
        double season = 1.0;
        std::string_view season_id;
        double competition = 0.0;
        double reputation = 0.0;
        double event = 0.0;
        // The technology term is demand_mult + category bonus + campaign + reward bonus.
        double tech = 0.0;
        double campaign = 0.0;
        double extra = 0.0;
        double assortment = 1.0;
        double service = 1.0;
        double loader = 1.0;
        double online = 0.0;
        // "|day|seed": what the variance hash reads after the product id.
        std::array<char, 48> variance_tail{};
        std::size_t variance_tail_size = 0;
        // By category position: the whole left-to-right product of the factors that come
        // before the product's own variance, without and with a promotion. Those factors
        // depend on the category and the promotion only, so one day needs twelve of them.
        static constexpr std::size_t MAX_CATEGORIES = 16;
        std::array<std::array<double, 2>, MAX_CATEGORIES> category_terms{};
        std::size_t categories = 0;
    };
    // Without a pressure given, the market is asked for its current one.
    DayFactors _day_factors(std::optional<double> pressure = std::nullopt) const;
    // The shelf tiers' lift of a category: 1 plus every bonus of a tier for it, in shelf order.
    double _shelf_bonus(std::string_view category_id) const;
    // The factors before the variance, for a category whose shelf bonus is already known.
    double _category_term(std::string_view category_id, bool promo, double shelf_bonus,
                          const DayFactors& f) const;
    double _category_term(double base_demand, double season_mult, double tech_bonus, bool promo,
                          double shelf_bonus, const DayFactors& f) const;
    double _variance(std::string_view product_id, const DayFactors& f) const;
    double _demand_multiplier(const ProductData& product, bool promo, const DayFactors& f) const;
    // The same for a product whose catalog and category positions are known.
    double _demand_multiplier(const ProductData& product, std::size_t at, std::size_t category,
                              bool promo, const DayFactors& f) const;
    double _daily_demand(const ProductData& product, bool promo, const DayFactors& f) const;

    // What the market move and the sales read of each shelved product, resolved once a day
    // by catalog position from the price, promotion and stock maps; see _resolve_shelves.
    struct ShelfLine {
        const ProductData* product = nullptr;
        // The shelf where the product was met first.
        int shelf = 0;
        bool promo = false;
        double price = 0.0;
        // The product's catalog position and its category's.
        std::size_t position = 0;
        std::size_t category = 0;
    };
    // Per catalog product, what the maps hold for it today.
    struct ProductDay {
        bool priced = false;
        double stored_price = 0.0;
        bool promo_listed = false;
        int promo_days = 0;
        double promo_discount = 0.0;
        bool resolved = false;
        bool listed = false;
        double sale_price = 0.0;
    };
    // Fills shelf_lines_ (each known product once, in shelf order) and answers the shelves'
    // price index as the market reads it: every filled slot counts, a product in two slots
    // twice.
    double _resolve_shelves();
    // The stored batches of a table line; nullptr for a product without a stock entry.
    std::vector<StockBatch>* _stock_of(const ShelfLine& line);

    Services& services_;
    // The day's table and the positions it is built from, kept for their capacity.
    std::vector<ShelfLine> shelf_lines_;
    std::vector<ProductDay> product_days_;
    ProductPositions price_places_;
    ProductPositions promo_places_;
    // Per catalog product, its place in the stock map when last found there.
    std::vector<std::size_t> stock_hints_;
    ProductPositions slot_places_;
    // Each shelf's tier as last read: its id and the catalog entry (nullptr while unknown).
    mutable std::vector<std::pair<std::string, const ShelfData*>> shelf_tiers_;
    // The categories' multipliers for the season named, by category position.
    mutable bool season_mults_known_ = false;
    mutable std::string season_mults_for_;
    mutable std::array<double, DayFactors::MAX_CATEGORIES> season_mults_{};
    int day_started_for_ = -1;
    Connection new_game_connection_;
    Connection loaded_connection_;
};

}  // namespace dvl
