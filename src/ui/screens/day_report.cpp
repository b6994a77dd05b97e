#include "ui/screens/day_report.h"

#include <utility>

#include "services/game.h"

namespace dvl::ui {

DayReportFlow::DayReportFlow(dvl::Game& game, QWidget* screen, std::function<void()> refresh_screen)
    : game_(game), screen_(screen), refresh_screen_(std::move(refresh_screen)) {}

DayReportFlow::~DayReportFlow() = default;

void DayReportFlow::show_report() {}
void DayReportFlow::after_refresh() {}
void DayReportFlow::continue_after_report() {}
void DayReportFlow::show_interstitial() {}

}  // namespace dvl::ui
