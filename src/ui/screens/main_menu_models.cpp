/*
 * Turns the summary of a save into the values the menu prints, reading nothing but its arguments,
 * so equal input gives an equal model. describe_main_menu picks the goal texts by whether a save
 * exists, gets the save's age in words from saved_at_text, and works out the percentage last from
 * whichever progress was set.
 */
#include "ui/screens/main_menu_models.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "core/econ.h"
#include "services/save_manager.h"

namespace dvl::ui {

QString saved_at_text(double saved_at, double now, const QTimeZone& zone) {
    if (saved_at <= 0.0) return "Сохранено на этом устройстве";
    // A save time later than `now` gives a negative age, which falls into the first branch below.
    const double age = now - saved_at;
    if (age < 3600.0) return "Сохранено меньше часа назад";
    if (age < 86400.0) return "Сохранено сегодня";
    const QDate date =
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(saved_at)), zone).date();
    return QString("Сохранено %1.%2.%3")
        .arg(date.day(), 2, 10, QChar('0'))
        .arg(date.month(), 2, 10, QChar('0'))
        .arg(date.year(), 4, 10, QChar('0'));
}

MainMenuModel describe_main_menu(const SaveMeta& meta, double now, const QTimeZone& zone) {
    MainMenuModel m;
    m.has_save = meta.exists;
    MenuGoalModel& goal = m.goal;
    // Without a save, the day, money, level and reputation keep the defaults of MainMenuModel.
    if (!meta.exists) {
        goal.title = "Первая прибыль";
        goal.text =
            "Накопи 1 500 ₽ в кассе — хватит на закупку и первый спокойный "
            "день.";
        goal.progress = 0.0 / 1500.0;
        goal.line = "0 из 1 500 ₽";
        goal.reward = "Награда: новые товары и полки";
    } else {
        m.day = meta.day;
        m.money = meta.money;
        m.level = meta.level;
        m.reputation = static_cast<int>(std::lround(meta.reputation));
        m.saved_at = saved_at_text(meta.saved_at, now, zone);
        goal.title = "Путь к сети";
        goal.text =
            QString("Уровень %1 из 10. Открывай филиалы и обгоняй большие сети.").arg(meta.level);
        goal.progress = static_cast<double>(meta.level) / Econ::MAX_LEVEL;
        goal.line = QString("Уровень %1 из 10 · день %2").arg(meta.level).arg(meta.day);
        goal.reward = "Награда: своя сеть магазинов";
    }
    // Only the percentage is clamped; `progress` keeps its raw value. A progress of 0.3 gives 30,
    // and anything above 1.0 gives 100.
    goal.percent = static_cast<int>(std::lround(std::clamp(goal.progress, 0.0, 1.0) * 100.0));
    return m;
}

}  // namespace dvl::ui
