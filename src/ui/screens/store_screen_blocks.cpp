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

constexpr HintRule HINTS[] = {
    {"✦", "Сначала посмотри короткое обучение — это 5 простых экранов.", "Обучение"},
    {"✦", "День закончен. Посмотри отчёт и забери награду.", "Итоги"},
    {"▤", "На полке есть свободное место. Поставь товар — покупатели его увидят.", "Выбрать"},
    {"➤", "Товар заканчивается. Закажи поставку: дешёвый поставщик едет дольше.", "Поставки"},
    {"◈", "Можно открыть филиал: он приносит деньги каждый день.", "Открыть"},
    {"◉", "Проверь сроки годности и цены. Затем открывай день — покупатели уже ждут.", "Открыть"},
};

QColor color_or(const std::string& text, const QColor& fallback) {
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
    return days >= 0 ? QString("срок: %1 дн.").arg(days) : QString("нет на складе");
}

QString StoreScreen::_expiry_color_key(int days) {
    if (days >= 0 && days <= 1) return "danger";
    if (days >= 2 && days <= 3) return "warning";
    return "text_muted";
}

// --- Hint ---

int StoreScreen::_hint_rule(const dvl::GameState& state) {
    const GameData& d = state.data();
    if (!d.settings.tutorial_seen) return 1;
    if (d.phase == Phase::REPORT) return 2;
    if (state.shelf_capacity_score() < 1.0) return 3;
    if (d.orders.empty()) return 4;
    if (d.level >= Econ::BRANCH_UNLOCK_LEVEL && state.branch_offer().ok) return 5;
    return 6;
}

std::pair<int, int> StoreScreen::_first_empty_slot(const dvl::GameState& state) {
    const GameData& d = state.data();
    for (std::size_t shelf = 0; shelf < d.shelves.size(); ++shelf) {
        const std::vector<std::string>& slots = d.shelves[shelf].slots;
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            if (slots[slot].empty()) return {static_cast<int>(shelf), static_cast<int>(slot)};
        }
    }
    return {-1, -1};
}

void StoreScreen::_fill_hint(QVBoxLayout* box) {
    const int rule = _hint_rule(game().state());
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
            _on_action();
            break;
    }
}

// --- Events ---

QString StoreScreen::_events_shown() const {
    const GameState& state = game().state();
    QString shown;
    for (const ActiveEvent& e : state.data().active_events) {
        shown += qs(e.id) + '|' + qs(e.title) + '|' + qs(e.icon) + '|' + qs(e.color) + '|' +
                 qs(e.kind) + '|' + QString::number(e.days_left) + '|' + qs(e.description) + '|' +
                 qs(e.reward_hint) + '\n';
    }
    if (!shown.isEmpty())
        shown += state.reward_used_today(Econ::REWARD_CANCEL_INSPECTION) ? "used" : "free";
    return shown;
}

void StoreScreen::_fill_events(QVBoxLayout* box) {
    const int count = static_cast<int>(game().state().data().active_events.size());
    for (int i = 0; i < count; ++i) box->addWidget(_build_event_card(i));
}

QWidget* StoreScreen::_build_event_card(int index) {
    const GameState& state = game().state();
    const ActiveEvent& e = state.data().active_events[static_cast<std::size_t>(index)];
    const QColor tint = color_or(e.color, QColor("#FFC45C"));
    auto* card = new KitPanel(UiTheme::tinted_panel_style(tint, 0.1, 16));
    card->setObjectName("EventCard");
    QVBoxLayout* column = card->body();
    column->setSpacing(8);

    QHBoxLayout* top = UiFactory::hbox(8);
    top->addWidget(UiFactory::chip(e.icon.empty() ? "!" : qs(e.icon), tint, true));
    KitLabel* title = UiFactory::title(e.title.empty() ? "Событие" : qs(e.title), 17, tint);
    title->setWordWrap(true);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(title, 1);
    top->addWidget(UiFactory::chip(QString("ещё %1 дн.").arg(e.days_left), tint, false));
    column->addLayout(top);
    column->addWidget(
        UiFactory::label(qs(e.description), 13, UiFactory::p("text_dim"), Qt::AlignLeft, true));

    QHBoxLayout* actions = UiFactory::hbox(8);
    if (e.kind == "inspection") {
        if (!state.reward_used_today(Econ::REWARD_CANCEL_INSPECTION)) {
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
        connect(b, &QPushButton::clicked, this, [this] {
            const ActionResult r = game().economy().resolve_event("repair_fridge");
            UiFactory::toast(this, r.message.empty() ? QString("Готово") : qs(r.message),
                             r.ok ? "good" : "bad");
            refresh();
        });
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
    if (actions->count() > 0)
        column->addLayout(actions);
    else
        delete actions;
    return card;
}

void StoreScreen::_run_rewarded(const QString& reason, const QString& fallback_message) {
    run_rewarded(this, game(), reason.toStdString(),
                 [this, fallback_message](const RewardedOutcome& outcome) {
                     if (outcome.end != RewardedOutcome::End::GRANTED) return;
                     const ActionResult& r = outcome.grant;
                     // The player watched the advert: the answer is good news whatever it says.
                     UiFactory::toast(this, r.message.empty() ? fallback_message : qs(r.message),
                                      "good");
                     refresh();
                 });
}

// --- Shelves ---

QString StoreScreen::_shelf_shown(int shelf) const {
    const GameState& state = game().state();
    const ShelfState s = state.get_shelf(shelf);
    QString shown = qs(s.tier) + ':';
    for (const std::string& id : s.slots) {
        shown += qs(id);
        if (!id.empty())
            shown += QString("=%1/%2").arg(state.stock_count(id)).arg(state.days_until_expiry(id));
        shown += ',';
    }
    return shown;
}

void StoreScreen::_refresh_shelves() {
    if (!shelves_.box) return;
    const int count = game().state().shelf_count();
    std::vector<QString> shown;
    shown.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) shown.push_back(_shelf_shown(i));
    const std::size_t had = shelf_shown_.size();
    // A shelf fewer, or the first one bought into an empty hall: the list is built anew.
    if (!shelves_.built || count == 0 || had == 0 || shown.size() < had) {
        clear_layout(shelves_.box);
        shelf_cards_.clear();
        _fill_shelves(shelves_.box);
        shelf_shown_ = std::move(shown);
        shelves_.built = true;
        return;
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i < had && shown[i] == shelf_shown_[i] && shelf_cards_[i]) continue;
        QWidget* card = _build_shelf_card(static_cast<int>(i));
        if (i < had) {
            if (QWidget* old = shelf_cards_[i]) {
                shelves_.box->removeWidget(old);
                old->hide();
                old->setParent(nullptr);
                old->deleteLater();
            }
            shelves_.box->insertWidget(static_cast<int>(i), card);
            shelf_cards_[i] = card;
        } else {
            shelves_.box->addWidget(card);
            shelf_cards_.emplace_back(card);
        }
    }
    shelf_shown_ = std::move(shown);
}

void StoreScreen::_fill_shelves(QVBoxLayout* box) {
    const int count = game().state().shelf_count();
    if (count == 0) {
        // An empty hall: the shop front and a word on where to start.
        box->addWidget(new StorefrontArt);
        box->addWidget(UiFactory::muted("Полок пока нет. Купите первую — «＋ Полка».", 13));
        return;
    }
    for (int i = 0; i < count; ++i) {
        QWidget* card = _build_shelf_card(i);
        box->addWidget(card);
        shelf_cards_.emplace_back(card);
    }
}

QWidget* StoreScreen::_build_shelf_card(int shelf) {
    const GameState& state = game().state();
    const ShelfState s = state.get_shelf(shelf);
    const ShelfData* tier = Catalog::shelf(s.tier);
    const QColor tint =
        tier ? color_or(tier->color, UiFactory::p("primary")) : UiFactory::p("primary");
    const int slots = state.shelf_slot_count(shelf);

    KitPanel* card = UiFactory::panel("soft");
    card->setObjectName("ShelfCard");
    QVBoxLayout* column = card->body();
    column->setSpacing(7);
    QHBoxLayout* top = UiFactory::hbox(8);
    top->addWidget(UiFactory::chip(tier ? qs(tier->icon) : QString("▤"), tint, true));
    KitLabel* title = UiFactory::label(tier ? qs(tier->title) : QString("Полка"), 15,
                                       UiFactory::p("text"), Qt::AlignLeft, true);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(title, 1);
    top->addWidget(UiFactory::chip(QString("%1 мест").arg(slots), UiFactory::p("text_muted")));
    if (slots < Econ::SHELF_EXTRA_SLOT_MAX) {
        KitButton* more = UiFactory::button("＋ место", "chip", 48, 14);
        more->setObjectName("ShelfExtraSlot");
        connect(more, &QPushButton::clicked, this, [this, shelf] { _buy_extra_slot(shelf); });
        top->addWidget(more);
    }
    column->addLayout(top);
    for (int slot = 0; slot < slots; ++slot) {
        _add_slot_line(column, shelf, slot);
    }
    return card;
}

void StoreScreen::_add_slot_line(QVBoxLayout* column, int shelf, int slot) {
    const GameState& state = game().state();
    const std::string id = state.shelf_product_at(shelf, slot);
    if (id.empty()) {
        KitButton* place = UiFactory::button("＋ Поставить товар", "ghost", 48, 14);
        place->setObjectName("SlotPlace");
        connect(place, &QPushButton::clicked, this,
                [this, shelf, slot] { open_picker(shelf, slot); });
        column->addWidget(place);
        return;
    }
    const ProductData* product = Catalog::product(id);
    if (!product) return;
    // A bare row in the card's column: a long list is mostly these, and a widget fewer each
    // shows in the time the list takes to build.
    QHBoxLayout* row = UiFactory::hbox(7);
    row->addWidget(UiFactory::chip(qs(product->short_label),
                                   QColor(qs(Catalog::category_color(product->category))), true));
    QVBoxLayout* words = UiFactory::vbox(1);
    words->addWidget(UiFactory::label(qs(product->title), 14, UiFactory::p("text")));
    const int days = state.days_until_expiry(id);
    KitLabel* stock =
        UiFactory::label(QString("%1 шт · %2").arg(state.stock_count(id)).arg(_expiry_text(days)),
                         11, UiFactory::p(_expiry_color_key(days)));
    stock->setObjectName("SlotStock");
    words->addWidget(stock);
    row->addLayout(words, 1);
    KitButton* open = UiFactory::icon_button("→", 48, "ghost");
    open->setObjectName("SlotOpen");
    const QString product_id = qs(id);
    connect(open, &QPushButton::clicked, this,
            [this, product_id, shelf, slot] { open_product(product_id, shelf, slot); });
    row->addWidget(open);
    column->addLayout(row);
}

void StoreScreen::_buy_extra_slot(int shelf) {
    const ActionResult r = game().state().buy_extra_slot(shelf);
    _toast_result(r.ok, r.message);
    refresh();
}

// --- Network ---

QString StoreScreen::_network_shown() const {
    const GameState& state = game().state();
    const GameData& d = state.data();
    if (d.level < 3 && d.branches.empty()) return "none";
    const BranchOffer offer = state.branch_offer();
    QString shown = QString("%1|%2|%3|%4|%5")
                        .arg(d.level)
                        .arg(state.branch_daily_revenue())
                        .arg(state.branch_daily_cost())
                        .arg(offer.ok ? 1 : 0)
                        .arg(offer.cost);
    for (const BranchRecord& b : d.branches) shown += '|' + qs(b.name);
    return shown;
}

void StoreScreen::_fill_network(QVBoxLayout* box) {
    const GameState& state = game().state();
    const GameData& d = state.data();
    // Shown from one level before branches can be opened.
    if (d.level < 3 && d.branches.empty()) return;
    KitPanel* card = UiFactory::panel("soft");
    card->setObjectName("NetworkCard");
    QVBoxLayout* column = card->body();
    column->setSpacing(8);
    QHBoxLayout* top = UiFactory::hbox(8);
    KitLabel* title = UiFactory::title(QString("Сеть · %1 точек").arg(state.branch_count()), 18);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(title, 1);
    top->addWidget(UiFactory::chip("филиалы", UiFactory::p("accent")));
    column->addLayout(top);
    if (d.branches.empty()) {
        column->addWidget(UiFactory::muted(
            "Откройте первый филиал: он приносит пассивную выручку и усиливает долю рынка.", 13));
    } else {
        QStringList names;
        for (const BranchRecord& b : d.branches)
            names << (b.name.empty() ? QString("Филиал") : qs(b.name));
        column->addWidget(
            UiFactory::label(names.join(" · "), 12, UiFactory::p("text_dim"), Qt::AlignLeft, true));
        column->addLayout(UiFactory::kv(
            "Доход сети / расходы",
            QString("+%1 / −%2")
                .arg(money(state.branch_daily_revenue()), money(state.branch_daily_cost())),
            UiFactory::p("primary"), 13));
    }
    const BranchOffer offer = state.branch_offer();
    const QString caption =
        _branch_caption(d.level, static_cast<int>(d.branches.size()), offer.ok, offer.cost);
    KitButton* open = row_button(caption, offer.ok ? "accent" : "secondary");
    open->setObjectName("NetworkButton");
    open->setEnabled(offer.ok);
    connect(open, &QPushButton::clicked, this, &StoreScreen::_open_branch);
    column->addWidget(open);
    box->addWidget(card);
}

QString StoreScreen::_branch_caption(int level, int branches, bool offer_ok, double offer_cost) {
    if (level < Econ::BRANCH_UNLOCK_LEVEL)
        return QString("Филиал с %1 уровня").arg(Econ::BRANCH_UNLOCK_LEVEL);
    if (branches >= Econ::BRANCH_MAX_EXTRA) return "Сеть максимального размера";
    if (!offer_ok) return QString("Нужно %1").arg(money(offer_cost));
    return QString("Открыть филиал · %1").arg(money(offer_cost));
}

void StoreScreen::_open_branch() {
    const ActionResult r = game().state().open_branch();
    _toast_result(r.ok, r.message);
    refresh();
}

}  // namespace dvl::ui
