#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/signal.h"
#include "game/action_result.h"
#include "game/records.h"
#include "services/services.h"

namespace dvl {

struct CoreKey;

// What one daily move of the market produced.
struct MarketTick {
    double pressure = 0.0;
    double player_share = 0.0;
    // "Chain: action" for every competitor that acted today, in id order.
    std::vector<std::string> actions;
};

void to_json(nlohmann::json& j, const MarketTick& t);

// The daily moves a chain of one strategy picks from.
struct StrategyActions {
    std::string_view strategy;
    std::array<std::string_view, 4> actions;
};

// The neighbourhood market: the player's store and the competitor chains share it. Once a day
// the shares drift toward their targets and every chain makes a move; between the moves the
// service answers how hard the competition presses on the player's demand.
//
// The chains, the player's share and the history live in GameState; this service keeps none
// of its own, so a loaded game continues exactly where it was saved.
class CompetitorAI {
  public:
    // No share leaves these bounds after a daily move.
    static constexpr double MIN_SHARE = 0.05;
    static constexpr double MAX_SHARE = 0.6;
    // Bounds of the demand loss the competition causes.
    static constexpr double PRESSURE_MIN = 0.1;
    static constexpr double PRESSURE_MAX = 0.35;
    // Share of the way to the target covered per day: calm markets move slowly, aggressive
    // ones faster.
    static constexpr double LERP_BASE = 0.06;
    static constexpr double LERP_AGGRESSION = 0.09;

    static constexpr std::array<StrategyActions, 3> ACTION_POOL = {{
        {"dumping",
         {"Снизили цены на молочку", "Скидки на хлеб и бакалею", "Акция «дешевле, чем у соседа»",
          "Демпингуют на напитках"}},
        {"expansion",
         {"Открыли точку через дорогу", "Расширили овощную зону", "Поставили новую витрину",
          "Наняли промоутеров у метро"}},
        {"marketing",
         {"Акция «2 по цене 1»", "Раздают листовки у подъездов", "Запустили рекламу в соцсетях",
          "Скидочные купоны на выходные"}},
    }};

    explicit CompetitorAI(Services& s);
    CompetitorAI(const CompetitorAI&) = delete;
    CompetitorAI& operator=(const CompetitorAI&) = delete;

    // After each daily move and after a campaign has started.
    Signal<> market_updated;

    // The day's move of the market; called once per simulated day.
    MarketTick daily_tick(const CoreKey&);
    // The same move for a price index of the shelves that the caller has already worked out,
    // with the chains' actions made but not worded: the day's simulation reads only the
    // pressure.
    MarketTick market_move(const CoreKey&, double price_index);
    // The current demand loss from the competition, PRESSURE_MIN..PRESSURE_MAX.
    double market_pressure();
    double player_share() const;
    // Copies of the chains, in ascending id order.
    std::vector<CompetitorRecord> competitor_list();
    double total_competitor_share() const;
    // Copies of the snapshots, oldest first.
    std::vector<MarketSnapshot> history() const;
    // Starts the advertising campaign through GameState; its result unchanged.
    ActionResult run_campaign();
    // Advice for the player against a chain of that strategy.
    std::string strategy_hint(const CompetitorRecord& competitor) const;

    // --- The figures behind the daily move (the competitors screen may show them) ---

    // Mean of the chains' aggression, each clamped to 0..1.
    double average_aggression() const;
    // Share of the way to the target covered today, 0.06..0.15.
    double drift_speed() const;
    // Mean ratio of sale price to base price over the filled slots; 1.0 with none.
    double price_index() const;
    // Where the player's share is heading, MIN_SHARE..MAX_SHARE.
    double player_target_share() const;
    // The action texts of a strategy; empty for a strategy that makes no moves.
    static std::span<const std::string_view> actions_for(std::string_view strategy);
    // Brings the values (player first, then the chains in id order) within the bounds and as
    // close to a sum of 1 as the bounds allow.
    static std::vector<double> allocate_shares(std::vector<double> values);

  private:
    // Fills an empty chain map from the catalog.
    void _ensure_competitors();
    // The chain ids, ascending.
    std::vector<std::string> _sorted_ids() const;
    double _service_factor() const;
    // The target and the pressure for a price index already worked out.
    double _player_target_share(double prices) const;
    double _market_pressure(double prices) const;
    void _append_snapshot();
    MarketTick _move(double prices, bool word_actions);

    Services& s_;
    // The daily move's lists, kept for their capacity.
    std::vector<std::pair<std::string, CompetitorRecord>*> chains_;
    std::vector<double> shares_;
    Connection new_game_connection_;
    Connection loaded_connection_;
};

}  // namespace dvl
