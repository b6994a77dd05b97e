/*
 * Builds a panel of key and value rows and changes their figures in place. Adding and updating
 * share one path: both look the key up by a linear scan and end in the routine that writes the
 * text and settles the colour. The row list keeps plain pointers to labels that sit in the card's
 * layout, so those labels must live as long as the card is used.
 */
#include "ui/kit/key_value_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/kit/ui_factory.h"

namespace dvl::ui {

KeyValueCard::KeyValueCard(const QString& variant, int font_size, QWidget* parent)
    : KitPanel(UiTheme::make().panel(UiFactory::panel_variant(variant)), parent),
      font_size_(font_size),
      rows_box_(UiFactory::vbox(8)) {
    setObjectName("KeyValueCard");
    set_variant(UiFactory::panel_variant(variant));
    body()->setSpacing(10);
    body()->addLayout(rows_box_);
}

void KeyValueCard::add_row(const QString& key, const QString& value, const QColor& color) {
    // This keeps keys unique, so the scan in find() has at most one match.
    if (set_value(key, value, color)) return;
    QHBoxLayout* row = UiFactory::hbox(12);
    // Both halves wrap rather than cut: a long value on a narrow phone takes a second line.
    KitLabel* k = UiFactory::label(key, font_size_, UiFactory::p("text_dim"), Qt::AlignLeft, true);
    KitLabel* v = UiFactory::label({}, font_size_, {}, Qt::AlignRight, true);
    v->setFont(UiTheme::font(font_size_, true));
    row->addWidget(k, 1);
    row->addWidget(v, 1);
    rows_box_->addLayout(row);
    rows_.push_back({key, k, v});
    show(v, value, color);
}

bool KeyValueCard::set_value(const QString& key, const QString& value, const QColor& color) {
    const Row* row = find(key);
    if (!row) return false;
    show(row->value_label, value, color);
    return true;
}

KitLabel* KeyValueCard::value_label(const QString& key) const {
    const Row* row = find(key);
    return row ? row->value_label : nullptr;
}

KitLabel* KeyValueCard::key_label(const QString& key) const {
    const Row* row = find(key);
    return row ? row->key_label : nullptr;
}

const KeyValueCard::Row* KeyValueCard::find(const QString& key) const {
    // The result points into rows_, so it must not be kept across a push_back, which may move the
    // rows.
    for (const Row& row : rows_)
        if (row.key == key) return &row;
    return nullptr;
}

void KeyValueCard::show(KitLabel* label, const QString& value, const QColor& color) const {
    label->setText(value);
    // A call without a colour therefore also undoes the tint an earlier call gave the row.
    label->set_color(color.isValid() && color.alpha() > 0 ? color : UiFactory::p("text"));
}

}  // namespace dvl::ui
