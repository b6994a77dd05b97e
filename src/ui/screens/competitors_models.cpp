/*
 * Converts competitor records and market snapshots into plain models and display texts for a
 * screen, with no state of its own. describe_rivals yields the list that describe_share,
 * describe_chart and advice_strategies work from, while recent_snapshots cuts the history down for
 * the trend and the chart. Shares pass through unit on the way in, so the models hold fractions
 * from 0 to 1.
 */
#include "ui/screens/competitors_models.h"

#include <algorithm>
#include <cmath>

#include "content/catalog.h"
#include "game/game_state.h"
#include "game/records.h"
#include "game/serialize.h"

namespace dvl::ui {

namespace {

double unit(double value) {
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

// A rival's share on a snapshot: the number stored under its id, a text holding a number kept
// among the snapshot's other keys, or the rival's share today.
double share_on(const MarketSnapshot& snapshot, const RivalModel& rival) {
    // Presence decides, not size: a stored share of 0 is used as it is and does not fall through
    // to the next source.
    if (const auto it = snapshot.shares.find(rival.id); it != snapshot.shares.end())
        return unit(it->second);
    if (snapshot.extra.is_object()) {
        if (const auto it = snapshot.extra.find(rival.id); it != snapshot.extra.end())
            if (const std::optional<double> value = save_read::real(*it)) return unit(*value);
    }
    // Gives a rival a point even on days that did not record it, so its line stays as long as the
    // others.
    return rival.share;
}

// The saved texts that say something win over the catalog's.
void overlay_text(std::string& into, const std::string& saved) {
    if (!saved.empty()) into = saved;
}

}  // namespace

// describe_rivals also passes saved records through here, so listed, catalog and saved rivals all
// get the same clamping.
RivalModel describe_rival(const CompetitorEntry& r) {
    RivalModel m;
    m.id = r.id;
    m.title = r.title;
    m.icon = r.icon;
    m.color = r.color;
    m.strategy = r.strategy;
    m.strategy_title = r.strategy_title;
    m.description = r.description;
    m.last_action = r.last_action;
    m.share = unit(r.share);
    m.aggression = unit(r.aggression);
    return m;
}

std::vector<RivalModel> describe_rivals(const std::vector<CompetitorRecord>& listed,
                                        const GameState& state) {
    std::vector<RivalModel> out;
    // A non-empty list is taken whole and in its own order; neither the catalog nor the save adds
    // to it.
    if (!listed.empty()) {
        for (const CompetitorRecord& r : listed) out.push_back(describe_rival(r));
        return out;
    }
    const auto& saved = state.data().competitors;
    std::vector<std::string> taken;
    for (const CompetitorEntry& entry : Catalog::competitors()) {
        if (entry.id.empty()) continue;
        // Works on a copy, so the save's values do not leak into the catalog's entry.
        CompetitorEntry merged = entry;
        if (const CompetitorRecord* s = saved.find(entry.id)) {
            for (auto [into, from] : {std::pair{&merged.title, &s->title},
                                      {&merged.icon, &s->icon},
                                      {&merged.color, &s->color},
                                      {&merged.strategy, &s->strategy},
                                      {&merged.strategy_title, &s->strategy_title},
                                      {&merged.description, &s->description},
                                      {&merged.last_action, &s->last_action}})
                overlay_text(*into, *from);
            // The numbers are taken without a test, unlike the texts: a saved share of 0 is a real
            // value, not a missing one.
            merged.share = s->share;
            merged.aggression = s->aggression;
        }
        out.push_back(describe_rival(merged));
        taken.push_back(entry.id);
    }
    // Saved rivals the catalog does not have follow after the catalog's; taken keeps those merged
    // above from appearing twice.
    for (const auto& [id, record] : saved) {
        if (std::find(taken.begin(), taken.end(), id) != taken.end()) continue;
        out.push_back(describe_rival(record));
    }
    return out;
}

std::vector<MarketSnapshot> recent_snapshots(const std::vector<MarketSnapshot>& history) {
    // The sizes are compared before subtracting because the unsigned difference would wrap for a
    // short history. With three snapshots more than HISTORY_DAYS, from is 3 and the first three
    // are dropped.
    const std::size_t from =
        history.size() > std::size_t(HISTORY_DAYS) ? history.size() - HISTORY_DAYS : 0;
    return {history.begin() + static_cast<std::ptrdiff_t>(from), history.end()};
}

TrendModel describe_trend(const std::vector<MarketSnapshot>& recent) {
    // One snapshot has nothing to be compared with, so the result is a default-made model.
    if (recent.size() < 2) return {};
    // Last minus first, so the snapshots must run from oldest to newest: 0.30 falling to 0.25
    // gives -0.05.
    const double delta = unit(recent.back().player) - unit(recent.front().player);
    return {true, delta, static_cast<int>(recent.size())};
}

ShareModel describe_share(double player_share, double pressure, double total_rivals,
                          const std::vector<RivalModel>& rivals,
                          const std::vector<MarketSnapshot>& recent) {
    ShareModel m;
    m.player = unit(player_share);
    m.pressure = unit(pressure);
    // A finite total above zero wins over the list; otherwise the rivals' shares are added up and
    // capped, so three at 0.4 give 1 and not 1.2.
    if (std::isfinite(total_rivals) && total_rivals > 0.0) {
        m.rivals = unit(total_rivals);
    } else {
        double sum = 0.0;
        for (const RivalModel& r : rivals) sum += r.share;
        m.rivals = unit(sum);
    }
    m.trend = describe_trend(recent);
    return m;
}

double axis_maximum(const std::vector<ChartLineModel>& lines) {
    // Starting at 0.2 keeps the axis from collapsing when all shares are tiny or there are no
    // lines.
    double top = 0.2;
    for (const ChartLineModel& line : lines)
        for (double p : line.points) top = std::max(top, p);
    // A share of exactly a tenth more keeps its own top, whatever the binary fraction says.
    const double tenths = std::ceil(top * 10.0 - 1e-9);
    // The top is rounded up to a whole tenth: a highest point of 0.34 gives 3.4, then 4, then 0.4.
    return std::clamp(tenths / 10.0, 0.2, 1.0);
}

MarketChartModel describe_chart(const std::vector<RivalModel>& rivals,
                                const std::vector<MarketSnapshot>& recent) {
    MarketChartModel m;
    if (recent.empty()) return m;
    ChartLineModel you{"Вы", true, {}, {}};
    // Labels and points are added in one pass, and each rival below gets one point per snapshot,
    // so an index means the same day in all of them.
    for (const MarketSnapshot& s : recent) {
        m.day_labels.push_back(std::to_string(s.day));
        you.points.push_back(unit(s.player));
    }
    m.lines.push_back(std::move(you));
    for (const RivalModel& r : rivals) {
        // Without an id there is nothing to look up in the snapshots.
        if (r.id.empty()) continue;
        ChartLineModel line{r.title.empty() ? r.id : r.title, false, r.color, {}};
        for (const MarketSnapshot& s : recent) line.points.push_back(share_on(s, r));
        m.lines.push_back(std::move(line));
    }
    // Has to wait until all lines are in, since the highest point may belong to any of them.
    m.max_value = axis_maximum(m.lines);
    return m;
}

CampaignModel describe_campaign(const CampaignOffer& offer) {
    // Negative remaining days show as 0; the cost passes through unchanged.
    return {std::max(0, offer.days_left), offer.cost};
}

// Keeps each strategy once, in the order the rivals first bring it up. With no strategies at all,
// the three known ones are returned, so the result is never empty.
std::vector<std::string> advice_strategies(const std::vector<RivalModel>& rivals) {
    std::vector<std::string> out;
    for (const RivalModel& r : rivals) {
        if (r.strategy.empty()) continue;
        if (std::find(out.begin(), out.end(), r.strategy) == out.end()) out.push_back(r.strategy);
    }
    if (out.empty()) out = {"dumping", "expansion", "marketing"};
    return out;
}

// The limits are inclusive: 0.27 is already danger and 0.18 already warning. The results are keys
// of the UiTheme palette.
std::string pressure_color_key(double pressure) {
    if (pressure >= 0.27) return "danger";
    if (pressure >= 0.18) return "warning";
    return "primary";
}

std::string aggression_title(double aggression) {
    if (aggression >= 0.75) return "Очень агрессивно";
    if (aggression >= 0.5) return "Умеренно";
    return "Сдержанно";
}

// The rival's own title wins; the strategy id is translated only when that is empty, and an
// unknown id gets the mixed-tactics text.
std::string strategy_title(const RivalModel& rival) {
    if (!rival.strategy_title.empty()) return rival.strategy_title;
    if (rival.strategy == "dumping") return "Демпинг";
    if (rival.strategy == "expansion") return "Экспансия";
    if (rival.strategy == "marketing") return "Маркетинг";
    return "Смешанная тактика";
}

// For 0.225 the inner rounding gives 225000, dividing by 1e4 gives 22.5, and lround takes halves
// away from zero, so the text is 23%.
std::string percent_text(double value) {
    // Rounded first to a millionth, so that a quarter of 0.3 reads 23% as written, not 22% as
    // its binary fraction 0.22499… would.
    return std::to_string(std::lround(std::round(value * 1e6) / 1e4)) + "%";
}

std::string advice_title(const std::string& strategy) {
    if (strategy == "dumping") return "Демпинг";
    if (strategy == "expansion") return "Экспансия";
    if (strategy == "marketing") return "Маркетинг";
    return "Своя тактика";
}

// Matches the same ids as advice_title; an id neither knows gets a general tip, so custom
// strategies still show some advice.
std::string advice_tip(const std::string& strategy) {
    if (strategy == "dumping")
        return "Демпинг: не повторяйте каждую скидку — держите наценку на снеках и напитках, а "
               "ходовые товары продавайте по рыночной цене.";
    if (strategy == "expansion")
        return "Экспансия: расширяйте ассортимент и ставьте новые полки — новые категории "
               "удержат район за вами.";
    if (strategy == "marketing")
        return "Маркетинг: отвечайте кампанией и картой лояльности, особенно перед выходными и "
               "праздниками.";
    return "Следите за акциями соперника и отвечайте на них акцией на свой самый продаваемый "
           "товар.";
}

}  // namespace dvl::ui
