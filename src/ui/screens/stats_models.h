#pragma once

// What the statistics screen shows, as values read from the game alone: the key figures, the
// days of the history as the screen reads them, the chart's bars and axis, and the rows of the
// day table. A block of the screen changes only when its value differs from the shown one.

#include <optional>
#include <string>
#include <vector>

namespace dvl {
class GameState;
struct StatsHistoryEntry;
}  // namespace dvl

namespace dvl::ui {

// Rows of the day table, and days in the chart.
inline constexpr int TABLE_DAYS = 10;
inline constexpr int CHART_DAYS = 30;

// One day of the history as the screen reads it: day and customers at least 0.
struct StatsDayModel {
    int day = 0;
    double revenue = 0.0;
    double profit = 0.0;
    int customers = 0;
    // The reputation when the day ended, and its change over the day, when the entry has them.
    std::optional<double> reputation;
    std::optional<double> rep_delta;

    bool operator==(const StatsDayModel&) const = default;
};

// The eight key figures of the whole game.
struct StatsFiguresModel {
    double total_revenue = 0.0;
    double total_profit = 0.0;
    int days_played = 0;
    double average_check = 0.0;
    double spoilage = 0.0;
    int ads_watched = 0;
    double daily_revenue = 0.0;
    long long customers = 0;

    bool operator==(const StatsFiguresModel&) const = default;
};

// The charted days, oldest first, and the value axis they are drawn on.
struct RevenueChartModel {
    std::vector<double> revenue;
    std::vector<double> profit;
    std::vector<int> days;
    double low = 0.0;
    double high = 1.0;
    // The round step the axis ends were snapped to.
    double step = 1.0;

    bool operator==(const RevenueChartModel&) const = default;
};

// The reputation cell of a table row: its text and the palette key of its colour.
struct ReputationCell {
    std::string text;
    std::string color;

    bool operator==(const ReputationCell&) const = default;
};

StatsDayModel describe_day(const dvl::StatsHistoryEntry& entry);
// The whole history, oldest first.
std::vector<StatsDayModel> describe_history(const dvl::GameState& state);
StatsFiguresModel describe_figures(const dvl::GameState& state,
                                   const std::vector<StatsDayModel>& history);
RevenueChartModel describe_chart(const std::vector<StatsDayModel>& history);
// The last TABLE_DAYS days, newest first.
std::vector<StatsDayModel> table_days(const std::vector<StatsDayModel>& history);
ReputationCell reputation_cell(const StatsDayModel& day);
// A round step for about `raw` per grid line: 1, 2, 5 or 10 times a power of ten, at least 1.
double nice_step(double raw);

}  // namespace dvl::ui
