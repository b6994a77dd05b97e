#pragma once

#include <QString>
#include <vector>

class QVBoxLayout;
class QWidget;

namespace dvl::ui {

// What a section shows when it has nothing to list.
struct EmptyState {
    QString text;
    QString glyph = "◇";
};

// A section of a page: its header, then its items one under the other, or the empty state
// when there are none. The column takes the items; it has the page's spacing of 12, so a
// section reads the same whether it is added to the page or to a card.
QVBoxLayout* section(const QString& title, const std::vector<QWidget*>& items,
                     const EmptyState& empty);

}  // namespace dvl::ui
