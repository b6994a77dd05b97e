/*
 * Implements the modal layer and the questions asked about layers as a whole. The constructor
 * enters a sheet in a shared list and the destructor takes it out; top_sheet() and covers_widget()
 * walk that list and compare positions in the widget tree. An event filter on the parent keeps the
 * sheet's geometry equal to the parent's area. Showing, hiding and destroying a sheet are reported
 * to MotionGate.
 */
#include "ui/kit/sheet.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <vector>

#include "ui/kit/motion_gate.h"
#include "ui/kit/touch_scroll_container.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

// Every sheet alive, in the order made; few at a time, so a walk is cheap.
std::vector<Sheet*>& sheets() {
    static std::vector<Sheet*> all;
    return all;
}

// The chain from the window down to `w`.
std::vector<const QWidget*> chain(const QWidget* w) {
    std::vector<const QWidget*> up;
    for (; w; w = w->parentWidget()) up.push_back(w);
    return {up.rbegin(), up.rend()};
}

// Whether `top` is drawn over `below`: neither holds the other, and at the parent they share
// the branch holding `top` comes later among the children (later children are drawn above).
bool stacked_above(const QWidget* top, const QWidget* below) {
    const std::vector<const QWidget*> a = chain(top);
    const std::vector<const QWidget*> b = chain(below);
    // Widgets in different windows have no drawing order to compare.
    if (a.empty() || b.empty() || a.front() != b.front()) return false;
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // One chain ran out first: the widgets are the same, or one holds the other.
    if (i == a.size() || i == b.size()) return false;
    // The fronts are equal, so i is at least 1 here and a[i - 1] is the deepest shared parent.
    const QObjectList& kids = a[i - 1]->children();
    return kids.indexOf(const_cast<QWidget*>(a[i])) > kids.indexOf(const_cast<QWidget*>(b[i]));
}

}  // namespace

void remove_layer(QWidget* layer) {
    if (!layer) return;
    layer->hide();
    layer->setParent(nullptr);
    // Deferred because the call may come from a click on a button inside the layer, which must
    // outlive its own signal.
    layer->deleteLater();
}

Sheet::Sheet(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_NoMousePropagation);
    column_ = UiFactory::vbox(0);
    column_->setContentsMargins(16, 16, 16, 16);
    setLayout(column_);
    follow_parent();
    sheets().push_back(this);
}

Sheet::~Sheet() {
    // Leaves the list before MotionGate is told, so a walk made in answer no longer meets this
    // sheet.
    std::erase(sheets(), this);
    MotionGate::instance().sheets_changed();
}

void Sheet::set_margins(int left, int top, int right, int bottom) {
    column_->setContentsMargins(left, top, right, bottom);
}

KitPanel* Sheet::add_dialog(KitPanel* dialog, Qt::Alignment align, int stretch) {
    dialog_ = dialog;
    column_->addWidget(dialog, stretch, align);
    return dialog;
}

QVBoxLayout* Sheet::add_list_dialog(const QString& heading, const QString& line) {
    KitPanel* dialog = UiFactory::panel("dialog");
    QVBoxLayout* column = dialog->body();
    column->setSpacing(10);

    QHBoxLayout* top = UiFactory::hbox(8);
    KitLabel* title = UiFactory::title(heading, 22);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(title, 1);
    KitButton* close = UiFactory::icon_button("×", 48, "icon");
    close->setObjectName("LayerClose");
    connect(close, &QPushButton::clicked, this, &Sheet::dismiss);
    top->addWidget(close);
    column->addLayout(top);
    if (!line.isEmpty()) column->addWidget(UiFactory::muted(line, 13));
    set_escape([this] { dismiss(); });

    TouchScrollContainer* scroll = UiFactory::scroll();
    auto* page = new QWidget;
    // The page's own width hint is ignored, so wide cards do not ask for a wider page; the height
    // still follows the list.
    page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QVBoxLayout* list = UiFactory::vbox(8);
    page->setLayout(list);
    scroll->setWidget(page);
    column->addWidget(scroll, 1);
    add_dialog(dialog, {}, 1);
    return list;
}

void Sheet::dismiss() {
    if (dismissed_) return;
    // Set before anything else runs, so a second dismiss() from a `closed` handler returns at
    // once.
    dismissed_ = true;
    // Out of sight first, so whatever `closed` starts finds the sheet gone.
    if (!freed_by_opener_) remove_layer(this);
    // The sheet still exists here, since remove_layer() only schedules the deletion. With
    // freed_by_opener_ it also stays in the tree, and top_sheet() skips it by its flag while
    // covers_widget() still counts it as long as it is visible.
    Q_EMIT closed();
}

bool Sheet::escape() {
    if (!escape_) return false;
    // The action may free the sheet; it runs from a copy.
    const std::function<void()> action = escape_;
    // Nothing after this call may touch a member.
    action();
    return true;
}

Sheet* Sheet::top_sheet(const QWidget* window) {
    Sheet* top = nullptr;
    for (Sheet* s : sheets()) {
        if (s->dismissed_ || !s->isVisible() || s->window() != window) continue;
        // A sheet opened inside another is its descendant, which stacked_above() answers with
        // false; the ancestor test lets the inner one win.
        if (!top || stacked_above(s, top) || top->isAncestorOf(s)) top = s;
    }
    return top;
}

bool Sheet::covers_widget(const QWidget* widget) {
    if (!widget) return false;
    for (Sheet* s : sheets()) {
        if (s->isVisible() && s->window() == widget->window() && stacked_above(s, widget))
            return true;
    }
    return false;
}

void Sheet::follow_parent() {
    QWidget* parent = parentWidget();
    // Moves the filter from the old parent to the new one; the QPointer reads null if the old one
    // has already been destroyed.
    if (watched_parent_ != parent) {
        if (watched_parent_) watched_parent_->removeEventFilter(this);
        watched_parent_ = parent;
        if (parent) parent->installEventFilter(this);
    }
    if (parent) setGeometry(parent->rect());
}

bool Sheet::event(QEvent* event) {
    if (swallow_pointer_event(event)) return true;
    // Also reached from remove_layer(), whose setParent(nullptr) makes the sheet drop its filter
    // on the former parent.
    if (event->type() == QEvent::ParentChange) follow_parent();
    return QWidget::event(event);
}

bool Sheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The parent must still handle its own resize, so the event is passed on.
    return false;
}

void Sheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), UiFactory::p("overlay"));
}

void Sheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Toasts stay above every sheet, whenever it came.
    UiFactory::raise_toasts(parentWidget());
    MotionGate::instance().sheets_changed();
}

void Sheet::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    MotionGate::instance().sheets_changed();
}

}  // namespace dvl::ui
