#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "ui/kit/kit_widgets.h"

namespace dvl::ui {

class KitLabel;

// A panel of "key — value" rows: the key dim on the left, the value bold on the right. A value
// changes in place through its key, so a card whose figures follow the player's choices (an
// order's quote, the time of the last save) is built once and never rebuilt. Widgets the caller
// adds to body() go below the rows.
class KeyValueCard : public KitPanel {
    Q_OBJECT
  public:
    // `variant` is a panel variant ("card", "soft", …); every row's texts are `font_size`.
    explicit KeyValueCard(const QString& variant = "soft", int font_size = 15,
                          QWidget* parent = nullptr);

    // A new row at the end; a key already shown takes the new value in its own row instead.
    // An invalid or transparent colour is the theme's text colour.
    void add_row(const QString& key, const QString& value, const QColor& color = {});
    // False, and nothing changes, when no row has that key.
    bool set_value(const QString& key, const QString& value, const QColor& color = {});

    bool has_row(const QString& key) const { return find(key) != nullptr; }
    int row_count() const { return static_cast<int>(rows_.size()); }
    // Nullptr when no row has that key.
    KitLabel* value_label(const QString& key) const;
    KitLabel* key_label(const QString& key) const;

  private:
    struct Row {
        QString key;
        KitLabel* key_label;
        KitLabel* value_label;
    };
    const Row* find(const QString& key) const;
    void show(KitLabel* label, const QString& value, const QColor& color) const;

    int font_size_;
    QVBoxLayout* rows_box_;
    std::vector<Row> rows_;
};

}  // namespace dvl::ui
