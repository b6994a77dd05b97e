#include "app/app_window.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <utility>

#include "ui/kit/ui_factory.h"
#include "ui/kit/ui_theme.h"

namespace dvl::app {

AppWindow::AppWindow(Game& game, SceneRegistry registry, QWidget* parent)
    : QWidget(parent), game_(game), registry_(std::move(registry)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    // The router first: it brings the player's theme into the kit.
    ui::UiFactory::set_router(this);
    follow_theme();
}

AppWindow::~AppWindow() {
    if (ui::UiFactory::router() == this) ui::UiFactory::set_router(nullptr);
}

QWidget* AppWindow::current_screen() const {
    return screen_.data();
}

QString AppWindow::current_path() const {
    return screen_ ? path_ : QString();
}

void AppWindow::follow_theme() {
    const QString mode = ui::UiTheme::current_mode();
    if (backdrop_ && mode == shell_mode_) return;
    shell_mode_ = mode;
    delete backdrop_.data();
    delete bar_.data();
    backdrop_ = ui::UiFactory::background();
    backdrop_->setParent(this);
    backdrop_->show();
}

ui::KitPanel* AppWindow::lend_bottom_bar(const QString& active_id) {
    if (!bar_) bar_ = ui::UiFactory::bottom_nav(active_id);
    ui::UiFactory::set_active_tab(bar_, active_id);
    return bar_;
}

bool AppWindow::replace_scene(const QString& path) {
    QWidget* next = registry_.build(path, game_);
    if (next == nullptr) return false;
    // The bar comes home before the screen that held it goes.
    if (bar_ && bar_->parentWidget() != this) bar_->setParent(this);
    if (QWidget* old = screen_.data()) {
        // Out of the window at once, so it is no longer part of the live tree and its pending
        // refreshes find it gone; destroyed once control is back in the event loop, because a
        // switch usually starts from one of its own buttons.
        layout_->removeWidget(old);
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    // A switch of theme comes with a new screen.
    follow_theme();
    screen_ = next;
    path_ = path;
    layout_->addWidget(next);
    next->show();
    return true;
}

Game& AppWindow::game() {
    return game_;
}

void AppWindow::keyPressEvent(QKeyEvent* event) {
    // A key nothing here takes goes on as usual (on a phone, back on a tab leaves the game).
    const bool back = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back;
    if (back && ui::UiFactory::back_key(this)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace dvl::app
