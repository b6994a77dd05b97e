// What a screen reader is told of a painted card: the card is a group, each of its buttons a
// child that can be pressed.

#include "ui/kit/painted_card_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <vector>

#include "ui/kit/painted_card.h"

namespace dvl::ui {

namespace {

// Presents a painted card to accessibility as a group and the buttons it paints as child
// interfaces, since those buttons are not widgets of their own. The factory makes the group
// interface for a card, and the group makes child interfaces when they are first asked for. A
// child holds just the card and a button index, and reads name, place and state from the card at
// each query, so it follows model changes. A press goes back through the card's trigger.
class CardActionAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    CardActionAccessible(PaintedCard* card, int index) : card_(card), index_(index) {}

    // An index can outlive its button: after a new model with two buttons, the child with index 2
    // turns invalid, while 0 and 1 describe the new buttons.
    bool isValid() const override { return card_ && index_ < card_->action_count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return card_ ? card_->window()->windowHandle() : nullptr; }
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return card_ ? QAccessible::queryAccessibleInterface(card_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const CardButton& b = card_->action(index_);
        // With caption "+" and accessible name "Add one", the name is "Add one" and the
        // description "+"; without an accessible name the caption is the name and the description
        // stays empty, so it isn't read twice.
        if (t == QAccessible::Name) return b.accessible_name.isEmpty() ? b.text : b.accessible_name;
        if (t == QAccessible::Description && !b.accessible_name.isEmpty()) return b.text;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = card_->action_rect(index_);
        // The card keeps button places in its own coordinates; accessibility expects screen
        // coordinates.
        return QRect(card_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = card_->action(index_).enabled;
        s.disabled = !card_->action(index_).enabled;
        s.focused = card_->hasFocus() && card_->focused_action() == index_;
        s.pressed = card_->pressed_action() == index_;
        s.invisible = !card_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must come before the conversion to void*: with two base classes, the action
        // part lies at another address than the object's start.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && card_) card_->trigger(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // Turns null when the card is destroyed, which the checks above rely on.
    QPointer<PaintedCard> card_;
    int index_;
};

class PaintedCardAccessible : public QAccessibleWidget {
  public:
    explicit PaintedCardAccessible(PaintedCard* card)
        : QAccessibleWidget(card, QAccessible::Grouping) {}
    ~PaintedCardAccessible() override {
        // The children have no QObject whose destruction would drop them from Qt's registry, so
        // they are deleted here by id.
        for (QAccessible::Id id : children_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return card()->action_count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Fills the list in order, so that position equals button index: asking an empty list for
        // child 2 creates 0, 1 and 2. Entries stay when the model shrinks, hidden by the count
        // check, and serve again when it grows.
        while (static_cast<int>(children_.size()) <= index) {
            auto* action = new CardActionAccessible(card(), static_cast<int>(children_.size()));
            children_.push_back(QAccessible::registerAccessibleInterface(action));
        }
        return QAccessible::accessibleInterface(children_[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < children_.size(); ++i) {
            if (QAccessible::accessibleInterface(children_[i]) == child) return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Off every button action_at gives −1, which child turns into nullptr.
        return child(card()->action_at(card()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface* focusChild() const override {
        return card()->hasFocus() ? child(card()->focused_action()) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && card()->accessibleName().isEmpty())
            return card()->texts().join(' ');
        return QAccessibleWidget::text(t);
    }

  private:
    PaintedCard* card() const { return static_cast<PaintedCard*>(widget()); }
    // Ids in button order; mutable because the const child() adds to it.
    mutable std::vector<QAccessible::Id> children_;
};

}  // namespace

QAccessibleInterface* painted_card_accessible(const QString&, QObject* object) {
    if (auto* card = qobject_cast<PaintedCard*>(object)) return new PaintedCardAccessible(card);
    return nullptr;
}

}  // namespace dvl::ui
