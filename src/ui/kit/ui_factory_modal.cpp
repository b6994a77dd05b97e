/*
 * Shows what lies over the current screen: a modal sheet, a confirmation dialog with one callback,
 * and short messages that fade away by themselves. A confirmation is built on the sheet from
 * overlay() and does not block: the caller gets the layer back at once and hears only of a
 * confirming answer. Toasts are direct children of the router's current screen, recognised by
 * object name and ordered by a running number, so no separate list has to be kept. Their positions
 * are worked out again when one is added or has finished.
 */
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPauseAnimation>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <algorithm>

#include "core/econ.h"
#include "ui/kit/sheet.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

// Keeps the close button in the top-right corner of the layer as it resizes.
class CornerKeeper : public QObject {
  public:
    // The button is the parent, so this object is deleted with it and needs no owner elsewhere.
    // Placing at once covers the time before the first resize event.
    CornerKeeper(QWidget* layer, QWidget* button) : QObject(button), button_(button) {
        layer->installEventFilter(this);
        place(layer);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter is installed on the layer alone, so `watched` is that widget. Returning false
        // lets the layer handle the resize too.
        if (event->type() == QEvent::Resize) place(static_cast<QWidget*>(watched));
        return false;
    }

  private:
    // 8 pixels in from the top and the right edge: a 48-pixel button stands whole on screen.
    void place(QWidget* layer) {
        // On a layer 360 wide a 48-pixel button goes to x = 360 - 8 - 48 = 304.
        button_->move(layer->width() - 8 - button_->width(), 8);
        button_->raise();
    }
    QWidget* button_;
};

constexpr int TOAST_TOP = 64;
constexpr int TOAST_WIDTH = 300;
constexpr int TOAST_MIN_HEIGHT = 52;

// The toasts still shown on `root`, oldest first.
QList<KitPanel*> live_toasts(QWidget* root) {
    QList<KitPanel*> found;
    // Looks at direct children only; toast() parents its boxes to the screen itself and names them
    // "Toast", and both are needed for a box to be found here.
    for (QObject* child : root->children()) {
        auto* box = qobject_cast<KitPanel*>(child);
        if (box && box->objectName() == QLatin1String("Toast")) found.push_back(box);
    }
    // The order of children() will not do, because raise() moves a widget to the end of its
    // parent's list.
    std::sort(found.begin(), found.end(), [](KitPanel* a, KitPanel* b) {
        return a->property("toast_order").toULongLong() < b->property("toast_order").toULongLong();
    });
    return found;
}

// Toasts raised together stand one under another, the oldest at the top; when one goes, those
// below it move up.
void stack_toasts(QWidget* root) {
    int top = TOAST_TOP;
    for (KitPanel* box : live_toasts(root)) {
        // Centred across the screen: on one 360 wide, x is 180 - 150 = 30. The first box stands at
        // y = 64 and the next starts a gap below its bottom edge, so heights must be final before
        // this runs.
        box->move(root->width() / 2 - TOAST_WIDTH / 2, top);
        top += box->height() + UiFactory::TOAST_GAP;
    }
}

}  // namespace

// Returns null without a parent, which confirm() passes on to its own caller.
Sheet* UiFactory::overlay(QWidget* parent) {
    if (!parent) return nullptr;
    auto* layer = new Sheet(parent);
    layer->raise();
    layer->show();
    return layer;
}

Sheet* UiFactory::confirm(QWidget* parent, const QString& title_text, const QString& body_text,
                          std::function<void()> on_confirm, const QString& confirm_text,
                          bool danger, const QString& cancel_text) {
    Sheet* layer = overlay(parent);
    if (!layer) return nullptr;
    KitPanel* dialog = panel("dialog");
    dialog->setObjectName("ConfirmDialog");
    dialog->setMinimumWidth(330);
    // The lower bound keeps the maximum from falling under the minimum: a parent 400 wide allows
    // 368, one 340 wide still allows 330.
    dialog->setMaximumWidth(std::max(330, parent->width() - 32));
    dialog->body()->setSpacing(14);
    QLabel* heading = title(title_text, 22);
    heading->setWordWrap(true);
    dialog->body()->addWidget(heading);
    dialog->body()->addWidget(muted(body_text, 16));
    KitButton* cancel = button(cancel_text, "ghost", 50, 17);
    KitButton* ok = button(confirm_text, danger ? "danger" : "primary", 50, 17);
    cancel->setObjectName("ConfirmCancel");
    ok->setObjectName("ConfirmOk");
    // Side by side, of one width, when both captions fit whole (a narrow phone may not have
    // the room), else one above the other.
    const int inner = std::max(330, parent->width() - 32) - 2 * std::max(0, dialog->box().margin);
    // The wider caption decides, as both buttons get the same width. With a parent 360 wide and a
    // box margin of 16, `inner` is 330 - 32 = 298, so the pair stands side by side while the wider
    // hint is at most 144.
    const bool side_by_side =
        2 * std::max(cancel->sizeHint().width(), ok->sizeHint().width()) + 10 <= inner;
    // The two layout types do not convert to each other, so one branch is cast to their common
    // base to give the expression a type.
    QBoxLayout* row = side_by_side ? static_cast<QBoxLayout*>(hbox(10)) : vbox(10);
    for (KitButton* b : {cancel, ok}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b, 1);
    }
    dialog->body()->addLayout(row);
    layer->add_dialog(dialog, Qt::AlignCenter);

    KitButton* close = icon_button("×", 48, "icon");
    close->setObjectName("ConfirmClose");
    // The button belongs to the layer and not to the dialog's layout, so CornerKeeper alone
    // positions it. setParent() hides a widget, hence the show() below.
    close->setParent(layer);
    new CornerKeeper(layer, close);
    close->show();

    // One answer per dialog, however fast the taps come.
    QObject::connect(cancel, &QPushButton::clicked, layer, &Sheet::dismiss);
    QObject::connect(close, &QPushButton::clicked, layer, &Sheet::dismiss);
    // Escape answers as the cancel button does, never as the confirming one.
    layer->set_escape([layer] { layer->dismiss(); });
    // A second tap finds the layer dismissed and returns. Dismissing comes before the callback, so
    // the answer is already settled while on_confirm runs, and the layer is not touched after it.
    QObject::connect(ok, &QPushButton::clicked, layer, [layer, on_confirm] {
        if (layer->dismissed()) return;
        layer->dismiss();
        if (on_confirm) on_confirm();
    });
    return layer;
}

// `parent` only shows that the caller still belongs to the current screen; the toast itself is
// attached to the screen. A null parent, no router, no screen or a widget from a screen already
// left gives null and shows nothing.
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
    // The wrapped text sets the height at the fixed width: a layout needing 40 pixels gets 52, one
    // needing 90 gets 90.
    const int height = std::max(TOAST_MIN_HEIGHT, box->layout()->totalHeightForWidth(TOAST_WIDTH));
    box->resize(TOAST_WIDTH, height);
    // Counts across all screens and only goes up, so a later toast always sorts after an earlier
    // one.
    static quint64 made = 0;
    box->setProperty("toast_order", ++made);
    // Has to follow the parent, name, size and order number, since stacking reads them all.
    stack_toasts(root);

    auto* effect = new QGraphicsOpacityEffect(box);
    // Starts invisible, so showing the box before the animation's first step causes no flash.
    effect->setOpacity(0.0);
    box->setGraphicsEffect(effect);
    // A child of the box, so if the screen goes away early the animation goes with it and never
    // reaches a deleted widget.
    auto* life = new QSequentialAnimationGroup(box);
    life->setObjectName("ToastLife");
    auto* fade_in = new QPropertyAnimation(effect, "opacity", life);
    fade_in->setDuration(TOAST_FADE_IN_MS);
    fade_in->setStartValue(0.0);
    fade_in->setEndValue(1.0);
    life->addAnimation(fade_in);
    // The pause is given in seconds and Qt wants milliseconds; the two fades come on top, 160 +
    // 250 = 410 ms in all.
    life->addPause(static_cast<int>(Econ::UI_TOAST_SECONDS * 1000.0));
    auto* fade_out = new QPropertyAnimation(effect, "opacity", life);
    fade_out->setDuration(TOAST_FADE_OUT_MS);
    fade_out->setStartValue(1.0);
    fade_out->setEndValue(0.0);
    life->addAnimation(fade_out);
    // Becomes null if the screen is destroyed, in which case there is nothing left to restack.
    QPointer<QWidget> stage(root);
    QObject::connect(life, &QAbstractAnimation::finished, box, [box, stage] {
        // Removal comes first: restacking with this box still counted would leave the others where
        // they were.
        remove_layer(box);
        if (stage) stack_toasts(stage);
    });

    raise_toasts(root);
    box->show();
    life->start();
    return box;
}

// For use after something else has been raised over the screen. It goes from oldest to newest, so
// the newest ends on top; a widget outside the current screen changes nothing.
void UiFactory::raise_toasts(QWidget* within) {
    SceneRouter* r = router();
    QWidget* root = r ? r->current_screen() : nullptr;
    if (!within || !root || !(root == within || root->isAncestorOf(within))) return;
    for (KitPanel* box : live_toasts(root)) box->raise();
}

}  // namespace dvl::ui
