/*
 * Shows the supplier contracts, the order form and the orders in transit, and carries out the
 * player's actions on them. build_content lays out empty boxes once; refresh then settles the
 * selected supplier, computes a model for each block and redraws only the blocks whose model
 * changed. Selecting, signing and ordering change the selection, the service or the quantities and
 * then call refresh, while a stepper press repaints just its own card and the totals. The chosen
 * quantities live in quantities_, outside the widgets and the form's model, so they survive a
 * rebuild of the form.
 */
#include "ui/screens/suppliers_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/action_result.h"
#include "game/game_state.h"
#include "services/ad_manager.h"
#include "services/game.h"
#include "services/supplier_manager.h"
#include "ui/kit/key_value_card.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/rewarded.h"
#include "ui/kit/section.h"
#include "ui/kit/stepper.h"
#include "ui/kit/text.h"
#include "ui/kit/ui_factory.h"

namespace dvl::ui {

namespace {

QColor key_color(const std::string& key) {
    return UiFactory::p(qs(key));
}

CardText line(const QString& text, int size, const QColor& color, const QString& name = {}) {
    return {text, size, color, false, true, name};
}

CardRow row_of(std::vector<CardItem> items, int spacing = 8) {
    CardRow row;
    row.items = std::move(items);
    row.spacing = spacing;
    return row;
}

// A chip that takes its share of the row, as the terms of a supplier stand two by two.
CardItem wide_chip(const QString& text, const QColor& tint, const QString& name = {}) {
    CardItem chip = CardItem::of_chip({text, tint, false, {}, name});
    chip.stretch = 1;
    return chip;
}

// A key and its value at the ends of a row.
CardRow key_value(const QString& key, const QString& value, int size, const QColor& value_color,
                  const QString& name) {
    return row_of({CardItem::of_texts({{key, size, UiFactory::p("text_dim"), false, false, {}}}),
                   CardItem::of_texts({{value, size, value_color, true, false, name}}, 1, 0)});
}

// A game without an ad manager counts as not busy, so its absence does not disable the speed-up
// button.
bool ads_busy(dvl::Game& game) {
    const AdManager* ads = game.ads();
    return ads && ads->is_rewarded_busy();
}

}  // namespace

SuppliersScreen::SuppliersScreen(dvl::Game& game, const QString& path, QWidget* parent)
    : BaseScreen(game, path, parent) {}

QString SuppliersScreen::get_screen_subtitle() const {
    // The figures are read from the game at the time of the call, not from summary_shown_, so the
    // text does not depend on the summary block having been refreshed. With 2 of 6 suppliers
    // contracted it ends in "договоров 2/6".
    const GameData& d = game().state().data();
    const SuppliersSummaryModel s = describe_suppliers_summary(game().suppliers());
    return QString("День %1 · %2 · договоров %3/%4")
        .arg(d.day)
        .arg(money(d.money))
        .arg(s.contracted)
        .arg(s.total);
}

void SuppliersScreen::build_content(QVBoxLayout* content) {
    auto add_box = [content](int spacing) {
        QVBoxLayout* box = UiFactory::vbox(spacing);
        content->addLayout(box);
        return box;
    };
    // The remembered models and widget pointers describe an earlier build. A model left here would
    // equal the current one, and refresh would then take the new, still empty widgets for up to
    // date.
    summary_values_.clear();
    summary_shown_.reset();
    contracts_shown_.reset();
    contract_cards_.clear();
    lines_.clear();
    // A null quote_ makes _update_quote return early, which also keeps it from using the totals
    // card's other pointers.
    quote_ = nullptr;
    _build_summary(content);
    contracts_box_ = add_box(0);
    content->addLayout(UiFactory::section_header("Заказ"));
    // A block without a shown model differs from every model, so the next refresh fills it even if
    // there is nothing to order.
    form_ = {add_box(12), std::nullopt};
    content->addLayout(UiFactory::section_header("В пути"));
    transit_ = {add_box(12), std::nullopt};
    content->addWidget(UiFactory::spacer(8));
    // The stretch takes the spare height, so the blocks stay together at the top.
    content->addStretch(1);
}

void SuppliersScreen::refresh() {
    // Until build_content has made the form's box there is nothing to update.
    if (!form_.box) return;
    if (KitLabel* subtitle = subtitle_label()) subtitle->setText(get_screen_subtitle());
    const GameState& state = game().state();
    const SupplierManager& suppliers = game().suppliers();
    // This comes before the form and the quote because both are computed for selected_. If the
    // selected supplier has lost its contract, they move to the cheapest contracted one in this
    // same pass.
    selected_ = settle_selection(suppliers, selected_);
    _refresh_summary(describe_suppliers_summary(suppliers));
    _refresh_contracts();
    _refresh_block(form_, describe_order_form(state, suppliers, selected_),
                   [this](QVBoxLayout* box, const OrderFormModel& m) { _fill_form(box, m); });
    // Runs even when the form was left alone, because the quote depends on values that the form's
    // model does not hold, such as the current day behind the arrival date. After a rebuild it
    // also replaces the placeholder figures of the new totals card.
    _update_quote();
    _refresh_block(transit_, describe_transit(state, suppliers, ads_busy(game())),
                   [this](QVBoxLayout* box, const TransitModel& m) { _fill_transit(box, m); });
}

// Compares, clears, fills and remembers, in that order. An equal model leaves the existing widgets
// in place, so an unrelated refresh does not recreate them. The model is moved into `shown` once
// the filling is done, so `fill` must copy whatever its widgets or slots need later and keep no
// references to it.
template <class Model, class Fill>
void SuppliersScreen::_refresh_block(Block<Model>& block, Model model, const Fill& fill) {
    if (!block.box || block.shown == model) return;
    clear_layout(block.box);
    fill(block.box, model);
    block.shown = std::move(model);
}

// --- Summary ---

void SuppliersScreen::_build_summary(QVBoxLayout* content) {
    auto* holder = new QWidget;
    holder->setObjectName("SuppliersSummary");
    QVBoxLayout* column = UiFactory::vbox(8);
    column->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(column);
    FlowGrid* grid = UiFactory::grid(3, 8, 8);
    // The order of these entries is the order of summary_values_, which _refresh_summary addresses
    // by the indexes 0, 1 and 2. A tile added or moved here has to be matched there.
    const struct {
        const char* caption;
        const char* tint;
    } stats[] = {{"Договоры", "primary"}, {"В пути", "info"}, {"Ближайшая", "accent"}};
    for (const auto& s : stats) {
        KitPanel* stat = UiFactory::stat(s.caption, {}, s.tint);
        stat->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The value label is found by its place, as the second item in the body of the stat. The
        // cast is unchecked, so this line has to follow any change to how UiFactory::stat arranges
        // its parts.
        summary_values_.push_back(static_cast<KitLabel*>(stat->body()->itemAt(1)->widget()));
        grid->add(stat);
    }
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    no_contract_line_ =
        UiFactory::label("Без договора поставки невозможны: заключите первый договор ниже.", 13,
                         UiFactory::p("warning"), Qt::AlignLeft, true);
    no_contract_line_->setObjectName("NoContractLine");
    // Hidden until _refresh_summary knows whether any contract exists, so that the warning does
    // not appear before the first refresh.
    no_contract_line_->setVisible(false);
    column->addWidget(no_contract_line_);
    content->addWidget(holder);
}

void SuppliersScreen::_refresh_summary(const SuppliersSummaryModel& m) {
    // The size check guards the fixed indexes below: without the three labels of _build_summary
    // there is nothing to write to.
    if (summary_shown_ == m || summary_values_.size() != 3) return;
    summary_values_[0]->setText(QString("%1/%2").arg(m.contracted).arg(m.total));
    // The three words are the Russian plural forms, as in 1 заказ, 2 заказа and 5 заказов.
    summary_values_[1]->setText(count_text(m.in_transit, "заказ", "заказа", "заказов"));
    summary_values_[2]->setText(m.earliest_day > 0 ? QString("день %1").arg(m.earliest_day)
                                                   : QString("—"));
    no_contract_line_->setVisible(m.contracted == 0);
    summary_shown_ = m;
}

// --- Contracts ---

CardModel SuppliersScreen::_contract_card(const ContractCardModel& s) {
    // The picture depends on the model and the palette alone. Anything new shown here has to
    // become a field of ContractCardModel, or _refresh_contracts will not notice when it changes.
    const QColor primary = UiFactory::p("primary");
    const QColor muted = UiFactory::p("text_muted");
    const QColor dim = UiFactory::p("text_dim");
    CardModel card;
    card.panel = "card";
    card.spacing = 8;

    CardItem icon = CardItem::of_texts(
        {{qs(s.icon), 22, s.contracted ? primary : muted, false, false, {}}}, 1, 0);
    icon.min_width = 28;
    card.rows.push_back(row_of(
        {std::move(icon),
         CardItem::of_texts({{qs(s.title), 18, UiFactory::p("text"), true, true, "SupplierTitle"},
                             line(qs(s.tagline), 12, dim)}),
         CardItem::of_chip(s.contracted
                               ? CardChip{"Договор есть", primary, true, {}, "ContractState"}
                               : CardChip{"Нет договора", muted, false, {}, "ContractState"})}));
    card.rows.push_back(
        row_of({wide_chip(QString::asprintf("Цена ×%.2f", s.price_mult), UiFactory::p("accent")),
                wide_chip(qs(s.delivery_title), UiFactory::p("info"))}));
    // The text is rounded but the colour uses the exact value: a reliability of 0.968 reads 97%
    // and still gets the "accent" colour, because it is under 0.97.
    card.rows.push_back(
        row_of({wide_chip(QString("Надёжность %1%").arg(std::lround(s.reliability * 100.0)),
                          key_color(reliability_color_key(s.reliability)), "Reliability"),
                wide_chip(QString::asprintf("Качество ×%.2f", s.quality), primary)}));
    card.rows.push_back(key_value("Мин. заказ", money(s.min_order), 14, dim, "MinOrder"));
    card.rows.push_back(row_of({CardItem::of_texts({line(qs(s.description), 12, dim)})}));
    // The rows below describe an offer, and the offer fields are filled only for a supplier
    // without a contract.
    if (s.contracted) return card;

    // There are three endings: an offer within the player's means gets an enabled button, one that
    // costs too much gets a disabled button with a hint under it, and a refused one gets the
    // reason and no button.
    if (s.offer_ok) {
        CardButton sign =
            CardButton::of("sign", QString("Заключить за %1").arg(money(s.cost)), "primary");
        sign.enabled = s.affordable;
        sign.min_height = 50;
        sign.font_size = 17;
        // The button's text names only the price, so the supplier's title is added to tell the
        // buttons of different cards apart. It has to be set before `sign` is moved into the row.
        sign.accessible_name = QString("%1: %2").arg(sign.text, qs(s.title));
        card.rows.push_back(row_of({CardItem::of_button(std::move(sign), 1)}));
        if (!s.affordable) {
            card.rows.push_back(row_of({CardItem::of_texts(
                {line("Не хватает денег: продайте товар и вернитесь к договору.", 12,
                      UiFactory::p("warning"), "OfferLine")})}));
        }
    } else {
        // When the service gives no reason, the supplier's unlock level is named instead.
        const QString reason =
            s.reason.empty() ? QString("нужен уровень %1").arg(s.unlock_level) : qs(s.reason);
        card.rows.push_back(
            row_of({CardItem::of_texts({line(QString("Пока недоступно: %1").arg(reason), 13,
                                             UiFactory::p("warning"), "OfferLine")})}));
    }
    return card;
}

void SuppliersScreen::_refresh_contracts() {
    std::vector<ContractCardModel> models = describe_contracts(game().state(), game().suppliers());
    // Money enters these models only through `affordable`, so a change in cash that does not cross
    // the cost of some offer ends here without repainting a card.
    if (contracts_shown_ == models) return;
    // The catalog's suppliers do not change while the game runs: a card keeps its supplier
    // and only its picture changes.
    bool same = contracts_shown_ && contracts_shown_->size() == models.size();
    // Cards can be reused only if the suppliers are the same ones in the same order and each card
    // pointer is still non-null. One mismatch stops the loop and leads to the full rebuild below.
    for (std::size_t i = 0; same && i < models.size(); ++i)
        same = (*contracts_shown_)[i].id == models[i].id && contract_cards_[i];
    if (same) {
        // Several cards can change at once: signing one contract changes its own card, and the
        // money spent can put other offers out of reach.
        for (std::size_t i = 0; i < models.size(); ++i)
            if (models[i] != (*contracts_shown_)[i])
                contract_cards_[i]->set_model(_contract_card(models[i]));
        contracts_shown_ = std::move(models);
        return;
    }
    clear_layout(contracts_box_);
    contract_cards_.clear();
    std::vector<QWidget*> cards;
    for (const ContractCardModel& m : models) {
        auto* card = new PaintedCard(_contract_card(m));
        card->setObjectName("ContractCard");
        card->setProperty("supplier_id", qs(m.id));
        // The slot gets its own copy of the id, since `models` is moved away at the end of this
        // method. The action's name is ignored because the one button on this card is the signing
        // button.
        const std::string id = m.id;
        connect(card, &PaintedCard::action_triggered, this, [this, id] { _sign(id); });
        cards.push_back(card);
        contract_cards_.emplace_back(card);
    }
    contracts_box_->addLayout(
        section("Договоры", cards, {"Каталог поставщиков пуст. Проверьте данные игры.", "▤"}));
    contracts_shown_ = std::move(models);
}

// --- Order form ---

void SuppliersScreen::_fill_form(QVBoxLayout* box, const OrderFormModel& form) {
    // The old cards were cleared from the box just before this call, so the pointers to them are
    // dropped first. Doing it ahead of the early return leaves quote_ null for an empty form, and
    // _update_quote then does nothing.
    lines_.clear();
    quote_ = nullptr;
    total_ = nullptr;
    warning_ = nullptr;
    order_button_ = nullptr;
    if (form.selected.empty()) {
        box->addWidget(UiFactory::empty_state(
            "Нет действующих договоров. Заключите договор — и здесь появится форма заказа.", "▤"));
        return;
    }

    auto* choices = new QWidget;
    choices->setObjectName("SupplierChoices");
    FlowGrid* grid = UiFactory::grid(2, 8, 8);
    grid->setContentsMargins(0, 0, 0, 0);
    choices->setLayout(grid);
    for (const SupplierChoice& c : form.suppliers) {
        // The selected supplier's button stands out by its style. `selected` is part of the form's
        // model, so choosing another supplier rebuilds the whole row of buttons and no style has
        // to be switched by hand.
        KitButton* b =
            UiFactory::button(qs(c.title), c.id == form.selected ? "primary" : "secondary", 46, 14);
        b->setObjectName("SupplierChoice");
        b->setProperty("supplier_id", qs(c.id));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const std::string id = c.id;
        connect(b, &QPushButton::clicked, this, [this, id] { _select(id); });
        grid->add(b);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    box->addWidget(choices);

    CardModel terms;
    terms.panel = "soft";
    terms.spacing = 4;
    terms.rows.push_back(
        row_of({CardItem::of_texts({line(QString("%1 · %2").arg(qs(form.title), qs(form.tagline)),
                                         13, UiFactory::p("text_dim"))})}));
    // The %s arguments point into temporary strings that live until the end of this full
    // expression, so they must not be taken into pointer variables beforehand. QString::asprintf
    // reads them as UTF-8.
    terms.rows.push_back(row_of({CardItem::of_texts(
        {line(QString::asprintf("Мин. заказ %s · качество ×%.2f · срок годности партии %s",
                                money(form.min_order).toUtf8().constData(), form.quality,
                                shelf_life_change(form.quality).c_str()),
              12, UiFactory::p("text_muted"), "SupplierTerms")})}));
    auto* info = new PaintedCard(std::move(terms));
    info->setObjectName("SupplierInfo");
    box->addWidget(info);

    // There is no return here: the totals card is still added below, with ordering disabled
    // because no items can be chosen.
    if (form.lines.empty()) {
        box->addWidget(UiFactory::empty_state(
            "Этот поставщик не возит доступные вам товары. Выберите другого.", "◇"));
    }
    for (const OrderLineModel& l : form.lines) box->addWidget(_order_line(l));
    box->addWidget(_totals_card(form));
}

CardModel SuppliersScreen::_order_line_card(const OrderLineModel& l, int qty) {
    // The quantity is a separate argument because OrderLineModel does not hold it. A stepper press
    // therefore leaves the form's model equal to the shown one, and the form is not rebuilt under
    // the player's finger.
    CardModel card;
    card.panel = "soft";
    card.spacing = 6;
    CardItem icon =
        CardItem::of_texts({{qs(l.icon),
                             20,
                             UiTheme::tinted_text(UiTheme::category_color(qs(l.category))),
                             false,
                             false,
                             {}}},
                           1, 0);
    icon.min_width = 24;
    card.rows.push_back(row_of(
        {std::move(icon),
         CardItem::of_texts({{qs(l.title), 16, UiFactory::p("text"), true, true, "ProductTitle"}}),
         CardItem::of_texts({{QString::asprintf("%.1f ₽", l.unit_price), 16,
                              UiFactory::p("accent"), true, false, "UnitPrice"}},
                            1, 0)}));

    std::vector<CardItem> row = {
        CardItem::of_texts({line(QString("Остаток %1 · срок %2")
                                     .arg(l.stock)
                                     .arg(count_text(l.shelf_life, "день", "дня", "дней")),
                                 12, UiFactory::p("text_dim"), "OrderLineStock")})};
    // The bounds 0 and QTY_MAX must match those in _step, which works out the new quantity when
    // one of these buttons is pressed.
    for (CardItem& piece :
         Stepper::card_pieces(qty, 0, QTY_MAX, QString::number(qty),
                              UiFactory::p(qty > 0 ? "primary" : "text_dim"), qs(l.title)))
        row.push_back(std::move(piece));
    card.rows.push_back(row_of(std::move(row), 6));
    return card;
}

PaintedCard* SuppliersScreen::_order_line(const OrderLineModel& l) {
    // A rebuilt form picks up the quantity chosen earlier, also one chosen while another supplier
    // was selected. No entry means 0.
    const int* had = quantities_.find(l.product_id);
    auto* card = new PaintedCard(_order_line_card(l, had ? *had : 0));
    card->setObjectName("OrderLine");
    card->setProperty("product_id", qs(l.product_id));
    // Taken before the card is added, so it is the card's own position: 0 for the first line. The
    // slot keeps the index rather than a reference to the entry, because lines_ may move its
    // entries as it grows.
    const std::size_t index = lines_.size();
    connect(card, &PaintedCard::action_triggered, this, [this, index](const QString& id) {
        // Every action other than "plus" counts as a step down.
        _step(index, id == "plus" ? QTY_STEP : -QTY_STEP);
    });
    lines_.emplace_back(l, card);
    return card;
}

QWidget* SuppliersScreen::_totals_card(const OrderFormModel& form) {
    auto* card = new KeyValueCard("card", 15);
    card->setObjectName("QuoteCard");
    card->body()->setSpacing(8);
    QHBoxLayout* head = UiFactory::hbox(8);
    KitLabel* heading = UiFactory::title("Итог заказа", 18);
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    head->addWidget(heading, 1);
    head->addWidget(UiFactory::chip(qs(form.delivery_title), UiFactory::p("info")), 0,
                    Qt::AlignVCenter);
    card->body()->insertLayout(0, head);
    // These captions are also the keys by which _update_quote sets the values, so a caption
    // changed here has to be changed there too. The values are placeholders until that call.
    card->add_row("Позиции", "—", UiFactory::p("text_dim"));
    card->add_row("Сумма", money(0), UiFactory::p("text"));
    card->add_row("Скидка", "—", UiFactory::p("primary"));
    card->add_row("Доставка", "—", UiFactory::p("text"));
    card->body()->addWidget(UiFactory::divider());

    QHBoxLayout* total_row = UiFactory::hbox(8);
    total_row->addWidget(UiFactory::title("Итого", 18), 1, Qt::AlignVCenter);
    total_ = UiFactory::title(money(0), 22, UiFactory::p("accent"));
    total_->setObjectName("QuoteTotal");
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total_row->addWidget(total_);
    card->body()->addLayout(total_row);

    warning_ = UiFactory::label({}, 13, UiFactory::p("warning"), Qt::AlignLeft, true);
    warning_->setObjectName("QuoteWarning");
    warning_->setVisible(false);
    card->body()->addWidget(warning_);

    order_button_ = UiFactory::button("Оформить поставку", "primary", 56, 18);
    order_button_->setObjectName("PlaceOrder");
    connect(order_button_, &QPushButton::clicked, this, [this] { _place_order(); });
    card->body()->addWidget(order_button_);
    // Set last, when total_, warning_ and order_button_ already exist: _update_quote checks only
    // quote_ and then uses all four.
    quote_ = card;
    return card;
}

PaintedCard* SuppliersScreen::line_card(const std::string& product_id) const {
    // Only the lines of the form now shown are searched, so a product that the selected supplier
    // does not bring gives null.
    for (const auto& [model, card] : lines_)
        if (model.product_id == product_id) return card;
    return nullptr;
}

std::vector<PaintedCard*> SuppliersScreen::line_cards() const {
    std::vector<PaintedCard*> out;
    // The cards come in the order of the form, and the pointers serve only until the form is
    // filled again, which replaces every card.
    for (const auto& [model, card] : lines_) out.push_back(card);
    return out;
}

void SuppliersScreen::_step(std::size_t index, int delta) {
    if (index >= lines_.size()) return;
    const auto& [model, card] = lines_[index];
    const int* had = quantities_.find(model.product_id);
    const int was = had ? *had : 0;
    const int qty = Stepper::stepped(was, delta, 0, QTY_MAX);
    // A press that leaves the quantity as it was, such as "−" at 0, needs neither a repaint nor a
    // new quote.
    if (qty == was) return;
    // Reaching 0 removes the entry instead of storing a zero, which keeps the rule that the map
    // holds only quantities above 0. A product chosen again later therefore counts as newly added.
    if (qty > 0)
        quantities_.insert_or_assign(model.product_id, qty);
    else
        quantities_.erase(model.product_id);
    // Only this card and the totals depend on the quantity, so a full refresh is not needed.
    card->set_model(_order_line_card(model, qty));
    _update_quote();
}

void SuppliersScreen::_update_quote() {
    // Without a selected supplier the form has no totals card to write to.
    if (!quote_ || selected_.empty()) return;
    const OrderLines items = order_items(game().suppliers(), selected_, quantities_);
    const QuoteModel q = describe_quote(game().state(), game().suppliers(), selected_, items);
    quote_->set_value("Позиции", QString("%1 поз. · %2 ед.").arg(q.positions).arg(q.units),
                      UiFactory::p("text_dim"));
    quote_->set_value("Сумма", money(q.subtotal), UiFactory::p("text"));
    // The small threshold keeps a rounding remainder from being shown as a discount of nothing;
    // such values get the dash.
    quote_->set_value("Скидка", q.discount > 0.0001 ? "−" + money(q.discount) : QString("—"),
                      UiFactory::p("primary"));
    quote_->set_value("Доставка",
                      q.arrives_day > 0 ? QString("день %1").arg(q.arrives_day) : QString("—"),
                      UiFactory::p("text"));
    total_->setText(money(q.total));
    warning_->setText(qs(q.warning));
    warning_->setVisible(!q.warning.empty());
    // The service's quote decides whether ordering is possible. With nothing chosen, or with an
    // order it refuses, the button is disabled and the warning above it says why.
    order_button_->setEnabled(q.can_order);
}

// --- Transit ---

QString SuppliersScreen::_arrival_text(const TransitOrderModel& o) {
    // With today being day 12, arrivals on days 12, 13 and 15 read "уже сегодня", "завтра" and
    // "через 3 дн.".
    if (o.days_left == 0) return QString("день %1 · уже сегодня").arg(o.arrives_day);
    if (o.days_left == 1) return QString("день %1 · завтра").arg(o.arrives_day);
    return QString("день %1 · через %2 дн.").arg(o.arrives_day).arg(o.days_left);
}

CardModel SuppliersScreen::_transit_card(const TransitOrderModel& o) {
    CardModel card;
    card.panel = "card";
    card.spacing = 6;
    // An order whose supplier has no title is headed by its number alone.
    const QString head = o.supplier_title.empty()
                             ? QString("Заказ №%1").arg(o.id)
                             : QString("%1 · заказ №%2").arg(qs(o.supplier_title)).arg(o.id);
    card.rows.push_back(
        row_of({CardItem::of_texts({{head, 16, UiFactory::p("text"), true, true, "OrderHead"}}),
                CardItem::of_chip({"В пути", UiFactory::p("info"), false, {}, "OrderState"})}));
    card.rows.push_back(row_of({CardItem::of_texts(
        {line(o.contents.empty() ? QString("Состав уточняется") : qs(o.contents), 13,
              UiFactory::p("text_dim"), "OrderContents")})}));
    card.rows.push_back(key_value("Сумма", money(o.total), 14, UiFactory::p("text"), "OrderTotal"));
    card.rows.push_back(
        key_value("Прибудет", _arrival_text(o), 14, UiFactory::p("info"), "OrderArrival"));
    return card;
}

void SuppliersScreen::_fill_transit(QVBoxLayout* box, const TransitModel& transit) {
    // With no orders there is nothing to speed up, so the advert card is left out as well.
    if (transit.orders.empty()) {
        box->addWidget(UiFactory::empty_state(
            "Активных поставок нет. Оформите заказ — он появится здесь со сроком прибытия.", "➤"));
        return;
    }
    for (const TransitOrderModel& o : transit.orders) {
        auto* card = new PaintedCard(_transit_card(o));
        card->setObjectName("TransitCard");
        box->addWidget(card);
    }
    auto* fast = new PaintedCard(_fast_delivery_card(transit));
    fast->setObjectName("FastDelivery");
    // The card has a single button, so the slot does not look at which action was triggered.
    connect(fast, &PaintedCard::action_triggered, this, [this] { _speed_up(); });
    box->addWidget(fast);
}

CardModel SuppliersScreen::_fast_delivery_card(const TransitModel& transit) {
    CardModel card;
    card.panel = "soft";
    card.spacing = 6;
    card.rows.push_back(
        row_of({CardItem::of_texts({line("Ускорить поставки", 15, UiFactory::p("text"))})}));
    card.rows.push_back(row_of({CardItem::of_texts(
        {line("Одна добровольная реклама — все заказы приедут уже завтра. Без рекламы поставки "
              "идут по графику.",
              12, UiFactory::p("text_dim"))})}));
    if (transit.reward_used) {
        card.rows.push_back(row_of(
            {CardItem::of_texts({line("Сегодня награда уже использована — возвращайтесь завтра.",
                                      12, UiFactory::p("text_muted"), "RewardUsed")})}));
    }
    CardButton speed = CardButton::of("speed_up", "▶ Ускорить доставку", "reward");
    // Both flags are as old as the model this card was drawn from. _speed_up therefore reads the
    // orders and the reward again when the button is pressed.
    speed.enabled = !transit.reward_used && !transit.ads_busy;
    speed.min_height = 52;
    speed.font_size = 17;
    card.rows.push_back(row_of({CardItem::of_button(std::move(speed), 1)}));
    return card;
}

// --- Actions ---

void SuppliersScreen::_select(const std::string& supplier_id) {
    if (supplier_id == selected_) return;
    // Set before refresh, which keeps it as long as the supplier is contracted, and the buttons
    // offer only contracted ones. The quantities stay, so products that both suppliers bring keep
    // their numbers.
    selected_ = supplier_id;
    refresh();
}

void SuppliersScreen::_sign(const std::string& supplier_id) {
    const ActionResult r = game().suppliers().sign_contract(supplier_id);
    // Both outcomes are reported to the player; after a refusal the selection and the form stay as
    // they were.
    act(r, r.ok ? QString("Договор заключён") : QString("Не удалось заключить договор"));
    if (!r.ok) return;
    // The newly signed supplier becomes the selected one, so its form opens at once. By now its
    // contract exists, and settle_selection in refresh keeps the choice.
    selected_ = supplier_id;
    refresh();
}

void SuppliersScreen::_place_order() {
    if (selected_.empty()) return;
    // The same function prepares the items for the quote, so what is ordered is what the totals
    // card has priced.
    const OrderLines items = order_items(game().suppliers(), selected_, quantities_);
    if (items.empty()) return;
    const ActionResult r = game().suppliers().place_order(selected_, items);
    act(r, r.ok ? QString("Поставка оформлена") : QString("Не удалось оформить поставку"));
    // After a refusal the quantities are kept, and the player can correct the order instead of
    // entering it again.
    if (!r.ok) return;
    // The form starts afresh: its steppers are built again at zero.
    quantities_.clear();
    // The form's model holds no quantities and may well equal the shown one after an order.
    // Without this reset the cards would then go on showing the old numbers over an empty map.
    form_.shown.reset();
    refresh();
}

void SuppliersScreen::_speed_up() {
    const GameState& state = game().state();
    // Checked before any advert starts, because an order may have arrived since the card was drawn
    // and the player would then watch for nothing.
    if (game().suppliers().pending_orders().empty()) {
        UiFactory::toast(this, "Сейчас нет активных поставок", "info");
        return;
    }
    if (state.reward_used_today(Econ::REWARD_FAST_DELIVERY)) {
        UiFactory::toast(this, "Сегодня ускорение уже получено — завтра снова", "info");
        return;
    }
    RewardedTexts texts;
    texts.busy = QString();
    texts.unavailable = "Реклама сейчас недоступна — попробуйте позже";
    texts.failed = "Награда не получена — заказы идут по графику";
    texts.tone = "warn";
    run_rewarded(
        this, game(), std::string(Econ::REWARD_FAST_DELIVERY),
        [this](const RewardedOutcome& outcome) {
            // Any ending other than a granted reward stops here, with no delivery result to
            // report.
            if (outcome.end != RewardedOutcome::End::GRANTED) return;
            // A granted reward can still carry a failed action, so its own result chooses the
            // message and the tone.
            const ActionResult& r = outcome.grant;
            act(r, r.ok ? QString("Доставка ускорена") : QString("Не удалось ускорить доставку"),
                r.ok ? "good" : "warn");
        },
        std::move(texts));
}

}  // namespace dvl::ui
