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

}  // namespace dvl::ui
