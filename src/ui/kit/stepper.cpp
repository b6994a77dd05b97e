/*
 * Implements a number picker as a minus button, a value label and a plus button, and offers the
 * same control as pieces for a painted card. Clicks go through set_value(), which clamps,
 * refreshes the display and emits value_changed when the number really moved. Whatever alters the
 * value, range, format or tint must call show_value() afterwards; a new range or format also needs
 * fit_label().
 */
#include "ui/kit/stepper.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <algorithm>
#include <utility>

#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

constexpr int VALUE_FONT = 16;
constexpr int VALUE_MIN_W = 52;
constexpr int VALUE_MIN_H = 40;

}  // namespace

// Odd arguments are repaired rather than refused: min 5 with max 2 gives the range 5 to 5, and a
// step of 0 becomes 1.
Stepper::Stepper(int min, int max, int step, int value, Format format, QWidget* parent)
    : QWidget(parent),
      min_(min),
      max_(std::max(min, max)),
      step_(std::max(1, step)),
      value_(std::clamp(value, min_, max_)),
      format_(std::move(format)),
      minus_(UiFactory::icon_button("−", 48, "secondary")),
      plus_(UiFactory::icon_button("+", 48, "secondary")),
      label_(UiFactory::label({}, VALUE_FONT, UiFactory::p("text"), Qt::AlignCenter)) {
    setObjectName("Stepper");
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    minus_->setObjectName("StepperMinus");
    plus_->setObjectName("StepperPlus");
    label_->setObjectName("StepperValue");
    minus_->setAccessibleName("Уменьшить");
    plus_->setAccessibleName("Увеличить");
    QHBoxLayout* row = UiFactory::hbox(6);
    setLayout(row);
    row->addWidget(minus_);
    row->addWidget(label_);
    row->addWidget(plus_);
    connect(minus_, &QPushButton::clicked, this, [this] {
        // Held at the edge of the range rather than wrapped or refused.
        set_value(value_ - step_);
    });
    connect(plus_, &QPushButton::clicked, this, [this] { set_value(value_ + step_); });
    fit_label();
    show_value();
}

// Keeps no state: the caller passes the current value, and a button is disabled once the value has
// reached its end of the range.
std::vector<CardItem> Stepper::card_pieces(int value, int min, int max, const QString& text,
                                           const QColor& tint, const QString& what) {
    CardButton minus = CardButton::of("minus", "−", "secondary");
    CardButton plus = CardButton::of("plus", "+", "secondary");
    minus.square = plus.square = true;
    minus.enabled = value > min;
    plus.enabled = value < max;
    minus.accessible_name = what.isEmpty() ? QString("Уменьшить") : "Уменьшить: " + what;
    plus.accessible_name = what.isEmpty() ? QString("Увеличить") : "Увеличить: " + what;
    CardText shown{text, VALUE_FONT, tint, false, false, "Quantity"};
    shown.align = Qt::AlignHCenter;
    CardItem figure = CardItem::of_texts({std::move(shown)}, 1, 0);
    // As wide as the widget's value, so the buttons stay put as the value changes.
    figure.min_width = VALUE_MIN_W;
    return {CardItem::of_button(std::move(minus)), std::move(figure),
            CardItem::of_button(std::move(plus))};
}

int Stepper::stepped(int value, int delta, int min, int max) {
    // std::clamp needs its low bound no greater than its high one, hence the max(). Value 9 with
    // delta 5 in 0 to 10 gives 10.
    return std::clamp(value + delta, min, std::max(min, max));
}

void Stepper::set_value(int value) {
    const int v = std::clamp(value, min_, max_);
    if (v == value_) return;
    value_ = v;
    show_value();
    Q_EMIT value_changed(value_);
}

void Stepper::set_range(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    fit_label();
    const int before = value_;
    value_ = std::clamp(value_, min_, max_);
    // Needed even when the value stays, because the new range can enable or disable the buttons.
    show_value();
    if (value_ != before) Q_EMIT value_changed(value_);
}

void Stepper::set_step(int step) {
    // Values are not aligned to the step: in 0 to 10 with step 3, plus goes from 9 to 10, and
    // minus then gives 7.
    step_ = std::max(1, step);
}

void Stepper::set_format(Format format) {
    format_ = std::move(format);
    fit_label();
    show_value();
}

void Stepper::set_tint(Tint tint) {
    tint_ = std::move(tint);
    show_value();
}

void Stepper::show_value() {
    label_->setText(format_ ? format_(value_) : QString::number(value_));
    label_->set_color(tint_ ? tint_(value_) : UiFactory::p("text"));
    minus_->setEnabled(value_ > min_);
    plus_->setEnabled(value_ < max_);
}

// Measures the texts of both ends, plus 8 pixels, so the buttons hold still as the value changes.
// It sets a minimum, so a format with longer text between the ends can still widen the label.
void Stepper::fit_label() {
    const QFontMetrics fm(label_->font());
    int w = VALUE_MIN_W;
    for (int end : {min_, max_})
        w = std::max(w, fm.horizontalAdvance(format_ ? format_(end) : QString::number(end)) + 8);
    label_->setMinimumSize(w, VALUE_MIN_H);
}

}  // namespace dvl::ui
