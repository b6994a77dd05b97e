#pragma once

#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "ui/kit/base_screen.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/painted_card.h"
#include "ui/screens/revenue_chart.h"
#include "ui/screens/stats_models.h"

class QVBoxLayout;

namespace dvl::ui {

class KitButton;

// The store's books: eight figures of the whole game, the revenue and profit of the recent
// days as a bar chart, and the last ten days as a table; before the first day is played, an
// empty state in place of the chart and the table. The screen only reads: the figures change
// in place, the chart and the table take their new values, and the page below the figures is
// built again only when the history starts.
class StatsScreen : public BaseScreen {
    Q_OBJECT

  public:
    StatsScreen(dvl::Game& game, const QString& path, QWidget* parent = nullptr);

    QString get_nav_id() const override { return "stats"; }
    QString get_screen_title() const override { return "Статистика"; }
    QString get_screen_subtitle() const override { return "Отчёты и динамика магазина"; }
    void build_content(QVBoxLayout* content) override;
    void refresh() override;

    // The chart and the table; nullptr while the history is empty.
    RevenueChart* chart() const { return chart_; }
    PaintedCard* table() const { return table_; }
    // The chart's head: "Последние 12 дней" and the two colour chips.
    PaintedCard* chart_head() const { return chart_head_; }
    // The value label of a key figure by its caption ("Выручка всего"); nullptr when none.
    KitLabel* figure(const QString& caption) const;
    KitButton* settings_button() const { return settings_button_; }

    // "12 дней": a count of days and its word.
    static QString _days_text(int days);
    // The painted table of the days given, newest first.
    static CardModel _table_card(const std::vector<StatsDayModel>& days);
    static CardModel _chart_head(int days);

  private:
    void _build_figures(QVBoxLayout* content);
    void _refresh_figures(const StatsFiguresModel& figures);
    // The chart and the table, or the empty state.
    void _fill_history(const std::vector<StatsDayModel>& history);
    void _refresh_chart(const RevenueChartModel& model);

    std::vector<QString> captions_;
    std::vector<KitLabel*> figure_values_;
    std::optional<StatsFiguresModel> figures_shown_;
    QVBoxLayout* history_box_ = nullptr;
    std::optional<bool> empty_shown_;
    QPointer<PaintedCard> chart_head_;
    QPointer<RevenueChart> chart_;
    QPointer<PaintedCard> table_;
    KitButton* settings_button_ = nullptr;
};

}  // namespace dvl::ui
