#include "ui/screens/product_card.h"

#include "services/game.h"

namespace dvl::ui {

ProductCard::ProductCard(dvl::Game& game, QWidget* parent) : QWidget(parent), game_(game) {}

ProductCard::~ProductCard() = default;

void ProductCard::open(const QString& product_id, int shelf_index, int slot_index) {
    product_id_ = product_id;
    shelf_index_ = shelf_index;
    slot_index_ = slot_index;
}

void ProductCard::update_order_total() {}

}  // namespace dvl::ui
