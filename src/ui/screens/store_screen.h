#pragma once

#include <QPointer>
#include <memory>

#include "ui/kit/base_screen.h"
#include "ui/screens/store_view.h"

namespace dvl::ui {

class DayReportFlow;
class ProductCard;

// The hub of the game: the heads-up panel, the goal, one hint, the running events, the drawn
// plan, the shelves, the branch network and the footer that drives the day. Updates its labels
// in place and rebuilds only its variable blocks.
class StoreScreen : public BaseScreen {
    Q_OBJECT

  public:
    StoreScreen(dvl::Game& game, const QString& path, QWidget* parent = nullptr);
    ~StoreScreen() override;

    QString get_nav_id() const override { return "store"; }
    bool has_header() const override { return false; }
    void build_content(QVBoxLayout* content) override;
    void refresh() override;

    StoreView* store_view() const { return store_view_; }
    DayReportFlow* report_flow() const { return report_flow_.get(); }

  private:
    QPointer<StoreView> store_view_;
    std::unique_ptr<DayReportFlow> report_flow_;
};

}  // namespace dvl::ui
