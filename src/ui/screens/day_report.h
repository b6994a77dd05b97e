#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace dvl {
class Game;
}

namespace dvl::ui {

class KitButton;

// What happens on the store screen between a simulated day and the next morning: the report
// card with its two rewarded bonuses and "Продолжить", and the interstitial that may follow.
// Owned by the store screen; its overlays are children of that screen.
class DayReportFlow : public QObject {
    Q_OBJECT

  public:
    // `screen` is the store screen the cards cover; `refresh_screen` brings it up to date.
    DayReportFlow(dvl::Game& game, QWidget* screen, std::function<void()> refresh_screen);
    ~DayReportFlow() override;

    // Shows the report card unless it is shown already or there is no report.
    void show_report();
    // Called at the end of every refresh of the screen: in the report phase, with a report
    // and not yet shown for this day on this visit, the card comes up at the end of the frame.
    void after_refresh();
    // Closes the card and starts the next day (then, when due, the interstitial).
    void continue_after_report();
    // Shows an interstitial if one is due.
    void show_interstitial();

    QWidget* report_card() const { return report_; }
    QWidget* interstitial_card() const { return interstitial_; }
    int shown_day() const { return shown_day_; }

  private:
    dvl::Game& game_;
    QPointer<QWidget> screen_;
    std::function<void()> refresh_screen_;
    QPointer<QWidget> report_;
    QPointer<QWidget> interstitial_;
    int shown_day_ = -1;
};

}  // namespace dvl::ui
