#pragma once

// Game text into interface text: the core speaks UTF-8 std::string, Qt speaks QString.

#include <QString>
#include <string_view>

#include "core/econ.h"

namespace dvl::ui {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An amount of roubles as the game writes it everywhere ("1 250 ₽").
inline QString money(double value) {
    return qs(Econ::format_money(value));
}

// The same with its sign always written.
inline QString signed_money(double value) {
    return qs(Econ::format_signed(value));
}

// A count and its noun in the form the count asks for: "3 места", "21 место", "5 мест".
inline QString count_text(long long count, std::string_view one, std::string_view few,
                          std::string_view many) {
    return QString("%1 %2").arg(count).arg(qs(Econ::plural_ru(count, one, few, many)));
}

// A title that opens a sentence when it stands alone ("Через 2 дн."), written as it reads
// after other words ("доставка через 2 дн.").
inline QString mid_phrase(QString title) {
    if (!title.isEmpty()) title[0] = title[0].toLower();
    return title;
}

}  // namespace dvl::ui
