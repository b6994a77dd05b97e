#include "app/app_window.h"

#include <QVBoxLayout>
#include <utility>

#include "ui/kit/ui_factory.h"

namespace dvl::app {

AppWindow::AppWindow(Game& game, SceneRegistry registry, QWidget* parent)
    : QWidget(parent), game_(game), registry_(std::move(registry)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    ui::UiFactory::set_router(this);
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

bool AppWindow::replace_scene(const QString& path) {
    QWidget* next = registry_.build(path, game_);
    if (next == nullptr) return false;
    if (QWidget* old = screen_.data()) {
        // Out of the window at once, so it is no longer part of the live tree and its pending
        // refreshes find it gone; destroyed once control is back in the event loop, because a
        // switch usually starts from one of its own buttons.
        layout_->removeWidget(old);
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    screen_ = next;
    path_ = path;
    layout_->addWidget(next);
    next->show();
    return true;
}

Game& AppWindow::game() {
    return game_;
}

}  // namespace dvl::app
