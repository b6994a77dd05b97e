/*
 * Gathers the settings page's values from the game data, the save's summary and the ad service
 * into one comparable model. The current time and the zone are passed in, so equal inputs give an
 * equal model.
 */
#include "ui/screens/settings_models.h"

#include <QDateTime>
#include <cmath>

#include "game/game_data.h"
#include "platform/ad_sdk.h"
#include "services/ad_manager.h"
#include "services/save_manager.h"
#include "ui/kit/text.h"

namespace dvl::ui {

bool game_started(const GameData& data) {
    return data.day > 1 || data.stats.days_played > 0;
}

QString last_saved_text(double saved_at, double now, const QTimeZone& zone) {
    // Written as a negation so that NaN is caught along with zero and negative times.
    if (!(saved_at > 0.0)) return "ещё не сохранялось";
    const auto at = [&zone](double t) {
        return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(t)), zone);
    };
    const QDateTime when = at(saved_at);
    const QString time = QString::asprintf("%02d:%02d", when.time().hour(), when.time().minute());
    const QDate date = when.date();
    // Compares calendar days in `zone`, not elapsed hours: a save made at 23:50 is shown with its
    // full date at 00:10.
    if (date == at(now).date()) return "сегодня, " + time;
    return QString::asprintf("%02d.%02d.%04d, ", date.day(), date.month(), date.year()) + time;
}

SettingsModel describe_settings(const GameData& data, const SaveMeta& meta, const AdManager* ads,
                                double now, const QTimeZone& zone) {
    SettingsModel m;
    m.theme = qs(data.settings.theme);
    m.sound = data.settings.sound;
    m.haptics = data.settings.haptics;
    m.reduced_motion = data.settings.reduced_motion;
    // The game in play knows when it was last saved; a game not yet saved in this run takes
    // the time from the stored save.
    const double saved_at = data.last_saved_at > 0.0 ? data.last_saved_at : meta.saved_at;
    m.last_saved = last_saved_text(saved_at, now, zone);
    m.has_save = meta.exists;
    // Without a save the day and the money keep their defaults, 1 and 0.
    if (meta.exists) {
        m.saved_day = meta.day;
        m.saved_money = meta.money;
    }
    m.started = game_started(data);
    m.network = qs(AdSdk::NETWORK_NAME);
    // The network's name is set even without an ad service; the other advertising fields then keep
    // their defaults.
    if (ads) {
        m.real_ads = ads->uses_real_ads();
        m.sdk_status = qs(ads->sdk_status());
        m.banner_visible = ads->is_banner_visible();
    }
    return m;
}

}  // namespace dvl::ui
