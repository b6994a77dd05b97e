#pragma once

// What the main menu shows, as values read from the save's summary alone: whether a readable
// save exists, its figures and when it was written, and the goal card of either variant.

#include <QString>
#include <QTimeZone>

namespace dvl {
struct SaveMeta;
}

namespace dvl::ui {

struct MenuGoalModel {
    QString title, text, line, reward;
    // The bar's value, 0..1, and the same in whole per cent.
    double progress = 0.0;
    int percent = 0;

    bool operator==(const MenuGoalModel&) const = default;
};

struct MainMenuModel {
    bool has_save = false;
    int day = 1;
    double money = 0.0;
    int level = 1;
    // Rounded to a whole number.
    int reputation = 50;
    QString saved_at;
    MenuGoalModel goal;

    bool operator==(const MainMenuModel&) const = default;
};

// When the save was written, as the save card says it: `saved_at` and `now` are Unix times in
// seconds; the date is the one in `zone`.
QString saved_at_text(double saved_at, double now, const QTimeZone& zone);

// The menu for that summary of the save (empty when there is none that can be read).
MainMenuModel describe_main_menu(const dvl::SaveMeta& meta, double now, const QTimeZone& zone);

}  // namespace dvl::ui
