// The store screen's variable blocks: the hint, the running events, the shelf list and the
// branch network, and what their buttons do.

#include <QVBoxLayout>
#include <cmath>

#include "content/catalog.h"
#include "core/econ.h"
#include "game/game_state.h"
#include "services/economy_manager.h"
#include "services/game.h"
#include "ui/kit/rewarded.h"
#include "ui/kit/ui_factory.h"
#include "ui/kit/ui_theme.h"
#include "ui/screens/day_report.h"
#include "ui/screens/store_screen.h"
#include "ui/screens/store_screen_text.h"
#include "ui/screens/storefront_art.h"

namespace dvl::ui {

using store_text::money;
using store_text::qs;

namespace {

struct HintRule {
    const char* icon;
    const char* text;
    const char* action;
};

// The order is the numbering of _hint_rule: rule 1 is the first entry and _fill_hint reads
// HINTS[rule - 1]. A rule added or moved here must be changed in _hint_rule and _on_hint_action
// too, or the card's text and its button will disagree.
constexpr HintRule HINTS[] = {
    {"✦", "Сначала посмотри короткое обучение — это 5 простых экранов.", "Обучение"},
    {"✦", "День закончен. Посмотри отчёт и забери награду.", "Итоги"},
    {"▤", "На полке есть свободное место. Поставь товар — покупатели его увидят.", "Выбрать"},
    {"➤", "Товар заканчивается. Закажи поставку: дешёвый поставщик едет дольше.", "Поставки"},
    {"◈", "Можно открыть филиал: он приносит деньги каждый день.", "Открыть"},
    {"◉", "Проверь сроки годности и цены. Затем открывай день — покупатели уже ждут.", "Открыть"},
};

QColor color_or(const std::string& text, const QColor& fallback) {
    // QColor parses names and hex forms; text it cannot read gives an invalid colour, which is
    // replaced here so that a bad catalogue or event value still draws a visible tint.
    const QColor c(qs(text));
    return c.isValid() ? c : fallback;
}

// A button of a card's action row: 48 pixels high and as wide as the row.
KitButton* row_button(const QString& text, const QString& variant) {
    KitButton* b = UiFactory::button(text, variant, 46, 14);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

}  // namespace

QString StoreScreen::_expiry_text(int days) {
    // Zero is a real value and reads as "срок: 0 дн."; only a negative number means that nothing
    // is in stock.
    return days >= 0 ? QString("срок: %1 дн.").arg(days) : QString("нет на складе");
}

QString StoreScreen::_expiry_color_key(int days) {
    // Days 0 and 1 are danger, 2 and 3 warning, and 4 or more fall through to the muted colour. So
    // does −1, which is why the lower bounds are tested as well.
    if (days >= 0 && days <= 1) return "danger";
    if (days >= 2 && days <= 3) return "warning";
    return "text_muted";
}

QString StoreScreen::_slot_status(const SlotModel& slot) {
    // An arrival day of zero or less means that no delivery is shown for the slot. A positive one
    // takes precedence over the expiry: arrives_day 7 gives "в пути · приедет 7-го дня", or
    // "задержка" in front when the delivery is delayed.
    if (slot.arrives_day <= 0) return _expiry_text(slot.days);
    return QString("%1 · приедет %2-го дня")
        .arg(slot.delayed ? "задержка" : "в пути")
        .arg(slot.arrives_day);
}

QString StoreScreen::_slot_status_color_key(const SlotModel& slot) {
    // The same test as in _slot_status, so that the colour belongs to the text beside it. Both
    // must keep the same condition.
    if (slot.arrives_day <= 0) return _expiry_color_key(slot.days);
    return slot.delayed ? "warning" : "info";
}

// --- Hint ---

int StoreScreen::_hint_rule(const dvl::GameState& state) {
    const GameData& d = state.data();
    // The tests run in order of priority and the first that holds wins. In the morning, with the
    // tutorial seen, full shelves and no orders, the answer is 4 even if a branch could be opened
    // as well. Rule 6 is what remains when nothing else applies, so there is a hint for every
    // state.
    if (!d.settings.tutorial_seen) return 1;
    if (d.phase == Phase::REPORT) return 2;
    if (state.shelf_capacity_score() < 1.0) return 3;
    if (d.orders.empty()) return 4;
    // The level is checked first, so the branch offer is worked out only for players who have
    // reached the unlock level.
    if (d.level >= Econ::BRANCH_UNLOCK_LEVEL && state.branch_offer().ok) return 5;
    return 6;
}

std::pair<int, int> StoreScreen::_first_empty_slot(const dvl::GameState& state) {
    const GameData& d = state.data();
    for (std::size_t shelf = 0; shelf < d.shelves.size(); ++shelf) {
        const std::vector<std::string>& slots = d.shelves[shelf].slots;
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            // A slot holds a product id, and an empty string marks it as free. Shelves are
            // searched in order and slots within each: with shelf 0 full and only the second slot
            // of shelf 1 free, the result is (1, 1).
            if (slots[slot].empty()) return {static_cast<int>(shelf), static_cast<int>(slot)};
        }
    }
    return {-1, -1};
}

void StoreScreen::_fill_hint(QVBoxLayout* box, const HintModel& model) {
    const int rule = model.rule;
    // The rule must lie between 1 and 6, as _hint_rule guarantees; there is no bounds check here.
    const HintRule& hint = HINTS[rule - 1];
    KitPanel* card = UiFactory::panel("soft");
    card->setObjectName("HintCard");
    QHBoxLayout* row = UiFactory::hbox(8);
    row->addWidget(UiFactory::label(hint.icon, 20, UiFactory::p("accent")));
    QVBoxLayout* words = UiFactory::vbox(1);
    words->addWidget(UiFactory::label("ПОДСКАЗКА", 9, UiFactory::p("text_muted")));
    KitLabel* text = UiFactory::label(hint.text, 12, UiFactory::p("text"), Qt::AlignLeft, true);
    text->setObjectName("HintText");
    words->addWidget(text);
    row->addLayout(words, 1);
    KitButton* action = UiFactory::button(hint.action, "chip", 48, 14);
    action->setObjectName("HintAction");
    action->setMinimumWidth(100);
    // The lambda takes the rule by value, because the model it came from is moved away once the
    // block is filled. The button keeps this rule until a refresh finds another one and rebuilds
    // the card.
    connect(action, &QPushButton::clicked, this, [this, rule] { _on_hint_action(rule); });
    row->addWidget(action, 0, Qt::AlignRight | Qt::AlignVCenter);
    card->body()->addLayout(row);
    box->addWidget(card);
}

void StoreScreen::_on_hint_action(int rule) {
    switch (rule) {
        case 1:
            show_tutorial();
            break;
        case 2:
            report_flow()->show_report();
            break;
        case 3: {
            // The slot is looked up at the moment of the click and not when the hint was built. If
            // no slot is free by then, the search gives −1 and the click does nothing.
            const auto [shelf, slot] = _first_empty_slot(game().state());
            if (shelf >= 0) open_picker(shelf, slot);
            break;
        }
        case 4:
            UiFactory::navigate("scenes/suppliers");
            break;
        case 5:
            _open_branch();
            break;
        default:
            // Rule 6 takes the same path as the footer's button, so opening the day from the hint
            // and from the footer behaves alike.
            _on_action();
            break;
    }
}

// --- Events ---

void StoreScreen::_fill_events(QVBoxLayout* box, const std::vector<EventModel>& events) {
    for (const EventModel& e : events) box->addWidget(_build_event_card(e));
}

QWidget* StoreScreen::_build_event_card(const EventModel& e) {
    // An event colour that cannot be parsed falls back to amber; the chips, the title and the
    // card's background all derive from this one tint.
    const QColor tint = color_or(e.color, QColor("#FFC45C"));
    auto* card = new KitPanel(UiTheme::tinted_panel_style(tint, 0.1, 16));
    card->setObjectName("EventCard");
    QVBoxLayout* column = card->body();
    column->setSpacing(8);

    QHBoxLayout* top = UiFactory::hbox(8);
    top->addWidget(UiFactory::chip(e.icon.empty() ? "!" : qs(e.icon), tint, true));
    KitLabel* title = UiFactory::title(e.title.empty() ? "Событие" : qs(e.title), 17,
                                       UiTheme::tinted_text(tint, 0.1));
    title->setWordWrap(true);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(title, 1);
    // Its box (0.12) lies on the card's own tint (0.1): about 0.21 of the tint under the text.
    top->addWidget(UiFactory::chip(QString("ещё %1 дн.").arg(e.days_left),
                                   UiTheme::tinted_text(tint, 0.21), false));
    column->addLayout(top);
    column->addWidget(
        UiFactory::label(qs(e.description), 13, UiFactory::p("text_dim"), Qt::AlignLeft, true));

    // This row has no parent until it is known whether anything goes into it. The three known
    // kinds get their own controls, and any other kind gets its reward hint as plain text if it
    // has one.
    QHBoxLayout* actions = UiFactory::hbox(8);
    if (e.kind == "inspection") {
        // Once the reward is used, a chip takes the place of the button, so the same advert cannot
        // be started again from this card.
        if (!e.reward_used) {
            KitButton* b = row_button("▶ Отменить проверку", "accent");
            connect(b, &QPushButton::clicked, this, [this] {
                _run_rewarded(qs(Econ::REWARD_CANCEL_INSPECTION), "Проверка отменена");
            });
            actions->addWidget(b, 1);
        } else {
            actions->addWidget(
                UiFactory::chip("Награда уже использована сегодня", UiFactory::p("text_muted")));
        }
    } else if (e.kind == "fridge_break") {
        KitButton* b =
            row_button(QString("Ремонт · %1").arg(money(Econ::FRIDGE_REPAIR_COST)), "primary");
        connect(b, &QPushButton::clicked, this,
                [this] { act(game().economy().resolve_event("repair_fridge"), "Готово"); });
        actions->addWidget(b, 1);
    } else if (e.kind == "delivery_delay") {
        KitButton* b = row_button("▶ Ускорить поставку", "accent");
        connect(b, &QPushButton::clicked, this,
                [this] { _run_rewarded(qs(Econ::REWARD_FAST_DELIVERY), "Поставка ускорена"); });
        actions->addWidget(b, 1);
    } else if (!e.reward_hint.empty()) {
        actions->addWidget(UiFactory::label(qs(e.reward_hint), 12, UiFactory::p("text_muted"),
                                            Qt::AlignLeft, true),
                           1);
    }
    // An empty layout would still cost the column its 8-pixel spacing, so it is added only with
    // content. Otherwise it has to be deleted here, as no parent owns it.
    if (actions->count() > 0)
        column->addLayout(actions);
    else
        delete actions;
    return card;
}

void StoreScreen::_run_rewarded(const QString& reason, const QString& fallback_message) {
    run_rewarded(this, game(), reason.toStdString(),
                 [this, fallback_message](const RewardedOutcome& outcome) {
                     // Any end other than a granted reward leaves the game and the screen as they
                     // are. The fallback message is captured by value because the callback may run
                     // after this method has returned.
                     if (outcome.end != RewardedOutcome::End::GRANTED) return;
                     // The player watched the advert: the answer is good news whatever it says.
                     act(outcome.grant, fallback_message, "good");
                 });
}

// --- Shelves ---

void StoreScreen::_refresh_shelves() {
    if (!shelves_box_) return;
    std::vector<ShelfModel> shelves = describe_shelves(game().state());
    // Comparing the whole list first makes a refresh without shelf changes cost no widget work. An
    // empty optional is unequal to any list, so the first call goes on to build.
    if (shelves_shown_ == shelves) return;
    const std::size_t had = shelves_shown_ ? shelves_shown_->size() : 0;
    // A shelf fewer, or the first one bought into an empty hall: the list is built anew.
    if (!shelves_shown_ || shelves.empty() || had == 0 || shelves.size() < had) {
        clear_layout(shelves_box_);
        shelf_cards_.clear();
        _fill_shelves(shelves_box_, shelves);
        shelves_shown_ = std::move(shelves);
        return;
    }
    // From here the list has at least one card and has not shrunk, and shelf_cards_[i] is the card
    // of shelf i. Going from two shelves to three with a change in the second: the first is
    // skipped, the second gets a new model on its existing card, and the third is appended.
    for (std::size_t i = 0; i < shelves.size(); ++i) {
        if (i < had) {
            if (shelves[i] == (*shelves_shown_)[i]) continue;
            // The QPointer turns null if the card widget has been destroyed, and then there is no
            // picture to update.
            if (PaintedCard* card = shelf_cards_[i]) card->set_model(_shelf_card(shelves[i]));
            continue;
        }
        PaintedCard* card = _build_shelf_card(static_cast<int>(i), shelves[i]);
        shelves_box_->addWidget(card);
        shelf_cards_.emplace_back(card);
    }
    // Replaced last, since the loop above still compares against the old list.
    shelves_shown_ = std::move(shelves);
}

void StoreScreen::_fill_shelves(QVBoxLayout* box, const std::vector<ShelfModel>& shelves) {
    // No cards are recorded for an empty hall, so the first purchase finds a previous count of
    // zero and _refresh_shelves clears this picture before it adds the card.
    if (shelves.empty()) {
        // An empty hall: the shop front and a word on where to start.
        box->addWidget(new StorefrontArt);
        box->addWidget(UiFactory::muted("Полок пока нет. Купите первую — «＋ Полка».", 13));
        return;
    }
    for (std::size_t i = 0; i < shelves.size(); ++i) {
        PaintedCard* card = _build_shelf_card(static_cast<int>(i), shelves[i]);
        box->addWidget(card);
        // Cards are appended in shelf order, so the caller must have emptied shelf_cards_ first;
        // otherwise the indices would no longer match the shelves.
        shelf_cards_.emplace_back(card);
    }
}

PaintedCard* StoreScreen::_build_shelf_card(int shelf, const ShelfModel& model) {
    auto* card = new PaintedCard(_shelf_card(model));
    card->setObjectName("ShelfCard");
    // The index is fixed for the card's whole life. That holds because new shelves go to the end
    // of the list and a shorter list rebuilds all the cards.
    connect(card, &PaintedCard::action_triggered, this,
            [this, shelf](const QString& id) { _on_shelf_action(shelf, id); });
    return card;
}

CardModel StoreScreen::_shelf_card(const ShelfModel& shelf) {
    // A shelf of an unknown tier is still drawn, with the primary colour, a stock icon and the
    // plain title "Полка".
    const QColor tint =
        shelf.known_tier ? color_or(shelf.color, UiFactory::p("primary")) : UiFactory::p("primary");
    CardModel card;
    card.spacing = 7;
    CardRow top;
    top.items.push_back(
        CardItem::of_chip({shelf.known_tier ? qs(shelf.icon) : QString("▤"), tint, true, {}, {}}));
    top.items.push_back(CardItem::of_texts({{shelf.known_tier ? qs(shelf.title) : QString("Полка"),
                                             15,
                                             UiFactory::p("text"),
                                             false,
                                             true,
                                             {}}}));
    top.items.push_back(CardItem::of_chip(
        {store_text::places(shelf.slot_count), UiFactory::p("text_muted"), false, {}, {}}));
    // The button is the fourth item of the row, and wrap_from counts from zero, so 3 sends just
    // this button to the next line when the row is too narrow.
    if (shelf.can_add_slot) {
        top.items.push_back(CardItem::of_button(CardButton::of(
            "extra_slot", QString("＋ место · %1").arg(money(shelf.slot_cost)), "chip")));
        // On a narrow phone the priced button goes under the title rather than break it.
        top.wrap_from = 3;
    }
    card.rows.push_back(std::move(top));

    // One row per slot, with the slot's own index written into the button id. A slot passed over
    // below does not shift the ids: if slot 1 gets no row, slot 2 still answers to "open:2".
    for (std::size_t slot = 0; slot < shelf.slots.size(); ++slot) {
        const SlotModel& s = shelf.slots[slot];
        if (s.product_id.empty()) {
            CardRow place;
            place.items.push_back(CardItem::of_button(
                CardButton::of(QString("place:%1").arg(slot), "＋ Поставить товар", "ghost"), 1));
            card.rows.push_back(std::move(place));
            continue;
        }
        if (!s.known) continue;
        CardRow line;
        line.spacing = 7;
        line.items.push_back(CardItem::of_chip(
            {qs(s.short_label), QColor(qs(Catalog::category_color(s.category))), true, {}, {}}));
        // Twelve pieces with three days left read "12 шт · срок: 3 дн." in the warning colour, as
        // _slot_status and _slot_status_color_key give them.
        line.items.push_back(CardItem::of_texts(
            {{qs(s.title), 14, UiFactory::p("text"), false, false, {}},
             {QString("%1 шт · %2").arg(s.stock).arg(_slot_status(s)), 11,
              UiFactory::p(_slot_status_color_key(s)), false, false, "SlotStock"}}));
        CardButton open = CardButton::of(QString("open:%1").arg(slot), "→", "ghost");
        open.square = true;
        // The arrow alone would tell a screen reader nothing, so the button also carries the
        // product's name.
        open.accessible_name = QString("Открыть: %1").arg(qs(s.title));
        line.items.push_back(CardItem::of_button(std::move(open)));
        card.rows.push_back(std::move(line));
    }
    return card;
}

void StoreScreen::_on_shelf_action(int shelf, const QString& id) {
    if (id == "extra_slot") {
        // This id has no slot number, so it is handled before the parsing below.
        act(game().state().buy_extra_slot(shelf));
        return;
    }
    // The part after the colon is the slot index written by _shelf_card: "place:3" gives 3. The
    // prefixes must stay the same in both methods.
    const int slot = id.section(':', 1).toInt();
    if (id.startsWith("place:")) {
        open_picker(shelf, slot);
    } else if (id.startsWith("open:")) {
        // The product is read from the state at the click and not from the card's model, so a slot
        // emptied in the meantime opens nothing.
        const std::string product = game().state().shelf_product_at(shelf, slot);
        if (!product.empty()) open_product(qs(product), shelf, slot);
    }
}

// --- Network ---

void StoreScreen::_fill_network(QVBoxLayout* box, const NetworkModel& m) {
    // The model is recorded as shown even when it adds no card, so the block stays empty without
    // further work until the model changes.
    if (!m.shown) return;
    KitPanel* card = UiFactory::panel("soft");
    card->setObjectName("NetworkCard");
    QVBoxLayout* column = card->body();
    column->setSpacing(8);
    QHBoxLayout* top = UiFactory::hbox(8);
    // The three word forms cover the Russian plural, as in 1 точка, 2 точки, 5 точек.
    KitLabel* title = UiFactory::title(
        "Сеть · " + store_text::count_text(m.branch_count, "точка", "точки", "точек"), 18);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(title, 1);
    top->addWidget(UiFactory::chip("филиалы", UiFactory::p("accent")));
    column->addLayout(top);
    if (m.branch_names.empty()) {
        column->addWidget(UiFactory::muted(
            "Откройте первый филиал: он приносит пассивную выручку и усиливает долю рынка.", 13));
    } else {
        QStringList names;
        for (const std::string& name : m.branch_names)
            names << (name.empty() ? QString("Филиал") : qs(name));
        column->addWidget(
            UiFactory::label(names.join(" · "), 12, UiFactory::p("text_dim"), Qt::AlignLeft, true));
        column->addLayout(UiFactory::kv("Доход сети / расходы",
                                        QString("+%1 / −%2").arg(money(m.revenue), money(m.cost)),
                                        UiFactory::p("primary"), 13));
    }
    // The caption is given the number of listed branches, which is what _branch_caption holds
    // against BRANCH_MAX_EXTRA; the title above uses branch_count instead.
    const QString caption =
        _branch_caption(m.level, static_cast<int>(m.branch_names.size()), m.offer_ok, m.offer_cost);
    KitButton* open = row_button(caption, m.offer_ok ? "accent" : "secondary");
    open->setObjectName("NetworkButton");
    // When the offer cannot be taken the button stays visible but disabled, and its caption gives
    // the reason.
    open->setEnabled(m.offer_ok);
    connect(open, &QPushButton::clicked, this, &StoreScreen::_open_branch);
    column->addWidget(open);
    box->addWidget(card);
}

QString StoreScreen::_branch_caption(int level, int branches, bool offer_ok, double offer_cost) {
    // The order decides which reason is named: first the missing level, then a network at its
    // limit, and only then the price. A player below the unlock level therefore sees the level and
    // not the sum, whatever the offer says.
    if (level < Econ::BRANCH_UNLOCK_LEVEL)
        return QString("Филиал с %1 уровня").arg(Econ::BRANCH_UNLOCK_LEVEL);
    if (branches >= Econ::BRANCH_MAX_EXTRA) return "Сеть максимального размера";
    if (!offer_ok) return QString("Нужно %1").arg(money(offer_cost));
    return QString("Открыть филиал · %1").arg(money(offer_cost));
}

void StoreScreen::_open_branch() {
    // Both the network button and hint rule 5 come here, so the outcome of opening a branch is
    // handled by act in the same way for each.
    act(game().state().open_branch());
}

}  // namespace dvl::ui
