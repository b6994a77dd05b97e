/*
 * Turns the saved statistics into plain values that the statistics screen can compare and draw.
 * describe_history reads the saved entries into day models, and the figures, the chart and the
 * table all take that list, so an odd entry is read the same way in each of them. The functions
 * keep no state and leave the game unchanged. The list has to run oldest first, because the chart
 * takes its tail and the table walks it backwards.
 */
#include "ui/screens/stats_models.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/econ.h"
#include "game/game_state.h"
#include "game/records.h"
#include "game/serialize.h"

namespace dvl::ui {

namespace {

// A number an entry keeps under a key this version does not read itself (a save from another
// version, a tool), read as leniently as the save is.
std::optional<double> kept_number(const nlohmann::json& extra, const char* key) {
    if (const nlohmann::json* v = save_read::member(extra, key)) return save_read::real(*v);
    return std::nullopt;
}

}  // namespace

StatsDayModel describe_day(const StatsHistoryEntry& entry) {
    StatsDayModel out;
    out.day = std::max(0, entry.day);
    out.revenue = entry.revenue;
    out.profit = entry.profit;
    out.customers = std::max(0, entry.customers);
    out.reputation = entry.reputation;
    // The entry's own reputation wins. The extra keys are tried in this order until one gives a
    // number; with none the field stays empty, which the table tells apart from a reputation of 0.
    for (const char* key : {"rep_after", "reputation_value"}) {
        if (out.reputation) break;
        out.reputation = kept_number(entry.extra, key);
    }
    out.rep_delta = kept_number(entry.extra, "rep_delta");
    return out;
}

std::vector<StatsDayModel> describe_history(const GameState& state) {
    std::vector<StatsDayModel> out;
    const std::vector<StatsHistoryEntry>& history = state.data().stats.history;
    out.reserve(history.size());
    for (const StatsHistoryEntry& entry : history) out.push_back(describe_day(entry));
    return out;
}

StatsFiguresModel describe_figures(const GameState& state,
                                   const std::vector<StatsDayModel>& history) {
    const StatsTotals& stats = state.data().stats;
    double revenue = 0.0;
    double profit = 0.0;
    long long customers = 0;
    for (const StatsDayModel& day : history) {
        revenue += day.revenue;
        profit += day.profit;
        customers += day.customers;
    }
    StatsFiguresModel out;
    // A saved total wins when it is set, otherwise the sum over the listed days stands in. Profit
    // is compared with zero by inequality, because a loss over the whole game is a valid total
    // too.
    out.total_revenue = stats.total_revenue > 0.0 ? stats.total_revenue : revenue;
    out.total_profit = stats.total_profit != 0.0 ? stats.total_profit : profit;
    out.customers = stats.total_customers > 0 ? stats.total_customers : customers;
    out.days_played = stats.days_played > 0 ? stats.days_played : static_cast<int>(history.size());
    out.spoilage = stats.total_spoilage;
    // A save without the statistics' own count still has the game's.
    out.ads_watched = stats.ads_watched > 0 ? stats.ads_watched : state.data().ads_watched_total;
    // Both averages divide by the figures chosen above, fallbacks included, so the zero guards
    // test those and not the saved totals. Revenue of 1200 from 48 customers gives 25.
    out.average_check =
        out.customers > 0 ? out.total_revenue / static_cast<double>(out.customers) : 0.0;
    out.daily_revenue = out.days_played > 0 ? out.total_revenue / out.days_played : 0.0;
    return out;
}

double nice_step(double raw) {
    // Written as a negation so that NaN takes this exit as well; log10 below needs a positive
    // number.
    if (!(raw > 0.0)) return 100.0;
    // For 260 the magnitude is 100 and the normalized value 2.6, so the step is 500. For 0.3 the
    // result would be 0.5, and the lower bound raises it to 1.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normalized = raw / magnitude;
    double nice = 1.0;
    if (normalized > 5.0)
        nice = 10.0;
    else if (normalized > 2.0)
        nice = 5.0;
    else if (normalized > 1.0)
        nice = 2.0;
    return std::max(1.0, nice * magnitude);
}

RevenueChartModel describe_chart(const std::vector<StatsDayModel>& history) {
    RevenueChartModel out;
    // With 45 days the chart starts at index 15. The size is tested first because the subtraction
    // is unsigned and would wrap round on a short history.
    const std::size_t first =
        history.size() > std::size_t(CHART_DAYS) ? history.size() - CHART_DAYS : 0;
    // low can only fall from 0 and high only rise from 1, so the zero line stays on the axis even
    // when there are no days or each value is positive.
    double low = 0.0;
    double high = 1.0;
    for (std::size_t i = first; i < history.size(); ++i) {
        const StatsDayModel& day = history[i];
        out.revenue.push_back(day.revenue);
        out.profit.push_back(day.profit);
        out.days.push_back(day.day);
        low = std::min({low, day.revenue, day.profit});
        high = std::max({high, day.revenue, day.profit});
    }
    if (high - low < 1.0) high = low + 100.0;
    // Rounding the ends outwards keeps the bars inside the axis. Values from −300 to 1700 give a
    // step of 500 and an axis from −500 to 2000.
    const double step = nice_step((high - low) / 4.0);
    out.step = step;
    out.low = std::floor(low / step) * step;
    out.high = std::ceil(high / step) * step;
    return out;
}

std::vector<StatsDayModel> table_days(const std::vector<StatsDayModel>& history) {
    std::vector<StatsDayModel> out;
    for (auto it = history.rbegin(); it != history.rend() && out.size() < std::size_t(TABLE_DAYS);
         ++it)
        out.push_back(*it);
    return out;
}

ReputationCell reputation_cell(const StatsDayModel& day) {
    if (day.reputation) {
        return {std::to_string(std::lround(*day.reputation)),
                *day.reputation >= Econ::START_REPUTATION ? "text" : "danger"};
    }
    // Without a reputation the cell falls back to the day's change: −3 reads "-3" in the danger
    // colour. The sign is written by hand because labs drops it. A change of exactly 0 goes on to
    // the dash.
    if (day.rep_delta && *day.rep_delta != 0.0) {
        const long delta = std::lround(*day.rep_delta);
        return {(delta >= 0 ? "+" : "-") + std::to_string(std::labs(delta)),
                *day.rep_delta > 0.0 ? "primary" : "danger"};
    }
    return {"—", "text_dim"};
}

}  // namespace dvl::ui
