#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "core/signal.h"
#include "ui/kit/sheet.h"

class QVBoxLayout;

namespace dvl {
class Game;
}

namespace dvl {
struct ActionResult;
}

namespace dvl::ui {

class KitButton;
class KitLabel;
class KitPanel;

// The sheet over the store for one product in one slot: its figures, the sale price in
// half-rouble steps, a promotion, a quick order from the best supplier and taking it off the
// shelf. Never frees itself: whoever opened it deletes it after `closed`.
//
// The card is a sheet: it covers its whole parent (and follows its resizes), dims it and keeps
// every pointer event for itself, so nothing beneath can be touched while it is open.
class ProductCard : public Sheet {
    Q_OBJECT

  public:
    static constexpr const char* SCENE_PATH = "scenes/product_card";
    static constexpr int START_QUANTITY = 25;
    static constexpr int MIN_QUANTITY = 10;
    static constexpr int MAX_QUANTITY = 200;
    static constexpr int QUANTITY_STEP = 10;
    static constexpr double PRICE_STEP = 0.5;

    explicit ProductCard(dvl::Game& game, QWidget* parent = nullptr);
    ~ProductCard() override;

    // Shows the product of that slot (shelf and slot −1: opened without a slot).
    void open(const QString& product_id, int shelf_index, int slot_index);
    // The quick order's offer for the current quantity: its supplier, its total, and the
    // reason when it cannot be placed.
    void update_order_total();
    // Brings the live figures up to date; does nothing before the content exists.
    void refresh();

    const QString& product_id() const { return product_id_; }
    int shelf_index() const { return shelf_index_; }
    int slot_index() const { return slot_index_; }
    int order_quantity() const { return order_quantity_; }
    bool is_built() const { return built_; }
    // Listening to the game's changes (from open until the card leaves the tree).
    bool is_subscribed() const { return changed_conn_.connected(); }
    // Opened for a slot, so the product can be taken off the shelf from here.
    bool has_slot() const { return shelf_index_ >= 0 && slot_index_ >= 0; }

  protected:
    bool event(QEvent* event) override;

  private:
    void build();
    void build_missing(QVBoxLayout* column);
    QWidget* build_body();
    void subscribe();
    void step_price(double step);
    void step_quantity(int step);
    void start_promo();
    void order();
    void ask_remove();
    // The answer of an action, told by the screen the card lies over (one toast per action).
    void show_result(const dvl::ActionResult& result);

    dvl::Game& game_;
    QString product_id_;
    int shelf_index_ = -1;
    int slot_index_ = -1;
    int order_quantity_ = START_QUANTITY;
    bool built_ = false;
    Connection changed_conn_;
    bool refresh_queued_ = false;

    QPointer<KitLabel> price_value_;
    QPointer<KitLabel> margin_value_;
    QPointer<KitLabel> stock_value_;
    QPointer<KitLabel> expiry_value_;
    QPointer<KitLabel> demand_value_;
    QPointer<KitLabel> order_total_;
    QPointer<KitLabel> quantity_label_;
    QPointer<KitLabel> supplier_hint_;
    QPointer<KitButton> promo_button_;
    QPointer<KitButton> order_button_;
    QPointer<KitLabel> order_reason_;
};

}  // namespace dvl::ui
