#pragma once

// What the competitors screen shows, as values read from the market alone: the shares and the
// pressure, one card per rival chain, the share chart of the latest days, the campaign and the
// strategies to advise against. A block of the screen is built again (or a card given a new
// picture) only when its value differs from the shown one.

#include <string>
#include <vector>

namespace dvl {
class GameState;
struct CampaignOffer;
struct CompetitorEntry;
struct CompetitorRecord;
struct MarketSnapshot;
}  // namespace dvl

namespace dvl::ui {

// How many of the latest snapshots the chart and the trend use.
inline constexpr int HISTORY_DAYS = 14;

// A rival as the screen reads its record: texts as saved (empty when missing), share and
// aggression held to 0..1.
struct RivalModel {
    std::string id, title, icon, color, strategy, strategy_title, description, last_action;
    double share = 0.25;
    double aggression = 0.5;

    bool operator==(const RivalModel&) const = default;
};

// The player's share over the snapshots used.
struct TrendModel {
    bool shown = false;
    double delta = 0.0;
    int days = 0;

    bool operator==(const TrendModel&) const = default;
};

struct ShareModel {
    double player = 0.0;    // 0..1
    double pressure = 0.0;  // 0..1
    double rivals = 0.0;    // 0..1
    TrendModel trend;

    bool operator==(const ShareModel&) const = default;
};

// One line of the chart: the player's (its colour is the palette's primary) or a rival's, in
// the rival's colour text.
struct ChartLineModel {
    std::string title;
    bool player = false;
    std::string color;
    std::vector<double> points;  // each 0..1

    bool operator==(const ChartLineModel&) const = default;
};

struct MarketChartModel {
    // Empty without snapshots: the chart card shows its empty state.
    std::vector<std::string> day_labels;
    std::vector<ChartLineModel> lines;
    double max_value = 0.2;

    bool operator==(const MarketChartModel&) const = default;
};

struct CampaignModel {
    int days_left = 0;  // 0 when none runs
    double cost = 0.0;

    bool running() const { return days_left > 0; }
    bool operator==(const CampaignModel&) const = default;
};

// The rivals: the market's list, or, when it is empty, the catalog's chains overlaid field by
// field with the saved records of the same id, then the saved records the catalog lacks.
std::vector<RivalModel> describe_rivals(const std::vector<dvl::CompetitorRecord>& listed,
                                        const dvl::GameState& state);
RivalModel describe_rival(const dvl::CompetitorEntry& record);
// The latest HISTORY_DAYS snapshots, oldest first.
std::vector<dvl::MarketSnapshot> recent_snapshots(const std::vector<dvl::MarketSnapshot>& history);
// The rivals' share is the market's total, or the listed shares summed when that is none.
ShareModel describe_share(double player_share, double pressure, double total_rivals,
                          const std::vector<RivalModel>& rivals,
                          const std::vector<dvl::MarketSnapshot>& recent);
// No trend with fewer than two snapshots.
TrendModel describe_trend(const std::vector<dvl::MarketSnapshot>& recent);
// The player's line first, then one per rival with an id, in list order; a rival's point that a
// snapshot lacks (or holds as no number) is its share today.
MarketChartModel describe_chart(const std::vector<RivalModel>& rivals,
                                const std::vector<dvl::MarketSnapshot>& recent);
// The top of the share axis: the largest point, at least 0.2, rounded up to a tenth, at most 1.
double axis_maximum(const std::vector<ChartLineModel>& lines);
CampaignModel describe_campaign(const dvl::CampaignOffer& offer);
// The distinct strategies of the rivals in list order; all three when they name none.
std::vector<std::string> advice_strategies(const std::vector<RivalModel>& rivals);

// The palette key a pressure (or an aggression) is drawn in.
std::string pressure_color_key(double pressure);
std::string aggression_title(double aggression);
// The record's strategy title, or the one its strategy is known by.
std::string strategy_title(const RivalModel& rival);
// "27%": a share of 1 as whole percents.
std::string percent_text(double value);
// The title of an advice card, and its tip.
std::string advice_title(const std::string& strategy);
std::string advice_tip(const std::string& strategy);

}  // namespace dvl::ui
