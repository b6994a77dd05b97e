#pragma once

// Small text helpers shared by the store screen's files.

#include <QString>

#include "ui/kit/text.h"

namespace dvl::ui::store_text {

using ui::money;
using ui::qs;

using ui::count_text;

// The places of a shelf or a shelf tier: "3 места", "5 мест".
inline QString places(int count) {
    return count_text(count, "место", "места", "мест");
}

// The same figure without the currency sign.
inline QString amount(double value) {
    QString text = money(value);
    if (text.endsWith(" ₽")) text.chop(2);
    return text;
}

}  // namespace dvl::ui::store_text
