// What opens over the store screen: the product picker, the shelf shop and the product card.
// The two layers lie outside the page's blocks, so a refresh leaves them as they are.

#include <QVBoxLayout>
#include <cmath>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/game_state.h"
#include "services/game.h"
#include "ui/kit/sheet.h"
#include "ui/kit/ui_factory.h"
#include "ui/screens/product_card.h"
#include "ui/screens/store_screen.h"
#include "ui/screens/store_screen_text.h"

namespace dvl::ui {

using store_text::money;
using store_text::qs;

// A sheet holding the usual dialog: a title with its close button, one muted line and a
// scrolling list filling the rest, held in `held` until it closes. Answers the list's column
// for the caller's cards.
QVBoxLayout* StoreScreen::_open_layer(QPointer<QWidget>& held, const QString& name,
                                      const QString& heading, const QString& line) {
    Sheet* layer = UiFactory::overlay(this);
    layer->setObjectName(name);
    layer->set_margins(14, 24, 14, 24);
    held = layer;
    connect(layer, &Sheet::closed, this, [&held, layer] {
        if (held == layer) held = nullptr;
    });
    return layer->add_list_dialog(heading, line);
}

void StoreScreen::_close_layer(QPointer<QWidget>& layer) {
    if (auto* sheet = qobject_cast<Sheet*>(layer.data())) sheet->dismiss();
    layer = nullptr;
}

// --- Product picker ---

void StoreScreen::open_picker(int shelf, int slot) {
    if (picker_) return;
    QVBoxLayout* list =
        _open_layer(picker_, "ProductPicker", "Что поставить?",
                    QString("Полка %1, место %2. Товар можно переместить с другой полки.")
                        .arg(shelf + 1)
                        .arg(slot + 1));
    const std::vector<const ProductData*> products = game().state().unlocked_products();
    for (std::string_view category : Catalog::CATEGORY_ORDER) {
        bool header = false;
        for (const ProductData* product : products) {
            if (product->category != category) continue;
            if (!header) {
                list->addLayout(UiFactory::section_header(qs(Catalog::category_title(category))));
                header = true;
            }
            list->addWidget(_build_picker_card(*product, shelf, slot));
        }
    }
    list->addStretch(1);
}

QWidget* StoreScreen::_build_picker_card(const dvl::ProductData& product, int shelf, int slot) {
    const GameState& state = game().state();
    KitPanel* card = UiFactory::panel("soft");
    card->setObjectName("PickerCard");
    QHBoxLayout* row = UiFactory::hbox(8);
    KitPanel* badge = UiFactory::chip(qs(product.short_label),
                                      QColor(qs(Catalog::category_color(product.category))), true);
    badge->setMinimumSize(48, 40);
    row->addWidget(badge);

    const double buy = state.get_buy_price(product.id);
    const double price = state.get_price(product.id);
    const long margin = std::lround((price - buy) / std::max(0.1, price) * 100.0);
    QVBoxLayout* words = UiFactory::vbox(1);
    // Long titles wrap on a narrow phone rather than run under the button.
    words->addWidget(
        UiFactory::label(qs(product.title), 15, UiFactory::none(), Qt::AlignLeft, true));
    words->addWidget(UiFactory::label(QString("%1 → %2 · маржа %3% · склад %4")
                                          .arg(money(buy), money(price))
                                          .arg(margin)
                                          .arg(state.stock_count(product.id)),
                                      11, UiFactory::p("text_muted"), Qt::AlignLeft, true));
    row->addLayout(words, 1);

    const auto [at_shelf, at_slot] = state.find_product_slot(product.id);
    KitButton* place = nullptr;
    if (at_shelf == shelf && at_slot == slot) {
        place = UiFactory::button("Здесь", "secondary", 48, 14);
        place->setEnabled(false);
    } else if (at_shelf >= 0) {
        place = UiFactory::button("Перенести", "secondary", 48, 14);
    } else {
        place = UiFactory::button("Поставить", "primary", 48, 14);
    }
    place->setObjectName("PickerPlace");
    place->setMinimumWidth(106);
    const std::string id = product.id;
    connect(place, &QPushButton::clicked, this, [this, shelf, slot, id] {
        const ActionResult r = game().state().assign_product(shelf, slot, id);
        _toast_result(r.ok, r.message);
        if (!r.ok) return;
        _close_layer(picker_);
        refresh();
    });
    row->addWidget(place, 0, Qt::AlignVCenter);
    card->body()->addLayout(row);
    return card;
}

// --- Shelf shop ---

void StoreScreen::open_shelf_shop() {
    if (shelf_shop_) return;
    QVBoxLayout* list = _open_layer(shelf_shop_, "ShelfShop", "Новая полка",
                                    "Больше полок — шире ассортимент. Полки покупаются навсегда.");
    for (const ShelfData& tier : Catalog::shelves()) list->addWidget(_build_tier_card(tier));
    list->addStretch(1);
}

QWidget* StoreScreen::_build_tier_card(const dvl::ShelfData& tier) {
    const QColor tint(qs(tier.color));
    KitPanel* card = UiFactory::panel("soft");
    card->setObjectName("TierCard");
    QVBoxLayout* column = card->body();
    column->setSpacing(7);

    QHBoxLayout* top = UiFactory::hbox(8);
    top->addWidget(UiFactory::chip(qs(tier.icon), tint, true));
    // Wraps on a narrow phone rather than run under the chip.
    KitLabel* title = UiFactory::label(qs(tier.title), 16, UiFactory::none(), Qt::AlignLeft, true);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(title, 1);
    top->addWidget(UiFactory::chip(QString("%1 мест").arg(tier.slots), tint));
    column->addLayout(top);
    column->addWidget(
        UiFactory::label(qs(tier.description), 12, UiFactory::p("text_dim"), Qt::AlignLeft, true));

    const long bonus = std::lround(tier.bonus_pct * 100.0);
    const bool one_category = tier.bonus_pct > 0.0 && tier.category_bonus != "all";
    const QString bonus_text =
        one_category
            ? QString("+%1% %2").arg(bonus).arg(qs(Catalog::category_title(tier.category_bonus)))
            : QString("+%1% ко всем").arg(bonus);
    QHBoxLayout* figures = UiFactory::hbox(8);
    KitPanel* bonus_chip = UiFactory::chip(bonus_text, tint);
    bonus_chip->setObjectName("TierBonus");
    figures->addWidget(bonus_chip);
    figures->addWidget(UiFactory::expander(), 1);
    figures->addWidget(UiFactory::label(money(tier.price), 15, UiFactory::p("primary")));
    column->addLayout(figures);

    const bool unlocked = game().state().data().level >= tier.unlock_level;
    KitButton* buy = unlocked
                         ? UiFactory::button("Купить", "primary", 48, 14)
                         : UiFactory::button(QString("Нужен уровень %1").arg(tier.unlock_level),
                                             "secondary", 48, 14);
    buy->setObjectName("TierBuy");
    buy->setEnabled(unlocked);
    const std::string id = tier.id;
    connect(buy, &QPushButton::clicked, this, [this, id] {
        const ActionResult r = game().state().buy_shelf(id);
        _toast_result(r.ok, r.message);
        if (!r.ok) return;
        _close_layer(shelf_shop_);
        refresh();
    });
    column->addWidget(buy);
    return card;
}

// --- Product card ---

void StoreScreen::open_product(const QString& product_id, int shelf, int slot) {
    if (product_card_open_) return;
    auto* card = new ProductCard(game(), this);
    product_card_ = card;
    product_card_open_ = true;
    connect(card, &ProductCard::closed, this, [this, card] {
        product_card_open_ = false;
        card->hide();
        card->deleteLater();
        refresh();
    });
    card->open(product_id, shelf, slot);
}

}  // namespace dvl::ui
