#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <memory>

#include "core/econ.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

// A full-size layer over its parent that dims what lies beneath and keeps every pointer event
// for itself, so nothing under it reacts. Tapping it closes nothing.
class ModalLayer : public QWidget {
  public:
    explicit ModalLayer(QWidget* parent) : QWidget(parent), dim_(UiTheme::color("overlay")) {
        setObjectName("ModalLayer");
        // Touches are left to become mouse events: a layer that took them would keep a finger
        // from pressing the buttons of its own dialog.
        setAttribute(Qt::WA_NoMousePropagation);
        QVBoxLayout* column = UiFactory::vbox(0);
        column->setContentsMargins(16, 16, 16, 16);
        setLayout(column);
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    bool event(QEvent* event) override {
        return swallow_pointer_event(event) || QWidget::event(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), dim_);
    }

  private:
    QColor dim_;
};

// Takes the layer out of the tree at once and frees it after the current event.
void remove_layer(QWidget* layer) {
    if (!layer) return;
    layer->hide();
    layer->setParent(nullptr);
    layer->deleteLater();
}

// Keeps the close button in the top-right corner of the layer as it resizes.
class CornerKeeper : public QObject {
  public:
    CornerKeeper(QWidget* layer, QWidget* button) : QObject(button), button_(button) {
        layer->installEventFilter(this);
        place(layer);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) place(static_cast<QWidget*>(watched));
        return false;
    }

  private:
    void place(QWidget* layer) {
        button_->move(layer->width() - 46, 8);
        button_->raise();
    }
    QWidget* button_;
};

}  // namespace

QWidget* UiFactory::overlay(QWidget* parent) {
    if (!parent) return nullptr;
    auto* layer = new ModalLayer(parent);
    layer->raise();
    layer->show();
    return layer;
}

QWidget* UiFactory::confirm(QWidget* parent, const QString& title_text, const QString& body_text,
                            std::function<void()> on_confirm, const QString& confirm_text,
                            bool danger, const QString& cancel_text) {
    QWidget* layer = overlay(parent);
    if (!layer) return nullptr;
    KitPanel* dialog = panel("dialog");
    dialog->setObjectName("ConfirmDialog");
    dialog->setMinimumWidth(330);
    dialog->setMaximumWidth(std::max(330, parent->width() - 32));
    dialog->body()->setSpacing(14);
    QLabel* heading = title(title_text, 22);
    heading->setWordWrap(true);
    dialog->body()->addWidget(heading);
    dialog->body()->addWidget(muted(body_text, 16));
    QHBoxLayout* row = hbox(10);
    KitButton* cancel = button(cancel_text, "ghost", 50, 17);
    KitButton* ok = button(confirm_text, danger ? "danger" : "primary", 50, 17);
    cancel->setObjectName("ConfirmCancel");
    ok->setObjectName("ConfirmOk");
    for (KitButton* b : {cancel, ok}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b, 1);
    }
    dialog->body()->addLayout(row);
    static_cast<QVBoxLayout*>(layer->layout())->addWidget(dialog, 0, Qt::AlignCenter);

    KitButton* close = icon_button("×", 48, "icon");
    close->setObjectName("ConfirmClose");
    close->setParent(layer);
    new CornerKeeper(layer, close);
    close->show();

    // One answer per dialog, however fast the taps come.
    auto answered = std::make_shared<bool>(false);
    auto dismiss = [layer, answered] {
        if (*answered) return;
        *answered = true;
        remove_layer(layer);
    };
    QObject::connect(cancel, &QPushButton::clicked, layer, dismiss);
    QObject::connect(close, &QPushButton::clicked, layer, dismiss);
    QObject::connect(ok, &QPushButton::clicked, layer, [layer, answered, on_confirm] {
        if (*answered) return;
        *answered = true;
        remove_layer(layer);
        if (on_confirm) on_confirm();
    });
    return layer;
}

KitPanel* UiFactory::toast(QWidget* parent, const QString& text, const QString& tone) {
    SceneRouter* r = router();
    QWidget* root = r ? r->current_screen() : nullptr;
    if (!parent || !root || !(root == parent || root->isAncestorOf(parent))) return nullptr;

    KitPanel* box = panel("dialog");
    box->setObjectName("Toast");
    box->setParent(root);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    QLabel* message = label(text, 15, UiTheme::tone_color(tone), Qt::AlignCenter, true);
    box->body()->addWidget(message);
    const int width = 300;
    const int height = std::max(52, box->layout()->totalHeightForWidth(width));
    box->setGeometry(root->width() / 2 - width / 2, 64, width, height);

    auto* effect = new QGraphicsOpacityEffect(box);
    effect->setOpacity(0.0);
    box->setGraphicsEffect(effect);
    auto* life = new QSequentialAnimationGroup(box);
    life->setObjectName("ToastLife");
    auto* fade_in = new QPropertyAnimation(effect, "opacity", life);
    fade_in->setDuration(TOAST_FADE_IN_MS);
    fade_in->setStartValue(0.0);
    fade_in->setEndValue(1.0);
    life->addAnimation(fade_in);
    life->addPause(static_cast<int>(Econ::UI_TOAST_SECONDS * 1000.0));
    auto* fade_out = new QPropertyAnimation(effect, "opacity", life);
    fade_out->setDuration(TOAST_FADE_OUT_MS);
    fade_out->setStartValue(1.0);
    fade_out->setEndValue(0.0);
    life->addAnimation(fade_out);
    QObject::connect(life, &QAbstractAnimation::finished, box, [box] { remove_layer(box); });

    box->raise();
    box->show();
    life->start();
    return box;
}

}  // namespace dvl::ui
