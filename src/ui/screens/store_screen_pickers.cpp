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
#include "ui/kit/ui_theme.h"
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
    // `held` has to be a member such as picker_ or shelf_shop_, because the handler below keeps a
    // reference to it and not a copy. A local variable would be gone by the time the sheet closes.
    Sheet* layer = UiFactory::overlay(this);
    layer->setObjectName(name);
    layer->set_margins(14, 24, 14, 24);
    // A non-null `held` is also the mark that the layer is open: open_picker and open_shelf_shop
    // return early while it is set.
    held = layer;
    connect(layer, &Sheet::closed, this, [&held, layer] {
        // _close_layer empties the pointer at once, so `held` may already point at a newer sheet
        // when this signal arrives. The comparison keeps a late signal from forgetting that newer
        // one.
        if (held == layer) held = nullptr;
    });
    return layer->add_list_dialog(heading, line);
}

// Empties the pointer without waiting for the sheet's closed signal, so the same layer can be
// opened again at once. With nothing open the cast gives null and the call does nothing.
void StoreScreen::_close_layer(QPointer<QWidget>& layer) {
    if (auto* sheet = qobject_cast<Sheet*>(layer.data())) sheet->dismiss();
    layer = nullptr;
}

// --- Product picker ---

void StoreScreen::open_picker(int shelf, int slot) {
    // A second tap while the picker is open is ignored. The QPointer also turns null if the sheet
    // is destroyed some other way, so the picker cannot stay locked.
    if (picker_) return;
    // Shelf and slot count from zero in the code and from one in the text: shelf 0, slot 2 reads
    // "Полка 1, место 3".
    QVBoxLayout* list =
        _open_layer(picker_, "ProductPicker", "Что поставить?",
                    QString("Полка %1, место %2. Товар можно переместить с другой полки.")
                        .arg(shelf + 1)
                        .arg(slot + 1));
    const std::vector<const ProductData*> products = game().state().unlocked_products();
    // The list is walked once per category, so groups follow CATEGORY_ORDER and products keep
    // their given order within a group. A product whose category is not in CATEGORY_ORDER gets no
    // card.
    for (std::string_view category : Catalog::CATEGORY_ORDER) {
        // The header waits for the first match, so a category with nothing unlocked leaves no
        // empty heading.
        bool header = false;
        for (const ProductData* product : products) {
            if (product->category != category) continue;
            if (!header) {
                list->addLayout(UiFactory::section_header(qs(Catalog::category_title(category))));
                header = true;
            }
            list->addWidget(_build_picker_card(
                describe_picker_row(game().state(), product->id, shelf, slot), shelf, slot));
        }
    }
    list->addStretch(1);
}

CardModel StoreScreen::_picker_card(const PickerRowModel& row) {
    CardModel card;
    CardRow line;
    line.items.push_back(CardItem::of_chip({qs(row.short_label),
                                            QColor(qs(Catalog::category_color(row.category))),
                                            true,
                                            QSize(48, 40),
                                            {}}));
    // Long titles wrap on a narrow phone rather than run under the button.
    line.items.push_back(CardItem::of_texts({{qs(row.title), 15, {}, false, true, {}},
                                             {QString("%1 → %2 · маржа %3% · склад %4")
                                                  .arg(money(row.buy), money(row.price))
                                                  .arg(row.margin)
                                                  .arg(row.stock),
                                              11,
                                              UiFactory::p("text_muted"),
                                              false,
                                              true,
                                              {}}}));
    // The plain placing is the default. A product already in this very slot gets a disabled button
    // instead, and one that would be moved gets a quieter "Перенести".
    CardButton place = CardButton::of("place", "Поставить", "primary");
    if (row.place == PickerRowModel::Place::HERE) {
        place = CardButton::of("place", "Здесь", "secondary");
        place.enabled = false;
    } else if (row.place == PickerRowModel::Place::MOVE) {
        place = CardButton::of("place", "Перенести", "secondary");
    }
    place.min_width = 106;
    // Built after the choice above, so it carries the final caption, and before the button is
    // moved into the row. The title tells apart cards whose buttons read the same.
    place.accessible_name = QString("%1: %2").arg(place.text, qs(row.title));
    line.items.push_back(CardItem::of_button(std::move(place)));
    card.rows.push_back(std::move(line));
    return card;
}

PaintedCard* StoreScreen::_build_picker_card(const PickerRowModel& row, int shelf, int slot) {
    auto* card = new PaintedCard(_picker_card(row));
    card->setObjectName("PickerCard");
    // Copied because the row is a temporary of open_picker, long gone when the player taps.
    const std::string id = row.product_id;
    connect(card, &PaintedCard::action_triggered, this, [this, shelf, slot, id] {
        const ActionResult r = game().state().assign_product(shelf, slot, id);
        act(r);
        // A refused placing leaves the picker open, so another product can be chosen.
        if (r.ok) _close_layer(picker_);
    });
    return card;
}

// --- Shelf shop ---

void StoreScreen::open_shelf_shop() {
    if (shelf_shop_) return;
    QVBoxLayout* list = _open_layer(shelf_shop_, "ShelfShop", "Новая полка",
                                    "Больше полок — шире ассортимент. Полки покупаются навсегда.");
    for (const TierModel& tier : describe_tiers(game().state()))
        list->addWidget(_build_tier_card(tier));
    list->addStretch(1);
}

CardModel StoreScreen::_tier_card(const TierModel& tier) {
    const QColor tint(qs(tier.color));
    // The outlined chips write in the tier's colour, made legible on the light palette.
    const QColor outline = UiTheme::tinted_text(tint);
    CardModel card;
    card.spacing = 7;
    CardRow top;
    top.items.push_back(CardItem::of_chip({qs(tier.icon), tint, true, {}, {}}));
    // Wraps on a narrow phone rather than run under the chip.
    top.items.push_back(CardItem::of_texts({{qs(tier.title), 16, {}, false, true, {}}}));
    top.items.push_back(
        CardItem::of_chip({store_text::places(tier.slots), outline, false, {}, {}}));
    card.rows.push_back(std::move(top));
    CardRow about;
    about.items.push_back(CardItem::of_texts(
        {{qs(tier.description), 12, UiFactory::p("text_dim"), false, true, {}}}));
    card.rows.push_back(std::move(about));

    // An empty bonus category means the bonus counts for every category: 5 gives "+5% ко всем",
    // otherwise the category's title follows the figure.
    const QString bonus = tier.bonus_category.empty()
                              ? QString("+%1% ко всем").arg(tier.bonus)
                              : QString("+%1% %2")
                                    .arg(tier.bonus)
                                    .arg(qs(Catalog::category_title(tier.bonus_category)));
    CardRow figures;
    figures.items.push_back(CardItem::of_chip({bonus, outline, false, {}, "TierBonus"}));
    figures.items.push_back(CardItem::of_stretch());
    figures.items.push_back(CardItem::of_texts(
        {{money(tier.price), 15, UiFactory::p("primary"), false, false, {}}}, 1, 0));
    card.rows.push_back(std::move(figures));

    // A locked tier still shows its whole card. Only the button changes: it is disabled and names
    // the level needed, so level 4 reads "Нужен уровень 4".
    CardButton buy =
        tier.unlocked
            ? CardButton::of("buy", QString("Купить · %1").arg(money(tier.price)), "primary")
            : CardButton::of("buy", QString("Нужен уровень %1").arg(tier.unlock_level),
                             "secondary");
    buy.enabled = tier.unlocked;
    buy.accessible_name = QString("%1: %2").arg(buy.text, qs(tier.title));
    CardRow buy_row;
    buy_row.items.push_back(CardItem::of_button(std::move(buy), 1));
    card.rows.push_back(std::move(buy_row));
    return card;
}

PaintedCard* StoreScreen::_build_tier_card(const TierModel& tier) {
    auto* card = new PaintedCard(_tier_card(tier));
    card->setObjectName("TierCard");
    // As in the picker's cards, the handler owns its id and does not rely on the model outliving
    // this call.
    const std::string id = tier.id;
    connect(card, &PaintedCard::action_triggered, this, [this, id] {
        const ActionResult r = game().state().buy_shelf(id);
        act(r);
        if (r.ok) _close_layer(shelf_shop_);
    });
    return card;
}

// --- Product card ---

void StoreScreen::open_product(const QString& product_id, int shelf, int slot) {
    // A flag guards this and not the pointer: product_card_ is not cleared on closing, and the
    // card lives on until its deferred deletion.
    if (product_card_open_) return;
    auto* card = new ProductCard(game(), this);
    product_card_ = card;
    // Flag and handler are both in place before open() runs, so a close during that call would
    // still be noticed.
    product_card_open_ = true;
    connect(card, &ProductCard::closed, this, [this, card] {
        product_card_open_ = false;
        card->hide();
        // Deferred, since this handler can run inside the card's own signal. Hiding it first takes
        // it off the screen without waiting for the event loop.
        card->deleteLater();
    });
    card->open(product_id, shelf, slot);
}

}  // namespace dvl::ui
