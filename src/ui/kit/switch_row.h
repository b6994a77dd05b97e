#pragma once

#include <QAbstractButton>
#include <QString>

namespace dvl::ui {

class KitLabel;
class KitToggle;

// A preference as one row of a soft panel: an optional glyph, the title over a short
// description on the left, and the kit's switch on the right. The whole row is the button:
// a tap anywhere on it turns the switch over and emits toggled(bool). It is named for
// assistive technology by its title and described by its description.
class SwitchRow : public QAbstractButton {
    Q_OBJECT
  public:
    SwitchRow(const QString& title, const QString& description, bool on, const QString& glyph = {},
              QWidget* parent = nullptr);

    bool is_on() const { return isChecked(); }
    KitToggle* switch_widget() const { return switch_; }
    KitLabel* title_label() const { return title_; }
    KitLabel* description_label() const { return description_; }
    // Nullptr without a glyph.
    KitLabel* glyph_label() const { return glyph_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void show_state();

    KitLabel* glyph_ = nullptr;
    KitLabel* title_;
    KitLabel* description_;
    KitToggle* switch_;
};

}  // namespace dvl::ui
