#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "game/day_report.h"

namespace dvl {
class Game;
}

namespace dvl::ui {

class BaseScreen;
class KitButton;

// One line of the report card: a caption and its value, the value's palette key and font size;
// or the divider between the costs and the result.
struct ReportLine {
    QString caption;
    QString value;
    QString color_key = "text";
    int font_size = 13;
    bool divider = false;
};

// Everything the report card writes, worked out from the report alone.
struct ReportText {
    QString title;
    QString profit_chip;
    QString profit_color_key;
    QString summary;
    // The money rows with the divider among them, in the order shown.
    std::vector<ReportLine> lines;
    // Empty when the day moved no stock into cash.
    QString explanation;
    QString xp_chip;
    QString reputation_chip;
    QString reputation_color_key;
    // Up to three best sellers: the product's title and "revenue · units".
    std::vector<ReportLine> best;
};

// `current_day` titles a report that does not name its own day.
ReportText describe_report(const dvl::DayReport& report, int current_day);

// What happens on the store screen between a simulated day and the next morning: the report
// card with its two rewarded bonuses and "Продолжить", and the interstitial that may follow.
// Owned by the store screen; its overlays are children of that screen.
//
// A game without adverts (no platform) still shows the bonus buttons, but pressing one acts as
// an advert that would not start; nor does an interstitial ever come.
class DayReportFlow : public QObject {
    Q_OBJECT

  public:
    // `screen` is the store screen the cards cover; the changes the cards make reach it as
    // the game's own change signals.
    DayReportFlow(dvl::Game& game, BaseScreen* screen);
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
    // Runs a rewarded advert for a bonus of the card; `button` is the one that asked.
    void reward_from_report(std::string_view reason, KitButton* button);
    // The stand-in card shown while a stub interstitial runs, whether one is due or not.
    void show_stub_interstitial();

    QWidget* report_card() const { return report_; }
    QWidget* interstitial_card() const { return interstitial_; }
    int shown_day() const { return shown_day_; }

    // The report the card shows: the economy's, else the one kept in the game state.
    std::optional<dvl::DayReport> current_report() const;

  private:
    void build_report(const dvl::DayReport& report);
    void remove_report();
    void toast(const QString& text, const QString& tone);

    dvl::Game& game_;
    QPointer<BaseScreen> screen_;
    QPointer<QWidget> report_;
    QPointer<QWidget> interstitial_;
    // The card's "Продолжить", held back while a bonus advert runs.
    QPointer<KitButton> continue_;
    int shown_day_ = -1;
};

}  // namespace dvl::ui
