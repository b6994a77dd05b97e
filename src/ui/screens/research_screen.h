#pragma once

#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "ui/kit/base_screen.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/painted_card.h"
#include "ui/kit/segmented_filter.h"
#include "ui/screens/research_models.h"

class QVBoxLayout;

namespace dvl::ui {

// The laboratory: how much of the catalog is researched, the project running, a filter by
// branch and one card per technology, from which an available one is started. A refresh gives
// changed cards a new picture and builds the page again only when the list itself changes.
class ResearchScreen : public BaseScreen {
    Q_OBJECT

  public:
    // The filter's id for every branch.
    static inline const QString ALL_BRANCHES = QString();

    ResearchScreen(dvl::Game& game, const QString& path, QWidget* parent = nullptr);

    QString get_nav_id() const override { return "research"; }
    QString get_screen_title() const override { return "Исследования"; }
    QString get_screen_subtitle() const override { return "Технологии и ветки развития"; }
    void build_content(QVBoxLayout* content) override;
    void refresh() override;

    // The branch the cards are filtered on; ALL_BRANCHES for every one.
    QString branch() const { return branch_; }
    SegmentedFilter* filter() const { return filter_; }
    // The technology cards in page order.
    std::vector<PaintedCard*> tech_cards() const;
    PaintedCard* tech_card(const QString& tech_id) const;

    // "3 дня": a count of days and its word.
    static QString _days_text(int days);
    // The painted card of a technology.
    static CardModel _tech_card(const TechCardModel& tech);

  private:
    QWidget* _build_summary(const ResearchSummaryModel& summary);
    // The running project's lines, or the idle laboratory's.
    void _fill_project(const ResearchSummaryModel& summary);
    // Brings the summary to `summary` in place; the project block is built again only when
    // a project starts or ends.
    void _refresh_summary(const ResearchSummaryModel& summary);
    // The section of technology cards for the branch chosen.
    void _fill_techs(const ResearchStateModel& project);
    void _start(const std::string& tech_id);

    QString branch_ = ALL_BRANCHES;
    QPointer<SegmentedFilter> filter_;
    KitLabel* day_ = nullptr;
    KitLabel* money_ = nullptr;
    KitLabel* count_ = nullptr;
    KitLabel* percent_ = nullptr;
    KitProgress* bar_ = nullptr;
    QVBoxLayout* project_box_ = nullptr;
    KitLabel* days_left_ = nullptr;
    KitLabel* project_percent_ = nullptr;
    KitProgress* project_bar_ = nullptr;
    std::optional<ResearchSummaryModel> summary_shown_;
    QVBoxLayout* techs_box_ = nullptr;
    std::vector<std::string> card_ids_;
    std::vector<TechCardModel> cards_shown_;
    std::vector<QPointer<PaintedCard>> cards_;
};

}  // namespace dvl::ui
