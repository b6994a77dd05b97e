#pragma once

#include <QAccessible>
#include <QString>

class QObject;

namespace dvl::ui {

// The accessibility factory of painted cards: the card as a group whose children are its
// buttons, each with its name, state, place and a press action; nullptr for any other object.
QAccessibleInterface* painted_card_accessible(const QString& key, QObject* object);

}  // namespace dvl::ui
