#pragma once

// What the settings screen shows, as values read from the game, the save's summary and the ad
// service alone. The page is built again only when its value differs from the shown one.

#include <QString>
#include <QTimeZone>

namespace dvl {
class AdManager;
struct GameData;
struct SaveMeta;
}  // namespace dvl

namespace dvl::ui {

struct SettingsModel {
    // "dark" or "light".
    QString theme;
    bool sound = true;
    bool haptics = true;
    bool reduced_motion = false;

    // The save card: when the game was last saved ("ещё не сохранялось" when never), whether a
    // save is stored and what it holds, and whether the game in play has started.
    QString last_saved;
    bool has_save = false;
    int saved_day = 1;
    double saved_money = 0.0;
    bool started = false;

    // The advertising card.
    bool real_ads = false;
    QString network;
    QString sdk_status;
    bool banner_visible = false;

    bool operator==(const SettingsModel&) const = default;
};

// A game counts as started once a day has been played: until then only the settings file is
// written, so a fresh game never replaces an older save unasked.
bool game_started(const dvl::GameData& data);

// The "Последнее" line for a save made at `saved_at` (Unix seconds) when it is `now`, the date
// and time in `zone`.
QString last_saved_text(double saved_at, double now, const QTimeZone& zone);

// `ads` may be null (a game without a platform): the stub's card, banner hidden.
SettingsModel describe_settings(const dvl::GameData& data, const dvl::SaveMeta& meta,
                                const dvl::AdManager* ads, double now, const QTimeZone& zone);

}  // namespace dvl::ui
