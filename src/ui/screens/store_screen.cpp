#include "ui/screens/store_screen.h"

#include <QVBoxLayout>

#include "services/game.h"
#include "ui/kit/ui_factory.h"
#include "ui/screens/day_report.h"
#include "ui/screens/store_view.h"

namespace dvl::ui {

StoreScreen::StoreScreen(dvl::Game& game, const QString& path, QWidget* parent)
    : BaseScreen(game, path, parent),
      report_flow_(std::make_unique<DayReportFlow>(game, this, [this] { refresh(); })) {}

StoreScreen::~StoreScreen() = default;

void StoreScreen::build_content(QVBoxLayout* content) {
    store_view_ = new StoreView(game());
    content->addWidget(store_view_);
}

void StoreScreen::refresh() {
    if (store_view_) store_view_->update();
    report_flow_->after_refresh();
}

}  // namespace dvl::ui
