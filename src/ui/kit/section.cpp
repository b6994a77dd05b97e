/*
 * Builds a page section as one column: header first, then the empty state or the items in the
 * order given. The caller must put the returned layout into a page or card.
 */
#include "ui/kit/section.h"

#include <QVBoxLayout>

#include "ui/kit/ui_factory.h"

namespace dvl::ui {

QVBoxLayout* section(const QString& title, const std::vector<QWidget*>& items,
                     const EmptyState& empty) {
    QVBoxLayout* column = UiFactory::vbox(12);
    column->addLayout(UiFactory::section_header(title));
    if (items.empty()) {
        QWidget* none = UiFactory::empty_state(empty.text, empty.glyph);
        none->setObjectName("SectionEmpty");
        column->addWidget(none);
    }
    for (QWidget* item : items) column->addWidget(item);
    return column;
}

}  // namespace dvl::ui
