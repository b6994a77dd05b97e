#pragma once

#include <QString>

namespace dvl::ui {

class KitPanel;

// A window that keeps the furniture its screens share: it paints the backdrop behind them
// itself and lends its one bottom bar to the screen shown now, so a switch of tabs builds
// neither again. A screen in such a window builds only its header and page; a screen shown
// anywhere else builds its own backdrop and bar, and looks the same.
class ScreenShell {
  public:
    virtual ~ScreenShell() = default;
    // The window's bottom bar with `active_id` as the active tab, for the screen to put at the
    // foot of its column; the window takes it back before the screen is discarded.
    virtual KitPanel* lend_bottom_bar(const QString& active_id) = 0;
};

}  // namespace dvl::ui
