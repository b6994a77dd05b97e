#include "ui/kit/switch_row.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/ui_factory.h"

namespace dvl::ui {

SwitchRow::SwitchRow(const QString& title, const QString& description, bool on,
                     const QString& glyph, QWidget* parent)
    : QAbstractButton(parent),
      title_(UiFactory::label(title, 16, UiFactory::p("text"), Qt::AlignLeft, true)),
      description_(
          UiFactory::label(description, 12, UiFactory::p("text_muted"), Qt::AlignLeft, true)),
      switch_(UiFactory::button({}, "primary", SWITCH_HEIGHT, 15)) {
    setObjectName("SwitchRow");
    setCheckable(true);
    setChecked(on);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(48);
    setAccessibleName(title);
    setAccessibleDescription(description);

    // The switch only shows the state: the row takes the taps, so there is one target however
    // the player aims.
    switch_->setAttribute(Qt::WA_TransparentForMouseEvents);
    switch_->setFixedSize(SWITCH_WIDTH, SWITCH_HEIGHT);

    const BoxStyle& box = UiTheme::make().panel("SoftPanel");
    QHBoxLayout* row = UiFactory::hbox(10);
    row->setContentsMargins(box.margin, box.margin, box.margin, box.margin);
    setLayout(row);
    if (!glyph.isEmpty()) {
        glyph_ = UiFactory::label(glyph, 15, {}, Qt::AlignCenter);
        glyph_->setMinimumWidth(20);
        row->addWidget(glyph_, 0, Qt::AlignVCenter);
    }
    QVBoxLayout* text = UiFactory::vbox(2);
    text->addWidget(title_);
    text->addWidget(description_);
    // Only ever hidden: showing a label not yet in the row would open it as a window of its own.
    if (description.isEmpty()) description_->hide();
    row->addLayout(text, 1);
    row->addWidget(switch_, 0, Qt::AlignVCenter);

    connect(this, &QAbstractButton::toggled, this, [this] { show_state(); });
    show_state();
}

void SwitchRow::show_state() {
    const QString variant = UiFactory::button_variant(isChecked() ? "primary" : "secondary");
    switch_->set_look(UiTheme::make().button(variant));
    switch_->set_variant(variant);
    switch_->setText(isChecked() ? "● Вкл" : "○ Выкл");
    if (glyph_) glyph_->set_color(UiFactory::p(isChecked() ? "primary" : "text_muted"));
}

void SwitchRow::paintEvent(QPaintEvent*) {
    const Theme& theme = UiTheme::make();
    BoxStyle box = theme.panel("SoftPanel");
    // A row being pressed reads as pressed, as a button does.
    if (isDown()) box.bg = UiTheme::darkened(box.bg, 0.12);
    QPainter painter(this);
    // From the box's stamp: an antialiased rounded rectangle over the whole row costs more than
    // everything else the row paints.
    paint_stamped_box(painter, rect(), box);
}

}  // namespace dvl::ui
