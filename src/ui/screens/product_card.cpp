/*
 * Builds the product sheet and keeps its figures in step with the game. Opening stores the product
 * and slot, builds the widgets, subscribes to the state's change signal and shows the sheet. The
 * live labels start as dashes and are filled by refresh(), which runs at the end of a successful
 * build and again after state changes. Price, promotion, order and removal act on the game's
 * services, while the order quantity belongs to the card alone and is redrawn directly. The
 * widgets are held through QPointer, so a pointer turns null when its widget is deleted.
 */
#include "ui/screens/product_card.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "services/supplier_manager.h"
#include "ui/kit/base_screen.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widgets.h"
#include "ui/kit/text.h"
#include "ui/kit/touch_scroll_container.h"
#include "ui/kit/ui_factory.h"
#include "ui/kit/ui_theme.h"

namespace dvl::ui {

namespace {

// Until the first refresh the live figures read as a dash.
constexpr const char* DASH = "—";

KitLabel* caption(const QString& text) {
    return UiFactory::label(text, 10, UiFactory::p("text_muted"));
}

// A soft box of the figures grid: a caption over a value that may wrap.
KitPanel* stat_box(const QString& caption_text, KitLabel* value) {
    KitPanel* box = UiFactory::panel("soft");
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    box->body()->setSpacing(2);
    box->body()->addWidget(caption(caption_text));
    box->body()->addWidget(value);
    return box;
}

KitLabel* stat_value(const QString& text, const QString& color_key, const QString& name) {
    KitLabel* value = UiFactory::label(text, 17, UiFactory::p(color_key), Qt::AlignLeft, true);
    value->setObjectName(name);
    return value;
}

// A null label is skipped: the members passed here are empty until the body is built and become
// null again once their widgets are deleted.
void set_value(KitLabel* label, const QString& text, const QString& color_key) {
    if (!label) return;
    label->setText(text);
    label->set_color(UiFactory::p(color_key));
}

}  // namespace

ProductCard::ProductCard(dvl::Game& game, QWidget* parent)
    : Sheet(parent, QStringLiteral("ProductCard")), game_(game) {
    set_freed_by_opener(true);
    set_escape([this] { dismiss(); });
}

ProductCard::~ProductCard() = default;

// The three fields come first because build() reads them for the catalog lookup, the shelf text
// and the remove button. Opening again replaces the content and keeps an existing subscription;
// the order quantity is not reset here, so it carries over from the previous opening.
void ProductCard::open(const QString& product_id, int shelf_index, int slot_index) {
    product_id_ = product_id;
    shelf_index_ = shelf_index;
    slot_index_ = slot_index;
    UiTheme::apply(this);
    build();
    subscribe();
    raise();
    show();
}

// Called from open() and when the card gets a parent again, so it has to tolerate repeats: a live
// connection is kept rather than doubled, which would run the handler twice per change. Without a
// parent nothing is connected, and the ParentChange branch of event() makes up for it later.
void ProductCard::subscribe() {
    if (changed_conn_.connected() || !parentWidget()) return;
    changed_conn_ = game_.state().state_changed.connect([this] {
        // The changes of one event make one refresh, after the event has been handled.
        if (refresh_queued_) return;
        // Marks a refresh as pending until the timer fires. If one click changes the state three
        // times, the first signal queues the refresh and the other two return at the check above.
        refresh_queued_ = true;
        // The zero delay puts the refresh into the event loop's next round. Passing this as the
        // context drops the call if the card is destroyed before then.
        QTimer::singleShot(0, this, [this] {
            // Cleared before refreshing, so that a change signalled during the refresh can queue
            // another one.
            refresh_queued_ = false;
            // The card may have left the tree between the signal and the timer; it is then
            // disconnected and the pending refresh is dropped.
            if (is_subscribed()) refresh();
        });
    });
}

// Qt sends ParentChange after the parent has been replaced, so parentWidget() is already the new
// one, or null when the card was taken out. The built_ condition leaves a card that was never
// opened, or that found no product, unsubscribed here. The base class still gets every event.
bool ProductCard::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        // Out of the tree the card no longer listens; put back, it listens again.
        if (!parentWidget())
            changed_conn_.disconnect();
        else if (built_)
            subscribe();
    }
    return Sheet::event(event);
}

void ProductCard::build() {
    // Stays false while the old widgets go and the new ones are made, so a refresh in between does
    // nothing. It also remains false when the product is unknown, since that content has no live
    // figures.
    built_ = false;
    // Removes the content of an earlier opening; without this a second open() would stack another
    // dialog under the first.
    clear_layout(Sheet::column());
    const QMargins inset = UiFactory::safe_insets(this);
    set_margins(16 + inset.left(), 24 + inset.top(), 16 + inset.right(), 24 + inset.bottom());

    KitPanel* dialog = add_dialog(UiFactory::panel("dialog"), {}, 1);
    dialog->setObjectName("ProductCardDialog");
    QVBoxLayout* column = UiFactory::vbox(10);
    dialog->body()->addLayout(column);

    const ProductData* product = Catalog::product(product_id_.toStdString());
    if (!product) {
        build_missing(column);
        return;
    }
    const QColor tint = UiTheme::category_color(qs(product->category));

    QHBoxLayout* header = UiFactory::hbox(10);
    KitPanel* badge = UiFactory::chip(qs(product->short_label), tint, true);
    badge->setObjectName("CardBadge");
    badge->setMinimumSize(54, 44);
    header->addWidget(badge, 0, Qt::AlignVCenter);
    QVBoxLayout* titles = UiFactory::vbox(1);
    // The heading wraps and takes the spare width, so a long product title grows downwards between
    // the badge and the close button.
    KitLabel* heading = UiFactory::title(qs(product->title), 22);
    heading->setObjectName("CardTitle");
    heading->setWordWrap(true);
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titles->addWidget(heading);
    KitLabel* category = UiFactory::label(qs(Catalog::category_title(product->category)), 12,
                                          UiTheme::legible_on(tint, UiFactory::p("surface")));
    category->setObjectName("CardCategory");
    titles->addWidget(category);
    header->addLayout(titles, 1);
    KitButton* close = UiFactory::icon_button("×", 40, "icon");
    close->setObjectName("CardClose");
    connect(close, &QPushButton::clicked, this, &Sheet::dismiss);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    KitLabel* description = UiFactory::muted(qs(product->description), 13);
    description->setObjectName("CardDescription");
    column->addWidget(description);

    TouchScrollContainer* scroll = UiFactory::scroll();
    scroll->setObjectName("CardScroll");
    scroll->setMinimumHeight(360);
    scroll->setWidget(build_body());
    column->addWidget(scroll, 1);

    KitButton* done = UiFactory::button("Готово", "secondary", 52, 17);
    done->setObjectName("CardDone");
    done->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(done, &QPushButton::clicked, this, &Sheet::dismiss);
    column->addWidget(done);

    // Must be set before the call below, because refresh() returns at once while it is false. That
    // call replaces the dashes before open() shows the sheet.
    built_ = true;
    refresh();
}

void ProductCard::build_missing(QVBoxLayout* column) {
    // A product the catalog does not know has nothing to show or act on; the card still
    // closes as any other.
    QHBoxLayout* header = UiFactory::hbox(10);
    KitLabel* heading = UiFactory::title("Товар не найден", 22);
    heading->setObjectName("CardTitle");
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header->addWidget(heading, 1);
    KitButton* close = UiFactory::icon_button("×", 40, "icon");
    close->setObjectName("CardClose");
    connect(close, &QPushButton::clicked, this, &Sheet::dismiss);
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(UiFactory::muted("Этого товара больше нет в ассортименте.", 13));
    column->addStretch(1);
    KitButton* done = UiFactory::button("Готово", "secondary", 52, 17);
    done->setObjectName("CardDone");
    done->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(done, &QPushButton::clicked, this, &Sheet::dismiss);
    column->addWidget(done);
    // With little content the dialog should not fill the height: the Maximum policy stops it at
    // its size hint, and the alignment centres it in the sheet's column.
    dialog()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    Sheet::column()->setAlignment(dialog(), Qt::AlignVCenter);
}

// Makes the scrolling part of the card and returns it for the scroll area to take. Labels kept in
// members get a dash, or an empty text for the order reason, and refresh() fills them; the other
// labels are written here with their final text.
QWidget* ProductCard::build_body() {
    const GameState& state = game_.state();
    const std::string id = product_id_.toStdString();

    auto* page = new QWidget;
    page->setObjectName("CardBody");
    // Never wider than the scroll area: a long line wraps or is cut, the page is not pushed
    // off the right edge.
    page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QVBoxLayout* body = UiFactory::vbox(9);
    page->setLayout(body);

    // Sale price with its steps and the range it may move in.
    KitPanel* price_panel = UiFactory::panel("soft");
    price_panel->setObjectName("CardPricePanel");
    price_panel->body()->setSpacing(4);
    QHBoxLayout* price_row = UiFactory::hbox(8);
    QVBoxLayout* price_text = UiFactory::vbox(2);
    price_text->addWidget(caption("ЦЕНА ПРОДАЖИ"));
    price_value_ = UiFactory::title(DASH, 27, UiFactory::p("accent"));
    price_value_->setObjectName("CardPrice");
    price_text->addWidget(price_value_);
    price_row->addLayout(price_text, 1);
    KitButton* minus = UiFactory::icon_button("−", 44, "secondary");
    minus->setObjectName("CardPriceMinus");
    // The buttons hand over only a signed step; step_price() applies the limits, so neither button
    // needs to know the range.
    connect(minus, &QPushButton::clicked, this, [this] { step_price(-PRICE_STEP); });
    KitButton* plus = UiFactory::icon_button("+", 44, "secondary");
    plus->setObjectName("CardPricePlus");
    connect(plus, &QPushButton::clicked, this, [this] { step_price(PRICE_STEP); });
    price_row->addWidget(minus, 0, Qt::AlignVCenter);
    price_row->addWidget(plus, 0, Qt::AlignVCenter);
    price_panel->body()->addLayout(price_row);
    const auto [low, high] = state.price_bounds(id);
    KitLabel* range = UiFactory::label(QString("Диапазон: %1 – %2").arg(money(low), money(high)),
                                       11, UiFactory::p("text_muted"));
    range->setObjectName("CardRange");
    price_panel->body()->addWidget(range);
    body->addWidget(price_panel);

    // The six figures, two to a row.
    FlowGrid* grid = UiFactory::grid(2, 8, 8);
    grid->add(stat_box("Закупка у лучшего",
                       stat_value(money(state.get_buy_price(id)), "text", "CardBuyPrice")));
    margin_value_ = stat_value(DASH, "text", "CardMargin");
    grid->add(stat_box("Маржа", margin_value_));
    stock_value_ = stat_value(DASH, "text", "CardStock");
    grid->add(stat_box("Остаток", stock_value_));
    expiry_value_ = stat_value(DASH, "text", "CardExpiry");
    grid->add(stat_box("Ближайший срок", expiry_value_));
    demand_value_ = stat_value(DASH, "info", "CardDemand");
    grid->add(stat_box("Прогноз спроса", demand_value_));
    // Opened without a slot the card stands on no shelf, and says so rather than "№0".
    const QString place = has_slot()
                              ? QString("№%1 · место %2").arg(shelf_index_ + 1).arg(slot_index_ + 1)
                              : QString(DASH);
    grid->add(stat_box("Полка", stat_value(place, "text_dim", "CardShelf")));
    body->addLayout(grid);

    promo_button_ = UiFactory::button(DASH, "accent", 46, 14);
    promo_button_->setObjectName("CardPromo");
    promo_button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(promo_button_, &QPushButton::clicked, this, &ProductCard::start_promo);
    QHBoxLayout* promo_row = UiFactory::hbox(0);
    promo_row->addWidget(promo_button_, 1);
    body->addLayout(promo_row);

    // Ordering from the best supplier without leaving the store.
    KitPanel* order_panel = UiFactory::panel("soft");
    order_panel->setObjectName("CardOrderPanel");
    order_panel->body()->setSpacing(7);
    order_panel->body()->addWidget(caption("БЫСТРАЯ ЗАКУПКА"));
    supplier_hint_ = UiFactory::label(DASH, 11, UiFactory::p("text_muted"), Qt::AlignLeft, true);
    supplier_hint_->setObjectName("CardSupplierHint");
    order_panel->body()->addWidget(supplier_hint_);
    QHBoxLayout* qty_row = UiFactory::hbox(8);
    KitButton* qty_minus = UiFactory::icon_button("−", 40, "secondary");
    qty_minus->setObjectName("CardQtyMinus");
    connect(qty_minus, &QPushButton::clicked, this, [this] { step_quantity(-QUANTITY_STEP); });
    // Written with the real quantity from the start, since refresh() does not touch this label;
    // later changes come from step_quantity().
    quantity_label_ = UiFactory::label(QString("%1 шт").arg(order_quantity_), 16,
                                       UiFactory::p("text"), Qt::AlignCenter);
    quantity_label_->setObjectName("CardQty");
    quantity_label_->setMinimumSize(64, 40);
    KitButton* qty_plus = UiFactory::icon_button("+", 40, "secondary");
    qty_plus->setObjectName("CardQtyPlus");
    connect(qty_plus, &QPushButton::clicked, this, [this] { step_quantity(QUANTITY_STEP); });
    order_total_ = UiFactory::label(DASH, 14, UiFactory::p("primary"), Qt::AlignRight);
    order_total_->setObjectName("CardTotal");
    qty_row->addWidget(qty_minus);
    qty_row->addWidget(quantity_label_);
    qty_row->addWidget(qty_plus);
    qty_row->addStretch(1);
    qty_row->addWidget(order_total_);
    order_panel->body()->addLayout(qty_row);
    KitButton* order_button = UiFactory::button("Заказать у поставщика", "primary", 48, 15);
    order_button->setObjectName("CardOrder");
    order_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(order_button, &QPushButton::clicked, this, &ProductCard::order);
    order_panel->body()->addWidget(order_button);
    order_button_ = order_button;
    // Why the order cannot be placed, said before the player tries.
    order_reason_ = UiFactory::label({}, 12, UiFactory::p("warning"), Qt::AlignLeft, true);
    order_reason_->setObjectName("CardOrderReason");
    // Hidden until update_order_total() gets an offer that cannot be placed, so an orderable
    // product leaves no empty row.
    order_reason_->hide();
    order_panel->body()->addWidget(order_reason_);
    body->addWidget(order_panel);

    // A card opened without a slot has nothing to take off a shelf, so the button is not created;
    // ask_remove() checks the same condition again.
    if (has_slot()) {
        KitButton* remove = UiFactory::button("Убрать с полки", "ghost", 46, 15);
        remove->setObjectName("CardRemove");
        remove->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(remove, &QPushButton::clicked, this, &ProductCard::ask_remove);
        body->addWidget(remove);
    }
    body->addStretch(1);
    return page;
}

// Rewrites the live labels from the current state without rebuilding any widget, so the scroll
// position and the chosen quantity survive. An unknown product ends it early, before any price or
// stock is asked for.
void ProductCard::refresh() {
    if (!built_) return;
    const std::string id = product_id_.toStdString();
    if (!Catalog::product(id)) return;
    const GameState& state = game_.state();

    const double sale = state.get_price(id);
    const double buy = state.get_buy_price(id);
    if (price_value_) price_value_->setText(money(sale));

    // Margin is the share of the sale price, not the markup on the purchase: selling at 100 what
    // costs 70 gives 30%, not 43%. The 0.01 floor keeps a zero price from dividing by zero.
    const double margin = (sale - buy) / std::max(0.01, sale) * 100.0;
    // The colour follows the unrounded margin, so 29.6 reads as 30% but is still drawn as a
    // warning.
    set_value(margin_value_, QString("%1%").arg(std::lround(margin)),
              margin >= 30.0 ? "primary" : "warning");

    const int stock = state.stock_count(id);
    set_value(stock_value_, QString("%1 шт").arg(stock), stock >= 10 ? "primary" : "danger");

    const int days = state.days_until_expiry(id);
    const QString days_color = days >= 0 && days <= 1 ? "danger" : days <= 3 ? "warning" : "text";
    set_value(expiry_value_, days < 0 ? QString(DASH) : QString("%1 дн.").arg(days), days_color);

    if (demand_value_)
        demand_value_->setText(QString::asprintf("%.1f шт", game_.economy().daily_demand(id)));

    // A state change can alter the offer even though the quantity stayed the same, so the order
    // block is worked out again with the other figures.
    update_order_total();

    if (promo_button_) {
        const bool running = state.is_promo_active(id);
        promo_button_->setText(
            running ? QString("Акция идёт · %1 дн.").arg(state.promo_days(id))
                    : QString("Акция −15% на 2 дня · %1").arg(money(Econ::PROMO_COST)));
        // A running promotion cannot be started twice from here; the button then serves as a label
        // with the days left and is enabled again by a later refresh.
        promo_button_->setEnabled(!running);
    }
}

// Runs on every refresh and quantity step. An offer whose supplier is not in the catalog shows
// dashes for name, delivery and total, while the button and the reason depend on offer.ok alone.
void ProductCard::update_order_total() {
    // Hint, total, button and reason all show the one offer the order button would place.
    const BestOffer offer =
        game_.suppliers().best_offer(product_id_.toStdString(), order_quantity_);
    const SupplierData* supplier = Catalog::supplier(offer.supplier_id);
    if (supplier_hint_) {
        supplier_hint_->setText(QString("Лучший: %1 · доставка %2")
                                    .arg(supplier ? qs(supplier->title) : QString(DASH),
                                         supplier ? mid_phrase(qs(supplier->delivery_title()))
                                                  : QString(DASH)));
    }
    if (order_total_) order_total_->setText(supplier ? money(offer.total) : QString(DASH));
    if (order_button_) order_button_->setEnabled(offer.ok);
    if (order_reason_) {
        order_reason_->setText(offer.ok ? QString() : qs(offer.reason));
        order_reason_->setVisible(!offer.ok);
    }
}

// The limits are read afresh for each step, and the result stops at them: with a range of 40 to
// 60, a price of 59.8 plus 0.5 becomes 60. The label is not written here; it follows when the
// state reports the change.
void ProductCard::step_price(double step) {
    const std::string id = product_id_.toStdString();
    GameState& state = game_.state();
    const auto [low, high] = state.price_bounds(id);
    state.set_price(id, std::clamp(state.get_price(id) + step, low, high));
}

// Starting from 25, steps down give 15 and then 10, because 5 is below the minimum; the next step
// up gives 20, not 25. Upwards, 195 is followed by 200. No game state changes, so no signal
// arrives and the label and offer are updated here.
void ProductCard::step_quantity(int step) {
    order_quantity_ = std::clamp(order_quantity_ + step, MIN_QUANTITY, MAX_QUANTITY);
    if (quantity_label_) quantity_label_->setText(QString("%1 шт").arg(order_quantity_));
    update_order_total();
}

void ProductCard::start_promo() {
    show_result(game_.state().start_promo(product_id_.toStdString()));
}

// Sends the same product and quantity that update_order_total() asked about, so the order matches
// the offer on display.
void ProductCard::order() {
    show_result(game_.suppliers().quick_order(product_id_.toStdString(), order_quantity_));
}

void ProductCard::ask_remove() {
    if (!has_slot()) return;
    // The indexes are copied for the callback, so the answer applies to the slot the question was
    // asked about even if the card has since been opened for another.
    const int shelf = shelf_index_;
    const int slot = slot_index_;
    QPointer<ProductCard> self(this);
    UiFactory::confirm(
        this, "Убрать товар?", "Товар останется на складе, но освободит место на полке.",
        [self, shelf, slot] {
            // The card may be gone by the time the player confirms; the QPointer is null then and
            // nothing is removed.
            if (!self) return;
            self->game_.state().remove_from_slot(shelf, slot);
            self->dismiss();
        },
        "Убрать", true, "Отмена");
}

// Climbs from the card's parent to the nearest BaseScreen and hands the result over once. The
// action has already been carried out by this point, so with no such ancestor its effect stays and
// only the message is lost.
void ProductCard::show_result(const ActionResult& result) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* screen = qobject_cast<BaseScreen*>(w)) {
            screen->act(result);
            return;
        }
    }
}

}  // namespace dvl::ui
