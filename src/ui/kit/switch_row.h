#pragma once

#include <QAbstractButton>
#include <QString>

namespace dvl::ui {

class KitButton;
class KitLabel;

// A preference as one row of a soft panel: an optional glyph, the title over a short
// description on the left, and on the right the switch, a button of 104 × 48 that reads
// "● Вкл" (primary) when on and "○ Выкл" (secondary) when off. The whole row is the button:
// a tap anywhere on it turns the switch over and emits toggled(bool). It is named for
// assistive technology by its title and described by its description.
class SwitchRow : public QAbstractButton {
    Q_OBJECT
  public:
    SwitchRow(const QString& title, const QString& description, bool on, const QString& glyph = {},
              QWidget* parent = nullptr);

    bool is_on() const { return isChecked(); }
    static constexpr int SWITCH_WIDTH = 104;
    static constexpr int SWITCH_HEIGHT = 48;

    KitButton* switch_widget() const { return switch_; }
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
    KitButton* switch_;
};

}  // namespace dvl::ui
