#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/kit/painted_card.h"

namespace dvl::ui {

class KitButton;
class KitLabel;

// "−", the value and "+" in one row: a whole number kept inside a range and moved by a step.
// The caller says how the value reads ("25 шт.") and, if it likes, in which colour. A button
// that cannot move the value any further is disabled. Like every kit button, neither takes
// keyboard focus.
class Stepper : public QWidget {
    Q_OBJECT
  public:
    using Format = std::function<QString(int value)>;
    using Tint = std::function<QColor(int value)>;

    // A `max` below `min` is taken as `min`; a step below 1 as 1. Without a format the value
    // reads as its digits.
    Stepper(int min, int max, int step, int value, Format format = {}, QWidget* parent = nullptr);

    int value() const { return value_; }
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int step() const { return step_; }

    // Clamped into the range; value_changed is emitted when the value moved.
    void set_value(int value);
    // The value is clamped into the new range (and value_changed emitted if that moved it).
    void set_range(int min, int max);
    void set_step(int step);
    void set_format(Format format);
    // The value's colour for each value; without one it is the theme's text colour.
    void set_tint(Tint tint);

    // The same control drawn inside a painted card, for a list of many (one widget a card
    // instead of four): "−", the value and "+" as three pieces of a card row, the buttons with
    // the actions "minus" and "plus", each closed at its end of the range as the widget's are.
    // `what` names the value for the accessible names ("Уменьшить: Кефир").
    static std::vector<CardItem> card_pieces(int value, int min, int max, const QString& text,
                                             const QColor& tint, const QString& what);
    // The value after one press of a step (`delta` is −step or +step), held inside the range.
    static int stepped(int value, int delta, int min, int max);

    KitButton* minus_button() const { return minus_; }
    KitButton* plus_button() const { return plus_; }
    KitLabel* value_label() const { return label_; }

  Q_SIGNALS:
    void value_changed(int value);

  private:
    void show_value();
    // The label is as wide as the widest of the two ends, so the row does not jump as the value
    // changes.
    void fit_label();

    int min_;
    int max_;
    int step_;
    int value_;
    Format format_;
    Tint tint_;
    KitButton* minus_;
    KitButton* plus_;
    KitLabel* label_;
};

}  // namespace dvl::ui
