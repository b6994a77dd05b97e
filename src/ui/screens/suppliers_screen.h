#pragma once

#include <QPointer>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/base_screen.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/painted_card.h"
#include "ui/screens/suppliers_models.h"

class QVBoxLayout;

namespace dvl::ui {

class KeyValueCard;
class KitButton;

// Where goods come from: the contracts and deliveries at a glance, one card per supplier with
// its terms and the contract button, the order form of one contracted supplier with a quote
// that follows the quantities, the orders in transit and the rewarded speed-up. The supplier
// service owns every price, minimum and refusal; the screen shows them and passes the choices.
class SuppliersScreen : public BaseScreen {
    Q_OBJECT

  public:
    SuppliersScreen(dvl::Game& game, const QString& path, QWidget* parent = nullptr);

    QString get_nav_id() const override { return "suppliers"; }
    QString get_screen_title() const override { return "Поставщики"; }
    QString get_screen_subtitle() const override;
    void build_content(QVBoxLayout* content) override;
    void refresh() override;

    // The supplier whose form is shown ("" when none is contracted) and the chosen quantities.
    const std::string& selected() const { return selected_; }
    const Quantities& quantities() const { return quantities_; }
    // The order line of a product in the form; nullptr when the form does not list it.
    PaintedCard* line_card(const std::string& product_id) const;
    // The form's order lines, in the order of its products.
    std::vector<PaintedCard*> line_cards() const;
    KeyValueCard* quote_card() const { return quote_; }
    KitButton* order_button() const { return order_button_; }

    static CardModel _contract_card(const ContractCardModel& supplier);
    // A product of the form with its quantity: "−" and "+" move it by QTY_STEP within
    // 0..QTY_MAX, each closed at its end of the range.
    static CardModel _order_line_card(const OrderLineModel& line, int qty);
    static CardModel _transit_card(const TransitOrderModel& order);
    // "день 4 · через 3 дн.", "день 2 · завтра", "день 1 · уже сегодня".
    static QString _arrival_text(const TransitOrderModel& order);
    // The offer to bring every order in transit tomorrow for a rewarded video.
    static CardModel _fast_delivery_card(const TransitModel& transit);

  private:
    template <class Model>
    struct Block {
        QVBoxLayout* box = nullptr;
        std::optional<Model> shown;
    };
    template <class Model, class Fill>
    static void _refresh_block(Block<Model>& block, Model model, const Fill& fill);

    void _build_summary(QVBoxLayout* content);
    void _refresh_summary(const SuppliersSummaryModel& summary);
    void _refresh_contracts();
    void _fill_form(QVBoxLayout* box, const OrderFormModel& form);
    PaintedCard* _order_line(const OrderLineModel& line);
    QWidget* _totals_card(const OrderFormModel& form);
    void _fill_transit(QVBoxLayout* box, const TransitModel& transit);

    // "−" or "+" of a product: its quantity is kept, its line and the quote follow in place.
    void _step(std::size_t line, int delta);
    void _update_quote();

    void _select(const std::string& supplier_id);
    void _sign(const std::string& supplier_id);
    void _place_order();
    void _speed_up();

    std::string selected_;
    Quantities quantities_;

    std::vector<KitLabel*> summary_values_;
    KitLabel* no_contract_line_ = nullptr;
    std::optional<SuppliersSummaryModel> summary_shown_;
    QVBoxLayout* contracts_box_ = nullptr;
    std::optional<std::vector<ContractCardModel>> contracts_shown_;
    std::vector<QPointer<PaintedCard>> contract_cards_;
    Block<OrderFormModel> form_;
    Block<TransitModel> transit_;

    // The form's widgets that follow the quantities; emptied whenever the form is built.
    std::vector<std::pair<OrderLineModel, PaintedCard*>> lines_;
    KeyValueCard* quote_ = nullptr;
    KitLabel* total_ = nullptr;
    KitLabel* warning_ = nullptr;
    KitButton* order_button_ = nullptr;
};

}  // namespace dvl::ui
