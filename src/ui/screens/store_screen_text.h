#pragma once

// Small text helpers shared by the store screen's files.

#include <QString>
#include <string>
#include <string_view>

#include "core/econ.h"

namespace dvl::ui::store_text {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString money(double value) {
    return qs(Econ::format_money(value));
}

// The same figure without the currency sign.
inline QString amount(double value) {
    QString text = money(value);
    if (text.endsWith(" ₽")) text.chop(2);
    return text;
}

}  // namespace dvl::ui::store_text
