#pragma once

// What a painted card's layout and painting share: the kit's sizes and the looks of its pieces.

#include <QColor>
#include <QFont>

#include "ui/kit/painted_card.h"
#include "ui/kit/ui_theme.h"

namespace dvl::ui::card_metrics {

// The sizes the kit's own widgets take, so a painted card measures as the labels, chips and
// buttons it stands for.
constexpr int CHIP_TEXT_SIZE = 13;
constexpr int FILLED_CHIP_MARGIN = 7;
constexpr int OUTLINED_CHIP_MARGIN = 10;
constexpr int BUTTON_MIN_HEIGHT = 48;
constexpr int BUTTON_TEXT_SIZE = 14;
constexpr int ICON_TEXT_SIZE = 20;

const QFont& text_font(const CardText& t);
// The line's colour, or the palette's text colour when none is given.
QColor text_color(const CardText& t);
BoxStyle chip_box(const CardChip& chip);
const ButtonLook& button_look(const CardButton& b);
const QFont& button_font(const CardButton& b);

}  // namespace dvl::ui::card_metrics
