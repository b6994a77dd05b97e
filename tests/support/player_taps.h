#pragma once
// What a player's finger finds on a screen: a button or an action painted on a card, by the
// caption the player reads, on the topmost layer; and the tap itself, routed through the window
// as real input, after the page was scrolled to bring the target into view.
#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <functional>
#include <vector>

#include "ui/kit/painted_card.h"
#include "ui/kit/touch_scroll_container.h"
#include "ui/screens/product_card.h"

namespace dvl::ui::test {

inline bool shown(const QWidget* w) {
    return w != nullptr && w->isVisibleTo(w->window()) && w->isVisible();
}

// The topmost layer the player can touch: the last modal layer or product card still shown,
// otherwise the screen itself.
inline QWidget* top_layer(QWidget* screen) {
    QWidget* top = screen;
    for (QWidget* child : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool layer =
            child->objectName() == "ModalLayer" || qobject_cast<ProductCard*>(child) != nullptr;
        if (layer && shown(child)) top = child;
    }
    return top;
}

// A button, or an action painted on a card, with the place to tap relative to `widget`.
struct Target {
    QWidget* widget = nullptr;
    QRect rect;
    bool enabled = false;
};

// The first shown button or painted action on the topmost layer whose caption matches; an
// empty target when there is none.
inline Target find_on_top(QWidget* screen, const std::function<bool(const QString&)>& matches) {
    QWidget* layer = top_layer(screen);
    for (QAbstractButton* b : layer->findChildren<QAbstractButton*>()) {
        if (shown(b) && matches(b->text())) return {b, b->rect(), b->isEnabled()};
    }
    for (PaintedCard* card : layer->findChildren<PaintedCard*>()) {
        if (!shown(card)) continue;
        for (int i = 0; i < card->action_count(); ++i) {
            if (matches(card->action(i).text))
                return {card, card->action_rect(i), card->action(i).enabled};
        }
    }
    return {};
}

// Every shown painted action on the topmost layer with this caption, card by card.
inline std::vector<Target> actions_on_top(QWidget* screen, const QString& text) {
    std::vector<Target> found;
    for (PaintedCard* card : top_layer(screen)->findChildren<PaintedCard*>()) {
        if (!shown(card)) continue;
        for (int i = 0; i < card->action_count(); ++i) {
            if (card->action(i).text == text)
                found.push_back({card, card->action_rect(i), card->action(i).enabled});
        }
    }
    return found;
}

inline Target button_on_top(QWidget* screen, const QString& text) {
    return find_on_top(screen, [&](const QString& caption) { return caption == text; });
}

inline Target button_starting(QWidget* screen, const QString& prefix) {
    return find_on_top(screen, [&](const QString& caption) { return caption.startsWith(prefix); });
}

inline bool label_shown(QWidget* root, const QString& text) {
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (shown(l) && l->text() == text) return true;
    }
    return false;
}

inline bool label_starts(QWidget* root, const QString& prefix) {
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (shown(l) && l->text().startsWith(prefix)) return true;
    }
    return false;
}

// Scrolls the page the target stands on, as a player would, until it is in view.
inline void bring_into_view(const Target& t) {
    for (QWidget* p = t.widget->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (auto* scroll = qobject_cast<TouchScrollContainer*>(p)) {
            const QPoint at = t.widget->mapTo(scroll->widget(), t.rect.center());
            scroll->ensureVisible(at.x(), at.y(), 10, 200);
            return;
        }
    }
}

// A press and a release at the target's centre, through the window.
inline void tap_target(const Target& t) {
    QWidget* window = t.widget->window();
    const QPoint at = t.widget->mapTo(window, t.rect.center());
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace dvl::ui::test
