#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/signal.h"

namespace dvl {
class Game;
}

namespace dvl::ui {

class KitButton;
class KitLabel;

// The sheet over the store for one product in one slot: its figures, the sale price in
// half-rouble steps, a promotion, a quick order from the best supplier and taking it off the
// shelf. Never frees itself: whoever opened it deletes it after `closed`.
class ProductCard : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* SCENE_PATH = "scenes/product_card";
    static constexpr int START_QUANTITY = 25;

    explicit ProductCard(dvl::Game& game, QWidget* parent = nullptr);
    ~ProductCard() override;

    // Shows the product of that slot (shelf and slot −1: opened without a slot).
    void open(const QString& product_id, int shelf_index, int slot_index);
    // The estimate of the quick order's cost, shown beside the quantity.
    void update_order_total();

    const QString& product_id() const { return product_id_; }
    int shelf_index() const { return shelf_index_; }
    int slot_index() const { return slot_index_; }
    int order_quantity() const { return order_quantity_; }

  Q_SIGNALS:
    void closed();

  private:
    dvl::Game& game_;
    QString product_id_;
    int shelf_index_ = -1;
    int slot_index_ = -1;
    int order_quantity_ = START_QUANTITY;
    bool built_ = false;
    Connection changed_conn_;
};

}  // namespace dvl::ui
