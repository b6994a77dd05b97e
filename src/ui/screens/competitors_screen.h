#pragma once

#include <QPointer>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/base_screen.h"
#include "ui/kit/painted_card.h"
#include "ui/screens/competitors_models.h"
#include "ui/screens/market_chart.h"

class QVBoxLayout;

namespace dvl::ui {

class KitButton;

// The fight for customers: the player's share and the pressure of the chains, one card per
// rival, everybody's share over the latest days, the campaign against the chains and advice
// against each rival strategy. The market service owns every figure and the campaign's price
// and refusals; the screen shows them and passes the player's tap on.
class CompetitorsScreen : public BaseScreen {
    Q_OBJECT

  public:
    CompetitorsScreen(dvl::Game& game, const QString& path, QWidget* parent = nullptr);

    QString get_nav_id() const override { return "competitors"; }
    QString get_screen_title() const override { return "Конкуренты"; }
    QString get_screen_subtitle() const override { return "Борьба за покупателя"; }
    void build_content(QVBoxLayout* content) override;
    void refresh() override;

    // The chart, while there are snapshots to draw; the campaign's button.
    MarketChart* chart() const { return chart_; }
    KitButton* campaign_button() const { return campaign_button_; }
    std::vector<PaintedCard*> rival_cards() const;

    // The painted cards of a rival and of the advice against a strategy.
    static CardModel _rival_card(const RivalModel& rival);
    static CardModel _advice_card(const std::string& strategy);
    // The chart's lines in the palette's colours.
    static std::vector<MarketChart::Line> _chart_lines(const MarketChartModel& chart);
    // A rival's colour as its record gives it, the palette's info when it does not read as one.
    static QColor _rival_color(const std::string& color);

  private:
    template <class Model>
    struct Block {
        QVBoxLayout* box = nullptr;
        std::optional<Model> shown;
    };
    template <class Model, class Fill>
    static void _refresh_block(Block<Model>& block, Model model, const Fill& fill);

    void _fill_share(QVBoxLayout* box, const ShareModel& share);
    void _refresh_rivals(std::vector<RivalModel> rivals);
    void _fill_chart(QVBoxLayout* box, const MarketChartModel& chart);
    // What the chart card's body is built from: a title and colour per line, none without
    // snapshots.
    static std::vector<std::string> _legend_of(const MarketChartModel& chart);
    void _refresh_chart(const MarketChartModel& chart);
    void _fill_campaign(QVBoxLayout* box, const CampaignModel& campaign);
    void _fill_advice(QVBoxLayout* box, const std::vector<std::string>& strategies);
    void _start_campaign();

    Block<ShareModel> share_;
    QVBoxLayout* rivals_box_ = nullptr;
    std::optional<std::vector<RivalModel>> rivals_shown_;
    std::vector<QPointer<PaintedCard>> rival_cards_;
    // The chart's body is built again only when the snapshots come or go, or the legend
    // changes; otherwise the chart takes its new values in place.
    Block<std::vector<std::string>> chart_block_;
    QPointer<MarketChart> chart_;
    Block<CampaignModel> campaign_;
    QPointer<KitButton> campaign_button_;
    Block<std::vector<std::string>> advice_;
};

}  // namespace dvl::ui
